/*
 * Answers SqlDialect's questions for PostgreSQL, so callers can work through the base class. Work
 * moves through three stages: methods taking a ConnectionDescriptor can run before a connection is
 * open, those taking a QSqlDatabase act on the raw Qt connection, and those taking a TSorvanaDB
 * run on the program's own database object. Methods that return SQL text or a BatchStatement
 * without being given a connection leave the running to the caller. The class declares no data
 * members and its methods are const or static, so results travel through return values and
 * reference parameters.
 */
#pragma once

#include "sqldialect.h"

// The dialect of a PostgreSQL schema: catalogue questions answered from pg_catalog,
// counters drawn in one statement, views, functions and numbering triggers.
class PostgresDialect final : public SqlDialect
{
public:
    SqlBackend Backend() const override;
    const RewriteTarget& RewriteRules() const override;
    // Quoting makes case count in PostgreSQL: "Orders" in quotes and plain Orders, which is read
    // as orders, are two different names.
    QString QuoteName(const QString& name) const override;
    bool TableExists(TSorvanaDB& db, const QString& table) const override;
    QList<TableColumn> Columns(TSorvanaDB& db, const QString& table) const override;
    QVariant InsertKeepingKey(TSorvanaDB& db, const QString& table, const QStringList& columns,
                              const QVariantList& values, const QString& keyColumn) const override;
    // A duplicate key can't simply be caught and passed over here: in PostgreSQL a failed
    // statement aborts the whole transaction unless a savepoint was set before it.
    bool InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                        const QVariantList& values) const override;
    void Upsert(TSorvanaDB& db, const QString& table, const QStringList& keyColumns, const QStringList& columns,
                const QVariantList& values) const override;
    void LockSchema(TSorvanaDB& db) const override;
    // PostgreSQL keeps row locks until the transaction ends, so the lock protects later statements
    // only when they run in the same transaction.
    void LockRows(TSorvanaDB& db, const QString& table, const QString& condition,
                  const QVariantList& params) const override;
    void LockTable(TSorvanaDB& db, const QString& table) const override;
    // The result can be empty, so test it before adding the statement to a batch.
    std::optional<BatchStatement> NameLock(const TSorvanaDB& db, const QString& name) const override;
    // Only builds the statement: with no connection passed in, nothing is read or locked until the
    // caller runs it.
    BatchStatement SelectKeepingRows(const QString& table, const QString& columns, const QString& condition,
                                     const QVariantList& params) const override;
    // Goes with DrawCounterValue's counterpart below, DrawnCounterValue: both need the same name,
    // and this statement has to run before the drawn value is read.
    BatchStatement DrawCounterForRows(const QString& name) const override;
    QString DrawnCounterValue(const QString& name) const override;
    qint64 DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable,
                       const QString& keyColumn) const override;
    void RefreshSchema(TSorvanaDB&) const override;
    void BeforeStatement(QSqlDatabase&) const override;
    QStringList BeginTransactionStatements() const override;
    bool BeginsWithFirstStatement() const override;
    void BeginReadOnly(TSorvanaDB& db) const override;
    void EndReadOnly(TSorvanaDB& db) const override;
    // Applies to the session, whereas BeginReadOnly is paired with EndReadOnly; no counterpart
    // that undoes it is declared here.
    void MakeSessionReadOnly(TSorvanaDB& db) const override;
    // The query is const, so describing its columns cannot move it to another row.
    std::vector<ResultColumn> DescribeResult(const QSqlQuery& query) const override;
    // The caller owns the result. Any queries it holds must be gone before the connection is
    // removed, as Qt requires.
    std::unique_ptr<DialectStatements> MakeStatements(const QSqlDatabase& db) const override;
    Catalogue ReadCatalogue(TSorvanaDB& db, const QString& table) const override;
    QList<TableIndex> Indexes(TSorvanaDB& db, const QString& table) const override;
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, and it must be sent over a
    // connection to a database that already exists.
    void CreateDatabase(const ConnectionDescriptor& target, const QString& password) const override;
    // PostgreSQL's own CREATE OR REPLACE VIEW can add columns at the end but cannot drop, rename
    // or retype existing ones.
    void CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const override;
    // dropFirst matters when a signature changes: PostgreSQL cannot replace a function in place
    // with one of a different return type.
    void CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name,
                                const QString& postgresDefinition, bool dropFirst) const override;
    void CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                               const QString& counter) const override;
    void CreateChangeCounter(TSorvanaDB& db, const QString& table, const QString& counter,
                             const QStringList& columns) const override;
    bool PermissionDenied(const EDatabaseError& error) const override;
    int ConvertStoredDates(TSorvanaDB&) const override;
    int TrimStoredTrailingBlanks(TSorvanaDB& db) const override;
    DatabaseFileCheck CheckDatabaseFiles(TSorvanaDB& db, int limitMs) const override;
    QString ExistingDatabaseProblem(const ConnectionDescriptor& descriptor) const override;
    bool MayBuildInEmptyDatabase(TSorvanaDB& db) const override;
    void UseWorkingJournal(TSorvanaDB& db) const override;
    void OpenConnection(const QString& connectionName, const ConnectionDescriptor& descriptor,
                        const SessionSettings& settings, QStringList& attached) const override;
    void AttachDatabases(QSqlDatabase& db, const ConnectionDescriptor& descriptor, const QStringList& names,
                         QStringList& attached) const override;
    bool DatabaseExists(const ConnectionDescriptor& descriptor, const QString& password) const override;
    QStringList ListDatabases(const ConnectionDescriptor& where, const SessionSettings& settings, int limit) const override;
    bool NeedsServerPassword() const override;
    QString DescribeDatabase(const ConnectionDescriptor& descriptor) const override;
    // The unit is seconds, while CheckDatabaseFiles takes milliseconds: half a minute is 30 here
    // and 30000 there.
    void ApplyCommandTimeout(QSqlDatabase& db, int seconds) const override;
    bool WatchStatements(QSqlDatabase& db, StatementWatch* watch) const override;
    void InstallSqlFunctions(QSqlDatabase& db) const override;
    EDatabaseError::Kind ClassifyError(const QSqlError& error) const override;
    bool ConnectionBroken(const QSqlDatabase& db) const override;
    ConstraintFailure ClassifyConstraint(const QSqlError& error) const override;
    QList<ForeignKeyRef> ReferencingTables(TSorvanaDB& db, const QString& table) const override;
    // QDateTime stops at milliseconds while PostgreSQL timestamps keep microseconds, so a stored
    // 10:00:00.123456 read into one comes back as 10:00:00.123 and no longer compares equal.
    QString StoredDateTimeText(const QDateTime& value) const override;
    QString DateLiteral(const QDate& date) const override;
    QString DateTimeLiteral(const QDateTime& value) const override;

private:
    // Runs a statement of the session's set-up. Throws EDatabaseError.
    void ExecSession(QSqlDatabase& db, const QString& sql) const;
    // GETDATE() and every conversion between timestamps with and without a zone follow
    // the session's time zone: it is the terminal's, whatever the server's own setting.
    void SetSessionTimeZone(QSqlDatabase& db) const;

    // The tables and views of a schema (`schema` is SQL: current_schema() or a parameter
    // already in `params`), or only the one named `only`: three statements whatever their
    // number.
    Catalogue ReadTables(TSorvanaDB& db, const QString& schema, const QVariantList& params,
                         const QString& only) const;

    // Unquoted names come back folded to lower case; the system's are upper case.
    static QString SystemSpelling(const QString& name);

    // information_schema's name of a pg_type, as MapType reads it.
    static QString InformationSchemaType(const QString& typname);

    // The catalogue stores unquoted names in lower case and compares them exactly: a table created
    // as CUSTOMER is found there only as customer.
    static QString Folded(const QString& name);

    // The schema of a name: the connection's own (current_schema()) or the one named.
    static QString SchemaSql(const sqldialect::ObjectName& object, QVariantList& params);

    QString TableSql(TSorvanaDB& db, const QString& table) const;

    // The result goes into column, and nothing is returned to signal an unfamiliar type. Which
    // numbers matter depends on the type: varchar(40) has length 40, while numeric(12,2) has
    // precision 12 and scale 2, so at most ten digits before the point.
    static void MapType(const QString& type, int length, int precision, int scale, TableColumn& column);
};
