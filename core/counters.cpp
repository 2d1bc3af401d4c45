#include "counters.h"

#include "eabort.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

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

qint64 NextCounter(const QString& name, TSorvanaDB* connection)
{
    try {
        TSorvanaDB& db = CounterConnection(connection);
        return DialectFor(db).DrawCounter(db, name);
    } catch (const ESystemError& error) {
        const QString shown = u"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("_s;
        HandleError(shown + error.Message() + u')', shown + ErrorLogText(error) + u')');
    }
}

void CreateCounterProcedure(TSorvanaDB* connection)
{
    TSorvanaDB& db = CounterConnection(connection);
    if (!DialectFor(db).TableExists(db, u"SAYACLAR"_s))
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Tablo bulunamadı: SAYACLAR"_s);
}
