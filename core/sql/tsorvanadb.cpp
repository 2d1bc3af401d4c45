#include "tsorvanadb.h"

#include "edatabaseerror.h"
#include "sqldialect.h"
#include "sqlfunctions.h"
#include "sqlrewriter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>

namespace {

std::atomic<int> gConnectionSerial{0};

// The setup database travels with every SQLite company file, so names like
// VIDIVIZORU.DBO.SIRKETLER resolve without further set-up.
const QString kSetupDatabase = QStringLiteral("VIDIVIZORU");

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

QString QuotePgIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// True when a TCP connection to host:port can be made within a few seconds. Lets an
// unreachable server be told apart from a refused login without reading message texts.
bool ServerReachable(const QString& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray hostBytes = host.isEmpty() ? QByteArrayLiteral("localhost") : host.toUtf8();
    if (getaddrinfo(hostBytes.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool reachable = false;
    for (addrinfo* a = found; a && !reachable; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            reachable = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 5000) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                reachable = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        close(fd);
    }
    freeaddrinfo(found);
    return reachable;
}

QString DriverText(const QSqlError& error)
{
    const QString db = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (db.isEmpty())
        return driver;
    if (driver.isEmpty())
        return db;
    return driver + QStringLiteral(": ") + db;
}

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
bool ColumnsFollowLayout(const QString& statement)
{
    return statement.contains(QLatin1Char('*'));
}

bool ColumnsFollowLayout(const QStringList& statements)
{
    return std::any_of(statements.cbegin(), statements.cend(),
                       [](const QString& statement) { return ColumnsFollowLayout(statement); });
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
                    columns.append({column.name.toUpper(), SqlValueTypeOf(column.typeName), column.size});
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
    mDialect = &DialectFor(Backend());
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
    static_cast<ConnectionColumnTypes&>(*mColumnTypes).Clear();
    // PostgreSQL takes a table change back with the transaction.
    mSchemaChangedInTransaction = mDepth > 0;
}

void TSorvanaDB::SetCommandTimeout(int seconds)
{
    mCommandTimeout = seconds;
    if (Connected() && Backend() == SqlBackend::Postgres)
        ExecRaw(QStringLiteral("SET statement_timeout = %1").arg(qMax(0, seconds) * 1000));
}

bool TSorvanaDB::DatabaseExists(const ConnectionDescriptor& descriptor, const QString& password)
{
    if (descriptor.backend == SqlBackend::Sqlite)
        return !descriptor.file.isEmpty() && QFileInfo(descriptor.file).isFile();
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
    if (!Connected())
        Open();
}

QSqlDatabase TSorvanaDB::Database()
{
    EnsureOpen();
    return mDb;
}

void TSorvanaDB::Open()
{
    Close();
    if (BeforeConnect)
        BeforeConnect(*this);
    if (!mDescriptor) {
        throw EDatabaseError(EDatabaseError::Kind::NotConnected,
                             mConnectionString.isEmpty()
                                 ? QStringLiteral("Veritabanı bağlantı bilgileri tanımlı değil.")
                                 : QStringLiteral("Bağlantı bilgisi anlaşılamadı."));
    }
    if (mDescriptor->backend == SqlBackend::Sqlite)
        OpenSqlite();
    else
        OpenPostgres();
    QSqlDatabase db = QSqlDatabase::database(mQtName, false);
    try {
        InstallSqlFunctions(db, mDescriptor->backend);
        if (mDescriptor->backend == SqlBackend::Sqlite
            && mDescriptor->catalog.compare(kSetupDatabase, Qt::CaseInsensitive) != 0)
            AttachDatabases({kSetupDatabase});
    } catch (...) {
        db.close();
        throw;
    }
    if (AfterConnect)
        AfterConnect(*this);
}

void TSorvanaDB::OpenSqlite()
{
    const QString file = mDescriptor->file;
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected,
                             QStringLiteral("Veritabanı dosyası tanımlı değil."));
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed,
                             QStringLiteral("Veritabanı klasörü oluşturulamadı: %1").arg(QFileInfo(file).absolutePath()));
    QSqlDatabase db = QSqlDatabase::contains(mQtName) ? QSqlDatabase::database(mQtName, false)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mQtName);
    mDb = db;
    db.setDatabaseName(file);
    // Other terminals may hold the file briefly; wait rather than fail at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(mLockWaitMs));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        throw EDatabaseError(EDatabaseError::Classify(error, SqlBackend::Sqlite),
                             QStringLiteral("Veritabanı dosyası açılamadı: %1\n%2").arg(file, DriverText(error)),
                             error.nativeErrorCode());
    }
    // Opening is lazy in SQLite: touch the schema so a file that is no database, or one
    // locked exclusively, fails here rather than at the first statement.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("PRAGMA schema_version"))) {
        const QSqlError error = probe.lastError();
        probe = QSqlQuery();
        db.close();
        const auto kind = EDatabaseError::Classify(error, SqlBackend::Sqlite);
        throw EDatabaseError(kind,
                             kind == EDatabaseError::Kind::Locked
                                 ? QStringLiteral("Veritabanı dosyası başka bir işlem tarafından kilitli: %1").arg(file)
                                 : QStringLiteral("Veritabanı dosyası açılamadı: %1\n%2").arg(file, DriverText(error)),
                             error.nativeErrorCode());
    }
}

void TSorvanaDB::OpenPostgres()
{
    const ConnectionDescriptor& d = *mDescriptor;
    if (d.server.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected, QStringLiteral("Sunucu adı tanımlı değil."));
    if (!ServerReachable(d.Host(), d.Port()))
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed,
                             QStringLiteral("Veritabanı sunucusuna ulaşılamıyor: %1").arg(d.server));
    QSqlDatabase db = QSqlDatabase::contains(mQtName) ? QSqlDatabase::database(mQtName, false)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), mQtName);
    mDb = db;
    db.setHostName(d.Host());
    db.setPort(d.Port());
    db.setDatabaseName(d.cluster);
    db.setUserName(d.user);
    db.setPassword(mPassword);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=kavix"));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db.setPassword(QString());
        // The server answered, so a refused open is the login or the cluster database.
        throw EDatabaseError(EDatabaseError::Kind::LoginFailed,
                             QStringLiteral("Veritabanı sunucusu bağlantıyı reddetti: kullanıcı adı, şifre veya "
                                            "veritabanı (%1) hatalı.")
                                 .arg(d.cluster),
                             error.nativeErrorCode());
    }
    db.setPassword(QString());
    QSqlQuery q(db);
    if (!d.catalog.isEmpty()) {
        q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
        q.addBindValue(d.catalog.toLower());
        if (!q.exec() || !q.next()) {
            q = QSqlQuery();
            db.close();
            throw EDatabaseError(EDatabaseError::Kind::DatabaseMissing,
                                 QStringLiteral("Veritabanı bulunamadı: %1").arg(d.catalog));
        }
        ExecRaw(QStringLiteral("SET search_path TO %1, public").arg(QuotePgIdentifier(d.catalog.toLower())));
    }
    if (mCommandTimeout > 0)
        ExecRaw(QStringLiteral("SET statement_timeout = %1").arg(mCommandTimeout * 1000));
    SetSessionTimeZone();
}

void TSorvanaDB::SetSessionTimeZone()
{
    // GETDATE() and every conversion between timestamps with and without a zone follow
    // the session's time zone: it is the terminal's, whatever the server's own setting.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!zone.isEmpty()) {
        try {
            ExecRaw(
                QStringLiteral("SET TIME ZONE '%1'").arg(QString(zone).replace(u'\'', QStringLiteral("''"))));
            return;
        } catch (const EDatabaseError&) {
            // A zone name the server does not know: its present offset instead.
        }
    }
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
    ExecRaw(QString::asprintf("SET TIME ZONE INTERVAL '%c%02d:%02d' HOUR TO MINUTE", offset < 0 ? '-' : '+',
                              qAbs(offset) / 60, qAbs(offset) % 60));
}

void TSorvanaDB::Close()
{
    if (!QSqlDatabase::contains(mQtName))
        return;
    QSqlDatabase db = QSqlDatabase::database(mQtName, false);
    const bool dropped = db.isOpen() && mDepth > 0;
    if (db.isOpen()) {
        if (mDepth > 0)
            db.rollback();
        db.close();
    }
    mDepth = 0;
    mAttached.clear();
    if (dropped && OnTransaction)
        OnTransaction(TransactionEvent::Rollback, nullptr);
}

void TSorvanaDB::ExecRaw(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(mQtName, false));
    if (!q.exec(sql)) {
        const QSqlError error = q.lastError();
        throw EDatabaseError(EDatabaseError::Classify(error, Backend()), DriverText(error), error.nativeErrorCode(), sql);
    }
}

void TSorvanaDB::AttachDatabases(const QStringList& names)
{
    if (!mDescriptor || mDescriptor->backend != SqlBackend::Sqlite)
        return;
    const QString folder = QFileInfo(mDescriptor->file).absolutePath();
    for (const QString& name : names) {
        if (name.compare(mDescriptor->catalog, Qt::CaseInsensitive) == 0
            || mAttached.contains(name, Qt::CaseInsensitive))
            continue;
        if (!IsPlainIdentifier(name))
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 QStringLiteral("Geçersiz veritabanı adı: %1").arg(name));
        QSqlQuery q(QSqlDatabase::database(mQtName, false));
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name));
        q.addBindValue(QDir(folder).filePath(name + QStringLiteral(".db")));
        if (!q.exec()) {
            const QSqlError error = q.lastError();
            throw EDatabaseError(EDatabaseError::Classify(error, SqlBackend::Sqlite),
                                 QStringLiteral("%1 veritabanı bağlanamadı: %2").arg(name, DriverText(error)),
                                 error.nativeErrorCode());
        }
        mAttached.append(name);
    }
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
        return StoredDateTimeText(QDateTime(value.toDate(), QTime(0, 0)), Backend());
    case QMetaType::QTime:
        // A time written into a datetime column carries SQL Server's base date.
        return StoredDateTimeText(QDateTime(QDate(1900, 1, 1), value.toTime()), Backend());
    case QMetaType::QDateTime:
        return StoredDateTimeText(value.toDateTime(), Backend());
    default:
        return value;
    }
}

QSqlQuery TSorvanaDB::Run(const QString& sql, const std::function<void(QSqlQuery&)>& bind)
{
    if (OnWillExecute)
        OnWillExecute(sql);
    try {
        return RunRewritten(sql, bind);
    } catch (const EDatabaseError& error) {
        if (OnStatementError)
            OnStatementError(sql, error);
        throw;
    }
}

QSqlQuery TSorvanaDB::RunRewritten(const QString& sql, const std::function<void(QSqlQuery&)>& bind)
{
    EnsureOpen();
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
            Prepare(query, last);
            bind(query);
            for (const int position : rewritten.comparedParameters) {
                const QVariant value = query.boundValue(position);
                if (value.typeId() == QMetaType::QString && value.toString().endsWith(u' ')) {
                    QString text = value.toString();
                    while (text.endsWith(u' '))
                        text.chop(1);
                    query.bindValue(position, text);
                }
            }
            if (!query.exec()) {
                const QSqlError error = query.lastError();
                throw EDatabaseError(EDatabaseError::Classify(error, Backend()), DriverText(error),
                                     error.nativeErrorCode(), last);
            }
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
        throw EDatabaseError(EDatabaseError::Classify(error, Backend()), DriverText(error), error.nativeErrorCode(), text);
    }
}

void TSorvanaDB::Execute(QSqlQuery& query, const QString& text)
{
    if (!query.exec(text)) {
        const QSqlError error = query.lastError();
        throw EDatabaseError(EDatabaseError::Classify(error, Backend()), DriverText(error), error.nativeErrorCode(), text);
    }
}

QSqlQuery TSorvanaDB::Exec(const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return Run(sql, {});
    return Run(sql, [&](QSqlQuery& q) {
        for (const QVariant& value : params)
            q.addBindValue(StorageValue(value));
    });
}

QSqlQuery TSorvanaDB::Exec(const QString& sql, const QVariantHash& named)
{
    return Run(sql, [&](QSqlQuery& q) {
        for (auto it = named.constBegin(); it != named.constEnd(); ++it) {
            const QString placeholder = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
            q.bindValue(placeholder, StorageValue(it.value()));
        }
    });
}

QSqlQuery TSorvanaDB::ExecNative(const QString& sql, const QVariantList& params)
{
    if (OnWillExecute)
        OnWillExecute(sql);
    try {
        return RunNative(sql, params);
    } catch (const EDatabaseError& error) {
        if (OnStatementError)
            OnStatementError(sql, error);
        throw;
    }
}

QSqlQuery TSorvanaDB::RunNative(const QString& sql, const QVariantList& params)
{
    EnsureOpen();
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
            throw EDatabaseError(EDatabaseError::Classify(error, Backend()), DriverText(error), error.nativeErrorCode(), sql);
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
        throw EDatabaseError(EDatabaseError::Classify(error, Backend()), DriverText(error), error.nativeErrorCode(),
                             query.lastQuery());
    return false;
}

int TSorvanaDB::ExecCount(const QString& sql, const QVariantList& params)
{
    return Exec(sql, params).numRowsAffected();
}

QVariant TSorvanaDB::Scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = Exec(sql, params);
    if (Next(q))
        return q.value(0);
    return {};
}

void TSorvanaDB::BeginTrans()
{
    EnsureOpen();
    if (mDepth == 0) {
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
    if (mDepth == 1) {
        QSqlDatabase db = QSqlDatabase::database(mQtName, false);
        if (!db.commit()) {
            const QSqlError sqlError = db.lastError();
            db.rollback();
            mDepth = 0;
            const EDatabaseError error(EDatabaseError::Classify(sqlError, Backend()), DriverText(sqlError),
                                       sqlError.nativeErrorCode());
            if (OnTransaction)
                OnTransaction(TransactionEvent::Rollback, &error);
            throw error;
        }
        mDepth = 0;
        if (OnTransaction)
            OnTransaction(TransactionEvent::Commit, nullptr);
        return;
    }
    ExecRaw(QStringLiteral("RELEASE SAVEPOINT kx_level%1").arg(mDepth - 1));
    --mDepth;
}

void TSorvanaDB::RollbackTrans()
{
    if (mDepth == 0)
        throw EDatabaseError(EDatabaseError::Kind::Statement, QStringLiteral("Açık bir veritabanı işlemi yok."));
    if (mSchemaChangedInTransaction)
        ForgetSchema();
    if (mDepth == 1) {
        QSqlDatabase db = QSqlDatabase::database(mQtName, false);
        mDepth = 0;
        if (!db.rollback()) {
            const QSqlError sqlError = db.lastError();
            const EDatabaseError error(EDatabaseError::Classify(sqlError, Backend()), DriverText(sqlError),
                                       sqlError.nativeErrorCode());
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

TransactionScope::TransactionScope(TSorvanaDB& db) : mDb(db)
{
    mDb.BeginTrans();
}

TransactionScope::~TransactionScope()
{
    if (!mOpen)
        return;
    try {
        mDb.RollbackTrans();
    } catch (...) {
        // A destructor must not throw; the connection reports the failure on next use.
    }
}

void TransactionScope::Commit()
{
    mOpen = false;
    mDb.CommitTrans();
}

void TransactionScope::Rollback()
{
    mOpen = false;
    mDb.RollbackTrans();
}
