#include "sqldialect.h"

#include "postgresdialect.h"
#include "sqlitedialect.h"

#include "edatabaseerror.h"
#include "rewritetarget.h"
#include "sqlbasics.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "wordtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Text wrapped in one pair of parentheses that enclose all of it.
bool FullyParenthesised(const QString& text)
{
    if (text.size() < 2 || text.front() != u'(' || text.back() != u')')
        return false;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0 && i + 1 < text.size())
            return false;
    }
    return depth == 0;
}

// Drops a PostgreSQL cast at the end ("'abc'::character varying", "(0)::smallint").
QString WithoutTrailingCast(const QString& text)
{
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && c == u':' && text.at(i + 1) == u':')
            return text.left(i).trimmed();
    }
    return text;
}

} // namespace

BatchStatement SqlDialect::DrawCounterStatement(const QString& name)
{
    // One statement: the row's lock covers the read and the move of the number. The name
    // goes in as a quoted literal, so the statement names its counter in the logs.
    return {u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = %1 AND SIRANO IS NOT NULL RETURNING SIRANO - 1"_s
                .arg(SqlQuote(name)),
            {}};
}

BatchStatement SqlDialect::DrawCounterForRows(const QString& name) const
{
    return DrawCounterStatement(name);
}

QString SqlDialect::DrawnCounterValue(const QString& name) const
{
    return u"(SELECT SIRANO - 1 FROM SAYACLAR WHERE TABLENAME = %1)"_s.arg(SqlQuote(name));
}

QStringList ChangeCounterTriggers(const QString& table)
{
    return {table + u"_changes_insert"_s, table + u"_changes_update"_s, table + u"_changes_delete"_s};
}

namespace sqldialect {

QString StripDelimiters(const QString& part)
{
    const QString trimmed = part.trimmed();
    if (trimmed.size() >= 2 && ((trimmed.front() == u'[' && trimmed.back() == u']') ||
                                (trimmed.front() == u'"' && trimmed.back() == u'"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// "T", "[T]", "DBO.T" and "DB.T" (an attached database), "DB.DBO.T" and "DB..T".
ObjectName ParseObjectName(const TSorvanaDB& db, const QString& text)
{
    const QStringList parts = text.split(u'.');
    ObjectName result;
    result.name = StripDelimiters(parts.back());
    if (parts.size() == 2) {
        const QString first = StripDelimiters(parts.front());
        if (first.compare(u"dbo"_s, Qt::CaseInsensitive) != 0)
            result.database = first;
    } else if (parts.size() > 2) {
        result.database = StripDelimiters(parts.front());
    }
    if (result.database.compare(db.DefaultDatabase(), Qt::CaseInsensitive) == 0)
        result.database.clear();
    return result;
}

// Expression columns carry no declared type: take the type of the value.
TFieldType TypeFromMeta(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftFloat;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::QByteArray:
        return ftBlob;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QUuid:
        return ftGuid;
    default:
        return ftString;
    }
}

// Shared by both backends: the draw and the insert that starts a counter are the same
// statements in both; only the names of the key table and column are quoted differently.
std::optional<qint64> TakeNumber(TSorvanaDB& db, const QString& name)
{
    QList<BatchStatement> draw{SqlDialect::DrawCounterStatement(name)};
    db.ExecBatch(draw);
    if (draw.front().firstColumn.isEmpty())
        return std::nullopt;
    return draw.front().firstColumn.front().toLongLong();
}

qint64 DrawWithSeed(const SqlDialect& dialect, TSorvanaDB& db, const QString& name, const QString& keyTable,
                    const QString& keyColumn, const QString& keyTableSql)
{
    if (const std::optional<qint64> number = TakeNumber(db, name))
        return *number;
    // First use (or a NULL counter): start after the table's highest key, read in the
    // statement that creates the row. A row another terminal created meanwhile is kept.
    QString seed = u"1"_s;
    if (!keyTable.isEmpty() && !keyColumn.isEmpty()) {
        const QList<TableColumn> columns = dialect.Columns(db, keyTable);
        for (const TableColumn& column : columns) {
            if (column.name.compare(keyColumn, Qt::CaseInsensitive) == 0) {
                seed = u"(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)"_s.arg(dialect.QuoteName(column.name),
                                                                          keyTableSql);
                break;
            }
        }
    }
    db.ExecNative(
        u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) SELECT ?, %1 WHERE 1 = 1 ON CONFLICT (TABLENAME) "
        u"DO UPDATE SET SIRANO = excluded.SIRANO WHERE SAYACLAR.SIRANO IS NULL"_s.arg(seed),
        {name});
    if (const std::optional<qint64> number = TakeNumber(db, name))
        return *number;
    throw EDatabaseError(EDatabaseError::Kind::Statement, u"Sayaç okunamadı: %1"_s.arg(name));
}

QString InsertColumns(const SqlDialect& dialect, const QStringList& columns, QString& marks)
{
    QStringList names;
    QStringList placeholders;
    for (const QString& column : columns) {
        names.append(dialect.QuoteName(StripDelimiters(column)));
        placeholders.append(u"?"_s);
    }
    marks = placeholders.join(u", "_s);
    return names.join(u", "_s);
}

QString UpsertSql(const SqlDialect& dialect, const QString& tableSql, const QStringList& keyColumns,
                  const QStringList& columns)
{
    QString marks;
    const QString names = InsertColumns(dialect, columns, marks);
    QStringList keys;
    for (const QString& key : keyColumns)
        keys.append(dialect.QuoteName(StripDelimiters(key)));
    QStringList updates;
    for (const QString& column : columns) {
        const QString name = dialect.QuoteName(StripDelimiters(column));
        if (!keys.contains(name))
            updates.append(u"%1 = excluded.%1"_s.arg(name));
    }
    return u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO "_s.arg(tableSql, names, marks, keys.join(u", "_s)) +
           (updates.isEmpty() ? u"NOTHING"_s : u"UPDATE SET "_s + updates.join(u", "_s));
}

// The name of the numbering of a column from a counter: the trigger (and on PostgreSQL its
// function) is named after the table and column, as the catalogue looks for it.
QString CounterIdentityName(const QString& table, const QString& column)
{
    return table + u'_' + column + u"_identity"_s;
}

// Runs `step` in a transaction level of its own: it commits with the caller's transaction,
// and a failure undoes all of it.
void InOneStep(TSorvanaDB& db, const std::function<void()>& step)
{
    TransactionScope scope(db);
    step();
    scope.Commit();
}

} // namespace sqldialect

QString SqlDialect::NormaliseDefault(const QString& text)
{
    QString value = text.trimmed();
    for (;;) {
        const QString before = value;
        value = WithoutTrailingCast(value);
        if (FullyParenthesised(value))
            value = value.mid(1, value.size() - 2).trimmed();
        if (value == before)
            break;
    }
    if (value.isEmpty() || value.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
        return {};
    const QString lower = value.toLower();
    if (lower.contains(u"getdate") || lower.contains(u"current_timestamp") || lower.contains(u"now()") ||
        lower.contains(u"datetime('now'") || lower.contains(u"'now','localtime')") ||
        lower.contains(u"localtimestamp"))
        return u"getdate()"_s;
    const bool national = value.startsWith(u"N'"_s, Qt::CaseInsensitive);
    if ((national || value.startsWith(u'\'')) && value.endsWith(u'\'') &&
        value.size() >= (national ? 3 : 2)) {
        QString inner = value.mid(national ? 2 : 1, value.size() - (national ? 3 : 2));
        return inner.replace(u"''"_s, u"'"_s);
    }
    return value;
}

bool SqlDialect::IndexExists(TSorvanaDB& db, const QString& table, const QString& index) const
{
    const QString wanted = sqldialect::StripDelimiters(index);
    const QList<TableIndex> indexes = Indexes(db, table);
    return std::any_of(indexes.begin(), indexes.end(), [&](const TableIndex& i) {
        return i.name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

const SqlDialect& DefaultDialect()
{
    return DialectFor(SqlBackend::Sqlite);
}

const SqlDialect& DialectFor(SqlBackend backend)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (backend == SqlBackend::Postgres)
        return postgres;
    return sqlite;
}

const SqlDialect& DialectFor(TSorvanaDB& db)
{
    db.EnsureOpen();
    return DialectFor(db.Backend());
}

const RewriteTarget& RewriteTargetFor(SqlBackend backend)
{
    return DialectFor(backend).RewriteRules();
}
