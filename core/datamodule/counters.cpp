#include "counters.h"

#include "eabort.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QRegularExpression>


using namespace Qt::StringLiterals;

namespace {

TSorvanaDB& CounterConnection(TSorvanaDB* connection)
{
    if (connection)
        return *connection;
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü yok."_s);
    return FSDM->DB;
}

} // namespace

namespace {

[[noreturn]] void CounterFailed(const ESystemError& error)
{
    const QString shown = u"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("_s;
    HandleError(shown + error.Message() + u')', shown + ErrorLogText(error) + u')');
}

} // namespace

qint64 NextCounter(const QString& name, TSorvanaDB* connection)
{
    try {
        TSorvanaDB& db = CounterConnection(connection);
        return DialectFor(db).DrawCounter(db, name);
    } catch (const ESystemError& error) {
        CounterFailed(error);
    }
}

void RepairCounter(const QString& table, const QString& keyField, TSorvanaDB* connection)
{
    TSorvanaDB& db = CounterConnection(connection);
    const SqlDialect& dialect = DialectFor(db);
    // Both names reach the statement only after the catalogue knows them.
    static const QRegularExpression plainName(u"^[A-Za-z_][A-Za-z0-9_]*(\\.{1,2}[A-Za-z_][A-Za-z0-9_]*){0,2}$"_s);
    const QString name = QString(table).remove(u'[').remove(u']');
    if (!plainName.match(name).hasMatch())
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Geçersiz tablo adı: %1"_s.arg(table));
    QString key;
    for (const TableColumn& column : dialect.Columns(db, name)) {
        if (column.name.compare(keyField, Qt::CaseInsensitive) == 0)
            key = column.name;
    }
    if (key.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Alan bulunamadı: %1.%2"_s.arg(table, keyField));
    // One statement: the row's lock covers reading MAX and moving the counter, and a
    // counter already past the highest key is left where it is.
    db.Exec(u"UPDATE SAYACLAR SET SIRANO = (SELECT MAX([%1]) + 1 FROM %2) WHERE TABLENAME = ? "
            u"AND SIRANO <= (SELECT MAX([%1]) FROM %2)"_s.arg(key, name),
            {name});
}

void CreateCounterProcedure(TSorvanaDB* connection)
{
    TSorvanaDB& db = CounterConnection(connection);
    if (!DialectFor(db).TableExists(db, u"SAYACLAR"_s))
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Tablo bulunamadı: SAYACLAR"_s);
}
