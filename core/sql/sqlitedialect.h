#pragma once

#include "sqldialect.h"

#include <optional>

struct sqlite3_stmt;

// The application id in the header of every database file the program creates ("KVX1"),
// which tells a new database from a file emptied or replaced by something else.
inline constexpr long long kProgramApplicationId = 0x4B565831;

// The dialect of an SQLite file: catalogue questions answered from the stored table texts
// and pragmas, counters drawn under the write lock, views and numbering triggers.
class SqliteDialect final : public SqlDialect
{
public:
    SqlBackend Backend() const override;
    const RewriteTarget& RewriteRules() const override;
    QString QuoteName(const QString& name) const override;
    bool TableExists(TSorvanaDB& db, const QString& table) const override;
    QList<TableColumn> Columns(TSorvanaDB& db, const QString& table) const override;
    QVariant InsertKeepingKey(TSorvanaDB& db, const QString& table, const QStringList& columns,
                              const QVariantList& values, const QString& keyColumn) const override;
    bool InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                        const QVariantList& values) const override;
    void Upsert(TSorvanaDB& db, const QString& table, const QStringList& keyColumns, const QStringList& columns,
                const QVariantList& values) const override;
    void LockSchema(TSorvanaDB& db) const override;
    void LockRows(TSorvanaDB& db, const QString& table, const QString& condition,
                  const QVariantList& params) const override;
    void LockTable(TSorvanaDB& db, const QString& table) const override;
    std::optional<BatchStatement> NameLock(const TSorvanaDB& db, const QString& name) const override;
    BatchStatement SelectKeepingRows(const QString& table, const QString& columns, const QString& condition,
                                     const QVariantList& params) const override;
    qint64 DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable,
                       const QString& keyColumn) const override;
    void RefreshSchema(TSorvanaDB& db) const override;
    QStringList BeginTransactionStatements() const override;
    bool BeginsWithFirstStatement() const override;
    void BeginReadOnly(TSorvanaDB& db) const override;
    void EndReadOnly(TSorvanaDB& db) const override;
    void MakeSessionReadOnly(TSorvanaDB& db) const override;
    void BeforeStatement(QSqlDatabase& db) const override;
    std::vector<ResultColumn> DescribeResult(const QSqlQuery& query) const override;
    // The columns of a statement run on the handle as DescribeResult describes the
    // driver's result of it: `onRow` when the statement stands on its first row, whose
    // values give the type of a column without a declared one, as the driver takes it.
    static std::vector<ResultColumn> DescribeStatement(sqlite3_stmt* statement, bool onRow);
    std::unique_ptr<DialectStatements> MakeStatements(const QSqlDatabase& db) const override;
    Catalogue ReadCatalogue(TSorvanaDB& db, const QString& table) const override;
    QList<TableIndex> Indexes(TSorvanaDB& db, const QString& table) const override;
    void CreateDatabase(const ConnectionDescriptor& target, const QString&) const override;
    void CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const override;
    void CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name, const QString&,
                                bool) const override;
    void CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                               const QString& counter) const override;
    void CreateChangeCounter(TSorvanaDB& db, const QString& table, const QString& counter,
                             const QStringList& columns) const override;
    bool PermissionDenied(const EDatabaseError& error) const override;
    int ConvertStoredDates(TSorvanaDB& db) const override;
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
    void ApplyCommandTimeout(QSqlDatabase& db, int seconds) const override;
    bool WatchStatements(QSqlDatabase& db, StatementWatch* watch) const override;
    void InstallSqlFunctions(QSqlDatabase& db) const override;
    EDatabaseError::Kind ClassifyError(const QSqlError& error) const override;
    bool ConnectionBroken(const QSqlDatabase& db) const override;
    ConstraintFailure ClassifyConstraint(const QSqlError& error) const override;
    QList<ForeignKeyRef> ReferencingTables(TSorvanaDB& db, const QString& table) const override;
    QString StoredDateTimeText(const QDateTime& value) const override;
    QString DateLiteral(const QDate& date) const override;
    QString DateTimeLiteral(const QDateTime& value) const override;

private:
    // Every table and view of one database of the connection in one statement: SQLite
    // keeps each table as the text that created it (amended by every ALTER TABLE), and
    // reading those texts costs a fraction of asking SQLite table by table. A text this
    // reading does not follow is asked about as pragma_table_info answers (ReadTables).
    Catalogue ReadStoredTables(TSorvanaDB& db, const QString& schema) const;

    // The tables and views of one database of the connection ("main" or an attached one),
    // or only the one named `only`: three statements whatever their number.
    Catalogue ReadTables(TSorvanaDB& db, const QString& schema, const QString& only) const;

    // "main" for the connection's own file; an attached database by its name; nothing
    // when the database is not attached.
    std::optional<QString> Schema(TSorvanaDB& db, const sqldialect::ObjectName& object) const;

    QString TableSql(TSorvanaDB& db, const QString& table) const;

    static QString SqlServerTypeName(const QString& declared, int& size);
    static int DeclaredScale(const QString& typeName, const QString& declared);
};
