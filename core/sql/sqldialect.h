#pragma once

#include "sqlbackend.h"
#include "tfieldtype.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

class EDatabaseError;
class QSqlQuery;
class QSqlDatabase;
class TSorvanaDB;
struct ConnectionDescriptor;

// A column of a result set, typed as the dataset engine keeps it.
struct ResultColumn
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0; // characters of string columns
};

// A column of a table as the backend's catalogue describes it, in SQL Server's words so
// that the system's own DDL can be written from it.
struct TableColumn
{
    QString name;     // as the system spells it (PostgreSQL's folded names upper-cased)
    QString typeName; // SQL Server type name in upper case: NVARCHAR, INT, DATETIME, ...
    TFieldType fieldType = ftUnknown;
    int size = 0; // string columns: characters, -1 for MAX and unbounded text; 0 otherwise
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
};

// Every table and view of a database, keyed by the name in upper case.
using Catalogue = QHash<QString, CatalogueTable>;

// What a stored routine is.
enum class RoutineKind { Function, Procedure };

// The routines that differ between the backends and that the SQL rewriter cannot express:
// catalogue questions, the atomic counter draw, insert-or-ignore and the typing of result
// columns. Everything here runs backend SQL through TSorvanaDB::ExecNative; names given in
// the system's form ("STOK", "[STOK]", "VIDIVIZORU.DBO.SIRKETLER", "DB..T", "DB.T") are
// resolved on the connection's own database. Later routines (database creation, views,
// functions) join this class, one implementation per backend.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    virtual SqlBackend Backend() const = 0;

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
    // Runs before every statement of the connection: brings the connection's copy of the
    // schema up to date, so a statement is never prepared against a layout another
    // terminal has changed since (SQLite; nothing on PostgreSQL).
    virtual void BeforeStatement(QSqlDatabase& db) const = 0;
    // The statement that opens a transaction. SQLite takes the write lock at once, so two
    // terminals that read and then write in their transactions wait for each other
    // instead of failing at the first write.
    virtual QString BeginTransactionStatement() const = 0;

    // The columns of an executed query with the engine's types and string sizes.
    virtual std::vector<ResultColumn> DescribeResult(const QSqlQuery& query) const = 0;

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

    // The default text of a catalogue normalised as TableColumn::defaultValue.
    static QString NormaliseDefault(const QString& text);
};

// The dialect of a backend; lives for the whole run.
const SqlDialect& DialectFor(SqlBackend backend);
// The dialect of a connection. Connects first when needed: the connection string, and
// with it the backend, may be set only just before connecting. Throws EDatabaseError
// when it cannot connect.
const SqlDialect& DialectFor(TSorvanaDB& db);
