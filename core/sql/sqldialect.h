#pragma once

#include "batchstatement.h"
#include "edatabaseerror.h"
#include "resultcolumn.h"
#include "sqlbackend.h"
#include "tfieldtype.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDate;
class QDateTime;
class QSqlError;
class QSqlQuery;
class QSqlDatabase;
class DialectStatements;
class StatementWatch;
class TSorvanaDB;
struct ConnectionDescriptor;
struct RewriteTarget;

// A column of a table as the backend's catalogue describes it, in SQL Server's words so
// that the system's own DDL can be written from it.
struct TableColumn
{
    QString name;     // as the system spells it (PostgreSQL's folded names upper-cased)
    QString typeName; // SQL Server type name in upper case: NVARCHAR, INT, DATETIME, ...
    TFieldType fieldType = ftUnknown;
    int size = 0; // string columns: characters, -1 for MAX and unbounded text; 0 otherwise
    int scale = -1; // decimal and money columns: digits after the point; -1 otherwise
    bool nullable = true;
    // The default as the catalogue stores it ("(N'abc')", "'abc'::character varying",
    // "strftime('%Y-%m-%d %H:%M:%f','now','localtime')"); empty when the column has none.
    QString defaultText;
    // The same default normalised: the literal's value (strings unquoted, numbers as
    // written), "getdate()" for the current date and time, empty for none or NULL.
    QString defaultValue;
    bool identity = false;
};

// An index of a table as the backend's catalogue describes it.
struct TableIndex
{
    QString name;        // as the catalogue spells it (PostgreSQL's folded names upper-cased)
    QStringList columns; // in key order, spelt as TableColumn::name
    bool unique = false;
    // The table's primary key. SQLite keeps the key's name only in the table's text (and an
    // INTEGER PRIMARY KEY has no index of its own): `name` is then the constraint's name,
    // empty when the key was declared without one.
    bool primaryKey = false;
};

// One table (or view) of a database as one read of the catalogue gives it.
struct CatalogueTable
{
    QString name; // spelt as TableColumn::name
    bool view = false;
    QList<TableColumn> columns;
    QList<TableIndex> indexes;
    QStringList triggers; // names as the catalogue spells them
};

// Every table and view of a database, keyed by the name in upper case.
using Catalogue = QHash<QString, CatalogueTable>;

// What a connection is opened with besides the descriptor.
// A foreign key of `table` that refers to `referencedTable`.
struct ForeignKeyRef
{
    QString table;
    QStringList columns;
    QString referencedTable;
    QStringList referencedColumns;
};

// The rule a driver error broke and the column or table it names (see
// EDatabaseError::Constraint).
struct ConstraintFailure
{
    EDatabaseError::Constraint constraint = EDatabaseError::Constraint::None;
    QString object;
};

struct SessionSettings
{
    QString password;       // kept in memory only, never logged
    int commandTimeout = 0; // seconds, 0: none
    int lockWaitMs = 0;     // how long SQLite waits for another terminal's lock
    int connectTimeout = 10; // seconds a server has to answer a connect and its login
    bool unchanged = false;  // nothing written at the open: an SQLite file keeps its journal
};

// What a stored routine is.
enum class RoutineKind { Function, Procedure };

// What a check of a connection's database files found.
struct DatabaseFileCheck
{
    enum class Result { Sound, Damaged, Unfinished };
    Result result = Result::Sound;
    QString file;    // the file found damaged, or the one whose check was cut short
    QString finding; // the engine's own words, for the error log only
};

// Every difference between the backends that the SQL rewriter does not express: opening a
// connection and its session, the stored form of dates and the date literals, the kinds of
// driver errors, catalogue questions, the atomic counter draw, insert-or-ignore and the
// typing of result columns. The routines on tables run backend SQL through
// TSorvanaDB::ExecNative; names given in the system's form ("STOK", "[STOK]",
// "VIDIVIZORU.DBO.SIRKETLER", "DB..T", "DB.T") are resolved on the connection's own
// database. One implementation per backend: SqliteDialect and PostgresDialect.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    virtual SqlBackend Backend() const = 0;
    // How the SQL rewriter writes for this backend.
    virtual const RewriteTarget& RewriteRules() const = 0;

    // One identifier as the backend writes it, always quoted (PostgreSQL: folded to lower case).
    virtual QString QuoteName(const QString& name) const = 0;

    // Whether a table or view of that name exists in the connection's database (SQLite:
    // also in an attached database named by "DB.TABLE"; PostgreSQL: in the connection's
    // schema, or the schema named by "DB.TABLE").
    virtual bool TableExists(TSorvanaDB& db, const QString& table) const = 0;
    // The table's columns in their order; empty when the table does not exist.
    virtual QList<TableColumn> Columns(TSorvanaDB& db, const QString& table) const = 0;

    // Inserts one row unless it would repeat a unique key; true when a row was inserted.
    // Other failures throw EDatabaseError.
    virtual bool InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                                const QVariantList& values) const = 0;

    // Inserts one row and returns the value the table's identity (or key) column
    // `keyColumn` holds in it: the value given for it among `columns` (PostgreSQL inserts
    // it with OVERRIDING SYSTEM VALUE, so a column generated always takes it too) or, when
    // it is not among them, the one the server assigned. Without `keyColumn` the result is
    // invalid. Throws EDatabaseError.
    virtual QVariant InsertKeepingKey(TSorvanaDB& db, const QString& table, const QStringList& columns,
                                      const QVariantList& values, const QString& keyColumn) const = 0;

    // Writes one row as one atomic statement: inserted, or, when a row with the same
    // `keyColumns` exists (a unique index on exactly those columns), that row's other
    // columns set to the new values. Two connections writing the same key at once leave
    // one row, with the value of the later one. Throws EDatabaseError.
    virtual void Upsert(TSorvanaDB& db, const QString& table, const QStringList& keyColumns,
                        const QStringList& columns, const QVariantList& values) const = 0;

    // Takes the lock that structure changes of the connection's database share, for the
    // rest of the caller's transaction (call it inside one, before reading the catalogue):
    // another terminal building the same database waits here until this one has committed,
    // and then sees its tables. Throws EDatabaseError.
    virtual void LockSchema(TSorvanaDB& db) const = 0;
    // Locks, for the rest of the caller's transaction, the rows of `table` that `condition`
    // (the system's SQL, with positional parameters) selects: another terminal's change to
    // them waits until this one has committed. A row another terminal changed meanwhile is
    // locked only when it still matches. PostgreSQL: row locks; SQLite: the transaction
    // already holds the file's write lock, so this only checks that there is one. Throws
    // EDatabaseError.
    virtual void LockRows(TSorvanaDB& db, const QString& table, const QString& condition,
                          const QVariantList& params) const = 0;
    // Locks `table` against other terminals' writes (and their own LockTable) for the rest of
    // the caller's transaction; reads go on. A terminal that checks a table and then fills
    // it takes this first, so that two of them never both find it empty. SQLite: checks
    // that there is a transaction, which already holds the file's write lock. Throws
    // EDatabaseError.
    virtual void LockTable(TSorvanaDB& db, const QString& table) const = 0;

    // Statements for a caller's TSorvanaDB::ExecBatch, so that they go to the database with
    // its others (one round trip on PostgreSQL).

    // The statement that takes the lock named `name` for the rest of the caller's
    // transaction on `db`'s database: another terminal taking the same name waits until
    // that transaction has ended. None where the transaction holds a lock that keeps
    // terminals apart already (SQLite: the file's write lock, taken when it began).
    virtual std::optional<BatchStatement> NameLock(const TSorvanaDB& db, const QString& name) const = 0;
    // The query of `columns` of the rows of `table` that `condition` (the system's SQL,
    // with positional parameters) selects, keeping the rows it returns for the rest of the
    // caller's transaction: no other terminal deletes them or locks them with LockRows
    // meanwhile (it waits), while other terminals may keep the same rows at once.
    virtual BatchStatement SelectKeepingRows(const QString& table, const QString& columns,
                                             const QString& condition, const QVariantList& params) const = 0;
    // DrawCounter's one statement for a counter that has a number: its first column gives
    // the number taken. No row comes back when the counter has none yet; DrawCounter then
    // starts it.
    static BatchStatement DrawCounterStatement(const QString& name);
    // The draw of a counter whose number rows written later in the same transaction take
    // through DrawnCounterValue: DrawCounterStatement, where the dialect keeps nothing more.
    virtual BatchStatement DrawCounterForRows(const QString& name) const;
    // The system's SQL for the number DrawCounterForRows took, read later in the same
    // transaction (which holds the counter's row, so no other terminal moves it meanwhile).
    virtual QString DrawnCounterValue(const QString& name) const;

    // Takes the next number of the counter `name` in SAYACLAR and advances it, as one
    // atomic step: two connections drawing at once never get the same number. A counter
    // without a row (or with SIRANO NULL) starts at 1, or, when `keyTable` and `keyColumn`
    // name an existing table and column, after the highest value of that column (read
    // within the same step). A counter is never moved backwards. Inside a transaction of
    // the connection the draw joins it. Throws EDatabaseError.
    virtual qint64 DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable = {},
                               const QString& keyColumn = {}) const = 0;

    // Makes the connection see table changes another connection made (SQLite keeps a copy
    // of the schema per connection, and a query prepared on an outdated copy of a changed
    // table is not safe to run through the driver). Call it after DDL on another connection.
    virtual void RefreshSchema(TSorvanaDB& db) const = 0;
    // Runs before every statement of the connection whose result columns follow a table's
    // layout (a `*`): brings the connection's copy of the schema up to date, so such a
    // statement is never prepared against a layout another terminal has changed since
    // (SQLite; nothing on PostgreSQL).
    virtual void BeforeStatement(QSqlDatabase& db) const = 0;
    // The statements that open a transaction, run in order. SQLite takes the write lock of
    // the connection's own database at once, so two terminals that read and then write in
    // their transactions wait for each other instead of failing at the first write.
    virtual QStringList BeginTransactionStatements() const = 0;
    // Whether a transaction's opening statements may wait for its first statement and go
    // to the database with it: they take no lock and cannot be refused (PostgreSQL), unlike
    // SQLite's, which take the file's write lock and may find it held.
    virtual bool BeginsWithFirstStatement() const = 0;
    // Starts a stretch of statements on `db` in which the database refuses every write:
    // PostgreSQL opens a transaction level and makes it READ ONLY; SQLite turns on the
    // connection's query_only mode without a transaction, so that a long read holds no
    // write lock other terminals would wait for. EndReadOnly ends it (PostgreSQL: the level
    // is rolled back). Throws EDatabaseError.
    virtual void BeginReadOnly(TSorvanaDB& db) const = 0;
    // Never throws: a lost connection starts writable again.
    virtual void EndReadOnly(TSorvanaDB& db) const = 0;
    // Makes every later statement of the session on `db` refuse to write, for a connection
    // that must only ever read (PostgreSQL: the session's transactions are READ ONLY;
    // SQLite: query_only). A connection opened anew starts writable, so callers run it after
    // every connect. Throws EDatabaseError.
    virtual void MakeSessionReadOnly(TSorvanaDB& db) const = 0;

    // The columns of an executed query with the engine's types and string sizes.
    virtual std::vector<ResultColumn> DescribeResult(const QSqlQuery& query) const = 0;

    // The statements an open connection keeps prepared on the driver's own handle
    // (dialectstatements.h); null when the driver gives no handle.
    virtual std::unique_ptr<DialectStatements> MakeStatements(const QSqlDatabase& db) const = 0;

    // Connections and values. Everything else that tells the backends apart.

    // Opens the Qt connection `connectionName` (added with the backend's driver when it is
    // new) on the database `descriptor` names and makes it ready for the system's
    // statements: the session (PostgreSQL: schema search path, statement time-out, the
    // terminal's time zone; SQLite: lock wait, a first read of the schema), the SQL
    // functions and, on SQLite, the setup database attached (recorded in `attached`).
    // Throws EDatabaseError with a Turkish message.
    virtual void OpenConnection(const QString& connectionName, const ConnectionDescriptor& descriptor,
                                const SessionSettings& settings, QStringList& attached) const = 0;
    // Makes the databases `names` reachable by name on the connection (SQLite attaches the
    // files beside the connection's own; every PostgreSQL schema already is). `attached`
    // lists those attached so far and grows. Throws EDatabaseError.
    virtual void AttachDatabases(QSqlDatabase& db, const ConnectionDescriptor& descriptor, const QStringList& names,
                                 QStringList& attached) const = 0;
    // Whether the database a descriptor names exists, without creating it. False when the
    // server cannot be reached or refuses the login.
    virtual bool DatabaseExists(const ConnectionDescriptor& descriptor, const QString& password) const = 0;
    // The databases a site can choose among where a descriptor points (its catalog is not
    // used), sorted, at most `limit`: the schemas of the PostgreSQL cluster database other
    // than the server's own, reached with `settings` (password, time-outs), or the database
    // files ("*.db", any case, with their extension) of the folder holding the descriptor's
    // SQLite file. Throws EDatabaseError when the server cannot be reached or refuses the
    // login.
    virtual QStringList ListDatabases(const ConnectionDescriptor& where, const SessionSettings& settings, int limit) const = 0;
    // Whether a connection logs in to a server with a password kept on the terminal.
    virtual bool NeedsServerPassword() const = 0;
    // The database a descriptor names, as the start-up line shows it.
    virtual QString DescribeDatabase(const ConnectionDescriptor& descriptor) const = 0;
    // Applies the command time-out (seconds, 0: none) to an open connection. SQLite has no
    // statement time-out: a statement waits only for locks, as long as the lock wait.
    virtual void ApplyCommandTimeout(QSqlDatabase& db, int seconds) const = 0;
    // Has the engine ask `watch` every few thousand steps of a running statement of `db`
    // and interrupt the statement when it answers false; nullptr removes it. False when the
    // backend cannot be asked while a statement runs (PostgreSQL: its statements end by
    // its own time-out), and `watch` is then never called.
    virtual bool WatchStatements(QSqlDatabase& db, StatementWatch* watch) const = 0;
    // Makes the SQL Server functions and the Turkish collation available on an open
    // connection (sqlfunctions.h). Throws EDatabaseError.
    virtual void InstallSqlFunctions(QSqlDatabase& db) const = 0;

    // The kind of a driver error, from its class and native code (SQLite result code,
    // PostgreSQL SQLSTATE), never from the message text.
    virtual EDatabaseError::Kind ClassifyError(const QSqlError& error) const = 0;
    // Whether the server has dropped the connection `db`: a driver error on it that the
    // error itself files as a statement failure is then a lost connection.
    virtual bool ConnectionBroken(const QSqlDatabase& db) const = 0;
    // The rule a driver error broke, from its native code (SQLSTATE, SQLite extended
    // result code); the column or table is read from the driver's text where it names one.
    virtual ConstraintFailure ClassifyConstraint(const QSqlError& error) const = 0;
    // The foreign keys of other tables (and of the table itself) that refer to `table`,
    // read from the catalogue, in table order. Throws EDatabaseError.
    virtual QList<ForeignKeyRef> ReferencingTables(TSorvanaDB& db, const QString& table) const = 0;

    // The form a date-time is bound and stored in: 'yyyy-MM-dd hh:mm:ss.zzz', the value's
    // own wall-clock time. A null string for an invalid value.
    virtual QString StoredDateTimeText(const QDateTime& value) const = 0;
    // A date (time of day dropped) between quotes as a date-only value is stored, so that
    // `column = literal` finds it; NULL for an invalid date.
    virtual QString DateLiteral(const QDate& date) const = 0;
    // A date-time between quotes in its stored form; NULL for an invalid value.
    virtual QString DateTimeLiteral(const QDateTime& value) const = 0;

    // Structure. Everything below works on the connection's own database.

    // Every table and view with its columns and indexes (only the one named `table` when
    // given), read in a few statements whatever the number of tables, so that a structure
    // check never asks per table or column. A column's `identity` is also set for a column
    // numbered from a counter (CreateCounterIdentity). Views come without columns on SQLite.
    virtual Catalogue ReadCatalogue(TSorvanaDB& db, const QString& table = {}) const = 0;
    // The indexes of one table, the primary key included; empty when the table is missing.
    virtual QList<TableIndex> Indexes(TSorvanaDB& db, const QString& table) const = 0;
    // Whether the table has an index (or, for the primary key, a key constraint) of that
    // name; names compared without case.
    bool IndexExists(TSorvanaDB& db, const QString& table, const QString& index) const;

    // Creates the empty database a descriptor names: a schema in the PostgreSQL cluster
    // (reached with the descriptor's server, login and `password`), a new database file for
    // SQLite. A database that exists already is not touched: EDatabaseError. Throws
    // EDatabaseError when the server refuses (PermissionDenied tells a missing right).
    virtual void CreateDatabase(const ConnectionDescriptor& target, const QString& password) const = 0;

    // Creates the view, or replaces it in one step: a failure leaves the view as it was.
    // `selectSql` is backend SQL (the rewritten SELECT). The new view is read once before
    // the step ends, so a view over a missing table or column fails here on both backends
    // (SQLite would accept it and fail at the first use). Throws EDatabaseError.
    virtual void CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const = 0;
    // Creates or replaces a stored function or procedure from its PostgreSQL text: what
    // follows the name ("(a text) RETURNS text LANGUAGE sql AS $$ ... $$"). With
    // `dropFirst` an older routine of that name goes first (its signature may differ).
    // SQLite stores no routines: its functions are registered in the program on every
    // connection (sqlfunctions.h), so there it only checks that the function is
    // registered. Throws EDatabaseError (on SQLite for a missing function and for any
    // procedure).
    virtual void CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name,
                                        const QString& postgresDefinition, bool dropFirst) const = 0;

    // Numbers a column that is not the table's key from the counter `counter` of SAYACLAR:
    // a row inserted with the column NULL gets the counter's next number, drawn as
    // DrawCounter draws (a counter without a row starts after the column's highest value).
    // The column must accept NULL. Replaces an older numbering of the same column.
    // Throws EDatabaseError.
    virtual void CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                                       const QString& counter) const = 0;

    // Moves the counter `counter` of SAYACLAR on at inserts and deletes in `table` and at
    // updates that may change one of `columns` (any column when empty), whoever writes, in
    // the writer's transaction; the counter's row is made (at 1) when missing. It says that
    // something changed, not how often. Its triggers are named ChangeCounterTriggers(table);
    // they never tie a column (it can still be widened or dropped). Replaces an older
    // counting of the same table. Throws EDatabaseError.
    virtual void CreateChangeCounter(TSorvanaDB& db, const QString& table, const QString& counter,
                                     const QStringList& columns) const = 0;

    // Whether an error says that the login lacks the right for what it tried (create a
    // schema or table, write a read-only database).
    virtual bool PermissionDenied(const EDatabaseError& error) const = 0;

    // Rewrites the values of every date column (declared DATETIME, SMALLDATETIME or DATE)
    // of the connection's database into the stored form of StoredDateTimeText, in the
    // caller's transaction; returns the rows changed. Values in another form ('yyyy-mm-dd',
    // 'yyyy-mm-dd hh:mm:ss') become the same instants with milliseconds; text that is no
    // date is left alone. Nothing to do where the backend keeps timestamps. Throws
    // EDatabaseError.
    virtual int ConvertStoredDates(TSorvanaDB& db) const = 0;

    // Removes the trailing blanks of the values of every text column of the connection's
    // database, in the caller's transaction; returns the values changed. Nothing to do where
    // the collation ignores them. Throws EDatabaseError, before changing anything, when two
    // rows of a unique index would become equal, naming the table, column and value.
    virtual int TrimStoredTrailingBlanks(TSorvanaDB& db) const = 0;

    // Checks the pages of the files of the connection's databases (SQLite: PRAGMA
    // quick_check of each attached file, the first finding kept), stopping after `limitMs`
    // milliseconds with Unfinished. Nothing to check where a server keeps its own files.
    // Never throws for what it finds; a check that cannot run is reported as Damaged when
    // the engine calls the file damaged, else as Unfinished.
    virtual DatabaseFileCheck CheckDatabaseFiles(TSorvanaDB& db, int limitMs) const = 0;

    // Why the existing database a descriptor names cannot be opened as it is, found without
    // opening, creating or writing anything (SQLite: an empty file, one without the SQLite
    // header, or one on a network file system); empty when it may be opened. A server
    // answers for its own databases when connected to.
    virtual QString ExistingDatabaseProblem(const ConnectionDescriptor& descriptor) const = 0;

    // Whether a database without the program's tables may be given them at the start: on
    // SQLite only a file the program created as a new database (CreateDatabase marks it),
    // so that a file emptied or replaced by a failed copy is never filled in; on a server
    // any schema, since an administrator creates it empty.
    virtual bool MayBuildInEmptyDatabase(TSorvanaDB& db) const = 0;

    // Puts the files of the connection's databases in the journal the program works with
    // (SQLite: the write-ahead log, every attached file too), as an open does unless the
    // session opened them unchanged. A file another program holds keeps its journal until a
    // later open. Nothing to do on a server. Never throws.
    virtual void UseWorkingJournal(TSorvanaDB& db) const = 0;

    // The default text of a catalogue normalised as TableColumn::defaultValue.
    static QString NormaliseDefault(const QString& text);
};

// The dialect of a backend; lives for the whole run.
const SqlDialect& DialectFor(SqlBackend backend);
// The dialect of the embedded database, the default backend: for text that is the same on
// every backend when no connection is at hand.
const SqlDialect& DefaultDialect();
// The dialect of a connection. Connects first when needed: the connection string, and
// with it the backend, may be set only just before connecting. Throws EDatabaseError
// when it cannot connect.
const SqlDialect& DialectFor(TSorvanaDB& db);

// The triggers of a table's change counter (CreateChangeCounter): of its inserts, updates
// and deletes, as the catalogue looks for them.
QStringList ChangeCounterTriggers(const QString& table);

// Helpers the backend dialects share. For the dialect classes only.
namespace sqldialect {

// A table name as the system writes it, split into its database and its own name.
struct ObjectName
{
    QString database; // empty: the connection's own database
    QString name;
};

QString StripDelimiters(const QString& part);
// "T", "[T]", "DBO.T" and "DB.T" (an attached database), "DB.DBO.T" and "DB..T".
ObjectName ParseObjectName(const TSorvanaDB& db, const QString& text);
// Expression columns carry no declared type: take the type of the value.
TFieldType TypeFromMeta(int typeId);
// The next number of a counter that has one; empty when its row is missing or NULL.
std::optional<qint64> TakeNumber(TSorvanaDB& db, const QString& name);
// DrawCounter for both backends; `keyTableSql` is the key table as the backend names it.
qint64 DrawWithSeed(const SqlDialect& dialect, TSorvanaDB& db, const QString& name, const QString& keyTable,
                    const QString& keyColumn, const QString& keyTableSql);
// The quoted column list of an insert; `marks` gets as many placeholders.
QString InsertColumns(const SqlDialect& dialect, const QStringList& columns, QString& marks);
// INSERT … ON CONFLICT (keys) DO UPDATE of Upsert, which both backends understand.
QString UpsertSql(const SqlDialect& dialect, const QString& tableSql, const QStringList& keyColumns,
                  const QStringList& columns);
// The name of the numbering of a column from a counter: the trigger (and on PostgreSQL its
// function) is named after the table and column, as the catalogue looks for it.
QString CounterIdentityName(const QString& table, const QString& column);
// Runs `step` in a transaction level of its own: it commits with the caller's transaction,
// and a failure undoes all of it.
void InOneStep(TSorvanaDB& db, const std::function<void()>& step);

} // namespace sqldialect
