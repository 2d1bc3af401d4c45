#include "sqlitedialect.h"

#include "edatabaseerror.h"
#include "filesystemkind.h"
#include "ownerfiles.h"
#include "rewritetarget.h"
#include "sqlbasics.h"
#include "sqlitedialectstatements.h"
#include "sqlfunctions.h"
#include "sqlitefunctions.h"
#include "sqlitesharing.h"
#include "sqltokenizer.h"
#include "statementwatch.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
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
using namespace sqldialect;

namespace {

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

// The type the driver gives a column of a declared type (its own small list, the rest text).
int DriverTypeOfDeclared(const QString& declared)
{
    const QString name = declared.toLower();
    if (name == u"integer" || name == u"int")
        return QMetaType::Int;
    if (name == u"double" || name == u"float" || name == u"real" || name.startsWith(u"numeric"))
        return QMetaType::Double;
    if (name == u"blob")
        return QMetaType::QByteArray;
    if (name == u"boolean" || name == u"bool")
        return QMetaType::Bool;
    return QMetaType::QString;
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

} // namespace

SqlBackend SqliteDialect::Backend() const
{
    return SqlBackend::Sqlite;
}

QString SqliteDialect::QuoteName(const QString& name) const
{
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

bool SqliteDialect::TableExists(TSorvanaDB& db, const QString& table) const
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

QList<TableColumn> SqliteDialect::Columns(TSorvanaDB& db, const QString& table) const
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
        column.scale = DeclaredScale(column.typeName, declared);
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

bool SqliteDialect::InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                                   const QVariantList& values) const
{
    QString marks;
    const QString names = InsertColumns(*this, columns, marks);
    QSqlQuery query = db.ExecNative(
        u"INSERT OR IGNORE INTO %1 (%2) VALUES (%3)"_s.arg(TableSql(db, table), names, marks), values);
    return query.numRowsAffected() > 0;
}

QVariant SqliteDialect::InsertKeepingKey(TSorvanaDB& db, const QString& table, const QStringList& columns,
                                        const QVariantList& values, const QString& keyColumn) const
{
    // An explicit value for a row id or counter-numbered column is simply taken.
    QString marks;
    const QString names = InsertColumns(*this, columns, marks);
    QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(TableSql(db, table), names, marks);
    if (!keyColumn.isEmpty())
        sql += u" RETURNING "_s + QuoteName(StripDelimiters(keyColumn));
    QSqlQuery query = db.ExecNative(sql, values);
    return !keyColumn.isEmpty() && query.next() ? query.value(0) : QVariant();
}

void SqliteDialect::Upsert(TSorvanaDB& db, const QString& table, const QStringList& keyColumns,
                           const QStringList& columns, const QVariantList& values) const
{
    db.ExecNative(UpsertSql(*this, TableSql(db, table), keyColumns, columns), values);
}

void SqliteDialect::LockSchema(TSorvanaDB& db) const
{
    // A transaction holds the file's write lock from its start (BeginTransactionStatements),
    // so another terminal's build waits at its BEGIN; this only checks that there is one.
    if (!db.InTransaction())
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Yapı kilidi bir veritabanı işlemi içinde alınır."_s);
}

void SqliteDialect::LockRows(TSorvanaDB& db, const QString&, const QString&, const QVariantList&) const
{
    // No other terminal writes while the transaction holds the file's write lock.
    if (!db.InTransaction())
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Kilit bir veritabanı işlemi içinde alınır."_s);
}

void SqliteDialect::LockTable(TSorvanaDB& db, const QString& table) const
{
    LockRows(db, table, {}, {});
}

std::optional<BatchStatement> SqliteDialect::NameLock(const TSorvanaDB&, const QString&) const
{
    // The transaction holds the file's write lock from its start.
    return std::nullopt;
}

BatchStatement SqliteDialect::SelectKeepingRows(const QString& table, const QString& columns,
                                                const QString& condition, const QVariantList& params) const
{
    // The transaction's write lock of the file keeps every row.
    return {u"SELECT "_s + columns + u" FROM "_s + table + u" WHERE "_s + condition, params};
}

qint64 SqliteDialect::DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable,
                                  const QString& keyColumn) const
{
    // The UPDATE ... RETURNING takes the file's write lock for itself: atomic alone.
    // Inside the caller's transaction the write lock, once the UPDATE has it, covers a read
    // that follows, which costs less than a RETURNING (SQLite gathers its rows in a
    // temporary table).
    if (db.InTransaction()) {
        // The name as a quoted literal, as in the draw's own statement, so the logs name it.
        QList<BatchStatement> draw{
            {u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = %1 AND SIRANO IS NOT NULL"_s.arg(
                 SqlQuote(name)),
             {}},
            {u"SELECT SIRANO - 1 FROM SAYACLAR WHERE TABLENAME = %1"_s.arg(SqlQuote(name)), {}}};
        db.ExecBatch(draw);
        if (draw.front().rowsAffected == 1 && !draw.back().firstColumn.isEmpty())
            return draw.back().firstColumn.front().toLongLong();
    } else if (const std::optional<qint64> number = TakeNumber(db, name)) {
        return *number;
    }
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

void SqliteDialect::RefreshSchema(TSorvanaDB& db) const
{
    QSqlDatabase handle = db.Database();
    BeforeStatement(handle);
}

void SqliteDialect::BeginReadOnly(TSorvanaDB& db) const
{
    // Holds for the connection, every attached file included, until it is turned off.
    db.ExecNative(u"PRAGMA query_only = 1"_s);
}

void SqliteDialect::EndReadOnly(TSorvanaDB& db) const
{
    try {
        db.ExecNative(u"PRAGMA query_only = 0"_s);
    } catch (const EDatabaseError&) {
        // A connection opened anew starts writable.
    }
}

void SqliteDialect::MakeSessionReadOnly(TSorvanaDB& db) const
{
    db.ExecNative(u"PRAGMA query_only = 1"_s);
}

bool SqliteDialect::BeginsWithFirstStatement() const
{
    // The write lock is taken, or refused, when the transaction begins.
    return false;
}

QStringList SqliteDialect::BeginTransactionStatements() const
{
    // BEGIN IMMEDIATE would lock the attached setup file too, keeping every other
    // terminal from writing it meanwhile. The pragma is a write of the main file that
    // changes nothing (the files do not vacuum automatically), so it takes only that
    // file's write lock, waiting for another terminal as BEGIN IMMEDIATE does.
    return {u"BEGIN"_s, u"PRAGMA main.incremental_vacuum"_s};
}

void SqliteDialect::BeforeStatement(QSqlDatabase& db) const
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

std::unique_ptr<DialectStatements> SqliteDialect::MakeStatements(const QSqlDatabase& db) const
{
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    return connection ? std::make_unique<SqliteDialectStatements>(connection) : nullptr;
}

std::vector<ResultColumn> SqliteDialect::DescribeResult(const QSqlQuery& query) const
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

std::vector<ResultColumn> SqliteDialect::DescribeStatement(sqlite3_stmt* statement, bool onRow)
{
    const int count = sqlite3_column_count(statement);
    std::vector<ResultColumn> columns(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        ResultColumn& column = columns[size_t(i)];
        // The driver drops the double quotes of a name.
        column.name = QString::fromUtf8(sqlite3_column_name(statement, i)).remove(u'"');
        const char* declared = sqlite3_column_decltype(statement, i);
        if (declared && *declared) {
            const QString text = QString::fromUtf8(declared);
            column.type = TypeFromDeclared(text, column.size);
            if (column.type == ftUnknown)
                column.type = TypeFromMeta(DriverTypeOfDeclared(text));
            continue;
        }
        int meta = QMetaType::UnknownType;
        switch (onRow ? sqlite3_column_type(statement, i) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            meta = QMetaType::Int;
            break;
        case SQLITE_FLOAT:
            meta = QMetaType::Double;
            break;
        case SQLITE_BLOB:
            meta = QMetaType::QByteArray;
            break;
        case SQLITE_TEXT:
            meta = QMetaType::QString;
            break;
        default:
            break;
        }
        column.type = TypeFromMeta(meta);
    }
    return columns;
}

Catalogue SqliteDialect::ReadCatalogue(TSorvanaDB& db, const QString& table) const
{
    if (table.isEmpty())
        return ReadStoredTables(db, u"main"_s);
    return ReadTables(db, u"main"_s, StripDelimiters(table));
}

QList<TableIndex> SqliteDialect::Indexes(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    const std::optional<QString> schema = Schema(db, object);
    if (!schema || object.name.isEmpty())
        return {};
    const Catalogue tables = ReadTables(db, *schema, object.name);
    return tables.isEmpty() ? QList<TableIndex>() : tables.cbegin()->indexes;
}

void SqliteDialect::CreateDatabase(const ConnectionDescriptor& target, const QString&) const
{
    if (target.file.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected, u"Veritabanı dosyası tanımlı değil."_s);
    const QString folder = QFileInfo(target.file).absolutePath();
    if (!CreateOwnerOnlyFolder(folder))
        throw EDatabaseError(EDatabaseError::Kind::Statement,
                             u"Veritabanı klasörü oluşturulamadı: %1"_s.arg(folder));
    if (const QString refusal = NetworkFileSystemRefusal(target.file, FileSystemKindAt(target.file));
        !refusal.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected, refusal);
    if (QFileInfo::exists(target.file))
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Veritabanı zaten mevcut: %1"_s.arg(target.file));
    // The new database carries the program's mark, which tells it from a file emptied by a
    // failed copy. It is made beside its place and moved there in one step, so two
    // terminals never both believe they made it and no one finds it half written.
    static int serial = 0;
    const QString made = u"%1.yeni-%2-%3"_s.arg(target.file).arg(QCoreApplication::applicationPid()).arg(++serial);
    const auto fail = [&](const QString& reason) {
        QFile::remove(made);
        throw EDatabaseError(EDatabaseError::Kind::Statement,
                             u"Veritabanı dosyası oluşturulamadı: %1\n%2"_s.arg(target.file, reason),
                             QFileInfo(folder).isWritable() ? QString() : u"3"_s);
    };
    // Owner-only before SQLite writes a byte, so its log beside it is born owner-only too.
    if (!ReserveOwnerOnlyFile(made))
        fail(u"yazılamadı"_s);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(made).constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        // The write-ahead log from the start; the log is folded back into the file when the
        // handle closes, so nothing is left beside it under the passing name.
        const QByteArray mark = "PRAGMA application_id = " + QByteArray::number(kProgramApplicationId) +
                                "; PRAGMA journal_mode = WAL";
        rc = sqlite3_exec(handle, mark.constData(), nullptr, nullptr, nullptr);
    }
    const QString engineText = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
    sqlite3_close(handle);
    if (rc != SQLITE_OK)
        fail(engineText);
    // rename never replaces an existing file.
    if (!QFile::rename(made, target.file)) {
        QFile::remove(made);
        if (QFileInfo::exists(target.file))
            throw EDatabaseError(EDatabaseError::Kind::Statement, u"Veritabanı zaten mevcut: %1"_s.arg(target.file));
        fail(u"taşınamadı"_s);
    }
}

QString SqliteDialect::ExistingDatabaseProblem(const ConnectionDescriptor& descriptor) const
{
    const QString& file = descriptor.file;
    if (file.isEmpty())
        return {};
    if (const QString refusal = NetworkFileSystemRefusal(file, FileSystemKindAt(file)); !refusal.isEmpty())
        return refusal;
    QFile database(file);
    // A missing or unreadable file is told by the open itself.
    if (!database.open(QIODevice::ReadOnly))
        return {};
    if (database.size() == 0)
        return u"Veritabanı dosyası boş: %1. Yedekten geri yükleyin."_s.arg(file);
    static const QByteArray header("SQLite format 3\0", 16);
    if (database.read(header.size()) != header)
        return u"Veritabanı dosyası bir SQLite veritabanı değil: %1. Yedekten geri yükleyin."_s.arg(file);
    return {};
}

bool SqliteDialect::MayBuildInEmptyDatabase(TSorvanaDB& db) const
{
    QSqlQuery mark = db.ExecNative(u"PRAGMA main.application_id"_s);
    return mark.next() && mark.value(0).toLongLong() == kProgramApplicationId;
}

void SqliteDialect::CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const
{
    const QString view = QuoteName(name);
    InOneStep(db, [&] {
        db.ExecNative(u"DROP VIEW IF EXISTS %1"_s.arg(view));
        db.ExecNative(u"CREATE VIEW %1 AS %2"_s.arg(view, selectSql));
        // SQLite checks a view's tables only when it is read.
        db.ExecNative(u"SELECT * FROM %1 LIMIT 0"_s.arg(view));
    });
}

void SqliteDialect::CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name, const QString&,
                                           bool) const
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

void SqliteDialect::CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                                          const QString& counter) const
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

void SqliteDialect::CreateChangeCounter(TSorvanaDB& db, const QString& table, const QString& counter,
                                        const QStringList& columns) const
{
    const QStringList triggers = ChangeCounterTriggers(table);
    QStringList named;
    for (const QString& column : columns)
        named.append(QuoteName(column));
    const QString events[] = {u"INSERT"_s, named.isEmpty() ? u"UPDATE"_s : u"UPDATE OF "_s + named.join(u", "_s),
                              u"DELETE"_s};
    const QString name = SqlQuote(counter);
    InOneStep(db, [&] {
        db.ExecNative(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (%1, 1) ON CONFLICT (TABLENAME) DO NOTHING"_s.arg(
            name));
        for (qsizetype i = 0; i < triggers.size(); ++i) {
            const QString trigger = QuoteName(triggers[i]);
            db.ExecNative(u"DROP TRIGGER IF EXISTS %1"_s.arg(trigger));
            db.ExecNative(u"CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN "
                          u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = %4; END"_s.arg(
                              trigger, events[i], QuoteName(table), name));
        }
    });
}

bool SqliteDialect::PermissionDenied(const EDatabaseError& error) const
{
    // SQLITE_PERM, SQLITE_READONLY (and its extended codes), SQLITE_AUTH.
    bool numeric = false;
    const int code = error.NativeCode().toInt(&numeric) & 0xff;
    return numeric && (code == 3 || code == 8 || code == 23);
}

DatabaseFileCheck SqliteDialect::CheckDatabaseFiles(TSorvanaDB& db, int limitMs) const
{
    QSqlDatabase connection = db.Database();
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite)
        return {};

    std::vector<std::pair<QString, QString>> files; // schema name, file
    {
        QSqlQuery list(connection);
        if (!list.exec(u"PRAGMA database_list"_s))
            return {DatabaseFileCheck::Result::Unfinished, QString(), DriverText(list.lastError())};
        while (list.next()) {
            if (!list.value(2).toString().isEmpty())
                files.emplace_back(list.value(1).toString(), list.value(2).toString());
        }
    }
    // The engine asks every few thousand steps whether to go on; past the limit it stops
    // the check, which then ends with an interrupt.
    struct Limit
    {
        QDeadlineTimer deadline;
        bool reached = false;
    } limit{QDeadlineTimer(limitMs), false};
    const auto onProgress = [](void* data) -> int {
        auto* l = static_cast<Limit*>(data);
        l->reached = l->reached || l->deadline.hasExpired();
        return l->reached ? 1 : 0;
    };
    sqlite3_progress_handler(sqlite, 4000, onProgress, &limit);
    struct HandlerReset
    {
        sqlite3* sqlite;
        ~HandlerReset() { sqlite3_progress_handler(sqlite, 0, nullptr, nullptr); }
    } reset{sqlite};

    for (const auto& [schema, file] : files) {
        QSqlQuery check(connection);
        if (!check.exec(u"PRAGMA %1.quick_check(1)"_s.arg(QuoteName(schema)))) {
            const QSqlError error = check.lastError();
            const int code = error.nativeErrorCode().toInt() & 0xFF;
            if (!limit.reached && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB))
                return {DatabaseFileCheck::Result::Damaged, file, DriverText(error)};
            return {DatabaseFileCheck::Result::Unfinished, file, DriverText(error)};
        }
        QStringList findings;
        while (check.next())
            findings.append(check.value(0).toString());
        if (limit.reached || check.lastError().isValid())
            return {DatabaseFileCheck::Result::Unfinished, file, DriverText(check.lastError())};
        if (findings != QStringList{u"ok"_s})
            return {DatabaseFileCheck::Result::Damaged, file, findings.join(u"; "_s)};
    }
    return {};
}

int SqliteDialect::TrimStoredTrailingBlanks(TSorvanaDB&) const
{
    // The Turkish collation ignores trailing blanks already.
    return 0;
}

int SqliteDialect::ConvertStoredDates(TSorvanaDB& db) const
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

Catalogue SqliteDialect::ReadStoredTables(TSorvanaDB& db, const QString& schema) const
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
        table.triggers = tableTriggers;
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
            column.scale = DeclaredScale(column.typeName, c.declared);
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

Catalogue SqliteDialect::ReadTables(TSorvanaDB& db, const QString& schema, const QString& only) const
{
    const QString master = QuoteName(schema) + u".sqlite_master"_s;
    // The name is compared first: SQLite tests the terms in their order, and the name rules
    // out nearly every row of the catalogue.
    const QString filter = only.isEmpty() ? QString() : u"m.name = ? COLLATE NOCASE AND "_s;
    QVariantList filterParams;
    if (!only.isEmpty())
        filterParams.append(only);

    Catalogue catalogue;
    QHash<QString, QString> createSql;
    QSet<QString> triggers;
    QHash<QString, QStringList> tableTriggers; // by the table's name in upper case
    {
        // Not LIKE, as in the whole catalogue's read: the connection's like() folds Turkish text.
        QSqlQuery query = db.ExecNative(
            u"SELECT m.type, m.name, m.tbl_name, m.sql FROM %1 m WHERE %2m.type IN ('table', 'view', 'trigger') "
            u"AND substr(m.name, 1, 7) <> 'sqlite_'"_s.arg(master, only.isEmpty() ? QString()
                                                                        : u"m.tbl_name = ? COLLATE NOCASE AND "_s),
            filterParams);
        while (query.next()) {
            const QString type = query.value(0).toString();
            const QString name = query.value(1).toString();
            if (type == u"trigger") {
                triggers.insert(name.toUpper());
                tableTriggers[query.value(2).toString().toUpper()].append(name);
                continue;
            }
            CatalogueTable& table = catalogue[name.toUpper()];
            table.name = name;
            table.view = type == u"view";
            createSql.insert(name.toUpper(), query.value(3).toString());
        }
    }
    for (auto it = tableTriggers.cbegin(); it != tableTriggers.cend(); ++it) {
        if (const auto table = catalogue.find(it.key()); table != catalogue.end())
            table->triggers = it.value();
    }
    QHash<QString, QList<std::pair<int, QString>>> keyColumns;
    {
        QVariantList params{schema};
        params.append(filterParams);
        // Views are left out: reading the columns of a view over a missing table fails.
        QSqlQuery query = db.ExecNative(
            u"SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk FROM %1 m "
            u"JOIN pragma_table_info(m.name, ?) p WHERE %2m.type = 'table' "
            u"AND substr(m.name, 1, 7) <> 'sqlite_' ORDER BY m.name, p.cid"_s.arg(master, filter),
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
            column.scale = DeclaredScale(column.typeName, declared);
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
            u"JOIN pragma_index_info(il.name, ?) ii WHERE %2m.type = 'table' AND il.origin = 'c' "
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

std::optional<QString> SqliteDialect::Schema(TSorvanaDB& db, const ObjectName& object) const
{
    if (object.database.isEmpty())
        return u"main"_s;
    QSqlQuery query = db.ExecNative(
        u"SELECT name FROM pragma_database_list WHERE name = ? COLLATE NOCASE"_s, {object.database});
    if (query.next())
        return query.value(0).toString();
    return std::nullopt;
}

QString SqliteDialect::TableSql(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    if (object.database.isEmpty())
        return QuoteName(object.name);
    return QuoteName(object.database) + u'.' + QuoteName(object.name);
}

QString SqliteDialect::SqlServerTypeName(const QString& declared, int& size)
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

// Digits after the point of a decimal or money column, read from its declared type.
int SqliteDialect::DeclaredScale(const QString& typeName, const QString& declared)
{
    if (typeName == u"MONEY" || typeName == u"SMALLMONEY")
        return 4;
    if (typeName != u"DECIMAL" && typeName != u"NUMERIC")
        return -1;
    const QString arguments = declared.section(u'(', 1).section(u')', 0, 0);
    return arguments.contains(u',') ? std::max(arguments.section(u',', 1).trimmed().toInt(), 0) : 0;
}

// ---------------------------------------------------------------------------------------
// Connections and values

namespace {

// The setup database travels with every SQLite company file, so names like
// VIDIVIZORU.DBO.SIRKETLER resolve without further set-up.
const QString kSetupDatabase = QStringLiteral("VIDIVIZORU");

// What is wrong with a database file that cannot be opened, and where it is.
QString FileFailureText(EDatabaseError::Kind kind, const QString& file)
{
    using Kind = EDatabaseError::Kind;
    switch (kind) {
    case Kind::Locked:
        return QStringLiteral("Veritabanı dosyası başka bir işlem tarafından kilitli: %1").arg(file);
    case Kind::ReadOnly:
    case Kind::DiskFull:
    case Kind::Damaged:
        return EDatabaseError::UserText(kind) + QStringLiteral(" Dosya: ") + file;
    default:
        return QStringLiteral("Veritabanı dosyası açılamadı: %1").arg(file);
    }
}

// The engine's handle of a Qt connection; null when it is not an open SQLite one.
sqlite3* HandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A database file and the files SQLite keeps beside it, narrowed to their owner. SQLite
// makes its log and shared-memory files with the database file's mode, so a file narrowed
// (or made empty and owner-only) before the open has them owner-only too; ones a wider file
// left behind are narrowed here. A file that cannot be made is left to the open to report.
void RestrictDatabaseFiles(const QString& file)
{
    if (!QFileInfo::exists(file))
        ReserveOwnerOnlyFile(file);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        RestrictToOwner(file + QLatin1String(suffix));
}

// Readers go on while a terminal writes, and a commit appends to the log instead of
// rewriting pages. The journal mode stays in the file; changing it needs the file to itself
// for a moment, so a file another program holds open keeps its journal until a later open.
// `schema` is "main" or the plain name of an attached database.
void UseWriteAheadLog(QSqlDatabase& db, const QString& schema)
{
    QSqlQuery pragma(db);
    pragma.exec(u"PRAGMA \"%1\".journal_mode = WAL"_s.arg(schema));
}

// FULL syncs the log at every commit, so a committed bill survives a power cut; NORMAL
// would sync only at checkpoints and lose the last commits. Not kept in the file: every
// connection and attached database sets it.
void SyncEveryCommit(QSqlDatabase& db, const QString& schema)
{
    QSqlQuery pragma(db);
    pragma.exec(u"PRAGMA \"%1\".synchronous = FULL"_s.arg(schema));
}

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                        || c == QLatin1Char('_') || (i > 0 && c.isDigit());
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

void SqliteDialect::OpenConnection(const QString& connectionName, const ConnectionDescriptor& descriptor,
                                   const SessionSettings& settings, QStringList& attached) const
{
    const QString file = descriptor.file;
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected,
                             QStringLiteral("Veritabanı dosyası tanımlı değil."));
    if (const QString refusal = NetworkFileSystemRefusal(file, FileSystemKindAt(file)); !refusal.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected, refusal);
    if (!CreateOwnerOnlyFolder(QFileInfo(file).absolutePath()))
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed,
                             QStringLiteral("Veritabanı klasörü oluşturulamadı: %1").arg(QFileInfo(file).absolutePath()));
    RestrictDatabaseFiles(file);
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions({});
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const auto kind = ClassifyError(error);
        throw EDatabaseError::FromDriver(kind, FileFailureText(kind, file), error);
    }
    // Other terminals may hold the file briefly; wait rather than fail at once.
    if (sqlite3* connection = HandleOf(db))
        ShareWithOtherTerminals(connection, settings.lockWaitMs);
    // Opening is lazy in SQLite: read the schema so a file that is no database, one whose
    // schema is damaged, or one locked exclusively fails here, naming this file, rather
    // than at the first statement or at the attach of the setup file.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !probe.next()) {
        const QSqlError error = probe.lastError();
        probe = QSqlQuery();
        db.close();
        const auto kind = ClassifyError(error);
        throw EDatabaseError::FromDriver(kind, FileFailureText(kind, file), error);
    }
    probe = QSqlQuery();
    // Extended result codes tell a duplicate key from a missing value or a broken
    // reference (ClassifyConstraint); declared references are kept as other servers keep them.
    if (sqlite3* connection = HandleOf(db)) {
        sqlite3_extended_result_codes(connection, 1);
        sqlite3_exec(connection, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    // SQLite makes a missing file with the process's usual mode; its journal and WAL files
    // take the mode of the file, so narrowing it before the first write covers them too.
    RestrictToOwner(file);
    SyncEveryCommit(db, u"main"_s);
    if (!settings.unchanged)
        UseWriteAheadLog(db, u"main"_s);
    try {
        InstallSqlFunctions(db);
        if (descriptor.catalog.compare(kSetupDatabase, Qt::CaseInsensitive) != 0)
            AttachDatabases(db, descriptor, {kSetupDatabase}, attached);
    } catch (...) {
        db.close();
        throw;
    }
}

void SqliteDialect::AttachDatabases(QSqlDatabase& db, const ConnectionDescriptor& descriptor,
                                    const QStringList& names, QStringList& attached) const
{
    const QString folder = QFileInfo(descriptor.file).absolutePath();
    for (const QString& name : names) {
        if (name.compare(descriptor.catalog, Qt::CaseInsensitive) == 0
            || attached.contains(name, Qt::CaseInsensitive))
            continue;
        if (!IsPlainIdentifier(name))
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 QStringLiteral("Geçersiz veritabanı adı: %1").arg(name));
        QSqlQuery q(db);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".db"));
        RestrictDatabaseFiles(path);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name));
        q.addBindValue(path);
        if (!q.exec()) {
            const QSqlError error = q.lastError();
            const auto kind = ClassifyError(error);
            // A damaged file is named by its path, as the company file is.
            throw EDatabaseError::FromDriver(
                kind,
                kind == EDatabaseError::Kind::Damaged
                    ? FileFailureText(kind, path)
                    : QStringLiteral("%1 veritabanı bağlanamadı: %2").arg(name, EDatabaseError::UserText(kind)),
                error);
        }
        RestrictToOwner(path);
        SyncEveryCommit(db, name);
        UseWriteAheadLog(db, name);
        attached.append(name);
    }
}

void SqliteDialect::UseWorkingJournal(TSorvanaDB& db) const
{
    if (!db.Connected())
        return;
    QSqlDatabase connection = db.Database();
    QStringList schemas;
    {
        QSqlQuery list(connection);
        if (!list.exec(u"PRAGMA database_list"_s))
            return;
        while (list.next()) {
            if (list.value(1).toString() != u"temp"_s)
                schemas.append(list.value(1).toString());
        }
    }
    for (const QString& schema : std::as_const(schemas))
        UseWriteAheadLog(connection, schema);
}

bool SqliteDialect::DatabaseExists(const ConnectionDescriptor& descriptor, const QString&) const
{
    return !descriptor.file.isEmpty() && QFileInfo(descriptor.file).isFile();
}

QStringList SqliteDialect::ListDatabases(const ConnectionDescriptor& where, const SessionSettings&, int limit) const
{
    if (where.file.isEmpty())
        return {};
    const QDir folder = QFileInfo(where.file).absoluteDir();
    // Files copied from elsewhere may be named "*.DB".
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden)
                            .filter(QRegularExpression(u"\\.db$"_s, QRegularExpression::CaseInsensitiveOption));
    names.sort(Qt::CaseInsensitive);
    if (limit >= 0 && names.size() > limit)
        names.resize(limit);
    return names;
}

bool SqliteDialect::NeedsServerPassword() const
{
    return false;
}

QString SqliteDialect::DescribeDatabase(const ConnectionDescriptor& descriptor) const
{
    return QStringLiteral("SQLite %1").arg(descriptor.file);
}

void SqliteDialect::ApplyCommandTimeout(QSqlDatabase&, int) const
{
}

void SqliteDialect::InstallSqlFunctions(QSqlDatabase& db) const
{
    InstallSqliteFunctions(db);
}

EDatabaseError::Kind SqliteDialect::ClassifyError(const QSqlError& error) const
{
    using Kind = EDatabaseError::Kind;
    const QString code = error.nativeErrorCode();
    // SQLite result codes; the extended codes keep the primary code in the low byte.
    switch (code.toInt() & 0xff) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return Kind::Locked;
    case 8:  // SQLITE_READONLY, also a folder where the journal cannot be made
    case 14: // SQLITE_CANTOPEN: the file or its journal cannot be opened or created
        return Kind::ReadOnly;
    case 13: // SQLITE_FULL
        return Kind::DiskFull;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return Kind::Damaged;
    case 10: // SQLITE_IOERR: the file went away (an unmounted share), as a lost connection
        return Kind::ConnectionFailed;
    default:
        break;
    }
    // The driver files every failure while rows are read as a connection error, though
    // an embedded database cannot lose its connection: a native code means the
    // statement failed.
    if (!code.isEmpty())
        return Kind::Statement;
    return error.type() == QSqlError::ConnectionError ? Kind::ConnectionFailed : Kind::Statement;
}

bool SqliteDialect::ConnectionBroken(const QSqlDatabase&) const
{
    // A file is not dropped by a server; a file that went away fails with its own code.
    return false;
}

ConstraintFailure SqliteDialect::ClassifyConstraint(const QSqlError& error) const
{
    using Constraint = EDatabaseError::Constraint;
    const QString text = error.databaseText();
    // The name SQLite puts after its own words, as in "NOT NULL constraint failed: T.COL".
    const auto nameAfter = [&text](const QString& words) {
        const qsizetype at = text.indexOf(words, 0, Qt::CaseInsensitive);
        if (at < 0)
            return QString();
        QString name = text.mid(at + words.size()).trimmed();
        name = name.section(u' ', 0, 0).section(u',', 0, 0);
        return name.section(u'.', -1);
    };
    switch (error.nativeErrorCode().toInt()) {
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
        return {Constraint::Unique, {}};
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        return {Constraint::ForeignKey, {}};
    case 1299: // SQLITE_CONSTRAINT_NOTNULL
        return {Constraint::NotNull, nameAfter(u"constraint failed:"_s)};
    case 1: // SQLITE_ERROR: a missing column or table is named only in the text
        if (text.contains(u"no such column"_s, Qt::CaseInsensitive))
            return {Constraint::MissingColumn, nameAfter(u"no such column:"_s)};
        if (text.contains(u"has no column named"_s, Qt::CaseInsensitive))
            return {Constraint::MissingColumn, nameAfter(u"has no column named"_s)};
        if (text.contains(u"no such table"_s, Qt::CaseInsensitive))
            return {Constraint::MissingTable, nameAfter(u"no such table:"_s)};
        break;
    default:
        break;
    }
    return {};
}

QList<ForeignKeyRef> SqliteDialect::ReferencingTables(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    const std::optional<QString> schema = Schema(db, object);
    QList<ForeignKeyRef> refs;
    if (!schema || object.name.isEmpty())
        return refs;
    // A reference is declared on the referring table only, so every table is asked.
    QSqlQuery query = db.ExecNative(
        u"SELECT m.name, f.id, f.\"from\", f.\"table\", f.\"to\" FROM %1.sqlite_master m "
        u"JOIN pragma_foreign_key_list(m.name, ?) f WHERE m.type = 'table' AND f.\"table\" = ? COLLATE NOCASE "
        u"ORDER BY m.name, f.id, f.seq"_s.arg(QuoteName(*schema)),
        {*schema, object.name});
    QString lastKey;
    while (query.next()) {
        const QString key = query.value(0).toString() + u'\x1f' + query.value(1).toString();
        if (key != lastKey || refs.isEmpty()) {
            refs.append({query.value(0).toString(), {}, query.value(3).toString(), {}});
            lastKey = key;
        }
        refs.last().columns.append(query.value(2).toString());
        refs.last().referencedColumns.append(query.value(4).toString());
    }
    return refs;
}

QString SqliteDialect::StoredDateTimeText(const QDateTime& value) const
{
    // SQLite keeps dates as this text, so it sorts and compares as the dates do.
    if (!value.isValid())
        return {};
    return sqlfunctions::StorageText(value);
}

QString SqliteDialect::DateLiteral(const QDate& date) const
{
    if (!date.isValid())
        return u"NULL"_s;
    // Date-only values are stored as the text of their midnight.
    return SqlQuote(StoredDateTimeText(QDateTime(date, QTime(0, 0))));
}

QString SqliteDialect::DateTimeLiteral(const QDateTime& value) const
{
    if (!value.isValid())
        return u"NULL"_s;
    return SqlQuote(StoredDateTimeText(value));
}

// ---------------------------------------------------------------------------------------
// The rewriter's rules

namespace {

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
    .dateKeepsTime = true,
    .sumWidensBigInt = false,
    .decimalLiteralsLoseScale = true,
    // A decimal or money column keeps a whole value as an integer (numeric affinity).
    .wholeDecimalsAreIntegers = true,
    .trimsComparedText = false,
    .trimsStoredText = false,
    .turkishLike = false,
    .nullsSortLast = false,
    .havingNeedsAggregate = true,
    .collatesExpressions = true,
    .checksArithmetic = true,
    .offsetWithoutLimit = "LIMIT -1 OFFSET %1",
};
// clang-format on

} // namespace

const RewriteTarget& SqliteDialect::RewriteRules() const
{
    return kSqliteTarget;
}

bool SqliteDialect::WatchStatements(QSqlDatabase& db, StatementWatch* watch) const
{
    sqlite3* sqlite = HandleOf(db);
    if (!sqlite)
        return false;
    if (!watch) {
        sqlite3_progress_handler(sqlite, 0, nullptr, nullptr);
        return true;
    }
    // A non-zero answer makes the running statement end with SQLITE_INTERRUPT.
    sqlite3_progress_handler(
        sqlite, 2000, [](void* data) -> int { return static_cast<StatementWatch*>(data)->Continue() ? 0 : 1; },
        watch);
    return true;
}
