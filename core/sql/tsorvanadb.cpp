#include "tsorvanadb.h"

#include "dialectstatements.h"
#include "edatabaseerror.h"
#include "maskedstatement.h"
#include "sqlbasics.h"
#include "sqldialect.h"
#include "sqlfunctions.h"
#include "sqlrewriter.h"
#include "transactionscope.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

std::atomic<int> gConnectionSerial{0};

// Backend DDL run by the dialect's routines (views, numbering triggers, column changes).
bool IsSchemaChange(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(u"CREATE", Qt::CaseInsensitive) || text.startsWith(u"ALTER", Qt::CaseInsensitive) ||
           text.startsWith(u"DROP", Qt::CaseInsensitive);
}

// Whether a statement's result columns follow a table's current layout: only a `*` expands
// to a number of columns that another terminal's ALTER TABLE can change. Anything else
// with a `*` (COUNT(*), a product, a comment) only costs a needless schema check.
// Whether `statement` has a star that stands for columns (`SELECT *`, `T.*`, `COUNT(*)`); a
// star after an operand is a product (`ADET*BIRIMFIYAT`), which leaves the columns fixed.
bool ColumnsFollowLayout(const QString& statement)
{
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    const auto wordBefore = [&](qsizetype end) {
        qsizetype start = end;
        while (start > 0 && wordChar(statement.at(start - 1)))
            --start;
        return std::pair{start, QStringView(statement).mid(start, end - start)};
    };
    const auto isAny = [](QStringView word, std::initializer_list<const char16_t*> keywords) {
        return std::any_of(keywords.begin(), keywords.end(),
                           [&](const char16_t* k) { return word.compare(QStringView(k), Qt::CaseInsensitive) == 0; });
    };
    for (qsizetype star = statement.indexOf(u'*'); star >= 0; star = statement.indexOf(u'*', star + 1)) {
        qsizetype end = star;
        while (end > 0 && statement.at(end - 1).isSpace())
            --end;
        if (end == 0)
            return true;
        const QChar before = statement.at(end - 1);
        if (before == u')' || before == u']' || before == u'"')
            continue;
        if (!wordChar(before))
            return true;
        const auto [start, word] = wordBefore(end);
        if (isAny(word, {u"SELECT", u"DISTINCT", u"ALL"}))
            return true;
        // TOP n * keeps its star for columns.
        qsizetype previous = start;
        while (previous > 0 && statement.at(previous - 1).isSpace())
            --previous;
        if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }) &&
            isAny(wordBefore(previous).second, {u"TOP"}))
            return true;
    }
    return false;
}

bool ColumnsFollowLayout(const QStringList& statements)
{
    return std::any_of(statements.cbegin(), statements.cend(),
                       [](const QString& statement) { return ColumnsFollowLayout(statement); });
}

// One plain statement on the connection's own tables.
bool PlainStatement(const RewrittenSql& rewritten)
{
    return rewritten.statements.size() == 1 && !rewritten.changesSchema && !rewritten.columnChange &&
           rewritten.databases.isEmpty() && rewritten.collateTable.isEmpty();
}

// Statements kept prepared between runs: plain ones. A result that follows a table's
// layout could change under a kept statement.
bool KeepsPrepared(const RewrittenSql& rewritten)
{
    return PlainStatement(rewritten) && !ColumnsFollowLayout(rewritten.statements.first());
}

// More distinct statements than a terminal runs over and over; beyond it a kept one
// gives way for each new one.
constexpr qsizetype kPreparedLimit = 200;

// Text no database can hold (a NUL, half of a surrogate pair), in the statement or in a
// bound value, is refused before anything runs: PostgreSQL fails on it part-way, SQLite
// stores it changed.
void CheckStorable(const QString& sql, const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    const QString problem = UnstorableCharacter(value.toString());
    if (!problem.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::Statement, UnstorableTextMessage(problem), {}, sql);
}

// Whether the value is written in a form of its own (StorageValue) on the connection's
// handle: dates and times; flags are bound there as the integers they are stored as.
bool HasStoredForm(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// A text compared or stored where trailing blanks never count loses them; true when it had any.
bool TrimTrailingBlanks(QVariant& value)
{
    if (value.typeId() != QMetaType::QString || !value.toString().endsWith(u' '))
        return false;
    QString text = value.toString();
    while (text.endsWith(u' '))
        text.chop(1);
    value = text;
    return true;
}

void CheckStorable(const QString& sql, const QVariantList& values)
{
    CheckStorable(sql, QVariant(sql));
    for (const QVariant& value : values)
        CheckStorable(sql, value);
}

void CheckStorable(const QList<BatchStatement>& statements)
{
    const QString* previous = nullptr;
    for (const BatchStatement& statement : statements) {
        // The rows of one post share their statement's text: it is checked once.
        if (!previous || !statement.sql.isSharedWith(*previous))
            CheckStorable(statement.sql, QVariant(statement.sql));
        for (const QVariant& value : statement.params)
            CheckStorable(statement.sql, value);
        previous = &statement.sql;
    }
}

} // namespace

// The column types the rewriter asks for, read from the catalogue once per table.
class ConnectionColumnTypes : public SqlColumnTypes
{
public:
    explicit ConnectionColumnTypes(TSorvanaDB& db) : mDb(db) {}

    QList<SqlColumnType> Columns(const QString& table) override
    {
        const QString key = table.toUpper();
        auto found = mTables.constFind(key);
        if (found != mTables.constEnd())
            return *found;
        if (!mDb.Connected())
            return {};
        // The read is the connection's own business: the statement hooks (logs) see only
        // the statement being rewritten.
        struct QuietHooks
        {
            TSorvanaDB& db;
            decltype(db.OnWillExecute) willExecute = std::exchange(db.OnWillExecute, nullptr);
            decltype(db.OnExecuted) executed = std::exchange(db.OnExecuted, nullptr);
            decltype(db.OnStatementError) failed = std::exchange(db.OnStatementError, nullptr);
            ~QuietHooks()
            {
                db.OnWillExecute = std::move(willExecute);
                db.OnExecuted = std::move(executed);
                db.OnStatementError = std::move(failed);
            }
        };
        QList<SqlColumnType> columns;
        {
            QuietHooks quiet{mDb};
            // A plain statement first: a connection the server has dropped fails here as a
            // lost connection, as the statement itself would (a prepared read hides it).
            mDb.ExecNative(QStringLiteral("SELECT 1"));
            try {
                for (const TableColumn& column : DialectFor(mDb.Backend()).Columns(mDb, table))
                    columns.append({column.name.toUpper(), SqlValueTypeOf(column.typeName), column.size, column.scale,
                                    column.typeName == u"MONEY" || column.typeName == u"SMALLMONEY",
                                    column.typeName.compare(QStringLiteral("DATE"), Qt::CaseInsensitive) == 0});
            } catch (const EDatabaseError& error) {
                // A lost connection is the statement's failure; an unreadable table only
                // leaves its types unknown, and the statement reports its own error.
                if (error.ErrorKind() != EDatabaseError::Kind::Statement)
                    throw;
                columns.clear();
            }
        }
        // A missing table is asked again: another terminal may create it.
        if (!columns.isEmpty())
            mTables.insert(key, columns);
        return columns;
    }

    void Clear() { mTables.clear(); }

private:
    TSorvanaDB& mDb;
    QHash<QString, QList<SqlColumnType>> mTables;
};

TSorvanaDB::TSorvanaDB(const QString& name)
    : mName(name), mQtName(QStringLiteral("%1#%2").arg(name).arg(++gConnectionSerial)),
      mDialect(&DialectFor(SqlBackend::Sqlite)), mColumnTypes(std::make_unique<ConnectionColumnTypes>(*this))
{
}

TSorvanaDB::~TSorvanaDB()
{
    // The hooks may reach objects that are already gone.
    OnTransaction = nullptr;
    Close();
    mRewriteCache.clear();
    mDb = QSqlDatabase();
    if (QSqlDatabase::contains(mQtName))
        QSqlDatabase::removeDatabase(mQtName);
}

void TSorvanaDB::SetConnectionString(const QString& text)
{
    if (text == mConnectionString)
        return;
    Close();
    mConnectionString = text;
    mDescriptor = ConnectionDescriptor::Parse(text);
    const SqlDialect* dialect = &DialectFor(Backend());
    if (dialect != mDialect && QSqlDatabase::contains(mQtName)) {
        // The Qt connection has the other backend's driver; the new dialect adds its own.
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mQtName);
    }
    mDialect = dialect;
    if (mDescriptor && !mDescriptor->password.isEmpty()) {
        // An older string may still carry its password; keep it apart from the text.
        mPassword = mDescriptor->password;
        mDescriptor->password.clear();
    }
    // Rewrites depend on the backend and the current database.
    ForgetSchema();
}

void TSorvanaDB::ForgetSchema()
{
    mRewriteCache.clear();
    ForgetPrepared();
    static_cast<ConnectionColumnTypes&>(*mColumnTypes).Clear();
    // PostgreSQL takes a table change back with the transaction.
    mSchemaChangedInTransaction = mDepth > 0;
}

void TSorvanaDB::SetCommandTimeout(int seconds)
{
    mCommandTimeout = seconds;
    if (!Connected())
        return;
    QSqlDatabase db = QSqlDatabase::database(mQtName, false);
    try {
        mDialect->ApplyCommandTimeout(db, seconds);
    } catch (const EDatabaseError& error) {
        // A session the server has ended fails here as a plain statement: it is a lost one.
        if (error.ErrorKind() != EDatabaseError::Kind::Statement || !mDialect->ConnectionBroken(db))
            throw;
        constexpr EDatabaseError::Kind kLost = EDatabaseError::Kind::ConnectionFailed;
        EDatabaseError lost(kLost, EDatabaseError::UserText(kLost), error.NativeCode(), error.Statement());
        lost.SetDetail(error.Detail());
        throw lost;
    }
}

bool TSorvanaDB::DatabaseExists(const ConnectionDescriptor& descriptor, const QString& password)
{
    return DialectFor(descriptor.backend).DatabaseExists(descriptor, password);
}

SqlBackend TSorvanaDB::Backend() const
{
    return mDescriptor ? mDescriptor->backend : SqlBackend::Sqlite;
}

QString TSorvanaDB::DefaultDatabase() const
{
    return mDescriptor ? mDescriptor->catalog : QString();
}

bool TSorvanaDB::Connected() const
{
    return mDb.isOpen();
}

void TSorvanaDB::EnsureOpen()
{
    if (mLost)
        throw LostError();
    if (Connected())
        return;
    if (mDepth > 0) {
        // The server has rolled the transaction back with the session; a new session
        // would run the rest of it without one.
        mLost = true;
        throw LostError();
    }
    Open();
}

EDatabaseError TSorvanaDB::LostError(const EDatabaseError* cause) const
{
    EDatabaseError lost(EDatabaseError::Kind::ConnectionFailed,
                        QStringLiteral("Veritabanı bağlantısı işlem sırasında koptu; işlem geri alındı, hiçbir "
                                       "değişiklik kaydedilmedi. Bağlantı düzelince yeniden deneyin."),
                        cause ? cause->NativeCode() : QString(), cause ? cause->Statement() : QString());
    // The driver's words stay for the error log.
    if (cause)
        lost.SetDetail(cause->Detail());
    return lost;
}

bool TSorvanaDB::LoseTransaction(const EDatabaseError& error)
{
    if (mDepth == 0 || error.ErrorKind() != EDatabaseError::Kind::ConnectionFailed)
        return false;
    mLost = true;
    mBeginPending = false;
    ForgetPrepared();
    // Closed, so that the next use after the outermost level connects anew.
    if (mDb.isOpen())
        mDb.close();
    return true;
}

void TSorvanaDB::EndLostTransaction(const EDatabaseError* error)
{
    mLost = false;
    if (mSchemaChangedInTransaction)
        ForgetSchema();
    if (OnTransaction)
        OnTransaction(TransactionEvent::Rollback, error);
}

EDatabaseError TSorvanaDB::DriverError(const QSqlError& error, const QString& statement) const
{
    EDatabaseError::Kind kind = EDatabaseError::Classify(error, Backend());
    if (kind == EDatabaseError::Kind::Statement && mDialect->ConnectionBroken(QSqlDatabase::database(mQtName, false)))
        kind = EDatabaseError::Kind::ConnectionFailed;
    return EDatabaseError::FromDriver(error, Backend(), kind, EDatabaseError::UserText(kind), statement);
}

QSqlDatabase TSorvanaDB::Database()
{
    EnsureOpen();
    // What is run on the connection itself runs in the transaction begun.
    SendPendingBegin();
    return mDb;
}

void TSorvanaDB::Open()
{
    Close();
    // Levels of a transaction that closing has lost are ended by their callers first.
    if (mDepth > 0)
        throw LostError();
    if (BeforeConnect)
        BeforeConnect(*this);
    // The step before connecting may have connected itself (the database dialog of a first
    // start opens the chosen database); that connection is kept, not opened twice.
    if (Connected())
        return;
    if (!mDescriptor) {
        throw EDatabaseError(EDatabaseError::Kind::NotConnected,
                             mConnectionString.isEmpty()
                                 ? QStringLiteral("Veritabanı bağlantı bilgileri tanımlı değil.")
                                 : QStringLiteral("Bağlantı bilgisi anlaşılamadı."));
    }
    mDialect->OpenConnection(mQtName, *mDescriptor, {mPassword, mCommandTimeout, mLockWaitMs, mConnectTimeout, mOpenUnchanged}, mAttached);
    // Kept so that the statement path needs no look-up by name.
    mDb = QSqlDatabase::database(mQtName, false);
    if (AfterConnect)
        AfterConnect(*this);
}

void TSorvanaDB::Close()
{
    // Open levels stay open, lost: their callers still end them, and until then no
    // statement runs outside the transaction they began.
    if (mDepth > 0)
        mLost = true;
    mBeginPending = false;
    ForgetPrepared();
    if (!QSqlDatabase::contains(mQtName))
        return;
    QSqlDatabase db = QSqlDatabase::database(mQtName, false);
    if (db.isOpen()) {
        if (mDepth > 0)
            db.rollback();
        db.close();
    }
    mAttached.clear();
}

DialectStatements* TSorvanaDB::HandleStatements()
{
    if (!mStatements)
        mStatements = mDialect->MakeStatements(mDb);
    return mStatements && mStatements->Ready() ? mStatements.get() : nullptr;
}

bool TSorvanaDB::RunTransactionStatement(const QString& sql, QSqlError& error)
{
    if (mLost || !Connected())
        return false;
    DialectStatements* statements = HandleStatements();
    if (!statements || !statements->KeepsTransactionStatements())
        return false;
    statements->Run({{sql, {}}}, {}, {}, error);
    return true;
}

void TSorvanaDB::ExecRaw(const QString& sql)
{
    QSqlError handleError;
    if (RunTransactionStatement(sql, handleError)) {
        if (!handleError.isValid())
            return;
        const EDatabaseError error = MaskedDatabaseError(DriverError(handleError, sql), sql);
        if (LoseTransaction(error))
            throw LostError(&error);
        throw error;
    }
    QSqlQuery q(mDb);
    if (!q.exec(sql)) {
        const EDatabaseError error =
            MaskedDatabaseError(DriverError(q.lastError(), sql), sql);
        q = QSqlQuery();
        if (LoseTransaction(error))
            throw LostError(&error);
        throw error;
    }
}

void TSorvanaDB::AttachDatabases(const QStringList& names)
{
    if (!mDescriptor)
        return;
    QSqlDatabase db = QSqlDatabase::database(mQtName, false);
    mDialect->AttachDatabases(db, *mDescriptor, names, mAttached);
}

const RewrittenSql& TSorvanaDB::Rewrite(const QString& sql)
{
    auto found = mRewriteCache.constFind(sql);
    if (found != mRewriteCache.constEnd())
        return **found;
    auto rewritten = std::make_shared<const RewrittenSql>(
        SqlRewriter::Rewrite(sql, Backend(), DefaultDatabase(), mColumnTypes.get()));
    return **mRewriteCache.insert(sql, std::move(rewritten));
}

QVariant TSorvanaDB::StorageValue(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // BIT columns are small integers on both backends.
        return value.toBool() ? 1 : 0;
    // Dates are bound as zone-free text: Qt's PostgreSQL driver would send a QDateTime
    // converted to UTC, which a timestamp without time zone keeps shifted.
    case QMetaType::QDate:
        return mDialect->StoredDateTimeText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        // A time written into a datetime column carries SQL Server's base date.
        return mDialect->StoredDateTimeText(QDateTime(QDate(1900, 1, 1), value.toTime()));
    case QMetaType::QDateTime:
        return mDialect->StoredDateTimeText(value.toDateTime());
    default:
        return value;
    }
}

QSqlQuery TSorvanaDB::Run(const QString& sql, const std::function<void(QSqlQuery&)>& bind, QString* keptAs)
{
    if (OnWillExecute)
        OnWillExecute(sql);
    try {
        return RunRewritten(sql, bind, keptAs);
    } catch (const EDatabaseError& error) {
        // Errors leave the connection only with their values masked: they reach logs
        // and messages. A lost transaction is told in plain words.
        const EDatabaseError masked = MaskedDatabaseError(error, sql);
        if (OnStatementError)
            OnStatementError(sql, masked);
        if (LoseTransaction(masked))
            throw LostError(&masked);
        throw masked;
    }
}

QSqlQuery TSorvanaDB::RunRewritten(const QString& sql, const std::function<void(QSqlQuery&)>& bind,
                                   QString* keptAs)
{
    EnsureOpen();
    SendPendingBegin();
    const RewrittenSql& rewritten = Rewrite(sql);
    // After a change of tables the types read from the catalogue are out of date, and so
    // are the rewrites made with them; also when the change failed half-way.
    struct SchemaGuard
    {
        TSorvanaDB& db;
        bool changes;
        ~SchemaGuard()
        {
            if (changes)
                db.ForgetSchema();
        }
    } schemaGuard{*this, rewritten.changesSchema || rewritten.columnChange.has_value()};
    QSqlDatabase& db = mDb;
    if (!rewritten.databases.isEmpty())
        AttachDatabases(rewritten.databases);
    if (rewritten.columnChange) {
        ApplySqliteColumnChange(db, *rewritten.columnChange);
        return QSqlQuery(db);
    }
    // A statement with a fixed list of result columns is safe on an outdated copy of the
    // schema: the backend prepares it again by itself, with the same columns.
    if (ColumnsFollowLayout(rewritten.statements))
        mDialect->BeforeStatement(db);
    QElapsedTimer timer;
    if (OnExecuted)
        timer.start();
    const qsizetype count = rewritten.statements.size();
    for (qsizetype i = 0; i + 1 < count; ++i) {
        QSqlQuery step(db);
        Execute(step, rewritten.statements.at(i));
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (count > 0) {
        const QString& last = rewritten.statements.last();
        if (bind) {
            const bool keep = keptAs && KeepsPrepared(rewritten);
            // Out of the cache while it runs: a statement run again meanwhile (by a hook)
            // prepares a copy of its own.
            const auto kept = keep ? mPrepared.find(last) : mPrepared.end();
            if (kept != mPrepared.end()) {
                query = std::move(*kept);
                mPrepared.erase(kept);
            } else {
                Prepare(query, last);
            }
            bind(query);
            for (const int position : rewritten.comparedParameters) {
                QVariant value = query.boundValue(position);
                if (TrimTrailingBlanks(value))
                    query.bindValue(position, value);
            }
            if (!query.exec()) {
                const QSqlError error = query.lastError();
                if (keep)
                    Keep(last, std::move(query));
                throw DriverError(error, last);
            }
            if (keep)
                *keptAs = last;
        } else {
            Execute(query, last);
        }
    }
    if (!rewritten.collateTable.isEmpty())
        ApplyTextCollation(db, Backend(), rewritten.collateTable);
    if (OnExecuted)
        OnExecuted(count == 1 ? rewritten.statements.first() : rewritten.statements.join(QStringLiteral(";\n")),
                   timer.elapsed());
    return query;
}

void TSorvanaDB::Prepare(QSqlQuery& query, const QString& text)
{
    if (!query.prepare(text)) {
        const QSqlError error = query.lastError();
        throw DriverError(error, text);
    }
}

void TSorvanaDB::Execute(QSqlQuery& query, const QString& text)
{
    if (!query.exec(text)) {
        const QSqlError error = query.lastError();
        throw DriverError(error, text);
    }
}

QSqlQuery TSorvanaDB::Exec(const QString& sql, const QVariantList& params)
{
    CheckStorable(sql, params);
    if (params.isEmpty())
        return Run(sql, {});
    return Run(sql, [&](QSqlQuery& q) {
        for (const QVariant& value : params)
            q.addBindValue(StorageValue(value));
    });
}

QSqlQuery TSorvanaDB::Exec(const QString& sql, const QVariantHash& named)
{
    CheckStorable(sql, named.values());
    return Run(sql, [&](QSqlQuery& q) {
        for (auto it = named.constBegin(); it != named.constEnd(); ++it) {
            const QString placeholder = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
            q.bindValue(placeholder, StorageValue(it.value()));
        }
    });
}

QSqlQuery TSorvanaDB::ExecNative(const QString& sql, const QVariantList& params)
{
    CheckStorable(sql, params);
    if (OnWillExecute)
        OnWillExecute(sql);
    try {
        return RunNative(sql, params);
    } catch (const EDatabaseError& error) {
        // Errors leave the connection only with their values masked: they reach logs
        // and messages.
        const EDatabaseError masked = MaskedDatabaseError(error, sql);
        if (OnStatementError)
            OnStatementError(sql, masked);
        if (LoseTransaction(masked))
            throw LostError(&masked);
        throw masked;
    }
}

QSqlQuery TSorvanaDB::RunNative(const QString& sql, const QVariantList& params)
{
    EnsureOpen();
    SendPendingBegin();
    QSqlDatabase& db = mDb;
    if (ColumnsFollowLayout(sql))
        mDialect->BeforeStatement(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QElapsedTimer timer;
    if (OnExecuted)
        timer.start();
    if (params.isEmpty()) {
        Execute(query, sql);
    } else {
        Prepare(query, sql);
        for (const QVariant& value : params)
            query.addBindValue(StorageValue(value));
        if (!query.exec()) {
            const QSqlError error = query.lastError();
            throw DriverError(error, sql);
        }
    }
    if (OnExecuted)
        OnExecuted(sql, timer.elapsed());
    if (IsSchemaChange(sql))
        ForgetSchema();
    return query;
}

bool TSorvanaDB::Next(QSqlQuery& query) const
{
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (error.isValid())
        throw MaskedDatabaseError(DriverError(error, query.lastQuery()), query.lastQuery());
    return false;
}

void TSorvanaDB::ExecBatch(QList<BatchStatement>& statements)
{
    CheckStorable(statements);
    std::optional<TransactionScope> step;
    if (statements.size() > 1 && mDepth == 0)
        step.emplace(*this);
    RunBatch(statements, false);
    if (step)
        step->Commit();
}

qsizetype TSorvanaDB::HandleStatementCount() const
{
    return mStatements ? mStatements->KeptCount() : 0;
}

bool TSorvanaDB::DescribesOnHandle()
{
    return !mLost && Connected() && HandleStatements() && mStatements->DescribesResults();
}

void TSorvanaDB::CommitWith(QList<BatchStatement>& statements)
{
    // Without a level, CommitTrans refuses as it always does.
    bool committed = false;
    if (mDepth > 0) {
        try {
            CheckStorable(statements);
            committed = RunBatch(statements, true);
        } catch (...) {
            // A failed COMMIT has ended the level already.
            if (mDepth > 0)
                RollbackQuietly();
            throw;
        }
    }
    if (!committed)
        CommitTrans();
}

void TSorvanaDB::RollbackQuietly()
{
    try {
        RollbackTrans();
    } catch (...) {
        // The caller's own failure is the one reported.
    }
}

bool TSorvanaDB::RunBatch(QList<BatchStatement>& statements, bool commit)
{
    for (qsizetype i = 0; i < statements.size();) {
        bool committed = false;
        if (const qsizetype ran = ExecOnHandle(statements, i, commit ? &committed : nullptr); ran > 0) {
            i += ran;
            if (committed)
                return true;
            continue;
        }
        BatchStatement& statement = statements[i++];
        RunKept(statement.sql, statement.params, [&](QSqlQuery& q) {
            statement.firstColumn.clear();
            statement.rows.clear();
            statement.columns.clear();
            statement.described.clear();
            int columns = 0;
            if (statement.wholeRows) {
                const QSqlRecord record = q.record();
                columns = record.count();
                for (int c = 0; c < columns; ++c)
                    statement.columns.append(record.fieldName(c));
                if (statement.describe)
                    statement.described = mDialect->DescribeResult(q);
            }
            while (Next(q)) {
                if (!statement.wholeRows) {
                    statement.firstColumn.append(q.value(0));
                    continue;
                }
                QVariantList& row = statement.rows.emplace_back();
                row.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    row.append(q.value(c));
            }
            // Read after the rows: PostgreSQL's driver has the count with the last of them.
            statement.rowsAffected = q.numRowsAffected();
        });
        statement.done = true;
    }
    return false;
}

qsizetype TSorvanaDB::ExecOnHandle(QList<BatchStatement>& statements, qsizetype from, bool* committed)
{
    // A connection to be made or lost goes the usual way, which reports it as such.
    if (mLost || !Connected())
        return 0;
    if (!HandleStatements())
        return 0;
    std::vector<DialectStatement> run;
    // The rows of one post mostly share their statement: its rewrite is looked up once.
    const QString* lastText = nullptr;
    const RewrittenSql* rewritten = nullptr;
    bool once = false;
    const bool describes = mStatements->DescribesResults();
    for (qsizetype i = from; i < statements.size(); ++i) {
        const BatchStatement& statement = statements.at(i);
        if (statement.describe && !describes)
            break;
        if (!lastText || *lastText != statement.sql) {
            try {
                rewritten = &Rewrite(statement.sql);
            } catch (const EDatabaseError&) {
                // The usual way reports the failed rewrite.
                break;
            }
            // A plain read whose columns follow a table's layout runs once where the handle
            // takes its columns as they are when it runs.
            once = !KeepsPrepared(*rewritten);
            if (once && !(describes && PlainStatement(*rewritten)))
                break;
            lastText = &statement.sql;
        }
        if (once && !statement.wholeRows)
            break;
        DialectStatement step{rewritten->statements.first(), {}, once, statement.wholeRows, statement.describe};
        // Shared with the statement; only dates and times take their stored form.
        step.values = statement.params;
        for (qsizetype p = 0; p < step.values.size(); ++p) {
            if (HasStoredForm(step.values.at(p)))
                step.values[p] = StorageValue(step.values.at(p));
        }
        for (const int position : rewritten->comparedParameters)
            TrimTrailingBlanks(step.values[position]);
        if (!DialectStatements::Bindable(step.values))
            break;
        run.push_back(std::move(step));
    }
    const qsizetype count = qsizetype(run.size());
    if (count == 0)
        return 0;
    // A rewrite may have run a statement (a read of the catalogue), which began the level.
    qsizetype first = 0;
    if (mBeginPending) {
        const QStringList begin = mDialect->BeginTransactionStatements();
        for (const QString& statement : begin)
            run.insert(run.begin() + first++, {statement, {}, true});
    }
    mBeginPending = false;
    // The level's COMMIT goes with the last of its statements where they go together, unless
    // a hook is to hear of each statement first: one that throws still stops the commit.
    const qsizetype end = first + count;
    const bool commit = committed && from + count == statements.size() && mDepth == 1 &&
                        mStatements->SendsTogether() && !OnExecuted;
    if (commit)
        run.push_back({QStringLiteral("COMMIT"), {}, true});
    QElapsedTimer timer;
    if (OnExecuted)
        timer.start();
    const auto own = [&](qsizetype i) { return i >= first && i < end; };
    QSqlError error;
    const qsizetype failed = mStatements->Run(
        run,
        [&](qsizetype i) {
            if (own(i) && OnWillExecute)
                OnWillExecute(statements.at(from + i - first).sql);
        },
        [&](qsizetype i, DialectResult& result) {
            if (!own(i))
                return;
            BatchStatement& statement = statements[from + i - first];
            statement.rowsAffected = result.rowsAffected;
            statement.firstColumn = std::move(result.firstColumn);
            statement.rows = std::move(result.rows);
            statement.columns = std::move(result.columns);
            statement.described = std::move(result.described);
            statement.done = true;
            if (OnExecuted)
                OnExecuted(run[size_t(i)].sql, timer.elapsed());
        },
        error);
    if (commit && failed == end) {
        // As a failed CommitTrans: the server has rolled the level back.
        EndCommit(&error);
    }
    if (failed >= 0) {
        // The statement's own error; a BEGIN that failed is reported as the driver's.
        const QString sql = own(failed) ? statements.at(from + failed - first).sql : run[size_t(failed)].sql;
        const EDatabaseError masked = MaskedDatabaseError(DriverError(error, run[size_t(failed)].sql), sql);
        if (own(failed) && OnStatementError)
            OnStatementError(sql, masked);
        if (LoseTransaction(masked))
            throw LostError(&masked);
        throw masked;
    }
    if (commit) {
        *committed = true;
        EndCommit(nullptr);
    }
    return count;
}

void TSorvanaDB::EndCommit(const QSqlError* error)
{
    mDepth = 0;
    if (!error) {
        if (OnTransaction)
            OnTransaction(TransactionEvent::Commit, nullptr);
        return;
    }
    // As CommitTrans: the server has rolled the failed commit back.
    QSqlDatabase db = QSqlDatabase::database(mQtName, false);
    db.rollback();
    const EDatabaseError failure = MaskedDatabaseError(DriverError(*error));
    if (OnTransaction)
        OnTransaction(TransactionEvent::Rollback, &failure);
    throw failure;
}

void TSorvanaDB::SendPendingBegin()
{
    if (!std::exchange(mBeginPending, false))
        return;
    for (const QString& statement : mDialect->BeginTransactionStatements())
        ExecRaw(statement);
}

int TSorvanaDB::ExecCount(const QString& sql, const QVariantList& params)
{
    int rows = 0;
    RunKept(sql, params, [&](QSqlQuery& q) { rows = q.numRowsAffected(); });
    return rows;
}

QVariant TSorvanaDB::Scalar(const QString& sql, const QVariantList& params)
{
    QVariant value;
    RunKept(sql, params, [&](QSqlQuery& q) {
        if (Next(q))
            value = q.value(0);
    });
    return value;
}

void TSorvanaDB::ExecRead(const QString& sql, const QVariantList& params,
                          const std::function<void(QSqlQuery&)>& read)
{
    RunKept(sql, params, read, true);
}

void TSorvanaDB::ExecRead(const QString& sql, const QVariantHash& named, const std::function<void(QSqlQuery&)>& read)
{
    CheckStorable(sql, named.values());
    if (named.isEmpty()) {
        QSqlQuery q = Run(sql, {});
        read(q);
        return;
    }
    RunKeptWith(
        sql,
        [&](QSqlQuery& query) {
            for (auto it = named.constBegin(); it != named.constEnd(); ++it) {
                const QString placeholder =
                    it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
                query.bindValue(placeholder, StorageValue(it.value()));
            }
        },
        read);
}

void TSorvanaDB::RunKept(const QString& sql, const QVariantList& params, const std::function<void(QSqlQuery&)>& read,
                         bool keepWithoutParams)
{
    CheckStorable(sql, params);
    if (params.isEmpty() && !keepWithoutParams) {
        QSqlQuery q = Run(sql, {});
        read(q);
        return;
    }
    RunKeptWith(
        sql,
        [&](QSqlQuery& query) {
            for (const QVariant& value : params)
                query.addBindValue(StorageValue(value));
        },
        read);
}

void TSorvanaDB::RunKeptWith(const QString& sql, const std::function<void(QSqlQuery&)>& bind,
                             const std::function<void(QSqlQuery&)>& read)
{
    QString keptAs;
    QSqlQuery q = Run(sql, bind, &keptAs);
    if (keptAs.isEmpty()) {
        read(q);
        return;
    }
    const auto keep = qScopeGuard([&] { Keep(keptAs, std::move(q)); });
    read(q);
}

void TSorvanaDB::Keep(const QString& text, QSqlQuery&& query)
{
    // Done with its rows: SQLite ends the statement's read, PostgreSQL frees the result.
    query.finish();
    // A connection closed meanwhile took its statements with it.
    if (!mDb.isOpen() || mPrepared.contains(text))
        return;
    if (mPrepared.size() >= kPreparedLimit)
        mPrepared.erase(mPrepared.begin());
    mPrepared.insert(text, std::move(query));
}

void TSorvanaDB::ForgetPrepared()
{
    // Freed while the connection is still there to free them on.
    mPrepared.clear();
    mStatements.reset();
}

void TSorvanaDB::BeginTrans()
{
    EnsureOpen();
    if (mDepth == 0 && mDialect->BeginsWithFirstStatement()) {
        mBeginPending = true;
    } else if (mDepth == 0) {
        const QStringList statements = mDialect->BeginTransactionStatements();
        for (qsizetype i = 0; i < statements.size(); ++i) {
            try {
                ExecRaw(statements.at(i));
            } catch (...) {
                // A transaction begun but not locked must not stay open.
                if (i > 0) {
                    QSqlQuery undo(mDb);
                    undo.exec(QStringLiteral("ROLLBACK"));
                }
                throw;
            }
        }
    } else {
        SendPendingBegin();
        ExecRaw(QStringLiteral("SAVEPOINT kx_level%1").arg(mDepth));
    }
    ++mDepth;
    if (mDepth == 1 && OnTransaction)
        OnTransaction(TransactionEvent::Begin, nullptr);
}

void TSorvanaDB::CommitTrans()
{
    if (mDepth == 0)
        throw EDatabaseError(EDatabaseError::Kind::Statement, QStringLiteral("Açık bir veritabanı işlemi yok."));
    if (mLost) {
        const EDatabaseError error = LostError();
        if (--mDepth == 0)
            EndLostTransaction(&error);
        throw error;
    }
    if (mDepth == 1) {
        // A level that ran no statement has nothing to commit.
        if (!std::exchange(mBeginPending, false)) {
            QSqlError sqlError;
            if (!RunTransactionStatement(QStringLiteral("COMMIT"), sqlError) && !mDb.commit())
                sqlError = mDb.lastError();
            if (sqlError.isValid())
                EndCommit(&sqlError);
        }
        EndCommit(nullptr);
        return;
    }
    ExecRaw(QStringLiteral("RELEASE SAVEPOINT kx_level%1").arg(mDepth - 1));
    --mDepth;
}

void TSorvanaDB::RollbackTrans()
{
    if (mDepth == 0)
        throw EDatabaseError(EDatabaseError::Kind::Statement, QStringLiteral("Açık bir veritabanı işlemi yok."));
    if (mLost) {
        // The server rolled everything back with the session.
        if (--mDepth == 0)
            EndLostTransaction(nullptr);
        return;
    }
    if (mSchemaChangedInTransaction)
        ForgetSchema();
    if (mDepth == 1) {
        QSqlDatabase db = QSqlDatabase::database(mQtName, false);
        mDepth = 0;
        if (!std::exchange(mBeginPending, false) && !db.rollback()) {
            const QSqlError sqlError = db.lastError();
            const EDatabaseError error = MaskedDatabaseError(DriverError(sqlError));
            if (OnTransaction)
                OnTransaction(TransactionEvent::Rollback, &error);
            throw error;
        }
        if (OnTransaction)
            OnTransaction(TransactionEvent::Rollback, nullptr);
        return;
    }
    --mDepth;
    ExecRaw(QStringLiteral("ROLLBACK TO SAVEPOINT kx_level%1").arg(mDepth));
    ExecRaw(QStringLiteral("RELEASE SAVEPOINT kx_level%1").arg(mDepth));
}
