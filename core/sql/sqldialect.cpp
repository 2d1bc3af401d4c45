#include "sqldialect.h"

#include "edatabaseerror.h"
#include "rewritetarget.h"
#include "sqlbasics.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"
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
#include <sqlite3.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A table name as the system writes it, split into its database and its own name.
struct ObjectName
{
    QString database; // empty: the connection's own database
    QString name;
};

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

// The declared type of a column (SQLite keeps the DDL's words).
TFieldType TypeFromDeclared(const QString& declared, int& size)
{
    const QString text = declared.trimmed().toUpper();
    const qsizetype open = text.indexOf(u'(');
    const QString base = (open >= 0 ? text.left(open) : text).trimmed();
    QString argument;
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        argument =
            text.mid(open + 1, (close < 0 ? text.size() : close) - open - 1).section(u',', 0, 0).trimmed();
    }
    size = 0;
    if (base.contains(u"CHAR") || base == u"STRING") {
        // MAX is declared as -1 in SQLite; a column without a length has one character.
        if (argument == u"MAX" || argument.toInt() < 0)
            return ftMemo;
        size = argument.isEmpty() ? 1 : argument.toInt();
        return ftString;
    }
    if (base.contains(u"TEXT") || base.contains(u"CLOB"))
        return ftMemo;
    if (base == u"BIT" || base == u"TINYINT" || base == u"SMALLINT" || base == u"INT2")
        return ftSmallint;
    if (base == u"BIGINT" || base == u"INT8")
        return ftLargeint;
    if (base.contains(u"INT"))
        return ftInteger;
    if (base == u"FLOAT" || base == u"REAL" || base.startsWith(u"DOUBLE"))
        return ftFloat;
    if (base == u"MONEY" || base == u"SMALLMONEY")
        return ftCurrency;
    if (base == u"DECIMAL" || base == u"NUMERIC")
        return ftBCD;
    if (base == u"DATE")
        return ftDate;
    if (base == u"TIME")
        return ftTime;
    if (base.contains(u"DATETIME") || base.startsWith(u"TIMESTAMP"))
        return ftDateTime;
    if (base.contains(u"BLOB") || base == u"IMAGE" || base.contains(u"BINARY") || base == u"BYTEA")
        return ftBlob;
    if (base == u"UNIQUEIDENTIFIER") {
        // Kept as text of 38 characters on both backends, and read as such on both.
        size = 38;
        return ftString;
    }
    if (base == u"UUID" || base == u"GUID") {
        size = 38;
        return ftGuid;
    }
    if (base == u"BOOLEAN" || base == u"BOOL")
        return ftBoolean;
    return ftUnknown;
}

// PostgreSQL's type of a result column (pg_type oid).
TFieldType TypeFromPostgres(int oid, int length, int precision, int& size)
{
    size = 0;
    switch (oid) {
    case 16:
        return ftBoolean;
    case 17:
        return ftBlob;
    case 20:
        return ftLargeint;
    case 21:
        return ftSmallint;
    case 23:
    case 26:
        return ftInteger;
    case 25:
        return ftMemo;
    case 700:
    case 701:
        return ftFloat;
    case 790:
        return ftCurrency;
    case 1700:
        // MONEY and SMALLMONEY become numeric(19,4) and numeric(10,4).
        return precision == 4 && (length == 19 || length == 10) ? ftCurrency : ftBCD;
    case 19:
    case 1042:
    case 1043:
        if (length <= 0)
            return ftMemo;
        size = length;
        return ftString;
    case 1082:
        return ftDate;
    case 1083:
        return ftTime;
    case 1114:
    case 1184:
        return ftDateTime;
    case 2950:
        size = 38;
        return ftGuid;
    default:
        return ftUnknown;
    }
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

// Shared by both backends: the draw and the insert that starts a counter are the same
// statements in both; only the names of the key table and column are quoted differently.
std::optional<qint64> TakeNumber(TSorvanaDB& db, const QString& name)
{
    // One plain statement: a bound one would cost PostgreSQL three round trips (prepare,
    // execute, deallocate) on every draw. The name goes in as a quoted literal.
    QSqlQuery query = db.ExecNative(
        u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = %1 AND SIRANO IS NOT NULL RETURNING SIRANO - 1"_s
            .arg(SqlQuote(name)));
    if (query.next())
        return query.value(0).toLongLong();
    return std::nullopt;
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

// ---------------------------------------------------------------------------------------
// Structure routines shared by both backends

// The name of the numbering of a column from a counter: the trigger (and on PostgreSQL its
// function) is named after the table and column, as the catalogue looks for it.
QString CounterIdentityName(const QString& table, const QString& column)
{
    return table + u'_' + column + u"_identity"_s;
}

// The name a key constraint is given in a table's text ("CONSTRAINT [PK_T] PRIMARY KEY"),
// without its delimiters; empty when the key has none.
QString PrimaryKeyConstraintName(const QString& createSql)
{
    static const QRegularExpression pattern(
        uR"(CONSTRAINT\s+("(?:[^"]|"")+"|\[[^\]]+\]|`[^`]+`|[A-Za-z_][A-Za-z0-9_$]*)\s+PRIMARY\s+KEY)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(createSql);
    if (!match.hasMatch())
        return {};
    QString name = StripDelimiters(match.captured(1));
    return name.replace(u"\"\""_s, u"\""_s);
}

// Runs `step` in a transaction level of its own: it commits with the caller's transaction,
// and a failure undoes all of it.
void InOneStep(TSorvanaDB& db, const std::function<void()>& step)
{
    TransactionScope scope(db);
    step();
    scope.Commit();
}

// ---------------------------------------------------------------------------------------
// SQLite's catalogue read from the stored table texts

// A table's columns and key as SQLite's stored CREATE TABLE text declares them.
struct StoredTable
{
    struct Column
    {
        QString name;
        QString declared;
        bool notNull = false;
        QString defaultText;
        int keyPosition = 0; // 1-based position in the primary key; 0 outside it
    };
    std::vector<Column> columns;
    QString keyName; // the key constraint's name; empty when it has none
};

// The word's length is known when compiled: these checks run for every token of every table.
template <qsizetype N>
bool IsWord(QStringView sql, const SqlToken& token, const char16_t (&word)[N])
{
    return token.kind == SqlTokenKind::Identifier && token.length == N - 1 &&
           sql.mid(token.start, token.length).compare(QStringView(word, N - 1), Qt::CaseInsensitive) == 0;
}

bool IsColumnConstraintStart(QStringView sql, const SqlToken& token)
{
    return IsWord(sql, token, u"CONSTRAINT") || IsWord(sql, token, u"PRIMARY") || IsWord(sql, token, u"NOT") ||
           IsWord(sql, token, u"NULL") || IsWord(sql, token, u"UNIQUE") || IsWord(sql, token, u"CHECK") ||
           IsWord(sql, token, u"DEFAULT") || IsWord(sql, token, u"COLLATE") || IsWord(sql, token, u"REFERENCES") ||
           IsWord(sql, token, u"GENERATED") || IsWord(sql, token, u"AS");
}

QString TokenText(QStringView sql, const SqlToken& token)
{
    const QStringView text = sql.mid(token.start, token.length);
    if (token.kind == SqlTokenKind::Bracketed || token.kind == SqlTokenKind::Quoted) {
        const QChar close = token.kind == SqlTokenKind::Bracketed ? QChar(u']') : text.front();
        return text.mid(1, text.size() - 2).toString().replace(QString(2, close), QString(close));
    }
    return text.toString();
}

bool IsName(const SqlToken& token)
{
    return token.kind == SqlTokenKind::Identifier || token.kind == SqlTokenKind::Bracketed ||
           token.kind == SqlTokenKind::Quoted || token.kind == SqlTokenKind::String;
}

// The items of the outermost parenthesised list after `from`: [begin, end) token ranges.
std::vector<std::pair<size_t, size_t>> ListItems(const std::vector<SqlToken>& tokens, size_t from, size_t& after)
{
    std::vector<std::pair<size_t, size_t>> items;
    size_t i = from;
    while (i < tokens.size() && tokens[i].kind != SqlTokenKind::OpenParen)
        ++i;
    after = tokens.size();
    if (i == tokens.size())
        return items;
    size_t begin = ++i;
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        const SqlTokenKind kind = tokens[i].kind;
        if (kind == SqlTokenKind::OpenParen) {
            ++depth;
        } else if (kind == SqlTokenKind::CloseParen && depth-- == 0) {
            items.emplace_back(begin, i);
            after = i + 1;
            return items;
        } else if (kind == SqlTokenKind::Comma && depth == 0) {
            items.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    return {}; // no closing parenthesis
}

// The end of the group opened at `open` (the token after its closing parenthesis).
size_t GroupEnd(const std::vector<SqlToken>& tokens, size_t open, size_t end)
{
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
        if (tokens[i].kind == SqlTokenKind::OpenParen)
            ++depth;
        else if (tokens[i].kind == SqlTokenKind::CloseParen && --depth == 0)
            return i + 1;
    }
    return end;
}

// std::nullopt for a text this reading does not follow; the caller then asks SQLite.
// `tokens` is work space, kept by the caller from one text to the next.
std::optional<StoredTable> ParseStoredTable(const QString& text, std::vector<SqlToken>& tokens)
{
    const QStringView sql(text);
    tokens.clear();
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error) || tokens.size() < 4 || !IsWord(sql, tokens[0], u"CREATE") ||
        !IsWord(sql, tokens[1], u"TABLE"))
        return std::nullopt;
    size_t after = 0;
    const std::vector<std::pair<size_t, size_t>> items = ListItems(tokens, 2, after);
    // Anything after the list (WITHOUT ROWID, STRICT) keeps rules of its own.
    if (items.empty() || after != tokens.size())
        return std::nullopt;
    StoredTable table;
    for (const auto& [begin, end] : items) {
        if (begin == end)
            return std::nullopt;
        const SqlToken& first = tokens[begin];
        const bool constraint = IsWord(sql, first, u"CONSTRAINT") || IsWord(sql, first, u"PRIMARY") ||
                                IsWord(sql, first, u"UNIQUE") || IsWord(sql, first, u"CHECK") ||
                                IsWord(sql, first, u"FOREIGN");
        if (constraint) {
            size_t k = begin;
            QString name;
            if (IsWord(sql, first, u"CONSTRAINT")) {
                if (begin + 1 >= end)
                    return std::nullopt;
                name = TokenText(sql, tokens[begin + 1]);
                k = begin + 2;
            }
            if (k + 1 < end && IsWord(sql, tokens[k], u"PRIMARY") && IsWord(sql, tokens[k + 1], u"KEY")) {
                size_t keyAfter = 0;
                const auto keys = ListItems(tokens, k + 2, keyAfter);
                if (keys.empty())
                    return std::nullopt;
                int position = 0;
                for (const auto& [keyBegin, keyEnd] : keys) {
                    if (keyBegin == keyEnd || !IsName(tokens[keyBegin]))
                        return std::nullopt;
                    const QString column = TokenText(sql, tokens[keyBegin]);
                    ++position;
                    auto found = std::find_if(table.columns.begin(), table.columns.end(), [&](const auto& c) {
                        return c.name.compare(column, Qt::CaseInsensitive) == 0;
                    });
                    if (found == table.columns.end())
                        return std::nullopt;
                    found->keyPosition = position;
                }
                table.keyName = name;
            }
            continue;
        }
        if (!IsName(first))
            return std::nullopt;
        StoredTable::Column column;
        column.name = TokenText(sql, first);
        size_t k = begin + 1;
        while (k < end && tokens[k].kind == SqlTokenKind::Identifier && !IsColumnConstraintStart(sql, tokens[k]))
            ++k;
        if (k < end && k > begin + 1 && tokens[k].kind == SqlTokenKind::OpenParen)
            k = GroupEnd(tokens, k, end);
        if (k > begin + 1) {
            const qsizetype from = tokens[begin + 1].start;
            column.declared = text.mid(from, tokens[k - 1].start + tokens[k - 1].length - from);
        }
        QString constraintName;
        while (k < end) {
            const SqlToken& token = tokens[k];
            if (IsWord(sql, token, u"CONSTRAINT") && k + 1 < end) {
                constraintName = TokenText(sql, tokens[k + 1]);
                k += 2;
            } else if (IsWord(sql, token, u"NOT") && k + 1 < end && IsWord(sql, tokens[k + 1], u"NULL")) {
                column.notNull = true;
                k += 2;
            } else if (IsWord(sql, token, u"PRIMARY") && k + 1 < end && IsWord(sql, tokens[k + 1], u"KEY")) {
                column.keyPosition = 1;
                table.keyName = constraintName;
                k += 2;
            } else if (IsWord(sql, token, u"DEFAULT") && k + 1 < end) {
                size_t valueEnd = k + 2;
                // SQLite gives an expression in parentheses without them.
                size_t first = k + 1;
                size_t last = k + 1;
                if (tokens[k + 1].kind == SqlTokenKind::OpenParen) {
                    valueEnd = GroupEnd(tokens, k + 1, end);
                    first = k + 2;
                    last = valueEnd - 2;
                } else if (tokens[k + 1].kind == SqlTokenKind::Operator && k + 2 < end) {
                    valueEnd = k + 3; // a signed number
                    last = k + 2;
                }
                if (first <= last && last < end) {
                    const qsizetype from = tokens[first].start;
                    column.defaultText = text.mid(from, tokens[last].start + tokens[last].length - from);
                }
                k = valueEnd;
            } else if (token.kind == SqlTokenKind::OpenParen) {
                k = GroupEnd(tokens, k, end); // CHECK (...), REFERENCES t (...)
            } else {
                ++k;
            }
        }
        table.columns.push_back(std::move(column));
    }
    if (table.columns.empty())
        return std::nullopt;
    return table;
}

// The name, uniqueness and columns of an index from its CREATE INDEX text.
std::optional<TableIndex> ParseStoredIndex(const QString& text, std::vector<SqlToken>& tokens)
{
    const QStringView sql(text);
    tokens.clear();
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error) || tokens.size() < 5 || !IsWord(sql, tokens[0], u"CREATE"))
        return std::nullopt;
    TableIndex index;
    size_t k = 1;
    if (IsWord(sql, tokens[k], u"UNIQUE")) {
        index.unique = true;
        ++k;
    }
    if (k >= tokens.size() || !IsWord(sql, tokens[k], u"INDEX"))
        return std::nullopt;
    ++k;
    if (k + 2 < tokens.size() && IsWord(sql, tokens[k], u"IF") && IsWord(sql, tokens[k + 1], u"NOT"))
        k += 3;
    if (k >= tokens.size() || !IsName(tokens[k]))
        return std::nullopt;
    index.name = TokenText(sql, tokens[k]);
    size_t after = 0;
    for (const auto& [begin, end] : ListItems(tokens, k + 1, after)) {
        if (begin == end)
            return std::nullopt;
        // A column, or an expression kept as it is written.
        if (end == begin + 1 || (end > begin + 1 && (IsWord(sql, tokens[begin + 1], u"COLLATE") ||
                                                     IsWord(sql, tokens[begin + 1], u"ASC") ||
                                                     IsWord(sql, tokens[begin + 1], u"DESC"))))
            index.columns.append(TokenText(sql, tokens[begin]));
        else
            index.columns.append(text.mid(tokens[begin].start, tokens[end - 1].start + tokens[end - 1].length -
                                                                   tokens[begin].start));
    }
    if (index.columns.isEmpty())
        return std::nullopt;
    return index;
}

// ---------------------------------------------------------------------------------------

class SqliteDialect final : public SqlDialect
{
public:
    SqlBackend Backend() const override { return SqlBackend::Sqlite; }

    QString QuoteName(const QString& name) const override
    {
        return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
    }

    bool TableExists(TSorvanaDB& db, const QString& table) const override
    {
        const ObjectName object = ParseObjectName(db, table);
        const std::optional<QString> schema = Schema(db, object);
        if (!schema || object.name.isEmpty())
            return false;
        QSqlQuery query = db.ExecNative(
            u"SELECT 1 FROM %1.sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE"_s
                .arg(QuoteName(*schema)),
            {object.name});
        return query.next();
    }

    QList<TableColumn> Columns(TSorvanaDB& db, const QString& table) const override
    {
        const ObjectName object = ParseObjectName(db, table);
        const std::optional<QString> schema = Schema(db, object);
        QList<TableColumn> columns;
        if (!schema || object.name.isEmpty())
            return columns;
        const QString master = QuoteName(*schema) + u".sqlite_master"_s;
        QString createSql;
        QStringList triggers;
        {
            QSqlQuery query = db.ExecNative(
                u"SELECT type, name, sql FROM %1 WHERE tbl_name = ? COLLATE NOCASE"_s.arg(master),
                {object.name});
            while (query.next()) {
                if (query.value(0).toString() == u"table")
                    createSql = query.value(2).toString();
                else if (query.value(0).toString() == u"trigger")
                    triggers.append(query.value(1).toString().toUpper());
            }
        }
        QSqlQuery query =
            db.ExecNative(u"SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?) "
                          u"ORDER BY cid"_s,
                          {object.name, *schema});
        while (query.next()) {
            TableColumn column;
            column.name = query.value(0).toString();
            const QString declared = query.value(1).toString().trimmed();
            column.fieldType = TypeFromDeclared(declared, column.size);
            column.typeName = SqlServerTypeName(declared, column.size);
            const bool key = query.value(4).toInt() > 0;
            // An INTEGER PRIMARY KEY is the row id: never NULL.
            column.nullable = query.value(2).toInt() == 0 &&
                              !(key && declared.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0);
            column.defaultText = query.value(3).isNull() ? QString() : query.value(3).toString();
            column.defaultValue = NormaliseDefault(column.defaultText);
            // Identity columns are INTEGER PRIMARY KEY AUTOINCREMENT, or carry the trigger
            // that numbers them.
            column.identity =
                (key && declared.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0 &&
                 createSql.contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive)) ||
                triggers.contains((object.name + u'_' + column.name + u"_identity"_s).toUpper());
            columns.append(column);
        }
        return columns;
    }

    bool InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                        const QVariantList& values) const override
    {
        QString marks;
        const QString names = InsertColumns(*this, columns, marks);
        QSqlQuery query = db.ExecNative(
            u"INSERT OR IGNORE INTO %1 (%2) VALUES (%3)"_s.arg(TableSql(db, table), names, marks), values);
        return query.numRowsAffected() > 0;
    }

    qint64 DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable,
                       const QString& keyColumn) const override
    {
        // The UPDATE ... RETURNING takes the file's write lock for itself: atomic alone.
        // Inside the caller's transaction the draw joins it.
        if (const std::optional<qint64> number = TakeNumber(db, name))
            return *number;
        const QString keySql = keyTable.isEmpty() ? QString() : TableSql(db, keyTable);
        if (db.InTransaction())
            return DrawWithSeed(*this, db, name, keyTable, keyColumn, keySql);
        // A counter's first draw: the write lock is taken up front, so the read of the key
        // table, the new row and the draw are one step.
        db.ExecNative(u"BEGIN IMMEDIATE"_s);
        try {
            const qint64 number = DrawWithSeed(*this, db, name, keyTable, keyColumn, keySql);
            db.ExecNative(u"COMMIT"_s);
            return number;
        } catch (...) {
            try {
                db.ExecNative(u"ROLLBACK"_s);
            } catch (...) {
                // The original error is the one to report.
            }
            throw;
        }
    }

    void RefreshSchema(TSorvanaDB& db) const override
    {
        QSqlDatabase handle = db.Database();
        BeforeStatement(handle);
    }

    QString BeginTransactionStatement() const override { return u"BEGIN IMMEDIATE"_s; }

    void BeforeStatement(QSqlDatabase& db) const override
    {
        // Stepping a read of the schema table checks the schema's version and reloads the
        // connection's copy when another connection changed it. The driver sizes its row
        // buffer when it prepares, so a statement prepared on an outdated copy of a
        // widened table would overrun it.
        const QVariant handle = db.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
        if (connection)
            sqlite3_exec(connection, "SELECT 1 FROM sqlite_master WHERE 0", nullptr, nullptr, nullptr);
    }

    std::vector<ResultColumn> DescribeResult(const QSqlQuery& query) const override
    {
        const QSqlRecord record = query.record();
        sqlite3_stmt* statement = nullptr;
        if (query.result()) {
            const QVariant handle = query.result()->handle();
            if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
                statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
        }
        std::vector<ResultColumn> columns(size_t(record.count()));
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            ResultColumn& column = columns[size_t(i)];
            column.name = field.name();
            // SQLite's own type of a value is its storage class; the declared type of the
            // table column is what tells a DATETIME or NVARCHAR(20) apart.
            if (statement) {
                if (const char* declared = sqlite3_column_decltype(statement, i))
                    column.type = TypeFromDeclared(QString::fromUtf8(declared), column.size);
            }
            if (column.type == ftUnknown)
                column.type = TypeFromMeta(field.metaType().id());
        }
        return columns;
    }

    Catalogue ReadCatalogue(TSorvanaDB& db, const QString& table) const override
    {
        if (table.isEmpty())
            return ReadStoredTables(db, u"main"_s);
        return ReadTables(db, u"main"_s, StripDelimiters(table));
    }

    QList<TableIndex> Indexes(TSorvanaDB& db, const QString& table) const override
    {
        const ObjectName object = ParseObjectName(db, table);
        const std::optional<QString> schema = Schema(db, object);
        if (!schema || object.name.isEmpty())
            return {};
        const Catalogue tables = ReadTables(db, *schema, object.name);
        return tables.isEmpty() ? QList<TableIndex>() : tables.cbegin()->indexes;
    }

    void CreateDatabase(const ConnectionDescriptor& target, const QString&) const override
    {
        if (target.file.isEmpty())
            throw EDatabaseError(EDatabaseError::Kind::NotConnected, u"Veritabanı dosyası tanımlı değil."_s);
        const QString folder = QFileInfo(target.file).absolutePath();
        if (!QDir().mkpath(folder))
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 u"Veritabanı klasörü oluşturulamadı: %1"_s.arg(folder));
        // An empty file is an empty database. Created only when it does not exist yet, in
        // one step, so two terminals never both believe they made it.
        QFile file(target.file);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                throw EDatabaseError(EDatabaseError::Kind::Statement,
                                     u"Veritabanı zaten mevcut: %1"_s.arg(target.file));
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 u"Veritabanı dosyası oluşturulamadı: %1\n%2"_s.arg(target.file, file.errorString()),
                                 file.error() == QFileDevice::PermissionsError ? u"3"_s : QString());
        }
        file.close();
    }

    void CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const override
    {
        const QString view = QuoteName(name);
        InOneStep(db, [&] {
            db.ExecNative(u"DROP VIEW IF EXISTS %1"_s.arg(view));
            db.ExecNative(u"CREATE VIEW %1 AS %2"_s.arg(view, selectSql));
            // SQLite checks a view's tables only when it is read.
            db.ExecNative(u"SELECT * FROM %1 LIMIT 0"_s.arg(view));
        });
    }

    void CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name, const QString&,
                                bool) const override
    {
        if (kind == RoutineKind::Procedure)
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 u"SQLite saklı yordam desteklemez: %1"_s.arg(name));
        QSqlQuery query =
            db.ExecNative(u"SELECT 1 FROM pragma_function_list WHERE name = ? COLLATE NOCASE"_s, {name});
        if (!query.next())
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 u"Fonksiyon programda tanımlı değil: %1"_s.arg(name));
    }

    void CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                               const QString& counter) const override
    {
        const QString trigger = QuoteName(CounterIdentityName(table, column));
        const QString t = QuoteName(table);
        const QString c = QuoteName(column);
        const QString name = SqlQuote(counter);
        // After the insert: SQLite lets a trigger change only rows that exist. The first
        // draw of a counter starts after the column's highest value, as DrawCounter does.
        const QString body =
            u"CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN "
            u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) SELECT %4, (SELECT COALESCE(MAX(%3), 0) + 1 FROM %2) "
            u"WHERE 1 ON CONFLICT (TABLENAME) DO UPDATE SET SIRANO = excluded.SIRANO WHERE SAYACLAR.SIRANO IS NULL; "
            u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = %4; "
            u"UPDATE %2 SET %3 = (SELECT SIRANO - 1 FROM SAYACLAR WHERE TABLENAME = %4) WHERE rowid = NEW.rowid; "
            u"END"_s.arg(trigger, t, c, name);
        InOneStep(db, [&] {
            db.ExecNative(u"DROP TRIGGER IF EXISTS %1"_s.arg(trigger));
            db.ExecNative(body);
        });
    }

    bool PermissionDenied(const EDatabaseError& error) const override
    {
        // SQLITE_PERM, SQLITE_READONLY (and its extended codes), SQLITE_AUTH.
        bool numeric = false;
        const int code = error.NativeCode().toInt(&numeric) & 0xff;
        return numeric && (code == 3 || code == 8 || code == 23);
    }

    int ConvertStoredDates(TSorvanaDB& db) const override
    {
        // strftime reads every form SQLite knows and writes the one with milliseconds;
        // it gives NULL for text that is no date, which stays as it is. Numbers would be
        // read as Julian days, so only text is touched.
        const QString stored = u"strftime('%Y-%m-%d %H:%M:%f', %1)"_s;
        int changed = 0;
        // Tables made before default to the time without milliseconds. A default is part
        // of the table's text only, so it changes there, by the procedure SQLite gives for
        // changing a default without rebuilding the table.
        const QString oldDefault = u"'datetime(''now'',''localtime'')'"_s;
        const auto number = [&](const QString& sql) {
            QSqlQuery query = db.ExecNative(sql);
            return query.next() ? query.value(0).toLongLong() : 0;
        };
        if (number(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND instr(sql, %1) > 0"_s.arg(
                oldDefault)) > 0) {
            const qint64 schemaVersion = number(u"PRAGMA schema_version"_s);
            db.ExecNative(u"PRAGMA writable_schema = ON"_s);
            try {
                db.ExecNative(u"UPDATE sqlite_master SET sql = replace(sql, %1, "
                              u"'strftime(''%Y-%m-%d %H:%M:%f'',''now'',''localtime'')') "
                              u"WHERE type = 'table' AND instr(sql, %1) > 0"_s.arg(oldDefault));
                db.ExecNative(u"PRAGMA schema_version = %1"_s.arg(schemaVersion + 1));
            } catch (...) {
                db.ExecNative(u"PRAGMA writable_schema = OFF"_s);
                throw;
            }
            db.ExecNative(u"PRAGMA writable_schema = OFF"_s);
        }
        const Catalogue tables = ReadCatalogue(db, {});
        for (const CatalogueTable& table : tables) {
            if (table.view)
                continue;
            for (const TableColumn& column : table.columns) {
                const QString type = column.typeName.toUpper();
                if (type != u"DATETIME" && type != u"SMALLDATETIME" && type != u"DATE")
                    continue;
                const QString name = QuoteName(column.name);
                QSqlQuery query = db.ExecNative(
                    u"UPDATE %1 SET %2 = %3 WHERE typeof(%2) = 'text' AND %3 IS NOT NULL AND %2 <> %3"_s.arg(
                        QuoteName(table.name), name, stored.arg(name)));
                changed += qMax(0, query.numRowsAffected());
            }
        }
        return changed;
    }

private:
    // Every table and view of one database of the connection in one statement: SQLite
    // keeps each table as the text that created it (amended by every ALTER TABLE), and
    // reading those texts costs a fraction of asking SQLite table by table. A text this
    // reading does not follow is asked about as pragma_table_info answers (ReadTables).
    Catalogue ReadStoredTables(TSorvanaDB& db, const QString& schema) const
    {
        struct Row
        {
            QString type, name, table, sql;
        };
        std::vector<Row> rows;
        QHash<QString, QStringList> triggers; // by the table's name in upper case
        {
            // Not LIKE: the connection's like() folds Turkish text, which costs on every row.
            // The texts come as bytes: Qt reads UTF-8 faster than SQLite turns it into UTF-16.
            QSqlQuery query = db.ExecNative(
                u"SELECT type, name, tbl_name, CAST(sql AS BLOB) FROM %1.sqlite_master WHERE type IN ('table', "
                u"'view', 'index', 'trigger') AND substr(name, 1, 7) <> 'sqlite_'"_s.arg(QuoteName(schema)));
            while (query.next()) {
                Row row{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        QString::fromUtf8(query.value(3).toByteArray())};
                if (row.type == u"trigger")
                    triggers[row.table.toUpper()].append(row.name);
                else
                    rows.push_back(std::move(row));
            }
        }
        Catalogue catalogue;
        QStringList unread;
        std::vector<SqlToken> tokens;
        tokens.reserve(1024);
        // Column types repeat from table to table; each is read once.
        QHash<QString, std::tuple<TFieldType, QString, int>> types;
        for (const Row& row : rows) {
            if (row.type == u"index")
                continue;
            CatalogueTable& table = catalogue[row.name.toUpper()];
            table.name = row.name;
            table.view = row.type == u"view";
            if (table.view)
                continue;
            const std::optional<StoredTable> stored = ParseStoredTable(row.sql, tokens);
            if (!stored) {
                unread.append(row.name);
                continue;
            }
            const QStringList tableTriggers = triggers.value(row.name.toUpper());
            QList<std::pair<int, QString>> keyColumns;
            for (const StoredTable::Column& c : stored->columns) {
                TableColumn column;
                column.name = c.name;
                auto type = types.constFind(c.declared);
                if (type == types.constEnd()) {
                    int size = 0;
                    const TFieldType fieldType = TypeFromDeclared(c.declared, size);
                    const QString typeName = SqlServerTypeName(c.declared, size);
                    type = types.insert(c.declared, {fieldType, typeName, size});
                }
                std::tie(column.fieldType, column.typeName, column.size) = *type;
                const bool integerKey = c.keyPosition > 0 && c.declared.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
                column.nullable = !c.notNull && !integerKey;
                column.defaultText = c.defaultText;
                column.defaultValue = NormaliseDefault(column.defaultText);
                column.identity = integerKey && row.sql.contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive);
                for (const QString& trigger : tableTriggers)
                    column.identity = column.identity ||
                                      trigger.compare(CounterIdentityName(row.name, c.name), Qt::CaseInsensitive) == 0;
                if (c.keyPosition > 0)
                    keyColumns.append({c.keyPosition, c.name});
                table.columns.append(std::move(column));
            }
            if (!keyColumns.isEmpty()) {
                std::sort(keyColumns.begin(), keyColumns.end());
                TableIndex key;
                key.name = stored->keyName;
                key.unique = true;
                key.primaryKey = true;
                for (const auto& part : std::as_const(keyColumns))
                    key.columns.append(part.second);
                table.indexes.append(key);
            }
        }
        for (const Row& row : rows) {
            if (row.type != u"index" || row.sql.isEmpty())
                continue;
            auto table = catalogue.find(row.table.toUpper());
            if (table == catalogue.end() || unread.contains(table->name))
                continue;
            if (const std::optional<TableIndex> index = ParseStoredIndex(row.sql, tokens))
                table->indexes.append(*index);
            else
                unread.append(table->name);
        }
        for (const QString& name : std::as_const(unread)) {
            const Catalogue asked = ReadTables(db, schema, name);
            if (!asked.isEmpty())
                catalogue.insert(name.toUpper(), asked.cbegin().value());
        }
        return catalogue;
    }

    // The tables and views of one database of the connection ("main" or an attached one),
    // or only the one named `only`: three statements whatever their number.
    Catalogue ReadTables(TSorvanaDB& db, const QString& schema, const QString& only) const
    {
        const QString master = QuoteName(schema) + u".sqlite_master"_s;
        const QString filter = only.isEmpty() ? QString() : u" AND m.name = ? COLLATE NOCASE"_s;
        QVariantList filterParams;
        if (!only.isEmpty())
            filterParams.append(only);

        Catalogue catalogue;
        QHash<QString, QString> createSql;
        QSet<QString> triggers;
        {
            QSqlQuery query = db.ExecNative(
                u"SELECT m.type, m.name, m.tbl_name, m.sql FROM %1 m WHERE m.type IN ('table', 'view', 'trigger') "
                u"AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'%2"_s.arg(master, only.isEmpty() ? QString()
                                                                                  : u" AND m.tbl_name = ? COLLATE NOCASE"_s),
                filterParams);
            while (query.next()) {
                const QString type = query.value(0).toString();
                const QString name = query.value(1).toString();
                if (type == u"trigger") {
                    triggers.insert(name.toUpper());
                    continue;
                }
                CatalogueTable& table = catalogue[name.toUpper()];
                table.name = name;
                table.view = type == u"view";
                createSql.insert(name.toUpper(), query.value(3).toString());
            }
        }
        QHash<QString, QList<std::pair<int, QString>>> keyColumns;
        {
            QVariantList params{schema};
            params.append(filterParams);
            // Views are left out: reading the columns of a view over a missing table fails.
            QSqlQuery query = db.ExecNative(
                u"SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk FROM %1 m "
                u"JOIN pragma_table_info(m.name, ?) p WHERE m.type = 'table' "
                u"AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'%2 ORDER BY m.name, p.cid"_s.arg(master, filter),
                params);
            while (query.next()) {
                const QString key = query.value(0).toString().toUpper();
                auto table = catalogue.find(key);
                if (table == catalogue.end())
                    continue;
                const QString& sql = createSql[key];
                TableColumn column;
                column.name = query.value(1).toString();
                const QString declared = query.value(2).toString().trimmed();
                column.fieldType = TypeFromDeclared(declared, column.size);
                column.typeName = SqlServerTypeName(declared, column.size);
                const int pk = query.value(5).toInt();
                const bool integerKey = pk > 0 && declared.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
                column.nullable = query.value(3).toInt() == 0 && !integerKey;
                column.defaultText = query.value(4).isNull() ? QString() : query.value(4).toString();
                column.defaultValue = NormaliseDefault(column.defaultText);
                column.identity = (integerKey && sql.contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive)) ||
                                  triggers.contains(CounterIdentityName(table->name, column.name).toUpper());
                if (pk > 0)
                    keyColumns[key].append({pk, column.name});
                table->columns.append(column);
            }
        }
        for (auto it = keyColumns.begin(); it != keyColumns.end(); ++it) {
            std::sort(it->begin(), it->end());
            TableIndex key;
            key.name = PrimaryKeyConstraintName(createSql.value(it.key()));
            key.unique = true;
            key.primaryKey = true;
            for (const auto& part : std::as_const(*it))
                key.columns.append(part.second);
            catalogue[it.key()].indexes.append(key);
        }
        {
            QVariantList params{schema, schema};
            params.append(filterParams);
            // Indexes made by CREATE INDEX; the key is reported above with the key's name,
            // and the indexes of UNIQUE constraints are left out.
            QSqlQuery query = db.ExecNative(
                u"SELECT m.name, il.name, il.\"unique\", ii.name FROM %1 m JOIN pragma_index_list(m.name, ?) il "
                u"JOIN pragma_index_info(il.name, ?) ii WHERE m.type = 'table' AND il.origin = 'c'%2 "
                u"ORDER BY m.name, il.name, ii.seqno"_s.arg(master, filter),
                params);
            while (query.next()) {
                auto table = catalogue.find(query.value(0).toString().toUpper());
                if (table == catalogue.end())
                    continue;
                const QString name = query.value(1).toString();
                if (table->indexes.isEmpty() || table->indexes.back().name != name ||
                    table->indexes.back().primaryKey) {
                    TableIndex index;
                    index.name = name;
                    index.unique = query.value(2).toInt() != 0;
                    table->indexes.append(index);
                }
                table->indexes.back().columns.append(query.value(3).toString());
            }
        }
        return catalogue;
    }

    // "main" for the connection's own file; an attached database by its name; nothing
    // when the database is not attached.
    std::optional<QString> Schema(TSorvanaDB& db, const ObjectName& object) const
    {
        if (object.database.isEmpty())
            return u"main"_s;
        QSqlQuery query = db.ExecNative(
            u"SELECT name FROM pragma_database_list WHERE name = ? COLLATE NOCASE"_s, {object.database});
        if (query.next())
            return query.value(0).toString();
        return std::nullopt;
    }

    QString TableSql(TSorvanaDB& db, const QString& table) const
    {
        const ObjectName object = ParseObjectName(db, table);
        if (object.database.isEmpty())
            return QuoteName(object.name);
        return QuoteName(object.database) + u'.' + QuoteName(object.name);
    }

    static QString SqlServerTypeName(const QString& declared, int& size)
    {
        QString base = declared.section(u'(', 0, 0).trimmed().toUpper();
        if (base == u"INTEGER")
            base = u"INT"_s;
        else if (base == u"BLOB")
            base = u"IMAGE"_s;
        if (base.contains(u"TEXT") || base.contains(u"CLOB"))
            size = -1;
        else if (base.contains(u"CHAR") && declared.contains(u'(')) {
            const QString argument = declared.section(u'(', 1).section(u')', 0, 0).trimmed();
            if (argument.compare(u"MAX"_s, Qt::CaseInsensitive) == 0 || argument.toInt() < 0)
                size = -1;
        }
        return base;
    }
};

// ---------------------------------------------------------------------------------------

class PostgresDialect final : public SqlDialect
{
public:
    SqlBackend Backend() const override { return SqlBackend::Postgres; }

    QString QuoteName(const QString& name) const override
    {
        // Names are created unquoted, so the server keeps them folded to lower case.
        QString folded = name;
        for (QChar& c : folded) {
            if (c.unicode() >= u'A' && c.unicode() <= u'Z')
                c = QChar(c.unicode() + 32);
        }
        return u'"' + folded.replace(u"\""_s, u"\"\""_s) + u'"';
    }

    bool TableExists(TSorvanaDB& db, const QString& table) const override
    {
        const ObjectName object = ParseObjectName(db, table);
        if (object.name.isEmpty())
            return false;
        QVariantList params{Folded(object.name)};
        const QString schema = SchemaSql(object, params);
        QSqlQuery query =
            db.ExecNative(u"SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
                          u"n.oid = c.relnamespace WHERE c.relname = ? AND n.nspname = %1 AND "
                          u"c.relkind IN ('r', 'p', 'v', 'm', 'f')"_s.arg(schema),
                          params);
        return query.next();
    }

    QList<TableColumn> Columns(TSorvanaDB& db, const QString& table) const override
    {
        const ObjectName object = ParseObjectName(db, table);
        QList<TableColumn> columns;
        if (object.name.isEmpty())
            return columns;
        QVariantList params{Folded(object.name)};
        const QString schema = SchemaSql(object, params);
        QSqlQuery query = db.ExecNative(
            u"SELECT column_name, data_type, character_maximum_length, is_nullable, column_default, "
            u"is_identity, "
            u"numeric_precision, numeric_scale FROM information_schema.columns WHERE table_name = ? AND "
            u"table_schema = %1 ORDER BY ordinal_position"_s.arg(schema),
            params);
        while (query.next()) {
            TableColumn column;
            column.name = query.value(0).toString();
            // Unquoted names come back folded to lower case; the system's are upper case.
            if (column.name == column.name.toLower())
                column.name = column.name.toUpper();
            const QString type = query.value(1).toString();
            const QVariant length = query.value(2);
            MapType(type, length.isNull() ? -1 : length.toInt(), query.value(6).toInt(),
                    query.value(7).toInt(), column);
            column.nullable = query.value(3).toString() == u"YES";
            column.defaultText = query.value(4).isNull() ? QString() : query.value(4).toString();
            column.identity =
                query.value(5).toString() == u"YES" || column.defaultText.startsWith(u"nextval("_s);
            column.defaultValue = column.identity ? QString() : NormaliseDefault(column.defaultText);
            columns.append(column);
        }
        return columns;
    }

    bool InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                        const QVariantList& values) const override
    {
        QString marks;
        const QString names = InsertColumns(*this, columns, marks);
        QSqlQuery query = db.ExecNative(u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING"_s.arg(
                                            TableSql(db, table), names, marks),
                                        values);
        return query.numRowsAffected() > 0;
    }

    qint64 DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable,
                       const QString& keyColumn) const override
    {
        // Each statement is atomic on its own: the UPDATE locks the counter's row, and the
        // insert of a first row yields to one another terminal made meanwhile.
        return DrawWithSeed(*this, db, name, keyTable, keyColumn,
                            keyTable.isEmpty() ? QString() : TableSql(db, keyTable));
    }

    void RefreshSchema(TSorvanaDB&) const override
    {
        // Every statement sees the current catalogue.
    }

    void BeforeStatement(QSqlDatabase&) const override {}
    QString BeginTransactionStatement() const override { return u"BEGIN"_s; }

    std::vector<ResultColumn> DescribeResult(const QSqlQuery& query) const override
    {
        const QSqlRecord record = query.record();
        std::vector<ResultColumn> columns(size_t(record.count()));
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            ResultColumn& column = columns[size_t(i)];
            column.name = field.name();
            column.type = TypeFromPostgres(field.typeID(), field.length(), field.precision(), column.size);
            // Unquoted names come back folded to lower case; the system's are upper case.
            if (column.name == column.name.toLower())
                column.name = column.name.toUpper();
            if (column.type == ftUnknown)
                column.type = TypeFromMeta(field.metaType().id());
        }
        return columns;
    }

    Catalogue ReadCatalogue(TSorvanaDB& db, const QString& table) const override
    {
        return ReadTables(db, u"current_schema()"_s, {}, StripDelimiters(table));
    }

    QList<TableIndex> Indexes(TSorvanaDB& db, const QString& table) const override
    {
        const ObjectName object = ParseObjectName(db, table);
        if (object.name.isEmpty())
            return {};
        QVariantList params;
        const QString schema = SchemaSql(object, params);
        const Catalogue tables = ReadTables(db, schema, params, object.name);
        return tables.isEmpty() ? QList<TableIndex>() : tables.cbegin()->indexes;
    }

    void CreateDatabase(const ConnectionDescriptor& target, const QString& password) const override
    {
        if (target.catalog.isEmpty())
            throw EDatabaseError(EDatabaseError::Kind::NotConnected, u"Veritabanı adı tanımlı değil."_s);
        // A database is a schema of the cluster database; the connection reaches the
        // cluster without entering any schema.
        ConnectionDescriptor server = target;
        server.catalog.clear();
        TSorvanaDB admin(u"CreateDatabase"_s);
        admin.SetConnectionString(server.ToString());
        admin.SetPassword(password);
        admin.ExecNative(u"CREATE SCHEMA %1"_s.arg(QuoteName(target.catalog)));
        admin.Close();
    }

    void CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const override
    {
        const QString view = QuoteName(name);
        InOneStep(db, [&] {
            try {
                RunInSavepoint(db, [&] { db.ExecNative(u"CREATE OR REPLACE VIEW %1 AS %2"_s.arg(view, selectSql)); });
            } catch (const EDatabaseError&) {
                // PostgreSQL replaces a view only when its columns stay as they were; a view
                // whose columns changed is dropped and made anew in the same step.
                db.ExecNative(u"DROP VIEW IF EXISTS %1"_s.arg(view));
                db.ExecNative(u"CREATE VIEW %1 AS %2"_s.arg(view, selectSql));
            }
        });
    }

    void CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name,
                                const QString& postgresDefinition, bool dropFirst) const override
    {
        const QString keyword = kind == RoutineKind::Function ? u"FUNCTION"_s : u"PROCEDURE"_s;
        InOneStep(db, [&] {
            if (dropFirst) {
                QStringList signatures;
                QSqlQuery query = db.ExecNative(
                    u"SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON "
                    u"n.oid = p.pronamespace WHERE n.nspname = current_schema() AND p.proname = ?"_s,
                    {Folded(name)});
                while (query.next())
                    signatures.append(query.value(0).toString());
                query = QSqlQuery();
                for (const QString& signature : std::as_const(signatures))
                    db.ExecNative(u"DROP ROUTINE %1"_s.arg(signature));
            }
            db.ExecNative(u"CREATE OR REPLACE %1 %2%3"_s.arg(keyword, QuoteName(name), postgresDefinition));
        });
    }

    void CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                               const QString& counter) const override
    {
        const QString routine = QuoteName(CounterIdentityName(table, column));
        const QString t = QuoteName(table);
        const QString c = QuoteName(column);
        const QString name = SqlQuote(counter);
        // The function keeps the search path it was made under, so the counter it draws is
        // the one of the table's own database whichever connection inserts.
        const QString function =
            u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS "
            u"$kx$ DECLARE n bigint; BEGIN IF NEW.%3 IS NULL THEN "
            u"UPDATE sayaclar SET sirano = sirano + 1 WHERE tablename = %4 AND sirano IS NOT NULL "
            u"RETURNING sirano - 1 INTO n; "
            u"IF n IS NULL THEN "
            u"INSERT INTO sayaclar (tablename, sirano) SELECT %4, COALESCE(MAX(%3), 0) + 1 FROM %2 "
            u"ON CONFLICT (tablename) DO UPDATE SET sirano = excluded.sirano WHERE sayaclar.sirano IS NULL; "
            u"UPDATE sayaclar SET sirano = sirano + 1 WHERE tablename = %4 RETURNING sirano - 1 INTO n; "
            u"END IF; NEW.%3 := n; END IF; RETURN NEW; END $kx$"_s.arg(routine, t, c, name);
        InOneStep(db, [&] {
            db.ExecNative(function);
            db.ExecNative(u"DROP TRIGGER IF EXISTS %1 ON %2"_s.arg(routine, t));
            db.ExecNative(u"CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()"_s.arg(routine, t));
        });
    }

    bool PermissionDenied(const EDatabaseError& error) const override
    {
        // insufficient_privilege
        return error.NativeCode() == u"42501";
    }

    int ConvertStoredDates(TSorvanaDB&) const override { return 0; }

private:
    // The tables and views of a schema (`schema` is SQL: current_schema() or a parameter
    // already in `params`), or only the one named `only`: three statements whatever their
    // number.
    Catalogue ReadTables(TSorvanaDB& db, const QString& schema, const QVariantList& params,
                         const QString& only) const
    {
        QVariantList filtered = params;
        QString filter;
        if (!only.isEmpty()) {
            filter = u" AND c.relname = ?"_s;
            filtered.append(Folded(only));
        }
        Catalogue catalogue;
        QHash<QString, QStringList> triggers; // by relation
        {
            QSqlQuery query = db.ExecNative(
                u"SELECT c.relname, t.tgname FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = "
                u"t.tgrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = %1 AND "
                u"NOT t.tgisinternal%2"_s.arg(schema, filter),
                filtered);
            while (query.next())
                triggers[query.value(0).toString()].append(query.value(1).toString());
        }
        // Column names by relation and attribute number, for the index keys.
        QHash<QString, QHash<int, QString>> attributes;
        {
            // Grouped by relation as they come; the columns of each in their order.
            QSqlQuery query = db.ExecNative(
                u"SELECT c.relname, c.relkind, a.attnum, a.attname, t.typname, a.atttypmod, a.attnotnull, "
                u"pg_catalog.pg_get_expr(d.adbin, d.adrelid), a.attidentity FROM pg_catalog.pg_class c "
                u"JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                u"JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                u"JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                u"LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
                u"WHERE n.nspname = %1 AND c.relkind IN ('r', 'p', 'v', 'm', 'f')%2 "
                u"ORDER BY c.relname, a.attnum"_s.arg(schema, filter),
                filtered);
            QString relation;
            CatalogueTable* table = nullptr;
            QHash<int, QString>* numbers = nullptr;
            QStringList tableTriggers;
            while (query.next()) {
                const QString name = query.value(0).toString();
                if (!table || name != relation) {
                    relation = name;
                    table = &catalogue[relation.toUpper()];
                    table->name = SystemSpelling(relation);
                    const QString kind = query.value(1).toString();
                    table->view = kind == u"v" || kind == u"m";
                    numbers = &attributes[relation];
                    tableTriggers = triggers.value(relation);
                }
                TableColumn column;
                const QString attribute = query.value(3).toString();
                column.name = SystemSpelling(attribute);
                numbers->insert(query.value(2).toInt(), column.name);
                const int modifier = query.value(5).toInt();
                int length = -1, precision = 0, scale = 0;
                const QString type = InformationSchemaType(query.value(4).toString());
                if (type == u"character varying" || type == u"character") {
                    length = modifier > 4 ? modifier - 4 : -1;
                } else if (type == u"numeric" && modifier > 4) {
                    precision = ((modifier - 4) >> 16) & 0xffff;
                    scale = (modifier - 4) & 0xffff;
                }
                MapType(type, length, precision, scale, column);
                column.nullable = !query.value(6).toBool();
                column.defaultText = query.value(7).isNull() ? QString() : query.value(7).toString();
                column.identity = !query.value(8).toString().isEmpty() || column.defaultText.startsWith(u"nextval("_s);
                for (const QString& trigger : std::as_const(tableTriggers))
                    column.identity = column.identity ||
                                      trigger == Folded(CounterIdentityName(relation, attribute));
                if (!column.identity && !column.defaultText.isEmpty())
                    column.defaultValue = NormaliseDefault(column.defaultText);
                table->columns.append(column);
            }
        }
        {
            // The key's columns as attribute numbers ("2 1"), named from the columns above.
            QSqlQuery query = db.ExecNative(
                u"SELECT c.relname, i.relname, x.indisunique, x.indisprimary, x.indkey::text FROM pg_catalog.pg_index x "
                u"JOIN pg_catalog.pg_class c ON c.oid = x.indrelid "
                u"JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                u"JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                u"WHERE n.nspname = %1%2"_s.arg(schema, filter),
                filtered);
            while (query.next()) {
                const QString relation = query.value(0).toString();
                auto table = catalogue.find(relation.toUpper());
                if (table == catalogue.end())
                    continue;
                const QHash<int, QString> numbers = attributes.value(relation);
                TableIndex index;
                index.name = SystemSpelling(query.value(1).toString());
                index.unique = query.value(2).toBool();
                index.primaryKey = query.value(3).toBool();
                // An expression (number 0) is no column.
                for (const QString& number : query.value(4).toString().split(u' ', Qt::SkipEmptyParts)) {
                    const QString column = numbers.value(number.toInt());
                    if (!column.isEmpty())
                        index.columns.append(column);
                }
                table->indexes.append(index);
            }
            // In name order, as one reading of SQLite gives them.
            for (CatalogueTable& table : catalogue)
                std::sort(table.indexes.begin(), table.indexes.end(),
                          [](const TableIndex& a, const TableIndex& b) { return a.name < b.name; });
        }
        return catalogue;
    }

    // Unquoted names come back folded to lower case; the system's are upper case.
    static QString SystemSpelling(const QString& name)
    {
        for (const QChar c : name) {
            if (c.isUpper())
                return name;
        }
        return name.toUpper();
    }

    // information_schema's name of a pg_type, as MapType reads it.
    static QString InformationSchemaType(const QString& typname)
    {
        static const QHash<QString, QString> names{
            {u"varchar"_s, u"character varying"_s},
            {u"bpchar"_s, u"character"_s},
            {u"int4"_s, u"integer"_s},
            {u"int2"_s, u"smallint"_s},
            {u"int8"_s, u"bigint"_s},
            {u"float8"_s, u"double precision"_s},
            {u"float4"_s, u"real"_s},
            {u"timestamp"_s, u"timestamp without time zone"_s},
            {u"timestamptz"_s, u"timestamp with time zone"_s},
            {u"time"_s, u"time without time zone"_s},
            {u"timetz"_s, u"time with time zone"_s},
            {u"bool"_s, u"boolean"_s},
        };
        return names.value(typname, typname);
    }

    static QString Folded(const QString& name) { return name.toLower(); }

    // The schema of a name: the connection's own (current_schema()) or the one named.
    static QString SchemaSql(const ObjectName& object, QVariantList& params)
    {
        if (object.database.isEmpty())
            return u"current_schema()"_s;
        params.append(Folded(object.database));
        return u"?"_s;
    }

    QString TableSql(TSorvanaDB& db, const QString& table) const
    {
        const ObjectName object = ParseObjectName(db, table);
        if (object.database.isEmpty())
            return QuoteName(object.name);
        return QuoteName(object.database) + u'.' + QuoteName(object.name);
    }

    static void MapType(const QString& type, int length, int precision, int scale, TableColumn& column)
    {
        column.size = 0;
        if (type == u"character varying" || type == u"character" || type == u"text") {
            column.typeName = type == u"character" ? u"NCHAR"_s : u"NVARCHAR"_s;
            column.size = type == u"text" || length <= 0 ? -1 : length;
            column.fieldType = column.size < 0 ? ftMemo : ftString;
        } else if (type == u"integer") {
            column.typeName = u"INT"_s;
            column.fieldType = ftInteger;
        } else if (type == u"smallint") {
            column.typeName = u"SMALLINT"_s;
            column.fieldType = ftSmallint;
        } else if (type == u"bigint") {
            column.typeName = u"BIGINT"_s;
            column.fieldType = ftLargeint;
        } else if (type == u"double precision") {
            column.typeName = u"FLOAT"_s;
            column.fieldType = ftFloat;
        } else if (type == u"real") {
            column.typeName = u"REAL"_s;
            column.fieldType = ftFloat;
        } else if (type == u"numeric") {
            const bool money = scale == 4 && (precision == 19 || precision == 10);
            column.typeName = money ? (precision == 19 ? u"MONEY"_s : u"SMALLMONEY"_s) : u"DECIMAL"_s;
            column.fieldType = money ? ftCurrency : ftBCD;
        } else if (type.startsWith(u"timestamp")) {
            column.typeName = u"DATETIME"_s;
            column.fieldType = ftDateTime;
        } else if (type == u"date") {
            column.typeName = u"DATE"_s;
            column.fieldType = ftDate;
        } else if (type.startsWith(u"time")) {
            column.typeName = u"TIME"_s;
            column.fieldType = ftTime;
        } else if (type == u"bytea") {
            column.typeName = u"IMAGE"_s;
            column.fieldType = ftBlob;
        } else if (type == u"boolean") {
            column.typeName = u"BIT"_s;
            column.fieldType = ftBoolean;
        } else if (type == u"uuid") {
            column.typeName = u"UNIQUEIDENTIFIER"_s;
            column.fieldType = ftGuid;
            column.size = 38;
        } else {
            column.typeName = type.toUpper();
            column.fieldType = ftUnknown;
        }
    }
};

} // namespace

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
    const QString wanted = StripDelimiters(index);
    const QList<TableIndex> indexes = Indexes(db, table);
    return std::any_of(indexes.begin(), indexes.end(), [&](const TableIndex& i) {
        return i.name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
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

// ---------------------------------------------------------------------------------------
// The rewriter's rules for each backend

namespace {

// PostgreSQL keywords that cannot stand as a column or table name without quotes.
const WordTable& PostgresReserved()
{
    static const WordTable table = [] {
        WordTable t;
        static const char* const words[] = {"ALL",
                                            "ANALYSE",
                                            "ANALYZE",
                                            "AND",
                                            "ANY",
                                            "ARRAY",
                                            "AS",
                                            "ASC",
                                            "ASYMMETRIC",
                                            "AUTHORIZATION",
                                            "BINARY",
                                            "BOTH",
                                            "CASE",
                                            "CAST",
                                            "CHECK",
                                            "COLLATE",
                                            "COLLATION",
                                            "COLUMN",
                                            "CONCURRENTLY",
                                            "CONSTRAINT",
                                            "CREATE",
                                            "CROSS",
                                            "CURRENT_CATALOG",
                                            "CURRENT_DATE",
                                            "CURRENT_ROLE",
                                            "CURRENT_SCHEMA",
                                            "CURRENT_TIME",
                                            "CURRENT_TIMESTAMP",
                                            "CURRENT_USER",
                                            "DEFAULT",
                                            "DEFERRABLE",
                                            "DESC",
                                            "DISTINCT",
                                            "DO",
                                            "ELSE",
                                            "END",
                                            "EXCEPT",
                                            "FALSE",
                                            "FETCH",
                                            "FOR",
                                            "FOREIGN",
                                            "FREEZE",
                                            "FROM",
                                            "FULL",
                                            "GRANT",
                                            "GROUP",
                                            "HAVING",
                                            "ILIKE",
                                            "IN",
                                            "INITIALLY",
                                            "INNER",
                                            "INTERSECT",
                                            "INTO",
                                            "IS",
                                            "ISNULL",
                                            "JOIN",
                                            "LATERAL",
                                            "LEADING",
                                            "LEFT",
                                            "LIKE",
                                            "LIMIT",
                                            "LOCALTIME",
                                            "LOCALTIMESTAMP",
                                            "NATURAL",
                                            "NOT",
                                            "NOTNULL",
                                            "NULL",
                                            "OFFSET",
                                            "ON",
                                            "ONLY",
                                            "OR",
                                            "ORDER",
                                            "OUTER",
                                            "OVERLAPS",
                                            "PLACING",
                                            "PRIMARY",
                                            "REFERENCES",
                                            "RETURNING",
                                            "RIGHT",
                                            "SELECT",
                                            "SESSION_USER",
                                            "SIMILAR",
                                            "SOME",
                                            "SYMMETRIC",
                                            "TABLE",
                                            "TABLESAMPLE",
                                            "THEN",
                                            "TO",
                                            "TRAILING",
                                            "TRUE",
                                            "UNION",
                                            "UNIQUE",
                                            "USER",
                                            "USING",
                                            "VARIADIC",
                                            "VERBOSE",
                                            "WHEN",
                                            "WHERE",
                                            "WINDOW",
                                            "WITH"};
        for (const char* w : words)
            t.Insert(w, 1);
        return t;
    }();
    return table;
}

bool IsPostgresReserved(QStringView word)
{
    return PostgresReserved().Find(word) != 0;
}

bool IsSqliteKeyword(QStringView name)
{
    char buffer[40];
    if (name.size() >= qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (u >= 128)
            return false;
        buffer[i] = char(u);
    }
    return sqlite3_keyword_check(buffer, int(name.size())) != 0;
}

// clang-format off
const RewriteTarget kSqliteTarget{
    .backend = SqlBackend::Sqlite,
    .isReserved = IsSqliteKeyword,
    .foldsNames = false,
    .turkishCollation = kTurkishCollationSqlite,
    .binaryCollation = "BINARY",
    .ownTypeNames = false,
    .textType = "TEXT",
    .identityColumns = false,
    // The stored form, with milliseconds, in the terminal's time zone.
    .nowDefault = "strftime('%Y-%m-%d %H:%M:%f','now','localtime')",
    .keyColumnOrder = true,
    .includeColumns = false,
    .schemaOnIndexName = true,
    .fullAlterTable = false,
    .truncateTable = false,
    .collateTableAsSql = false,
    // Quoted: LEFT and RIGHT are join keywords in SQLite's grammar.
    .leftFunction = "\"left\"",
    .rightFunction = "\"right\"",
    .upperFunction = nullptr,
    .lowerFunction = nullptr,
    .strictTypes = false,
    .ownCasts = false,
    .convertGivesText = false,
    .sumWidensBigInt = false,
    .decimalLiteralsLoseScale = true,
    .trimsComparedText = false,
    .turkishLike = false,
    .nullsSortLast = false,
    .collatesExpressions = true,
    .checksArithmetic = true,
    .offsetWithoutLimit = "LIMIT -1 OFFSET %1",
};

const RewriteTarget kPostgresTarget{
    .backend = SqlBackend::Postgres,
    .isReserved = IsPostgresReserved,
    .foldsNames = true,
    .turkishCollation = kTurkishCollationPostgres,
    .binaryCollation = "\"C\"",
    .ownTypeNames = true,
    .textType = "text",
    .identityColumns = true,
    .nowDefault = nullptr,
    .keyColumnOrder = false,
    .includeColumns = true,
    .schemaOnIndexName = false,
    .fullAlterTable = true,
    .truncateTable = true,
    .collateTableAsSql = true,
    // PostgreSQL's own left() and right() take a negative length and numbers not at all.
    .leftFunction = "kx_left",
    .rightFunction = "kx_right",
    // PostgreSQL's own follow the column's collation, and a literal has none that is Turkish.
    .upperFunction = "kx_upper",
    .lowerFunction = "kx_lower",
    .strictTypes = true,
    .ownCasts = true,
    .convertGivesText = true,
    .sumWidensBigInt = true,
    .decimalLiteralsLoseScale = false,
    .trimsComparedText = true,
    .turkishLike = true,
    .nullsSortLast = true,
    .collatesExpressions = false,
    .checksArithmetic = false,
    .offsetWithoutLimit = "OFFSET %1",
};
// clang-format on

} // namespace

const RewriteTarget& RewriteTargetFor(SqlBackend backend)
{
    return backend == SqlBackend::Postgres ? kPostgresTarget : kSqliteTarget;
}
