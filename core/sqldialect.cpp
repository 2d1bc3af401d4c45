/*
 * Hides what differs between SQLite and PostgreSQL behind SqlDialect: quoting, catalogue lookups,
 * inserts that skip duplicates, counter draws and result column types. DialectFor hands out one of
 * two shared instances without state; the connection is passed to the calls that need it. Table
 * names are parsed into database and name first, then quoted into a statement or bound to a
 * catalogue query. Types of both servers end up as the same TFieldType values. Counters live in
 * SAYACLAR: a draw is tried first, and only when it finds no number is the row seeded and the draw
 * repeated.
 */
#include "sqldialect.h"

#include "edatabaseerror.h"
#include "sqlroutines.h"
#include "tsorvanadb.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <optional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A table name as the system writes it, split into its database and its own name.
struct ObjectName
{
    QString database; // empty: the connection's own database
    // Empty for text that ends in a dot; TableExists and Columns then find nothing.
    QString name;
};

QString StripDelimiters(const QString& part)
{
    const QString trimmed = part.trimmed();
    // The length test keeps a lone quote from counting as its own closing partner. Only one outer
    // pair goes, and a delimiter doubled inside the name stays doubled.
    if (trimmed.size() >= 2 && ((trimmed.front() == u'[' && trimmed.back() == u']') ||
                                (trimmed.front() == u'"' && trimmed.back() == u'"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// "T", "[T]", "DBO.T" and "DB.T" (an attached database), "DB.DBO.T" and "DB..T".
ObjectName ParseObjectName(const TSorvanaDB& db, const QString& text)
{
    // The split does not look at brackets or quotes, so a name must not contain a dot. Even empty
    // text yields one part, so back() has an element to return.
    const QStringList parts = text.split(u'.');
    ObjectName result;
    result.name = StripDelimiters(parts.back());
    if (parts.size() == 2) {
        const QString first = StripDelimiters(parts.front());
        if (first.compare(u"dbo"_s, Qt::CaseInsensitive) != 0)
            result.database = first;
    } else if (parts.size() > 2) {
        // The middle part is dropped: "DB.DBO.T" and "DB..T" both give database DB and name T.
        result.database = StripDelimiters(parts.front());
    }
    // Naming the connection's default database is the same as naming none. Clearing it here lets
    // both spellings take the same path in the callers, which test only for an empty database.
    if (result.database.compare(db.DefaultDatabase(), Qt::CaseInsensitive) == 0)
        result.database.clear();
    return result;
}

// The declared type of a column (SQLite keeps the DDL's words).
TFieldType TypeFromDeclared(const QString& declared, int& size)
{
    // Splits the words into a base and the first argument: "NVARCHAR(20)" gives NVARCHAR and 20,
    // "DECIMAL(10,2)" gives DECIMAL and 10. The tests below run on the upper-cased base, and their
    // order matters because several look for a substring.
    const QString text = declared.trimmed().toUpper();
    const qsizetype open = text.indexOf(u'(');
    const QString base = (open >= 0 ? text.left(open) : text).trimmed();
    QString argument;
    if (open >= 0) {
        // When the closing parenthesis is missing, the rest of the text is taken as the argument.
        // For "NVARCHAR(20)" open is 8 and close is 11, so two characters are read from position
        // 9.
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
    // These exact names, and BIGINT below, must be tested before the substring INT, which would
    // turn them all into ftInteger.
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
    // The size stays 0 except for text with a length and for oid 2950.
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
    // For this type the field's length holds the total digits and its precision those after the
    // point: length 19 with precision 4 gives ftCurrency, length 10 with precision 2 gives ftBCD.
    case 1700:
        // MONEY and SMALLMONEY become numeric(19,4) and numeric(10,4).
        return precision == 4 && (length == 19 || length == 10) ? ftCurrency : ftBCD;
    case 19:
    case 1042:
    case 1043:
        // Text without a usable length becomes a memo, not a string field of size 0.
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
    // This never answers ftUnknown. Both DescribeResult methods use it as their last resort, so
    // each result column leaves them with a usable type.
    default:
        return ftString;
    }
}

// Text wrapped in one pair of parentheses that enclose all of it.
bool FullyParenthesised(const QString& text)
{
    // Matching outer characters are not enough: "(1)+(2)" passes this test, but its depth falls
    // back to 0 at position 2, before the end, and the answer is false.
    if (text.size() < 2 || text.front() != u'(' || text.back() != u')')
        return false;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A doubled quote inside a literal flips the flag twice and leaves it as it was, so
        // parentheses in quoted text are not counted.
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
    // Cuts at the first :: outside quotes and parentheses, so a chain such as "'a'::text::varchar"
    // goes in one step. The cast in "nextval('s'::regclass)" sits at depth 1 and is kept.
    bool quoted = false;
    int depth = 0;
    // Stops one short of the end because the test for the second colon reads the next character.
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
    // SIRANO holds the next number to hand out. RETURNING sees the row after the update, hence the
    // minus 1: a stored 5 becomes 6 and the caller gets 5. A missing row or a NULL counter updates
    // nothing and gives nullopt.
    if (query.next())
        return query.value(0).toLongLong();
    return std::nullopt;
}

qint64 DrawWithSeed(const SqlDialect& dialect, TSorvanaDB& db, const QString& name, const QString& keyTable,
                    const QString& keyColumn, const QString& keyTableSql)
{
    // For SQLite this repeats a draw that DrawCounter has already tried. By now the write lock may
    // be held, and another connection may have created the row between the two tries.
    if (const std::optional<qint64> number = TakeNumber(db, name))
        return *number;
    // First use (or a NULL counter): start after the table's highest key, read in the
    // statement that creates the row. A row another terminal created meanwhile is kept.
    QString seed = u"1"_s;
    if (!keyTable.isEmpty() && !keyColumn.isEmpty()) {
        // The column is looked up in the catalogue before it enters the SQL text. If the table or
        // column is not found, the seed stays 1 instead of making the insert fail.
        const QList<TableColumn> columns = dialect.Columns(db, keyTable);
        for (const TableColumn& column : columns) {
            if (column.name.compare(keyColumn, Qt::CaseInsensitive) == 0) {
                // A highest key of 41 seeds the counter with 42; the draw that follows returns 42
                // and leaves 43. COALESCE makes an empty table start at 1.
                seed = u"(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)"_s.arg(dialect.QuoteName(column.name),
                                                                          keyTableSql);
                break;
            }
        }
    }
    // WHERE 1 = 1 is needed by SQLite, whose parser would otherwise read ON after a SELECT as a
    // join condition. The conflict branch fills a counter that is NULL and leaves one that already
    // has a number alone. It needs a unique key on TABLENAME.
    db.ExecNative(
        u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) SELECT ?, %1 WHERE 1 = 1 ON CONFLICT (TABLENAME) "
        u"DO UPDATE SET SIRANO = excluded.SIRANO WHERE SAYACLAR.SIRANO IS NULL"_s.arg(seed),
        {name});
    if (const std::optional<qint64> number = TakeNumber(db, name))
        return *number;
    // Reached when the row still has no number after seeding. An error is raised so that no caller
    // goes on with an invented number.
    throw EDatabaseError(EDatabaseError::Kind::Statement, u"Sayaç okunamadı: %1"_s.arg(name));
}

// Returns the quoted names and puts as many question marks into marks. The values bound later must
// therefore match columns in order and count.
QString InsertColumns(const SqlDialect& dialect, const QStringList& columns, QString& marks)
{
    QStringList names;
    QStringList placeholders;
    for (const QString& column : columns) {
        // Delimiters come off first, or "[B]" would be quoted with its brackets as part of the
        // name.
        names.append(dialect.QuoteName(StripDelimiters(column)));
        placeholders.append(u"?"_s);
    }
    marks = placeholders.join(u", "_s);
    return names.join(u", "_s);
}

// ---------------------------------------------------------------------------------------

class SqliteDialect final : public SqlDialect
{
public:
    SqlBackend Backend() const override { return SqlBackend::Sqlite; }

    QString QuoteName(const QString& name) const override
    {
        // A quote inside the name is doubled, so A"B is written "A""B". The case is kept, since
        // SQLite matches names without regard to it. The copy is needed because replace works in
        // place.
        return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
    }

    bool TableExists(TSorvanaDB& db, const QString& table) const override
    {
        const ObjectName object = ParseObjectName(db, table);
        const std::optional<QString> schema = Schema(db, object);
        if (!schema || object.name.isEmpty())
            return false;
        // A schema name cannot be bound as a parameter, so it is quoted into the text while the
        // table name is bound. Views count as tables here.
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
        // Held in upper case because contains() compares exactly. For column ID of table STOK the
        // name looked for is STOK_ID_IDENTITY.
        QStringList triggers;
        {
            // tbl_name of a trigger's row is the table it belongs to, so one query returns the
            // table's own row and its triggers.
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
            // Must follow TypeFromDeclared, as it may overwrite the size that call has set:
            // NVARCHAR(MAX) arrives with 0 and leaves with -1, while NVARCHAR(20) keeps 20.
            column.typeName = SqlServerTypeName(declared, column.size);
            // pk is the column's position in the primary key counted from 1, and 0 outside it. The
            // tests below compare the whole declared text with INTEGER because SQLite does not
            // treat a key declared INT as the row id.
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

    // Returns true only if a row was added. OR IGNORE skips a row that breaks a NOT NULL or CHECK
    // rule as silently as a duplicate, so false does not prove that the key exists.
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
        // SQLite cannot start a transaction inside another, so the caller's one is used. If the
        // caller rolls back, the new row and the drawn number are undone with it.
        if (db.InTransaction())
            return DrawWithSeed(*this, db, name, keyTable, keyColumn, keySql);
        // A counter's first draw: the write lock is taken up front, so the read of the key
        // table, the new row and the draw are one step.
        db.ExecNative(u"BEGIN IMMEDIATE"_s);
        // COMMIT is inside the try block, so a failed commit is rolled back too and does not leave
        // the write lock held. The number is returned only once it is committed.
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
            // The inner handler has ended by now, so this rethrows the exception that started the
            // rollback, not one from the rollback itself.
            throw;
        }
    }

    void RefreshSchema(TSorvanaDB& db) const override
    {
        // The copy refers to the same connection; BeforeStatement takes a non-const reference and
        // so needs a named object.
        QSqlDatabase handle = db.Database();
        BeforeStatement(handle);
    }

    // Takes the write lock at the start. With a plain BEGIN, a transaction that reads first could
    // fail later, when it tries to turn its read lock into a write lock.
    QString BeginTransactionStatement() const override { return u"BEGIN IMMEDIATE"_s; }

    void BeforeStatement(QSqlDatabase& db) const override
    {
        // Stepping a read of the schema table checks the schema's version and reloads the
        // connection's copy when another connection changed it. The driver sizes its row
        // buffer when it prepares, so a statement prepared on an outdated copy of a
        // widened table would overrun it.
        const QVariant handle = db.driver()->handle();
        // The cast below is valid only for a variant that holds exactly this pointer type, so the
        // type name is checked first and any other handle is left alone.
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
        // WHERE 0 returns no rows, as only the step itself matters. The result code is dropped, so
        // a failure here is not reported.
        if (connection)
            sqlite3_exec(connection, "SELECT 1 FROM sqlite_master WHERE 0", nullptr, nullptr, nullptr);
    }

    std::vector<ResultColumn> DescribeResult(const QSqlQuery& query) const override
    {
        const QSqlRecord record = query.record();
        sqlite3_stmt* statement = nullptr;
        // The statement handle is borrowed from the query, which still owns it; it must not be
        // finalized here.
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
                // SQLite gives a declared type only for a plain table column. In "SELECT BIRTH,
                // COUNT(*)" the first may report DATETIME, while the second reports null and gets
                // its type from the value below.
                if (const char* declared = sqlite3_column_decltype(statement, i))
                    column.type = TypeFromDeclared(QString::fromUtf8(declared), column.size);
            }
            if (column.type == ftUnknown)
                column.type = TypeFromMeta(field.metaType().id());
        }
        return columns;
    }

private:
    // "main" for the connection's own file; an attached database by its name; nothing
    // when the database is not attached.
    std::optional<QString> Schema(TSorvanaDB& db, const ObjectName& object) const
    {
        if (object.database.isEmpty())
            return u"main"_s;
        // Returns the name as SQLite lists it. With nullopt, TableExists answers false and Columns
        // an empty list.
        QSqlQuery query = db.ExecNative(
            u"SELECT name FROM pragma_database_list WHERE name = ? COLLATE NOCASE"_s, {object.database});
        if (query.next())
            return query.value(0).toString();
        return std::nullopt;
    }

    // Does not check that the database is attached; SQLite rejects the statement if it is not.
    QString TableSql(TSorvanaDB& db, const QString& table) const
    {
        const ObjectName object = ParseObjectName(db, table);
        if (object.database.isEmpty())
            return QuoteName(object.name);
        return QuoteName(object.database) + u'.' + QuoteName(object.name);
    }

    // Gives the type name without its length: INTEGER becomes INT, BLOB becomes IMAGE and
    // "NVARCHAR(20)" becomes NVARCHAR. The size is touched only for text without a limit, which is
    // marked with -1.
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
        // A quoted name is matched exactly, so "SAYACLAR" in quotes would not find the table
        // sayaclar. Only A to Z are folded; other letters keep their code.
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
        // The parameters must follow the order of the question marks. The name comes first;
        // SchemaSql adds a second one only when a schema is named, and otherwise the query has a
        // single mark.
        QVariantList params{Folded(object.name)};
        const QString schema = SchemaSql(object, params);
        // pg_class also lists indexes and sequences, so without the relkind filter an index of
        // that name would pass for a table.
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
            // A NULL length is passed as -1, which MapType takes as unlimited. NULL precision and
            // scale become 0 and so cannot match its money test.
            MapType(type, length.isNull() ? -1 : length.toInt(), query.value(6).toInt(),
                    query.value(7).toInt(), column);
            column.nullable = query.value(3).toString() == u"YES";
            column.defaultText = query.value(4).isNull() ? QString() : query.value(4).toString();
            // Covers both ways of numbering: a true identity column, and a serial column, whose
            // default calls nextval.
            column.identity =
                query.value(5).toString() == u"YES" || column.defaultText.startsWith(u"nextval("_s);
            // The nextval call numbers the rows and is no value to offer for a new record, so it
            // is left out here; defaultText still shows it.
            column.defaultValue = column.identity ? QString() : NormaliseDefault(column.defaultText);
            columns.append(column);
        }
        return columns;
    }

    // DO NOTHING covers only conflicts on unique keys and exclusion constraints. A NULL in a NOT
    // NULL column is still an error here, whereas the SQLite version skips such a row.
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

    // Inside a caller's transaction the counter's row stays locked until that transaction ends, so
    // other draws from the same counter wait for it.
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
            // PostgreSQL reports a type for expressions as well, so the value's type is needed
            // only for an oid the switch does not list. The call also fills in the size.
            column.type = TypeFromPostgres(field.typeID(), field.length(), field.precision(), column.size);
            // Unquoted names come back folded to lower case; the system's are upper case.
            if (column.name == column.name.toLower())
                column.name = column.name.toUpper();
            if (column.type == ftUnknown)
                column.type = TypeFromMeta(field.metaType().id());
        }
        return columns;
    }

private:
    // For names bound as values to catalogue queries, where they are compared as plain text. Names
    // written into a statement go through QuoteName.
    static QString Folded(const QString& name) { return name.toLower(); }

    // The schema of a name: the connection's own (current_schema()) or the one named.
    static QString SchemaSql(const ObjectName& object, QVariantList& params)
    {
        if (object.database.isEmpty())
            return u"current_schema()"_s;
        // The value goes to the end of the list, so the returned mark must stand after the marks
        // that are already filled.
        params.append(Folded(object.database));
        return u"?"_s;
    }

    // A database name serves as a schema here: "ARSIV.DBO.STOK" becomes "arsiv"."stok". A name
    // without one is left to the server's search path.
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
            // "character varying" with length 20 gives NVARCHAR, size 20 and ftString. "text", or
            // a type without a length, gives size -1 and ftMemo.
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
            // The same rule as in TypeFromPostgres, so a column has one type in the table and in a
            // result: (19,4) is MONEY, (10,4) SMALLMONEY, and (18,2) DECIMAL with ftBCD.
            const bool money = scale == 4 && (precision == 19 || precision == 10);
            column.typeName = money ? (precision == 19 ? u"MONEY"_s : u"SMALLMONEY"_s) : u"DECIMAL"_s;
            column.fieldType = money ? ftCurrency : ftBCD;
        } else if (type.startsWith(u"timestamp")) {
            // Must be tested before the "time" prefix below, which timestamps share. The prefix
            // test accepts the forms with and without time zone.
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

// Brings the default texts of the servers to one form, so that equal defaults compare equal. Each
// pass drops a cast and one pair of parentheses until nothing changes: "((0))" becomes "(0)" and
// then "0", and "(0)::smallint" becomes "0" in one pass.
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
    // A default of NULL is treated as no default at all.
    if (value.isEmpty() || value.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
        return {};
    // The spellings of the current time share one result: CURRENT_TIMESTAMP and
    // datetime('now','localtime') both give getdate().
    const QString lower = value.toLower();
    if (lower.contains(u"getdate") || lower.contains(u"current_timestamp") || lower.contains(u"now()") ||
        lower.contains(u"datetime('now'") || lower.contains(u"localtimestamp"))
        return u"getdate()"_s;
    const bool national = value.startsWith(u"N'"_s, Qt::CaseInsensitive);
    // The minimum length is that of an empty literal, '' or N''. Without it a single quote would
    // serve as both ends.
    if ((national || value.startsWith(u'\'')) && value.endsWith(u'\'') &&
        value.size() >= (national ? 3 : 2)) {
        // N'D''A' has 7 characters: 4 are taken from position 2, giving D''A, and undoubling the
        // quote gives D'A.
        QString inner = value.mid(national ? 2 : 1, value.size() - (national ? 3 : 2));
        return inner.replace(u"''"_s, u"'"_s);
    }
    // Numbers and other expressions pass through unchanged, so the number 0 and the literal '0'
    // both end up as 0.
    return value;
}

const SqlDialect& DialectFor(SqlBackend backend)
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Any backend other than Postgres gets the SQLite dialect.
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (backend == SqlBackend::Postgres)
        return postgres;
    return sqlite;
}

const SqlDialect& DialectFor(TSorvanaDB& db)
{
    // This is more than a lookup: it opens the connection if needed, before the backend is read.
    db.EnsureOpen();
    return DialectFor(db.Backend());
}
