/*
 * Carries out the database layer's work on PostgreSQL, where what callers name a database is a
 * schema inside one cluster database. OpenConnection probes the server, logs in, enters the schema
 * through search_path, then sets the time-out and time zone and installs the SQL functions; later
 * statements lean on that, as current_schema() and unqualified names resolve through the path.
 * Names are folded to lower case on the way to the server and raised to upper case on the way
 * back. Catalogue readers turn server types into the system's own through MapType, and driver
 * errors are sorted by SQLSTATE into the kinds callers act on.
 */
#include "postgresdialect.h"

#include "edatabaseerror.h"
#include "postgresdialectstatements.h"
#include "postgresfunctions.h"
#include "pqapi.h"
#include "rewritetarget.h"
#include "sqlbasics.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"
#include "statementwatch.h"
#include "tsorvanadb.h"
#include "wordtable.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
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
#include <QTimeZone>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace sqldialect;

namespace {

// PostgreSQL's type of a result column (pg_type oid).
TFieldType TypeFromPostgres(int oid, int length, int precision, int& size)
{
    // Types without a length of their own leave the size at 0, so the caller never reads a value
    // left from an earlier column.
    size = 0;
    switch (oid) {
    case 16:
        return ftBoolean;
    case 17:
        return ftBlob;
    case 20:
        return ftLargeint;
    case 21:
        // The oids 23 and 26 (int4 and oid itself) share a field type, as both are four bytes
        // wide. An oid above 2147483647 would not fit a signed field, but catalogue values are the
        // only ones of that type.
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
    // For numeric the driver gives the total digits as the length and the decimals as the
    // precision. So numeric(19,4) arrives as length 19 and precision 4 and becomes ftCurrency,
    // while numeric(18,2) becomes ftBCD.
    case 1700:
        // MONEY and SMALLMONEY become numeric(19,4) and numeric(10,4).
        return precision == 4 && (length == 19 || length == 10) ? ftCurrency : ftBCD;
    case 19:
    case 1042:
    case 1043:
        // A varchar declared without a length, or an expression whose length the server does not
        // give, arrives with no positive length. It has no size to report and is treated as a
        // memo, the same as text.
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

} // namespace

SqlBackend PostgresDialect::Backend() const
{
    return SqlBackend::Postgres;
}

QString PostgresDialect::QuoteName(const QString& name) const
{
    // Names are created unquoted, so the server keeps them folded to lower case.
    QString folded = name;
    // Only the ASCII letters are folded, one by one, so letters such as Ş or İ stay as typed. KODU
    // becomes "kodu" with its quotes, and a quote inside a name is doubled, so that a"b becomes
    // "a""b".
    for (QChar& c : folded) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return u'"' + folded.replace(u"\""_s, u"\"\""_s) + u'"';
}

bool PostgresDialect::TableExists(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    if (object.name.isEmpty())
        return false;
    // The order of the parameters follows the question marks in the text: the relation's name
    // comes first, and SchemaSql appends the schema after it only when the name was written with a
    // database. Building the list the other way round would compare the schema with relname.
    QVariantList params{Folded(object.name)};
    const QString schema = SchemaSql(object, params);
    // Ordinary and partitioned tables, views, materialised views and foreign tables count as
    // tables here; an index or sequence of the same name does not.
    QSqlQuery query =
        db.ExecNative(u"SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
                      u"n.oid = c.relnamespace WHERE c.relname = ? AND n.nspname = %1 AND "
                      u"c.relkind IN ('r', 'p', 'v', 'm', 'f')"_s.arg(schema),
                      params);
    return query.next();
}

QList<TableColumn> PostgresDialect::Columns(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    QList<TableColumn> columns;
    if (object.name.isEmpty())
        return columns;
    // As in TableExists, the table's name is bound before the schema because its question mark
    // stands first in the statement.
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
        // A missing length is passed on as -1, which MapType reads as unlimited text. Missing
        // precision and scale become 0 through toInt, so a numeric without limits ends up as
        // DECIMAL and not as one of the money types.
        MapType(type, length.isNull() ? -1 : length.toInt(), query.value(6).toInt(),
                query.value(7).toInt(), column);
        column.nullable = query.value(3).toString() == u"YES";
        column.defaultText = query.value(4).isNull() ? QString() : query.value(4).toString();
        // A column counts as an identity when it is declared so, or when its default draws from a
        // sequence, as serial columns do. Its default text is kept as the server gave it, but
        // defaultValue stays empty, because the sequence call is not a value a new row could be
        // given.
        column.identity =
            query.value(5).toString() == u"YES" || column.defaultText.startsWith(u"nextval("_s);
        column.defaultValue = column.identity ? QString() : NormaliseDefault(column.defaultText);
        columns.append(column);
    }
    return columns;
}

namespace {

// Text is stored without its trailing blanks, as the rewritten writes store it: compared
// values lose theirs, so a key written with them would never be found again.
QVariantList WithoutTrailingBlanks(QVariantList values)
{
    // Only values held as QString are touched, and only when something is cut: "AB  " becomes "AB"
    // and a text of blanks alone becomes empty. A null string has length 0, so it is left alone
    // and stays null. Tabs and line ends are not blanks here.
    for (QVariant& value : values) {
        if (value.typeId() != QMetaType::QString)
            continue;
        QString text = value.toString();
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        if (end != text.size())
            value = text.left(end);
    }
    return values;
}

} // namespace

bool PostgresDialect::InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                                     const QVariantList& values) const
{
    QString marks;
    // InsertColumns fills marks as well as returning the names, so it runs in a statement of its
    // own. Called inside the argument list, marks might be read before it is filled.
    const QString names = InsertColumns(*this, columns, marks);
    QSqlQuery query = db.ExecNative(u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING"_s.arg(
                                        TableSql(db, table), names, marks),
                                    WithoutTrailingBlanks(values));
    // ON CONFLICT DO NOTHING names no key, so a clash with any unique constraint skips the row
    // without an error. The affected count is then 0 and the result false; true means that the row
    // was written. Other failures, such as a null in a required column, still throw.
    return query.numRowsAffected() > 0;
}

// Inserts one row and hands back its key through RETURNING, in the same round trip. The value is
// the one the row really holds, whether it was given, drawn by an identity or set by a trigger
// before the insert. Without a key column nothing is read back and the result is an invalid
// QVariant.
QVariant PostgresDialect::InsertKeepingKey(TSorvanaDB& db, const QString& table, const QStringList& columns,
                                          const QVariantList& values, const QString& keyColumn) const
{
    QString marks;
    const QString names = InsertColumns(*this, columns, marks);
    // An identity column generated always refuses a value of its own without the clause;
    // one generated by default and a serial column take it either way.
    const bool givenKey = !keyColumn.isEmpty() && columns.contains(keyColumn, Qt::CaseInsensitive);
    QString sql = u"INSERT INTO %1 (%2) %3VALUES (%4)"_s.arg(
        TableSql(db, table), names, givenKey ? u"OVERRIDING SYSTEM VALUE "_s : QString(), marks);
    // The key column may arrive with its delimiters, so they are stripped before QuoteName adds
    // its own; otherwise they would become part of the name.
    if (!keyColumn.isEmpty())
        sql += u" RETURNING "_s + QuoteName(StripDelimiters(keyColumn));
    QSqlQuery query = db.ExecNative(sql, WithoutTrailingBlanks(values));
    return !keyColumn.isEmpty() && query.next() ? query.value(0) : QVariant();
}

// The key values are trimmed along with the others, before the server compares them. A key given
// as "A1 " therefore finds the stored "A1" and updates it instead of adding a second row.
void PostgresDialect::Upsert(TSorvanaDB& db, const QString& table, const QStringList& keyColumns,
                             const QStringList& columns, const QVariantList& values) const
{
    db.ExecNative(UpsertSql(*this, TableSql(db, table), keyColumns, columns), WithoutTrailingBlanks(values));
}

void PostgresDialect::LockSchema(TSorvanaDB& db) const
{
    // An advisory lock per schema, released by the server when the transaction ends (also
    // when the session dies): terminals building other databases of the cluster go on.
    constexpr int kSchemaLockClass = 0x4B58;
    // The lock takes a pair of numbers, the class and a hash of the schema's name. The class
    // differs from the one in NameLock, so the two kinds of lock cannot block each other. Two
    // schemas whose names hash alike would only wait for one another. Outside a transaction the
    // lock would end with this very statement.
    db.ExecNative(u"SELECT pg_advisory_xact_lock(%1, hashtext(current_schema()))"_s.arg(kSchemaLockClass));
}

// The locks last until the transaction ends, so the caller has to be inside one for them to
// protect a later write. A condition that matches no row locks nothing, and another terminal can
// still insert such a row.
void PostgresDialect::LockRows(TSorvanaDB& db, const QString& table, const QString& condition,
                               const QVariantList& params) const
{
    // FOR UPDATE waits for a row another terminal is changing, then reads it again and
    // locks it only when it still matches.
    db.Exec(u"SELECT 1 FROM "_s + table + u" WHERE "_s + condition + u" FOR UPDATE"_s, params);
}

// Only builds the statement; the caller runs it inside the transaction that needs the rows to
// stay. Other columns of the rows may still be updated by others meanwhile, as long as the key is
// left alone.
BatchStatement PostgresDialect::SelectKeepingRows(const QString& table, const QString& columns,
                                                  const QString& condition, const QVariantList& params) const
{
    // KEY SHARE waits only for a delete, a change of key or FOR UPDATE, and many terminals
    // hold it on one row at once.
    return {u"SELECT "_s + columns + u" FROM "_s + table + u" WHERE "_s + condition + u" FOR KEY SHARE"_s, params};
}

// The number drawn is kept in a setting local to the transaction as well (kx_drawn_counter
// reads it): each row that takes it reads the setting, not the counter's row, whose versions
// pile up between the server's clean-ups while terminals draw, and make every read walk them
// with the row locked. One key is drawn with the rows of a transaction.
BatchStatement PostgresDialect::DrawCounterForRows(const QString& name) const
{
    BatchStatement draw = DrawCounterStatement(name);
    // The text is added to the end of the draw's result list, so it runs in the same statement.
    // SIRANO already holds the next number there: a counter going from 8 to 9 has drawn 8, and 9 -
    // 1 is what gets stored. The last argument makes the setting local, so it ends with the
    // transaction.
    draw.sql += u", set_config('kavix.drawn_counter', CAST(SIRANO - 1 AS text), 'true')"_s;
    return draw;
}

// The name is not used, since the setting holds a single number whichever counter it came from. A
// second draw in the same transaction replaces the first, so the rows of one draw must be written
// before the next one.
QString PostgresDialect::DrawnCounterValue(const QString&) const
{
    return u"kx_drawn_counter()"_s;
}

std::optional<BatchStatement> PostgresDialect::NameLock(const TSorvanaDB& db, const QString& name) const
{
    // An advisory lock of its own class, released by the server when the transaction ends
    // (also when the session dies); named within the database, as schemas share the cluster's.
    constexpr int kNameLockClass = 0x4B59;
    // The hash is taken over the database and the name together, for example "firma1:stok", so
    // equal names in two schemas give different texts. The database is lower-cased first, because
    // its spelling may differ between connections that reach the same schema.
    return BatchStatement{u"SELECT pg_advisory_xact_lock(%1, hashtext(?))"_s.arg(kNameLockClass),
                          {db.DefaultDatabase().toLower() + u':' + name}};
}

// The lock is held until the transaction ends, and PostgreSQL refuses LOCK TABLE outside a
// transaction block. Since the mode conflicts with itself, two terminals that both lock first and
// then write take turns.
void PostgresDialect::LockTable(TSorvanaDB& db, const QString& table) const
{
    // EXCLUSIVE conflicts with every write and with itself, never with a plain read.
    db.ExecNative(u"LOCK TABLE %1 IN EXCLUSIVE MODE"_s.arg(TableSql(db, table)));
}

qint64 PostgresDialect::DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable,
                                    const QString& keyColumn) const
{
    // Each statement is atomic on its own: the UPDATE locks the counter's row, and the
    // insert of a first row yields to one another terminal made meanwhile.
    return DrawWithSeed(*this, db, name, keyTable, keyColumn,
                        keyTable.isEmpty() ? QString() : TableSql(db, keyTable));
}

void PostgresDialect::RefreshSchema(TSorvanaDB&) const
{
    // Every statement sees the current catalogue.
}

void PostgresDialect::BeforeStatement(QSqlDatabase&) const
{
}

// Opens a transaction in which the server itself refuses writes. The setting belongs to the
// current transaction, so BeginTrans has to come first. If it cannot be set, the transaction is
// rolled back before the error goes on, and the caller must not call EndReadOnly then.
void PostgresDialect::BeginReadOnly(TSorvanaDB& db) const
{
    db.BeginTrans();
    try {
        db.ExecNative(u"SET TRANSACTION READ ONLY"_s);
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
}

void PostgresDialect::EndReadOnly(TSorvanaDB& db) const
{
    // There is nothing to save after reading only, so a rollback ends the transaction as well as a
    // commit would. Database errors are swallowed here, so this can be called while another error
    // is being handled.
    try {
        db.RollbackTrans();
    } catch (const EDatabaseError&) {
        // The level has ended with the lost connection.
    }
}

// Changes the default for the transactions that follow on this session and stays in force until
// the session ends or it is set again. A write is then refused with SQLSTATE 25006, which
// ClassifyError reports as ReadOnly.
void PostgresDialect::MakeSessionReadOnly(TSorvanaDB& db) const
{
    db.ExecNative(u"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"_s);
}

bool PostgresDialect::BeginsWithFirstStatement() const
{
    // BEGIN takes nothing: it goes with the first statement, one round trip less.
    return true;
}

QStringList PostgresDialect::BeginTransactionStatements() const
{
    return {u"BEGIN"_s};
}

std::unique_ptr<DialectStatements> PostgresDialect::MakeStatements(const QSqlDatabase& db) const
{
    // Qt's driver hands the connection out under the library's own type name.
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    // The handle is a QVariant that holds a pointer, and its type name is the only proof of what
    // it points to. The cast below is allowed only after this comparison; another driver or a
    // closed connection gives a null result instead.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    // The variant stores the PGconn pointer itself, so its data is the address of that pointer and
    // is read through once. The connection still belongs to Qt's driver, which ends it on close,
    // so the statements object must not be used after that.
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    return connection ? std::make_unique<PostgresDialectStatements>(connection) : nullptr;
}

std::vector<ResultColumn> PostgresDialect::DescribeResult(const QSqlQuery& query) const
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
        // Types that TypeFromPostgres does not list, such as jsonb or an array, fall back on the
        // type Qt chose for the value.
        if (column.type == ftUnknown)
            column.type = TypeFromMeta(field.metaType().id());
    }
    return columns;
}

// Reads the connection's own schema, which current_schema() names without a parameter. An empty
// table name sets no filter and returns everything in the schema, as TrimStoredTrailingBlanks asks
// for.
Catalogue PostgresDialect::ReadCatalogue(TSorvanaDB& db, const QString& table) const
{
    return ReadTables(db, u"current_schema()"_s, {}, StripDelimiters(table));
}

QList<TableIndex> PostgresDialect::Indexes(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    if (object.name.isEmpty())
        return {};
    QVariantList params;
    const QString schema = SchemaSql(object, params);
    // The schema and the name together pick at most one relation, so the first entry is the table
    // asked for. An empty catalogue means that it does not exist, and the list is empty just as it
    // is for a table without indexes.
    const Catalogue tables = ReadTables(db, schema, params, object.name);
    return tables.isEmpty() ? QList<TableIndex>() : tables.cbegin()->indexes;
}

void PostgresDialect::CreateDatabase(const ConnectionDescriptor& target, const QString& password) const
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

void PostgresDialect::CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const
{
    // The name and the query go into the text by one call of arg with both values, which replaces
    // the markers in a single pass. A query holding LIKE '%1' is therefore not mistaken for a
    // marker.
    const QString view = QuoteName(name);
    InOneStep(db, [&] {
        try {
            // In PostgreSQL an error spoils the whole transaction until it is rolled back. The
            // savepoint limits that to the failed replacement, so the DROP and CREATE below can
            // still run in the same transaction.
            RunInSavepoint(db, [&] { db.ExecNative(u"CREATE OR REPLACE VIEW %1 AS %2"_s.arg(view, selectSql)); });
        } catch (const EDatabaseError&) {
            // PostgreSQL replaces a view only when its columns stay as they were; a view
            // whose columns changed is dropped and made anew in the same step.
            db.ExecNative(u"DROP VIEW IF EXISTS %1"_s.arg(view));
            // The DROP above names no CASCADE, so it fails when another view is built on this one.
            // The dependent view is kept and the error reaches the caller.
            db.ExecNative(u"CREATE VIEW %1 AS %2"_s.arg(view, selectSql));
        }
    });
}

void PostgresDialect::CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name,
                                             const QString& postgresDefinition, bool dropFirst) const
{
    const QString keyword = kind == RoutineKind::Function ? u"FUNCTION"_s : u"PROCEDURE"_s;
    InOneStep(db, [&] {
        // PostgreSQL tells routines apart by their parameter types too. With changed parameters
        // CREATE OR REPLACE would add a second routine beside the old one, and with a changed
        // result type it would fail. Dropping first removes every routine of that name in the
        // current schema, whatever its parameters.
        if (dropFirst) {
            QStringList signatures;
            // The cast to regprocedure gives the name with its parameter types, quoted where
            // needed, as in kx_left(text, integer). That is the form DROP ROUTINE needs to pick
            // one overload, and it serves functions and procedures alike.
            QSqlQuery query = db.ExecNative(
                u"SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON "
                u"n.oid = p.pronamespace WHERE n.nspname = current_schema() AND p.proname = ?"_s,
                {Folded(name)});
            while (query.next())
                signatures.append(query.value(0).toString());
            // The names are gathered and the result let go before the first DROP, so no open
            // result is left on the connection while its catalogue rows disappear.
            query = QSqlQuery();
            for (const QString& signature : std::as_const(signatures))
                db.ExecNative(u"DROP ROUTINE %1"_s.arg(signature));
        }
        db.ExecNative(u"CREATE OR REPLACE %1 %2%3"_s.arg(keyword, QuoteName(name), postgresDefinition));
    });
}

// Gives a table's key column its numbers from the counter table through a trigger that runs before
// each insert. A row that brings its own key keeps it, and the counter does not move. The trigger
// and its function share one name, by which ReadTables later recognises the column as an identity.
void PostgresDialect::CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                                            const QString& counter) const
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
        // CREATE TRIGGER fails when the name is taken, so the old one is dropped first and the
        // whole step can be repeated on a table that already has it.
        db.ExecNative(u"DROP TRIGGER IF EXISTS %1 ON %2"_s.arg(routine, t));
        db.ExecNative(u"CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()"_s.arg(routine, t));
    });
}

// Keeps a counter that rises whenever the table changes, so a reader can compare it with the
// number it saw before instead of reading the table again. With no columns given every change
// counts. With columns, an update counts only when one of them takes a new value, while inserts
// and deletes always count.
void PostgresDialect::CreateChangeCounter(TSorvanaDB& db, const QString& table, const QString& counter,
                                          const QStringList& columns) const
{
    const QStringList triggers = ChangeCounterTriggers(table);
    const QString routine = QuoteName(table + u"_changes"_s);
    const QString t = QuoteName(table);
    const QString name = SqlQuote(counter);
    // The columns are compared inside the function, not named in the trigger: a column a
    // trigger names can no longer be widened or dropped.
    QString check;
    // The keys of to_jsonb(NEW) are the column names as stored, hence the lower case. IS DISTINCT
    // FROM also works when one side is missing. If none of the listed columns differs, the
    // function returns before it touches the counter. A listed name the table does not have
    // matches no key and so never counts as a change.
    if (!columns.isEmpty()) {
        QStringList keys;
        for (const QString& column : columns)
            keys.append(SqlQuote(column.toLower()));
        check = u"IF TG_OP = 'UPDATE' AND NOT EXISTS (SELECT 1 FROM jsonb_each(to_jsonb(NEW)) n WHERE n.key IN (%1) "
                u"AND n.value IS DISTINCT FROM to_jsonb(OLD) -> n.key) THEN RETURN NULL; END IF; "_s.arg(
                    keys.join(u", "_s));
    }
    const QString function =
        u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS "
        u"$kx$ BEGIN %2UPDATE sayaclar SET sirano = sirano + 1 WHERE tablename = %3; RETURN NULL; END $kx$"_s.arg(
            routine, check, name);
    // Inserts and deletes once per statement: a reader only needs to know that something
    // changed; an update row by row when only some columns count. In the order of the triggers.
    const std::pair<QString, QString> events[] = {
        {u"INSERT"_s, u"STATEMENT"_s},
        {u"UPDATE"_s, columns.isEmpty() ? u"STATEMENT"_s : u"ROW"_s},
        {u"DELETE"_s, u"STATEMENT"_s}};
    InOneStep(db, [&] {
        // The counter's row has to exist, because the trigger function only updates it and an
        // UPDATE without a row would count nothing. An existing counter keeps its number, so
        // readers that remember it still compare correctly after the triggers are made again.
        db.ExecNative(u"INSERT INTO sayaclar (tablename, sirano) VALUES (%1, 1) ON CONFLICT (tablename) DO NOTHING"_s.arg(
            name));
        db.ExecNative(function);
        for (qsizetype i = 0; i < triggers.size(); ++i) {
            const QString trigger = QuoteName(triggers[i]);
            const auto& [event, level] = events[i];
            db.ExecNative(u"DROP TRIGGER IF EXISTS %1 ON %2"_s.arg(trigger, t));
            db.ExecNative(u"CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH %4 EXECUTE FUNCTION %5()"_s.arg(
                trigger, event, t, level, routine));
        }
    });
}

bool PostgresDialect::PermissionDenied(const EDatabaseError& error) const
{
    // insufficient_privilege
    return error.NativeCode() == u"42501";
}

// Timestamps are a type of their own on this server, so there are no stored texts to convert and
// the count of changed rows is 0.
int PostgresDialect::ConvertStoredDates(TSorvanaDB&) const
{
    return 0;
}

DatabaseFileCheck PostgresDialect::CheckDatabaseFiles(TSorvanaDB&, int) const
{
    // The server checks its own pages.
    return {};
}

QString PostgresDialect::ExistingDatabaseProblem(const ConnectionDescriptor&) const
{
    return {};
}

bool PostgresDialect::MayBuildInEmptyDatabase(TSorvanaDB&) const
{
    return true;
}

void PostgresDialect::UseWorkingJournal(TSorvanaDB&) const
{
}

// Removes trailing blanks from stored text and returns the number of values changed. It works in
// two passes: the first looks for unique keys that would collide once trimmed and throws before
// anything is written, the second updates. The passes are separate statements, so the caller needs
// a transaction if other sessions may write in between.
int PostgresDialect::TrimStoredTrailingBlanks(TSorvanaDB& db) const
{
    // The names compared are those MapType gives, not the server's own: character varying and text
    // both arrive here as NVARCHAR, and character as NCHAR.
    const auto isText = [](const TableColumn& column) {
        const QString type = column.typeName.toUpper();
        return type == u"NVARCHAR" || type == u"VARCHAR" || type == u"NCHAR" || type == u"CHAR" ||
               type == u"NTEXT" || type == u"TEXT";
    };
    const Catalogue tables = ReadCatalogue(db, {});
    // Every unique key first, so that a collision leaves the rows as they were. The
    // key's columns compare with their own collation, as the index does.
    for (const CatalogueTable& table : tables) {
        if (table.view)
            continue;
        for (const TableIndex& index : table.indexes) {
            if (!index.unique || index.columns.isEmpty())
                continue;
            QStringList keys;
            QStringList texts;
            for (const QString& name : index.columns) {
                const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                                 [&](const TableColumn& c) { return c.name == name; });
                const bool text = column != table.columns.end() && isText(*column);
                // Text columns are grouped by their trimmed value and the others as they are, in
                // the order of the index. For a key of KODU and DEPO, the rows ("A ", 1) and ("A",
                // 1) form one group of two and are reported, while ("A ", 1) and ("A", 2) do not
                // clash.
                keys.append(text ? u"rtrim(%1)"_s.arg(QuoteName(name)) : QuoteName(name));
                if (text)
                    texts.append(name);
            }
            // An index without text columns cannot gain a duplicate from trimming, so it needs no
            // query.
            if (texts.isEmpty())
                continue;
            const QString sql = u"SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 1"_s.arg(
                keys.join(u", "_s), QuoteName(table.name));
            QSqlQuery query = db.ExecNative(sql);
            if (!query.next())
                continue;
            // The result columns follow index.columns, so the position of the first text column
            // there is also its position in the row. The message quotes that column's trimmed
            // value.
            const qsizetype first = index.columns.indexOf(texts.front());
            throw EDatabaseError(
                EDatabaseError::Kind::Statement,
                u"%1 tablosunun %2 alanında '%3' değeri sonundaki boşluklarla birden çok satırda var; "
                u"%4 benzersiz indeksi yüzünden boşluklar silinemiyor."_s.arg(
                    table.name, texts.join(u", "_s), query.value(int(first)).toString(), index.name),
                u"23505"_s, sql);
        }
    }
    int changed = 0;
    for (const CatalogueTable& table : tables) {
        if (table.view)
            continue;
        for (const TableColumn& column : table.columns) {
            if (!isText(column))
                continue;
            // rtrim removes blanks only; a tab or line end stays.
            const QString name = QuoteName(column.name);
            // Lengths are compared instead of texts, so the test does not depend on whether the
            // column's collation tells the two apart. For a varchar, "AB  " has 4 bytes against 2
            // and is updated, while "AB" is not written again. A null gives a null comparison and
            // is left alone.
            QSqlQuery query = db.ExecNative(
                u"UPDATE %1 SET %2 = rtrim(%2) WHERE octet_length(%2) <> octet_length(rtrim(%2))"_s.arg(
                    QuoteName(table.name), name));
            // The driver gives -1 when it does not know the number of rows, which must not lower
            // the total.
            changed += qMax(0, query.numRowsAffected());
        }
    }
    return changed;
}

// Builds the catalogue with three queries whose order matters. Triggers come first, because a
// column's identity may rest on one; columns come next and note each attribute number; indexes
// come last, because their keys are stored as those numbers. `schema` is SQL text and `params`
// holds its values, if it has any; an empty `only` reads every relation.
Catalogue PostgresDialect::ReadTables(TSorvanaDB& db, const QString& schema, const QVariantList& params,
                                      const QString& only) const
{
    QVariantList filtered = params;
    QString filter;
    if (!only.isEmpty()) {
        // The filter stands after the schema in all three statements, so its value is appended
        // after the schema's parameters. A filter placed earlier in the text would swap the two
        // values.
        filter = u" AND c.relname = ?"_s;
        filtered.append(Folded(only));
    }
    Catalogue catalogue;
    QHash<QString, QStringList> triggers; // by relation
    {
        // Triggers the server makes itself, such as those that check foreign keys, are left out.
        // Each query sits in its own block, so its result is released before the next one runs.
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
            // A change of name marks the next relation, which works only because the rows are
            // ordered by relname. Both pointers lead into containers that may move their entries
            // when one is added. Entries are added only here, and the pointers are taken again
            // each time, so none is used after a move.
            if (!table || name != relation) {
                relation = name;
                table = &catalogue[relation.toUpper()];
                table->name = SystemSpelling(relation);
                const QString kind = query.value(1).toString();
                table->view = kind == u"v" || kind == u"m";
                numbers = &attributes[relation];
                tableTriggers = triggers.value(relation);
                table->triggers = tableTriggers;
            }
            TableColumn column;
            const QString attribute = query.value(3).toString();
            column.name = SystemSpelling(attribute);
            numbers->insert(query.value(2).toInt(), column.name);
            // The server packs a type's limits into one number with 4 added, and gives -1 where
            // there are none. For varchar(20) it holds 24, so the length is 20.
            const int modifier = query.value(5).toInt();
            int length = -1, precision = 0, scale = 0;
            const QString type = InformationSchemaType(query.value(4).toString());
            if (type == u"character varying" || type == u"character") {
                length = modifier > 4 ? modifier - 4 : -1;
            } else if (type == u"numeric" && modifier > 4) {
                // The upper 16 bits hold the digits and the lower ones the decimals. For
                // numeric(19,4) the modifier is 1245192; less 4 it is 1245188, which gives 19
                // above and 4 below, and MapType then calls it MONEY.
                precision = ((modifier - 4) >> 16) & 0xffff;
                scale = (modifier - 4) & 0xffff;
            }
            MapType(type, length, precision, scale, column);
            column.nullable = !query.value(6).toBool();
            column.defaultText = query.value(7).isNull() ? QString() : query.value(7).toString();
            column.identity = !query.value(8).toString().isEmpty() || column.defaultText.startsWith(u"nextval("_s);
            // A column filled by CreateCounterIdentity has neither an identity mark nor a sequence
            // default; only the trigger's name gives it away. The name is built again from the
            // relation and column and folded, as QuoteName folded it when the trigger was made.
            for (const QString& trigger : std::as_const(tableTriggers))
                column.identity = column.identity ||
                                  trigger == Folded(CounterIdentityName(relation, attribute));
            // The default of an identity column says how its number is drawn, so it is kept as
            // text only, as in Columns.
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
            // Attribute numbers have gaps where columns were dropped, so a key is looked up by
            // number and not by position in table->columns. For a key "2 1" the names come out in
            // the order of the index, second column first.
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

QString PostgresDialect::SystemSpelling(const QString& name)
{
    // A name with at least one capital was created in quotes and has to keep its spelling; one
    // without capitals is taken for a folded name and raised. So stok becomes STOK, while Stok
    // stays as it is.
    for (const QChar c : name) {
        if (c.isUpper())
            return name;
    }
    return name.toUpper();
}

// The system catalogue and information_schema name the same types differently. Translating to the
// longer names lets one MapType serve both ReadTables and Columns. Names that are equal in both,
// such as text, numeric, date and uuid, pass through unchanged.
QString PostgresDialect::InformationSchemaType(const QString& typname)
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

QString PostgresDialect::Folded(const QString& name)
{
    return name.toLower();
}

// Returns the SQL that stands for the object's schema and, if the name was written with a
// database, appends the value for its question mark. The caller must place the text in the
// statement where that parameter's turn comes. Without a database it adds nothing, and the
// connection's own schema is meant.
QString PostgresDialect::SchemaSql(const ObjectName& object, QVariantList& params)
{
    if (object.database.isEmpty())
        return u"current_schema()"_s;
    params.append(Folded(object.database));
    return u"?"_s;
}

// Quotes each part of the name separately, so a dot between database and table stays a separator.
// A name without a database is left unqualified and is resolved through the search path set when
// the connection opened.
QString PostgresDialect::TableSql(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    if (object.database.isEmpty())
        return QuoteName(object.name);
    return QuoteName(object.database) + u'.' + QuoteName(object.name);
}

// Turns a type, named as information_schema names it, into the system's type name and field type.
// For text a size of -1 means unlimited and makes the column a memo: character varying with 20
// becomes NVARCHAR of 20, while text becomes NVARCHAR of -1. An unlisted type keeps its own name
// in upper case and counts as unknown.
void PostgresDialect::MapType(const QString& type, int length, int precision, int scale, TableColumn& column)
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
        // The money types exist here only as numeric(19,4) and numeric(10,4), so the pair of
        // digits and decimals is what identifies them. A DECIMAL declared with exactly these
        // limits is read as money as well.
        const bool money = scale == 4 && (precision == 19 || precision == 10);
        column.typeName = money ? (precision == 19 ? u"MONEY"_s : u"SMALLMONEY"_s) : u"DECIMAL"_s;
        column.fieldType = money ? ftCurrency : ftBCD;
        column.scale = std::max(scale, 0);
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

// ---------------------------------------------------------------------------------------
// Connections and values

namespace {

// Unlike QuoteName this does not fold the name, so the caller passes it in lower case already. A
// quote inside is doubled, which keeps the whole text one identifier.
QString QuotePgIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

enum class ServerAnswer { Unreachable, Silent, Answers, NotPostgres };

// Whether a PostgreSQL server answers at host:port within `timeoutMs` per address: the TCP
// connection is made, then the server is asked whether it speaks TLS (the protocol's
// SSLRequest), which a PostgreSQL server answers at once with one byte, before any login.
// Tells an unreachable server, one that accepts but never answers, and one that answers
// something else than PostgreSQL's 'S' or 'N' (another service on that port) apart from a
// refused login without reading message texts.
ServerAnswer ProbeServer(const QString& host, int port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray hostBytes = host.isEmpty() ? QByteArrayLiteral("localhost") : host.toUtf8();
    // The name lookup runs before any deadline is set, so the time it takes comes on top of the
    // time-out. A host that cannot be resolved counts as unreachable.
    if (getaddrinfo(hostBytes.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return ServerAnswer::Unreachable;
    ServerAnswer best = ServerAnswer::Unreachable;
    // A name may lead to several addresses, for example one for IPv6 and one for IPv4. The loop
    // stops at the first that answers as PostgreSQL. Otherwise the last finding made on a
    // connected address stands, and an address that cannot be reached does not erase it.
    for (addrinfo* a = found; a && best != ServerAnswer::Answers; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        // One deadline covers both the connection and the answer of an address: if connecting
        // takes 3 of 5 seconds, 2 are left for the reply. After a signal poll starts again with
        // what remains, not with the full time.
        const QDeadlineTimer deadline(timeoutMs);
        const auto wait = [&](short events) {
            pollfd p{fd, events, 0};
            int ready = 0;
            do {
                ready = poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
            } while (ready < 0 && errno == EINTR);
            return ready == 1;
        };
        // The socket does not block, so connect normally returns at once with EINPROGRESS. The
        // socket turns writable when the attempt has ended, whether well or badly, and only
        // SO_ERROR tells which; without reading it a refused connection would pass for an open
        // one.
        bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS && wait(POLLOUT)) {
            int err = 0;
            socklen_t len = sizeof err;
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
        if (connected) {
            // Length 8, then the SSLRequest code 80877103.
            static const unsigned char request[8] = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};
            char answer = 0;
            // MSG_NOSIGNAL matters when the other side has already closed: without it the write
            // could raise SIGPIPE and end the whole program. A connection closed without any
            // answer leaves the earlier finding as it was.
            const bool sent = send(fd, request, sizeof request, MSG_NOSIGNAL) == qsizetype(sizeof request);
            if (sent && !wait(POLLIN))
                best = ServerAnswer::Silent;
            else if (sent && recv(fd, &answer, 1, 0) == 1)
                // Servers older than the protocol's TLS request answer with an error ('E').
                best = answer == 'S' || answer == 'N' || answer == 'E' ? ServerAnswer::Answers
                                                                      : ServerAnswer::NotPostgres;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return best;
}

} // namespace

namespace {

// What a refused open tells the user: the server names the user, the password or the cluster
// database where it says which was wrong.
std::pair<EDatabaseError::Kind, QString> RefusedOpenText(const QString& driverText, const ConnectionDescriptor& d)
{
    using Kind = EDatabaseError::Kind;
    const auto says = [&driverText](const char* words) {
        return driverText.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    if (says("password authentication failed") || says("no password supplied") ||
        says("password is required"))
        return {Kind::LoginFailed,
                QStringLiteral("Veritabanı sunucusu bağlantıyı reddetti: %1 kullanıcısının şifresi hatalı.").arg(d.user)};
    // The two pieces are looked for separately because the name stands between them, as in: role
    // "ali" does not exist. The quote after the word keeps a mere mention of a role from matching.
    if (says("role \"") && says("does not exist"))
        return {Kind::LoginFailed, QStringLiteral("Veritabanı sunucusu bağlantıyı reddetti: %1 kullanıcısı yok.").arg(d.user)};
    if (says("database \"") && says("does not exist"))
        return {Kind::LoginFailed,
                QStringLiteral("Veritabanı sunucusu bağlantıyı reddetti: %1 veritabanı yok.").arg(d.cluster)};
    // The server answered and refused without saying which part was wrong.
    return {Kind::LoginFailed, QStringLiteral("Veritabanı sunucusu bağlantıyı reddetti: kullanıcı adı, şifre veya "
                                              "veritabanı (%1) hatalı.")
                                   .arg(d.cluster)};
}

} // namespace

// Opens the named connection and brings the session to the state the rest of the code expects. The
// probe runs first because it can tell an absent, silent or foreign server apart, which the
// driver's error does not. An empty catalog skips the search for a schema, as CreateDatabase and
// ListDatabases need.
void PostgresDialect::OpenConnection(const QString& connectionName, const ConnectionDescriptor& descriptor,
                                     const SessionSettings& settings, QStringList&) const
{
    const ConnectionDescriptor& d = descriptor;
    if (d.server.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected, QStringLiteral("Sunucu adı tanımlı değil."));
    const int timeoutSeconds = std::max(settings.connectTimeout, 1);
    switch (ProbeServer(d.Host(), d.Port(), timeoutSeconds * 1000)) {
    case ServerAnswer::Unreachable:
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed,
                             QStringLiteral("Veritabanı sunucusuna ulaşılamıyor: %1").arg(d.server));
    case ServerAnswer::Silent:
        throw EDatabaseError(EDatabaseError::Kind::TimedOut,
                             QStringLiteral("Veritabanı sunucusu %1 saniye içinde yanıt vermedi: %2")
                                 .arg(timeoutSeconds)
                                 .arg(d.server));
    case ServerAnswer::NotPostgres:
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed,
                             QStringLiteral("%1 adresinde yanıt veren sunucu bir PostgreSQL sunucusu değil.").arg(d.server));
    case ServerAnswer::Answers:
        break;
    }
    // A connection registered earlier under this name is used again with new settings. The false
    // keeps Qt from opening it at once with the old ones.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(d.Host());
    db.setPort(d.Port());
    db.setDatabaseName(d.cluster);
    db.setUserName(d.user);
    db.setPassword(settings.password);
    // libpq waits at least two seconds. Keep-alives end a session whose server has gone
    // silent as a lost connection instead of waiting on it for good.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=kavix;keepalives=1;"
                                        "keepalives_idle=30;keepalives_interval=10;keepalives_count=3")
                             .arg(std::max(timeoutSeconds, 2)));
    QElapsedTimer connecting;
    connecting.start();
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // The password is cleared after a failure and after success alike, so it does not stay in
        // the connection's settings. A later reopening has to come through here again with the
        // password given.
        db.setPassword(QString());
        // libpq tells a time-out only in its text: a server that answered the probe but
        // not the login within the time-out did not refuse it.
        if (connecting.elapsed() >= std::max(timeoutSeconds, 2) * 1000)
            throw EDatabaseError::FromDriver(EDatabaseError::Kind::TimedOut,
                                             QStringLiteral("Veritabanı sunucusu %1 saniye içinde yanıt vermedi: %2")
                                                 .arg(std::max(timeoutSeconds, 2))
                                                 .arg(d.server),
                                             error);
        const auto [kind, text] = RefusedOpenText(error.databaseText() + u'\n' + error.driverText(), d);
        throw EDatabaseError::FromDriver(kind, text, error);
    }
    db.setPassword(QString());
    {
        QSqlQuery q(db);
        if (!d.catalog.isEmpty()) {
            q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
            // Schemas are created through QuoteName and so carry folded names; the wanted name is
            // lower-cased to match. Setting search_path alone would not reveal a missing schema,
            // since PostgreSQL accepts names that do not exist there.
            q.addBindValue(d.catalog.toLower());
            if (!q.exec() || !q.next()) {
                // The query is let go before the connection closes, because its result still
                // belongs to that connection.
                q = QSqlQuery();
                db.close();
                throw EDatabaseError(EDatabaseError::Kind::DatabaseMissing,
                                     QStringLiteral("Veritabanı bulunamadı: %1").arg(d.catalog));
            }
            // The schema comes first, so its tables win over equal names in public, and new
            // objects are created in it. It is also what current_schema() returns from here on.
            ExecSession(db, QStringLiteral("SET search_path TO %1, public").arg(QuotePgIdentifier(d.catalog.toLower())));
        }
    }
    if (settings.commandTimeout > 0)
        ApplyCommandTimeout(db, settings.commandTimeout);
    SetSessionTimeZone(db);
    // This comes last, with the search path already set. A session without the functions could not
    // run rewritten statements that call them, so on failure the connection is closed before the
    // error goes on.
    try {
        InstallSqlFunctions(db);
    } catch (...) {
        db.close();
        throw;
    }
}

// Runs a session command directly on Qt's connection, as opening has only that at hand. A failure
// is thrown with the statement's text, so the caller sees which setting was refused.
void PostgresDialect::ExecSession(QSqlDatabase& db, const QString& sql) const
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError error = q.lastError();
        throw EDatabaseError::FromDriver(error, Backend(), sql);
    }
}

void PostgresDialect::SetSessionTimeZone(QSqlDatabase& db) const
{
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!zone.isEmpty()) {
        try {
            // A zone known by name follows its changes between summer and winter time, which is
            // why it is tried first. Quotes in the name are doubled, since SET takes no bound
            // values.
            ExecSession(db, QStringLiteral("SET TIME ZONE '%1'").arg(QString(zone).replace(u'\'', QStringLiteral("''"))));
            return;
        } catch (const EDatabaseError&) {
            // A zone name the server does not know: its present offset instead.
        }
    }
    // The fallback works in minutes: an offset of 10800 seconds gives 180 and so +03:00, and
    // -12600 seconds gives -210 and so -03:30. The sign is written apart and both parts use the
    // absolute value, otherwise the minutes would carry a second minus. This offset stays fixed
    // for the session.
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
    ExecSession(db, QString::asprintf("SET TIME ZONE INTERVAL '%c%02d:%02d' HOUR TO MINUTE", offset < 0 ? '-' : '+',
                                      qAbs(offset) / 60, qAbs(offset) % 60));
}

void PostgresDialect::AttachDatabases(QSqlDatabase&, const ConnectionDescriptor&, const QStringList&,
                                      QStringList&) const
{
}

// Tries a full opening and takes any database error as a no. False therefore means that the
// database cannot be opened with this descriptor and password, which includes an unreachable
// server or a wrong password, and not only that the schema is absent.
bool PostgresDialect::DatabaseExists(const ConnectionDescriptor& descriptor, const QString& password) const
{
    if (descriptor.catalog.isEmpty())
        return false;
    TSorvanaDB probe(QStringLiteral("DatabaseExists"));
    probe.SetConnectionString(descriptor.ToString());
    probe.SetPassword(password);
    try {
        probe.Open();
    } catch (const EDatabaseError&) {
        return false;
    }
    return true;
}

QStringList PostgresDialect::ListDatabases(const ConnectionDescriptor& where, const SessionSettings& settings,
                                           int limit) const
{
    static int serial = 0;
    const QString name = u"ListDatabases-%1"_s.arg(++serial);
    ConnectionDescriptor cluster = where;
    // With the catalog cleared, OpenConnection stays at the level of the cluster and does not
    // insist on a schema, which may be missing or not yet chosen.
    cluster.catalog.clear();
    QStringList names;
    {
        QStringList attached;
        try {
            OpenConnection(name, cluster, settings, attached);
        } catch (...) {
            // The connection was registered under its name before the failure showed, so it has to
            // be removed here, or each failed attempt would leave one behind.
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery query(db);
        // The server's own schemas are no company's.
        query.prepare(u"SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                      u"AND nspname NOT IN ('information_schema', 'public') ORDER BY nspname LIMIT ?"_s);
        query.addBindValue(std::max(limit, 0));
        if (!query.exec()) {
            const QSqlError error = query.lastError();
            // Qt wants no query or handle left when a connection is removed, hence the order:
            // query, close, handle, removal. On the way without errors the end of the block
            // releases the handle before removeDatabase is called.
            query = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw EDatabaseError::FromDriver(ClassifyError(error), u"Veritabanları listelenemedi."_s, error);
        }
        while (query.next())
            names.append(query.value(0).toString());
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return names;
}

bool PostgresDialect::NeedsServerPassword() const
{
    return true;
}

QString PostgresDialect::DescribeDatabase(const ConnectionDescriptor& descriptor) const
{
    return QStringLiteral("PostgreSQL %1/%2 şema %3")
        .arg(descriptor.server, descriptor.cluster, descriptor.catalog.toLower());
}

void PostgresDialect::ApplyCommandTimeout(QSqlDatabase& db, int seconds) const
{
    // The server counts in milliseconds, so 30 seconds become 30000. A value of 0 turns the limit
    // off, and negative input is treated the same. A statement that runs over is cancelled with
    // SQLSTATE 57014, which ClassifyError reports as TimedOut.
    ExecSession(db, QStringLiteral("SET statement_timeout = %1").arg(qMax(0, seconds) * 1000));
}

void PostgresDialect::InstallSqlFunctions(QSqlDatabase& db) const
{
    InstallPostgresFunctions(db);
}

// Sorts an error by its SQLSTATE, never by its text, which depends on the server's language.
// Classes 08 and 28 are matched by their first two characters, so 08006 and 08001 both mean a lost
// connection; the others need the full code. Constraint violations such as 23505 end as Statement
// here and are told apart by ClassifyConstraint.
EDatabaseError::Kind PostgresDialect::ClassifyError(const QSqlError& error) const
{
    using Kind = EDatabaseError::Kind;
    const QString code = error.nativeErrorCode();
    // PostgreSQL SQLSTATE classes.
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return Kind::ConnectionFailed;
    if (code.startsWith(QLatin1String("28")))
        return Kind::LoginFailed;
    if (code == QLatin1String("3D000") || code == QLatin1String("3F000"))
        return Kind::DatabaseMissing;
    // A lock that was not available and a deadlock are one kind to the caller.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return Kind::Locked;
    // query_canceled: the statement time-out.
    if (code == QLatin1String("57014"))
        return Kind::TimedOut;
    if (code == QLatin1String("25006"))
        return Kind::ReadOnly;
    if (code == QLatin1String("53100"))
        return Kind::DiskFull;
    // data_corrupted, index_corrupted, io_error
    if (code == QLatin1String("XX001") || code == QLatin1String("XX002") || code == QLatin1String("58030"))
        return Kind::Damaged;
    // When the connection itself fails there may be no server answer and so no code; only then is
    // the driver's own type of error used.
    if (code.isEmpty() && error.type() == QSqlError::ConnectionError)
        return Kind::ConnectionFailed;
    return Kind::Statement;
}

bool PostgresDialect::ConnectionBroken(const QSqlDatabase& db) const
{
    // The driver files a failed prepare or commit as a statement error without the server's
    // code, also when the server has ended the session; the client library knows.
    const QSqlDriver* driver = db.isValid() ? db.driver() : nullptr;
    if (!driver)
        return false;
    // Qt's driver hands the connection out under the library's own type name.
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    const PGconn* connection = *static_cast<PGconn* const*>(handle.data());
    // PQstatus reports what the client library has noticed so far and sends nothing to the server.
    // A session that died unnoticed is seen as broken only after a statement has failed on it. A
    // closed or foreign connection was already answered with false above.
    return connection && Pq().PQstatus(connection) == CONNECTION_BAD;
}

ConstraintFailure PostgresDialect::ClassifyConstraint(const QSqlError& error) const
{
    using Constraint = EDatabaseError::Constraint;
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    // The first name in double quotes, as in 'null value in column "kodu" of relation ...'.
    const auto quotedName = [&text] {
        const qsizetype from = text.indexOf(u'"');
        const qsizetype to = from < 0 ? -1 : text.indexOf(u'"', from + 1);
        if (to < 0)
            return QString();
        // A quoted name may carry its schema, as in relation "firma1.stok"; the part after the
        // last dot is kept and gives STOK. Text without a pair of quotes gives an empty name.
        QString name = text.mid(from + 1, to - from - 1).section(u'.', -1);
        // Unquoted names come back folded to lower case; the system's are upper case.
        return name == name.toLower() ? name.toUpper() : name;
    };
    // Unique and foreign key failures are returned without a name, since the first quoted name in
    // their messages is not the column but the table or the constraint.
    if (code == u"23505")
        return {Constraint::Unique, {}};
    if (code == u"23503")
        return {Constraint::ForeignKey, {}};
    if (code == u"23502")
        return {Constraint::NotNull, quotedName()};
    if (code == u"42703")
        return {Constraint::MissingColumn, quotedName()};
    if (code == u"42P01")
        return {Constraint::MissingTable, quotedName()};
    // A code outside the list gives an empty result, which says that the error is none of these
    // failures.
    return {};
}

// Lists the foreign keys that point at a table, one entry for each key with its columns and the
// columns they refer to in matching order. The schema condition applies to the table referred to,
// so a referencing table in another schema is found as well.
QList<ForeignKeyRef> PostgresDialect::ReferencingTables(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    QList<ForeignKeyRef> refs;
    if (object.name.isEmpty())
        return refs;
    QVariantList params{Folded(object.name)};
    const QString schema = SchemaSql(object, params);
    // The two column arrays are unnested side by side, so entry k of one meets entry k of the
    // other. For a key on columns 2 and 3 that refers to 1 and 2, the rows are (2, 1) and (3, 2).
    // The final ordering keeps the rows of one key together, on which the loop below depends.
    QSqlQuery query = db.ExecNative(
        u"SELECT c.relname, con.oid, a.attname, r.relname, ra.attname FROM pg_catalog.pg_constraint con "
        u"JOIN pg_catalog.pg_class c ON c.oid = con.conrelid "
        u"JOIN pg_catalog.pg_class r ON r.oid = con.confrelid "
        u"JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace "
        u"CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(col, refcol, ord) "
        u"JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.col "
        u"JOIN pg_catalog.pg_attribute ra ON ra.attrelid = r.oid AND ra.attnum = k.refcol "
        u"WHERE con.contype = 'f' AND r.relname = ? AND n.nspname = %1 "
        u"ORDER BY c.relname, con.oid, k.ord"_s.arg(schema),
        params);
    const auto upper = [](const QString& name) { return name == name.toLower() ? name.toUpper() : name; };
    QString lastKey;
    while (query.next()) {
        // The constraint's oid is part of the key because one table may refer to the same target
        // twice, for example with two different columns. By name alone those would merge into one
        // key of two columns.
        const QString key = query.value(0).toString() + u'\x1f' + query.value(1).toString();
        if (key != lastKey || refs.isEmpty()) {
            refs.append({upper(query.value(0).toString()), {}, upper(query.value(3).toString()), {}});
            lastKey = key;
        }
        refs.last().columns.append(upper(query.value(2).toString()));
        refs.last().referencedColumns.append(upper(query.value(4).toString()));
    }
    return refs;
}

// An invalid value gives a null string, which is bound as NULL, while DateTimeLiteral writes the
// word NULL for the same case.
QString PostgresDialect::StoredDateTimeText(const QDateTime& value) const
{
    // Bound as zone-free text, which PostgreSQL reads as a timestamp without time zone
    // whatever the session's time zone: Qt's driver would send a QDateTime converted to UTC.
    if (!value.isValid())
        return {};
    return sqlfunctions::StorageText(value);
}

QString PostgresDialect::DateLiteral(const QDate& date) const
{
    if (!date.isValid())
        return u"NULL"_s;
    // Date-only values are stored at midnight; the server reads the date alone as that.
    return u'\'' + date.toString(u"yyyy-MM-dd") + u'\'';
}

// Uses the same text as a bound value, so a literal and a parameter for one moment compare as
// equal.
QString PostgresDialect::DateTimeLiteral(const QDateTime& value) const
{
    if (!value.isValid())
        return u"NULL"_s;
    return SqlQuote(StoredDateTimeText(value));
}

// ---------------------------------------------------------------------------------------
// The rewriter's rules

namespace {

// PostgreSQL keywords that cannot stand as a column or table name without quotes.
const WordTable& PostgresReserved()
{
    // Built on first use and shared afterwards; C++ makes the first initialisation of a local
    // static wait for a single thread, and nothing changes the table later.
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
        // Each word is entered with 1 because Find gives 0 for a word it does not hold, and
        // IsPostgresReserved relies on that difference.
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

// clang-format off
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
    .dateKeepsTime = false,
    .sumWidensBigInt = true,
    .decimalLiteralsLoseScale = false,
    .wholeDecimalsAreIntegers = false,
    .trimsComparedText = true,
    .trimsStoredText = true,
    .turkishLike = true,
    .nullsSortLast = true,
    .havingNeedsAggregate = false,
    .collatesExpressions = false,
    .checksArithmetic = false,
    .offsetWithoutLimit = "OFFSET %1",
};
// clang-format on

} // namespace

const RewriteTarget& PostgresDialect::RewriteRules() const
{
    // Returns the one constant set of rules, so the reference stays valid for the whole run and
    // callers need no copy.
    return kPostgresTarget;
}

// Neither argument is used, and false tells the caller that no watch has been set on this
// connection.
bool PostgresDialect::WatchStatements(QSqlDatabase&, StatementWatch*) const
{
    return false;
}
