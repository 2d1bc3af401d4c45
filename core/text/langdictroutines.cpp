#include "langdictroutines.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "languagedictionary.h"
#include "ownerfiles.h"
#include "sqldialect.h"
#include "textutils.h"
#include "transactionscope.h"
#include "translate.h"
#include "tsorvanadb.h"
#include "turkishtext.h"
#include "typedsettings.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"LANGDICT"_s;
const QString kXmlRoot = u"langdict"_s;
const QString kXmlRow = u"row"_s;

QString Bracketed(const QString& column)
{
    return u'[' + column + u']';
}

DictionaryRow RowOf(const QSqlQuery& query)
{
    DictionaryRow row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = query.value(i);
        if (!value.isNull())
            row.insert(record.fieldName(i).toUpper(), value.toString());
    }
    return row;
}

std::optional<DictionaryRow> FirstRow(TSorvanaDB& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery query = db.Exec(sql, params);
    if (!db.Next(query))
        return std::nullopt;
    return RowOf(query);
}

// The languages of kServerLanguages both dictionaries have.
QStringList SharedLanguages(TSorvanaDB& local, TSorvanaDB& server)
{
    const QStringList localColumns = DictionaryColumns(local);
    const QStringList serverColumns = DictionaryColumns(server);
    QStringList shared;
    for (const QString& language : kServerLanguages) {
        if (localColumns.contains(language) && serverColumns.contains(language))
            shared.append(language);
    }
    return shared;
}

// The translations of `from` that fill empty ones of `to`.
QMap<QString, QString> FilledLanguages(const DictionaryRow& from, const DictionaryRow& to, const QStringList& languages)
{
    QMap<QString, QString> filled;
    for (const QString& language : languages) {
        const QString source = from.value(language);
        if (!source.isEmpty() && to.value(language).isEmpty())
            filled.insert(language, source);
    }
    return filled;
}

// The bound value of a column: the kind is a number, every other column text.
QVariant Param(const QString& column, const QString& value)
{
    return column == u"TYPE"_s ? QVariant(value.toInt()) : QVariant(value);
}

void UpdateRow(TSorvanaDB& db, const QString& where, const QVariantList& keyValues, const QMap<QString, QString>& values)
{
    QStringList sets;
    QVariantList params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        sets.append(Bracketed(it.key()) + u" = ?"_s);
        params.append(Param(it.key(), it.value()));
    }
    db.Exec(u"UPDATE LANGDICT SET %1 WHERE %2"_s.arg(sets.join(u", "_s), where), params + keyValues);
}

void InsertRow(TSorvanaDB& db, const QMap<QString, QString>& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        columns.append(Bracketed(it.key()));
        marks.append(u"?"_s);
        params.append(Param(it.key(), it.value()));
    }
    db.Exec(u"INSERT INTO LANGDICT (%1) VALUES (%2)"_s.arg(columns.join(u", "_s), marks.join(u", "_s)), params);
}

QString BadFile(const QString& reason)
{
    return FormatMessage(QString::fromUtf16(kBadDictionaryFile), {reason});
}

} // namespace

QStringList DictionaryColumns(TSorvanaDB& db)
{
    QStringList names;
    const QList<TableColumn> columns = DialectFor(db).Columns(db, kTable);
    for (const TableColumn& column : columns)
        names.append(column.name.toUpper());
    return names;
}

QStringList DictionaryLanguages(TSorvanaDB& db)
{
    QStringList languages;
    for (const QString& column : DictionaryColumns(db)) {
        if (column != u"ID"_s && column != u"TR"_s && IsLanguageCode(column))
            languages.append(column);
    }
    return languages;
}

QList<DictionaryRow> ReadDictionaryRows(TSorvanaDB& db, const QList<qint64>& ids)
{
    QList<DictionaryRow> rows;
    if (ids.isEmpty()) {
        QSqlQuery query = db.Exec(u"SELECT * FROM LANGDICT ORDER BY ID"_s);
        while (db.Next(query))
            rows.append(RowOf(query));
        return rows;
    }
    for (const qint64 id : ids) {
        if (const std::optional<DictionaryRow> row = FirstRow(db, u"SELECT * FROM LANGDICT WHERE ID = ?"_s, {id}))
            rows.append(*row);
    }
    return rows;
}

std::unique_ptr<TSorvanaDB> OpenDictionaryServer()
{
    const QString target = Settings::DictionaryServer();
    if (target.isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoDictionaryServer));
        return nullptr;
    }
    auto server = std::make_unique<TSorvanaDB>(u"dbSORVANA"_s);
    server->SetConnectionString(target);
    // The setting carries no password: the server's comes from the service account's
    // own files (.pgpass), never from the settings table.
    server->SetPassword({});
    server->SetCommandTimeout(300);
    server->Open();
    return server;
}

int FetchFromServer(TSorvanaDB& local, TSorvanaDB& server, const QList<qint64>& ids)
{
    const QStringList languages = SharedLanguages(local, server);
    int changed = 0;
    for (const DictionaryRow& row : ReadDictionaryRows(local, ids)) {
        const QString tr = row.value(u"TR"_s);
        SetWaitText(tr + u" is translating..."_s);
        const std::optional<DictionaryRow> central =
            FirstRow(server, u"SELECT * FROM LANGDICT WHERE TR = ? ORDER BY ID"_s, {tr});
        if (!central)
            continue;
        const QMap<QString, QString> filled = FilledLanguages(*central, row, languages);
        if (filled.isEmpty())
            continue;
        UpdateRow(local, u"ID = ?"_s, {row.value(u"ID"_s).toLongLong()}, filled);
        ++changed;
    }
    return changed;
}

int SendToServer(TSorvanaDB& local, TSorvanaDB& server, const QList<qint64>& ids)
{
    const QStringList languages = SharedLanguages(local, server);
    int written = 0;
    for (const DictionaryRow& row : ReadDictionaryRows(local, ids)) {
        const QString tr = row.value(u"TR"_s);
        SetWaitText(tr + u" is updated..."_s);
        const std::optional<DictionaryRow> central =
            FirstRow(server, u"SELECT * FROM LANGDICT WHERE TR = ? ORDER BY ID"_s, {tr});
        if (!central) {
            // A new central row carries the key and the translations only.
            QMap<QString, QString> values = FilledLanguages(row, {}, languages);
            values.insert(u"TR"_s, tr);
            InsertRow(server, values);
            ++written;
            continue;
        }
        const QMap<QString, QString> filled = FilledLanguages(row, *central, languages);
        if (filled.isEmpty())
            continue;
        UpdateRow(server, u"ID = ?"_s, {central->value(u"ID"_s).toLongLong()}, filled);
        ++written;
    }
    return written;
}

void SaveDictionaryXml(const QString& fileName, const QList<DictionaryRow>& rows)
{
    QSaveFile file(fileName);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
        throw ESystemError(u"Dosya yazılamadı: "_s + fileName);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kXmlRoot);
    xml.writeAttribute(u"version"_s, u"1"_s);
    for (const DictionaryRow& row : rows) {
        xml.writeStartElement(kXmlRow);
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            xml.writeAttribute(it.key(), it.value());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit())
        throw ESystemError(u"Dosya yazılamadı: "_s + fileName);
}

QList<DictionaryRow> ReadDictionaryXml(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ESystemError(BadFile(fileName));
    QXmlStreamReader xml(&file);
    QList<DictionaryRow> rows;
    if (!xml.readNextStartElement() || xml.name() != kXmlRoot)
        throw ESystemError(BadFile(fileName));
    while (xml.readNextStartElement()) {
        if (xml.name() != kXmlRow) {
            xml.skipCurrentElement();
            continue;
        }
        DictionaryRow row;
        const QXmlStreamAttributes attributes = xml.attributes();
        for (const QXmlStreamAttribute& attribute : attributes)
            row.insert(attribute.name().toString().toUpper(), attribute.value().toString());
        if (row.value(u"TR"_s).trimmed().isEmpty())
            throw ESystemError(BadFile(u"%1: %2. satırda TR yok"_s.arg(fileName).arg(rows.size() + 1)));
        rows.append(row);
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        throw ESystemError(BadFile(u"%1: %2"_s.arg(fileName, xml.errorString())));
    return rows;
}

int ImportDictionaryRows(TSorvanaDB& db, const QList<DictionaryRow>& rows)
{
    const QStringList columns = DictionaryColumns(db);
    TransactionScope scope(db);
    int current = 0;
    for (const DictionaryRow& row : rows) {
        ++current;
        SetWaitText(FormatTranslated(QString::fromUtf16(kImportProgress), {int(rows.size()), current}));
        QString where = u"ISNULL(APPNAME, '') = ISNULL(?, '') AND TR = ?"_s;
        QVariantList keyValues{row.value(u"APPNAME"_s), row.value(u"TR"_s)};
        if (row.contains(u"TYPE"_s)) {
            where += u" AND [TYPE] = ?"_s;
            keyValues.append(row.value(u"TYPE"_s).toInt());
        }
        QMap<QString, QString> values;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            // Only the table's own columns, so a name from the file never reaches SQL
            // unless the catalogue knows it.
            if (it.key() != u"ID"_s && !it.value().isEmpty() && columns.contains(it.key()))
                values.insert(it.key(), it.value());
        }
        const QVariant id = db.Scalar(u"SELECT MIN(ID) FROM LANGDICT WHERE "_s + where, keyValues);
        if (!id.isNull())
            UpdateRow(db, u"ID = ?"_s, {id.toLongLong()}, values);
        else
            InsertRow(db, values);
    }
    scope.Commit();
    return int(rows.size());
}

int FixDictionary(TSorvanaDB& db)
{
    // Locked before the read: a word another terminal registers meanwhile waits and is
    // merged, instead of being deleted unread.
    TransactionScope scope(db);
    DialectFor(db).LockTable(db, kTable);
    const QList<DictionaryRow> rows = ReadDictionaryRows(db);
    QStringList valueColumns;
    for (const QString& column : DictionaryColumns(db)) {
        if (column != u"ID"_s && column != u"APPNAME"_s && column != u"TYPE"_s && column != u"TR"_s)
            valueColumns.append(column);
    }
    // One row per application (NULL apart from an empty name), kind and folded key, in the
    // order their first rows were written.
    QList<DictionaryRow> merged;
    QHash<QString, qsizetype> index;
    for (const DictionaryRow& row : rows) {
        const QString app = row.contains(u"APPNAME"_s) ? u'=' + row.value(u"APPNAME"_s) : u"NULL"_s;
        const QString type = row.contains(u"TYPE"_s) ? u'=' + row.value(u"TYPE"_s) : u"NULL"_s;
        const QString tr = FoldTurkishLetters(row.value(u"TR"_s));
        const QString groupKey = app + u'\n' + type + u'\n' + tr;
        auto found = index.constFind(groupKey);
        if (found == index.constEnd()) {
            DictionaryRow first;
            if (row.contains(u"APPNAME"_s))
                first.insert(u"APPNAME"_s, row.value(u"APPNAME"_s));
            if (row.contains(u"TYPE"_s))
                first.insert(u"TYPE"_s, row.value(u"TYPE"_s));
            first.insert(u"TR"_s, tr);
            found = index.insert(groupKey, merged.size());
            merged.append(first);
        }
        DictionaryRow& target = merged[*found];
        for (const QString& column : std::as_const(valueColumns)) {
            const QString value = row.value(column);
            if (value.isEmpty())
                continue;
            // The largest value by the Turkish sort order, as the database's MAX gives it.
            const QString kept = target.value(column);
            if (kept.isEmpty() || TurkishCompare(value, kept) > 0)
                target.insert(column, value);
        }
    }
    db.Exec(u"DELETE FROM LANGDICT"_s);
    for (const DictionaryRow& row : std::as_const(merged)) {
        QStringList columns;
        QStringList marks;
        QVariantList params;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            columns.append(Bracketed(it.key()));
            marks.append(u"?"_s);
            params.append(Param(it.key(), it.value()));
        }
        for (const QString& column : std::as_const(valueColumns)) {
            if (row.contains(column))
                continue;
            columns.append(Bracketed(column));
            marks.append(u"?"_s);
            params.append(QString());
        }
        db.Exec(u"INSERT INTO LANGDICT (%1) VALUES (%2)"_s.arg(columns.join(u", "_s), marks.join(u", "_s)), params);
    }
    scope.Commit();
    return int(merged.size());
}
