#pragma once

#include "batchstatement.h"
#include "connectiondescriptor.h"
#include "sqlbackend.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class DialectStatements;
class EDatabaseError;
struct RewrittenSql;
class SqlColumnTypes;
class SqlDialect;

// The outermost level of a transaction as the connection's transaction hook sees it.
enum class TransactionEvent { Begin, Commit, Rollback };

// A connection of the main data module (DB, DBSetup, DBAutoLog, DBEnt, DBExcel) over a
// QSqlDatabase, carrying the user context that datasets write into stamps and change
// rows. Every statement of the system runs through it: each distinct SQL Server text is
// rewritten once for the backend and cached. Transactions nest: only the outermost level
// commits; inner levels are savepoints.
class TSorvanaDB
{
public:
    explicit TSorvanaDB(const QString& name);
    ~TSorvanaDB();
    TSorvanaDB(const TSorvanaDB&) = delete;
    TSorvanaDB& operator=(const TSorvanaDB&) = delete;

    // User context.
    QString eUserCode; // framework user; empty means datasets write no change rows
    bool eLogInserts = false; // with eUserCode: new rows write a change row too
    QString eUserLang;
    QString eSUBEID;
    int eUserID = 0; // 0 means no ADD_/EDIT_USERID stamps

    const QString& Name() const { return mName; }

    // Runs before every connect (may set the connection string or abort) and after it.
    std::function<void(TSorvanaDB&)> BeforeConnect;
    std::function<void(TSorvanaDB&)> AfterConnect;
    // Called after every statement with its rewritten text and duration in milliseconds.
    std::function<void(const QString& sql, qint64 elapsedMs)> OnExecuted;
    // Called before every statement with its text as given (placeholders, never values).
    std::function<void(const QString& sql)> OnWillExecute;
    // Called when a statement fails, with its text as given, before the error is thrown.
    std::function<void(const QString& sql, const EDatabaseError& error)> OnStatementError;
    // Called when the outermost transaction level has begun, committed or rolled back
    // (savepoints are not reported). `error` is the failure of the commit or rollback
    // itself, else null; a failed commit rolls back and is reported as Rollback. Dropping
    // an open transaction by closing the connection is reported as Rollback too. The
    // handlers must not throw.
    std::function<void(TransactionEvent event, const EDatabaseError* error)> OnTransaction;

    void SetConnectionString(const QString& text);
    const QString& ConnectionString() const { return mConnectionString; }
    // Kept in memory only, never logged.
    void SetPassword(const QString& password) { mPassword = password; }
    // Command time-out in seconds (0: none); applied on PostgreSQL as statement_timeout.
    void SetCommandTimeout(int seconds);
    int CommandTimeout() const { return mCommandTimeout; }
    // How long SQLite waits for another terminal's lock before failing (milliseconds).
    void SetLockWait(int milliseconds) { mLockWaitMs = milliseconds; }
    // How long a server has to answer a connect and its login (seconds, default 10);
    // beyond it the connect fails as timed out.
    void SetConnectTimeout(int seconds) { mConnectTimeout = seconds; }
    // Opens write nothing into the database while set (an SQLite file keeps its journal):
    // for a database the start may still refuse. SqlDialect::UseWorkingJournal follows once
    // it is taken.
    void SetOpenUnchanged(bool unchanged) { mOpenUnchanged = unchanged; }

    // Runs BeforeConnect, then opens. Throws EDatabaseError with a Turkish message; while
    // a lost transaction's levels are still open (TransactionLost) it refuses to connect.
    void Open();
    // Closes the Qt connection. Transaction levels still open stay open but lost: the server
    // rolls back, and nothing runs until the callers have ended every level.
    void Close();
    bool Connected() const;
    // Opens when not connected. Inside a transaction a closed connection is never opened
    // again: the transaction is lost, EDatabaseError(ConnectionFailed) is thrown, and the
    // next statement after the outermost level has ended connects anew.
    void EnsureOpen();
    // Whether the connection was lost (or closed) while transaction levels were open; it
    // stays lost until the outermost level has been rolled back or its commit refused.
    bool TransactionLost() const { return mLost; }

    // Whether the database a descriptor names exists, without creating it: the schema
    // on the PostgreSQL server, the file for SQLite. False when the server cannot be
    // reached or refuses the login.
    static bool DatabaseExists(const ConnectionDescriptor& descriptor, const QString& password);

    SqlBackend Backend() const;
    // The dialect of the backend the connection string names (SQLite before one is set).
    const SqlDialect& Dialect() const { return *mDialect; }
    // The logical database of the connection (schema or file base name); empty when the
    // connection string names none.
    QString DefaultDatabase() const;
    const ConnectionDescriptor* Descriptor() const { return mDescriptor ? &*mDescriptor : nullptr; }
    // The Qt connection; opens it when needed.
    QSqlDatabase Database();

    // The rewritten form of `sql`, cached per text; valid until the connection next changes
    // a table (ForgetSchema). Throws EDatabaseError(Rewrite).
    const RewrittenSql& Rewrite(const QString& sql);

    // Runs a statement with positional (?) or named (:name) parameters and returns the
    // query, positioned before the first row. Dates are bound in the backend's storage
    // form. Throws EDatabaseError on failure; every error leaving the connection has its
    // message and statement masked (MaskedDatabaseError), so no value reaches a log.
    QSqlQuery Exec(const QString& sql, const QVariantList& params = {});
    QSqlQuery Exec(const QString& sql, const QVariantHash& named);
    // Runs backend SQL as it stands, bypassing the rewriter. Only for the dialect's own
    // routines (catalogue questions, counters, database creation), never for the
    // system's statements.
    QSqlQuery ExecNative(const QString& sql, const QVariantList& params = {});

    // Moves a query of Exec to its next row; false after the last one. A row that fails
    // while it is read (a conversion or a function's error) throws EDatabaseError.
    bool Next(QSqlQuery& query) const;

    // Runs `statements` in order, as ExecCount would one after the other, and sets what
    // each gave. A statement that ExecCount would keep prepared, with values that are
    // null, numbers, flags, text or dates, runs on a form kept prepared on the driver's own
    // handle, its values bound by position; PostgreSQL sends a run of such statements
    // together, in one round trip. The statements are one step: outside a transaction they
    // run in one of their own. The first failure throws as Exec does, with its own
    // statement's error; the statements after it do not run.
    void ExecBatch(QList<BatchStatement>& statements);
    // Whether ExecBatch reads the whole rows of any plain statement on the driver's own
    // handle, their columns described as the driver describes them (SQLite); elsewhere
    // such a read goes through the driver.
    bool DescribesOnHandle();
    // Runs `statements` as ExecBatch does and then commits the current level: where the
    // statements go together (PostgreSQL), the outermost level's COMMIT goes with them, in
    // their round trip, unless OnExecuted is to hear of each statement first (it may still
    // stop the commit). The level ends either way: a failure of a statement rolls it back
    // and is thrown.
    void CommitWith(QList<BatchStatement>& statements);

    // Rows changed by a statement.
    int ExecCount(const QString& sql, const QVariantList& params = {});
    // First column of the first row; an invalid QVariant when there is none.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    // Runs a query that is run over and over, with or without parameters, on a kept
    // prepared form, and hands it to `read` positioned before the first row; `read` takes
    // what it needs (through Next) before the statement goes back for reuse. Throws as
    // Exec does.
    void ExecRead(const QString& sql, const QVariantList& params, const std::function<void(QSqlQuery&)>& read);
    // The same with named (:name) parameters; a statement without any is not kept.
    void ExecRead(const QString& sql, const QVariantHash& named, const std::function<void(QSqlQuery&)>& read);
    // ExecCount, Scalar and ExecRead keep the prepared form of a statement with parameters for the
    // next run of the same text (a statement whose columns follow a table's layout, `*`,
    // excepted): PostgreSQL would otherwise prepare and free it on every run. The kept
    // statements go with the rewrites (ForgetSchema) and when the connection closes; a
    // statement that failed is kept all the same, ready for its next run.
    qsizetype PreparedCacheSize() const { return mPrepared.size(); }
    // How many statements are kept prepared on the driver's own handle.
    qsizetype HandleStatementCount() const;

    // Transactions. StartTrans and BeginTrans both open a level: the first a real
    // transaction, the next ones savepoints. CommitTrans closes a level; only the last
    // one commits. RollbackTrans undoes the innermost level only. On a lost transaction
    // RollbackTrans only closes the level, and CommitTrans closes it and throws the loss.
    bool InTransaction() const { return mDepth > 0; }
    int TransactionDepth() const { return mDepth; }
    // Where the dialect allows (BeginsWithFirstStatement), the outermost level's BEGIN goes
    // to the database with the level's first statement; a level that ran none ends
    // without a word to the database.
    void BeginTrans();
    void StartTrans() { BeginTrans(); }
    void CommitTrans();
    void RollbackTrans();

    // Statements rewritten so far (for tests and the benchmark).
    qsizetype RewriteCacheSize() const { return mRewriteCache.size(); }
    // Forgets the column types and the rewrites made with them. Runs after every statement
    // of the connection that creates, changes or drops a table; call it after such a
    // change through another connection.
    void ForgetSchema();

private:
    // The error of a failed driver call on this connection; a statement failure on a
    // session the server has dropped is a lost connection.
    EDatabaseError DriverError(const QSqlError& error, const QString& statement = {}) const;
    // `keptAs`, when given, allows the run to take a kept prepared statement, or to make
    // one to keep; it is then set to the statement's text, and the caller hands the query
    // back through Keep once it has read what it needs.
    QSqlQuery Run(const QString& sql, const std::function<void(QSqlQuery&)>& bind, QString* keptAs = nullptr);
    QSqlQuery RunRewritten(const QString& sql, const std::function<void(QSqlQuery&)>& bind, QString* keptAs);
    // Runs `sql` with `params` on a kept prepared statement where it can; `read` takes what
    // it needs from the query before the statement goes back for reuse.
    // A statement without parameters is kept only with `keepWithoutParams`: run once, its
    // prepared form would cost PostgreSQL more round trips than the plain statement.
    void RunKept(const QString& sql, const QVariantList& params, const std::function<void(QSqlQuery&)>& read,
                 bool keepWithoutParams = false);
    void RunKeptWith(const QString& sql, const std::function<void(QSqlQuery&)>& bind,
                     const std::function<void(QSqlQuery&)>& read);
    void Keep(const QString& text, QSqlQuery&& query);
    void ForgetPrepared();
    // ExecBatch's statements, without its checks and transaction. With `commit`, the
    // outermost level's COMMIT goes with the last of them where they go together: returns
    // whether it did (the level has then ended).
    bool RunBatch(QList<BatchStatement>& statements, bool commit);
    // Runs the statements from `from` on that ExecBatch can run on the driver's handle,
    // together, a pending BEGIN first; returns how many ran (0 when the first one cannot).
    // With `committed`, the COMMIT goes with them when they are the last ones, and
    // `committed` is set when it did.
    qsizetype ExecOnHandle(QList<BatchStatement>& statements, qsizetype from, bool* committed = nullptr);
    // The connection's statements on the driver's handle, made at first use; null when the
    // handle cannot take statements.
    DialectStatements* HandleStatements();
    // Runs a transaction's own statement on the handle, kept prepared, where the dialect
    // keeps them (its failure in `error`); false when it goes through the driver instead.
    bool RunTransactionStatement(const QString& sql, QSqlError& error);
    // RollbackTrans, its own failure dropped for the caller's.
    void RollbackQuietly();
    // Sends the BEGIN of a level that has run no statement yet.
    void SendPendingBegin();
    // Ends the outermost level after its COMMIT: `error` is the commit's failure, which
    // rolled the level back and is thrown; else the level is reported committed.
    void EndCommit(const QSqlError* error);
    QSqlQuery RunNative(const QString& sql, const QVariantList& params);
    void Prepare(QSqlQuery& query, const QString& text);
    void Execute(QSqlQuery& query, const QString& text);
    QVariant StorageValue(const QVariant& value) const;
    void AttachDatabases(const QStringList& names);
    void ExecRaw(const QString& sql);
    // Marks the transaction lost when `error` is a lost connection inside it.
    bool LoseTransaction(const EDatabaseError& error);
    // The failure every statement of a lost transaction gets, naming `cause`'s statement.
    EDatabaseError LostError(const EDatabaseError* cause = nullptr) const;
    // Ends the outermost level of a lost transaction: reported as rolled back.
    void EndLostTransaction(const EDatabaseError* error);

    QString mName;
    QString mQtName;
    QString mConnectionString;
    QString mPassword;
    std::optional<ConnectionDescriptor> mDescriptor;
    // The registered Qt connection, kept so that a statement needs no look-up by name.
    QSqlDatabase mDb;
    const SqlDialect* mDialect;
    int mCommandTimeout = 300;
    int mLockWaitMs = 10000;
    int mConnectTimeout = 10;
    bool mOpenUnchanged = false;
    int mDepth = 0;
    bool mLost = false;
    bool mBeginPending = false; // the outermost level's BEGIN waits for its first statement
    QStringList mAttached;
    QHash<QString, std::shared_ptr<const RewrittenSql>> mRewriteCache;
    // Prepared statements by their backend text, each out of the cache while it runs.
    QHash<QString, QSqlQuery> mPrepared;
    // The statements kept on the driver's handle (ExecBatch); made at first use, dropped
    // with the prepared ones.
    std::unique_ptr<DialectStatements> mStatements;
    std::unique_ptr<SqlColumnTypes> mColumnTypes; // read from the catalogue, kept per table
    bool mSchemaChangedInTransaction = false;
};
