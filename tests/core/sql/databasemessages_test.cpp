#include "appglobals.h"
#include "configtable.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "errorlogtexts.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sqlroutines.h"
#include "startup.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = EDatabaseError::Kind;

// What a failed statement or connect left: its kind and both of its texts.
struct Failure
{
    Kind kind = Kind::Statement;
    QString message;
    QString detail;
};

QString Encode(const Failure& failure)
{
    return QString::number(int(failure.kind)) + u'\n' + failure.message + u'\n' + failure.detail.simplified();
}

std::optional<Failure> Decode(const QString& text)
{
    const QStringList parts = text.split(u'\n');
    if (parts.size() != 3)
        return std::nullopt;
    return Failure{Kind(parts[0].toInt()), parts[1], parts[2]};
}

// A port on 127.0.0.1 that takes connections (the system's queue completes them) and
// never answers.
class SilentServer
{
public:
    SilentServer()
    {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (mFd < 0 || bind(mFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(mFd, 16) != 0 ||
            getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        mPort = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (mFd >= 0)
            close(mFd);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return mPort; }

private:
    int mFd = -1;
    int mPort = 0;
};

// Runs `step` in a child process as the user "nobody" when the tests run as root, since
// root writes whatever the file modes say; otherwise here. Gives what the step returned,
// std::nullopt when the child could not run it.
std::optional<QString> RunUnprivileged(const std::function<QString()>& step)
{
    if (geteuid() != 0)
        return step();
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        const QByteArray out = step().toUtf8();
        const bool written = write(fds[1], out.constData(), size_t(out.size())) == out.size();
        // No destructors: the parent's connections and files belong to the parent.
        _exit(written ? 0 : 3);
    }
    close(fds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(out);
}

// Writes into an SQLite file through the system's connection; the failure it met.
QString WriteInto(const QString& file)
{
    if (!QFileInfo(file).isReadable())
        return u"dosyaya ulaşılamıyor: "_s + file;
    TSorvanaDB db(u"RO"_s);
    ConnectionDescriptor d;
    d.backend = SqlBackend::Sqlite;
    d.catalog = QFileInfo(file).completeBaseName();
    d.file = file;
    db.SetConnectionString(d.ToString());
    try {
        db.Exec(u"INSERT INTO T (A) VALUES (2)"_s);
    } catch (const EDatabaseError& error) {
        return Encode({error.ErrorKind(), error.Message(), error.Detail()});
    }
    return u"yazıldı"_s;
}

// A database file with a table T, and the setup file every company file attaches.
void CreateFiles(const QString& folder, const QString& name)
{
    for (const QString& file : {name, u"VIDIVIZORU"_s}) {
        TSorvanaDB db(u"MAKE"_s);
        ConnectionDescriptor d;
        d.backend = SqlBackend::Sqlite;
        d.catalog = file;
        d.file = QDir(folder).filePath(file + u".db"_s);
        db.SetConnectionString(d.ToString());
        db.Exec(u"CREATE TABLE T (A INT)"_s);
        db.Exec(u"INSERT INTO T (A) VALUES (1)"_s);
    }
}

// Failures as the user meets them: through the runners, the error box and the error log.
class DatabaseMessages : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Fsdm().User = u"ADMIN"_s;
        DatabaseName.clear();
        ASSERT_TRUE(WriteConfig(u"Error Handling"_s, u"Error Mesajlarini Goster"_s, u"1"_s));
        ASSERT_TRUE(WriteConfig(u"Error Handling"_s, u"Error Mesajlarini Kaydet"_s, u"1"_s));
        Db().Exec(u"CREATE TABLE STOK (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50))"_s);
        Db().Exec(u"INSERT INTO STOK (ID, ADI) VALUES (1, 'Su')"_s);
    }

    // A PostgreSQL table whose inserts fail with `sqlState`, as the server reports a full
    // disk or a damaged page: neither can be made safely in a shared test cluster.
    void FailInsertsWith(const QString& sqlState)
    {
        Db().ExecNative(u"CREATE FUNCTION kx_fail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        u"RAISE EXCEPTION 'kx test' USING ERRCODE = '%1'; END $$"_s.arg(sqlState));
        Db().ExecNative(u"CREATE TRIGGER kx_fail BEFORE INSERT ON stok FOR EACH ROW EXECUTE FUNCTION kx_fail()"_s);
    }

    // Runs the statement through RunSql and checks what the user saw and the log kept: the
    // Turkish text of `kind` in one error box, the engine's text and the statement only
    // in the log.
    void ExpectShown(const QString& sql, Kind kind, const QVariantList& params = {})
    {
        mDialogs.Clear();
        const qsizetype logged = ErrorLogTexts(SitePath()).size();
        EXPECT_THROW(RunSql(sql, params), EAbort);
        ASSERT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
        const QString shown = mDialogs.Errors().first();
        const QString expected = EDatabaseError::UserText(kind);
        EXPECT_EQ(shown, IsSelectStatement(sql, false) ? u"Query Calismadi : "_s + expected : expected);
        const QStringList log = ErrorLogTexts(SitePath());
        ASSERT_EQ(log.size(), logged + 1);
        const QString entry = log.last();
        const qsizetype statementAt = entry.indexOf(u" | SQL: "_s + sql.section(u' ', 0, 2));
        EXPECT_GT(statementAt, 0) << entry.toStdString();
        // The engine's own words sit between the text shown and the statement.
        EXPECT_TRUE(entry.startsWith(shown + u" | "_s)) << entry.toStdString();
        EXPECT_GT(statementAt, shown.size() + 3) << entry.toStdString();
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(DatabaseMessages, ReadOnlyDatabaseSaysSo)
{
    if (Backend() == SqlBackend::Sqlite)
        Fsdm().DB.ExecNative(u"PRAGMA query_only = 1"_s);
    else
        Fsdm().DB.ExecNative(u"SET default_transaction_read_only = on"_s);
    ExpectShown(u"INSERT INTO STOK (ID, ADI) VALUES (2, 'Çay')"_s, Kind::ReadOnly);
}

TEST_P(DatabaseMessages, ReadOnlyFileAndFolderSaySo)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a PostgreSQL database has no file or folder of the terminal's; the server's read-only "
                        "database is ReadOnlyDatabaseSaysSo";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The unprivileged child must reach the folders.
    ASSERT_TRUE(QFile::setPermissions(temp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                       QFileDevice::ExeGroup));
    constexpr auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr auto writable = readOnly | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    constexpr auto traverse = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const struct
    {
        const char* name;
        QFileDevice::Permissions folderMode;
        QFileDevice::Permissions fileMode;
        bool namesFile; // the open fails already, naming the file
    } cases[] = {
        {"read-only file", writable | traverse, readOnly, false},
        // A file in the write-ahead log needs its shared-memory file beside it even to be read.
        {"read-only folder", readOnly | traverse, writable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(temp.path()).filePath(QString::fromLatin1(c.name).replace(u' ', u'_'));
        ASSERT_TRUE(QDir().mkpath(folder));
        CreateFiles(folder, u"KASA"_s);
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            ASSERT_TRUE(QFile::setPermissions(QDir(folder).filePath(file), c.fileMode));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folderMode));
        const QString file = QDir(folder).filePath(u"KASA.db"_s);
        const std::optional<QString> result = RunUnprivileged([&] { return WriteInto(file); });
        ASSERT_TRUE(result.has_value()) << "the write could not be tried as an unprivileged user";
        const std::optional<Failure> failure = Decode(*result);
        ASSERT_TRUE(failure.has_value()) << result->toStdString();
        EXPECT_EQ(failure->kind, Kind::ReadOnly) << failure->message.toStdString();
        EXPECT_EQ(failure->message,
                  EDatabaseError::UserText(Kind::ReadOnly) + (c.namesFile ? u" Dosya: "_s + file : QString()));
        EXPECT_FALSE(failure->detail.isEmpty()) << "the engine's text is kept for the log";
        QFile::setPermissions(folder, writable | traverse);
    }
}

TEST_P(DatabaseMessages, FullDiskSaysSo)
{
    Db().Exec(u"CREATE TABLE DOLU (ID INT, METIN NVARCHAR(MAX))"_s);
    if (Backend() == SqlBackend::Sqlite) {
        // The file may not grow beyond the pages it has.
        QSqlQuery count = Fsdm().DB.ExecNative(u"PRAGMA page_count"_s);
        ASSERT_TRUE(count.next());
        const int pages = count.value(0).toInt();
        count = QSqlQuery();
        ASSERT_GT(pages, 0);
        Fsdm().DB.ExecNative(u"PRAGMA max_page_count = %1"_s.arg(pages));
    } else {
        FailInsertsWith(u"53100"_s);
    }
    if (Backend() == SqlBackend::Sqlite)
        ExpectShown(u"INSERT INTO DOLU (ID, METIN) VALUES (?, ?)"_s, Kind::DiskFull, {1, QString(20000, u'x')});
    else
        ExpectShown(u"INSERT INTO STOK (ID, ADI) VALUES (?, ?)"_s, Kind::DiskFull, {3, u"Ayran"_s});
}

TEST_P(DatabaseMessages, DamagedPageSaysSo)
{
    if (Backend() == SqlBackend::Postgres) {
        FailInsertsWith(u"XX001"_s);
        ExpectShown(u"INSERT INTO STOK (ID, ADI) VALUES (3, 'Ayran')"_s, Kind::Damaged);
        return;
    }
    Db().Exec(u"CREATE TABLE HASAR (ID INT NOT NULL PRIMARY KEY, METIN NVARCHAR(200))"_s);
    for (int i = 0; i < 200; ++i)
        Db().Exec(u"INSERT INTO HASAR (ID, METIN) VALUES (?, ?)"_s, {i, QString(150, u'x')});
    QSqlQuery pages = Db().ExecNative(
        u"SELECT (SELECT rootpage FROM sqlite_master WHERE name = 'HASAR'), (SELECT page_size FROM pragma_page_size())"_s);
    ASSERT_TRUE(pages.next());
    const int root = pages.value(0).toInt();
    const int pageSize = pages.value(1).toInt();
    pages = QSqlQuery();
    ASSERT_GT(root, 1);
    const QString file = Db().Descriptor()->file;
    Db().Close();
    Fsdm().DB.Close();
    {
        QFile data(file);
        ASSERT_TRUE(data.open(QIODevice::ReadWrite));
        ASSERT_TRUE(data.seek(qint64(root - 1) * pageSize));
        data.write(QByteArray(pageSize, char(0x7f)));
    }
    ExpectShown(u"SELECT * FROM HASAR WHERE ID > 10"_s, Kind::Damaged);
}

TEST_P(DatabaseMessages, LockHeldByAnotherTerminalSaysSo)
{
    // The fixture's own connection is the other terminal.
    if (Backend() == SqlBackend::Sqlite) {
        Fsdm().DB.Close();
        Fsdm().DB.SetLockWait(100);
        Db().BeginTrans(); // takes the file's write lock
    } else {
        Fsdm().DB.ExecNative(u"SET lock_timeout = '200ms'"_s);
        Db().BeginTrans();
        Db().Exec(u"UPDATE STOK SET ADI = 'Maden suyu' WHERE ID = 1"_s);
    }
    ExpectShown(u"UPDATE STOK SET ADI = 'Soda' WHERE ID = 1"_s, Kind::Locked);
    Db().RollbackTrans();
}

TEST_P(DatabaseMessages, StatementBeyondTheTimeOutSaysSo)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "SQLite has no statement time-out: a wait for a lock ends as locked";
    Db().BeginTrans();
    Db().Exec(u"UPDATE STOK SET ADI = 'Maden suyu' WHERE ID = 1"_s);
    Fsdm().DB.SetCommandTimeout(1);
    ExpectShown(u"UPDATE STOK SET ADI = 'Soda' WHERE ID = 1"_s, Kind::TimedOut);
    Db().RollbackTrans();
}

TEST_P(DatabaseMessages, OtherStatementFailuresShowNoEngineText)
{
    ExpectShown(u"INSERT INTO STOK (ID, ADI) VALUES (1, 'İkinci')"_s, Kind::Statement);
    EXPECT_FALSE(mDialogs.Errors().first().contains(u"STOK"_s, Qt::CaseInsensitive));
}

// A report statement that SQL Server would refuse for its grouping fails before it runs,
// with the column named: there is no engine text to hide.
TEST_P(DatabaseMessages, RefusedGroupingNamesTheColumn)
{
    mDialogs.Clear();
    EXPECT_THROW(RunSql(u"SELECT ADI, ID FROM STOK GROUP BY ADI"_s), EAbort);
    ASSERT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    const QString shown = mDialogs.Errors().first();
    EXPECT_TRUE(shown.contains(u"GROUP BY'da da toplama işlevinde de olmayan sütun (ID)"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(EDatabaseError::UserText(Kind::Statement))) << shown.toStdString();
}

// ---------------------------------------------------------------------------------------
// Failures of the connection, as the start-up reports them.

class StartMessages : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ModuleIniSection = u"Hotel"_s;
        ForgetConnectionParams();
        Fsdm().DB.Close();
    }
    void TearDown() override
    {
        ForgetConnectionParams();
        FsdmTest::TearDown();
    }

    // Database.Ini of a terminal of the test server, at `server` as `login`.
    void PointIniAtServer(const QString& server, const QString& login)
    {
        const ConnectionDescriptor pg = *TestPostgresServer();
        WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, server);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Login Name"_s, login);
        WriteDatabaseIni(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s, pg.cluster);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, Catalog());
        WriteSqlPassword(u"kasa-şifresi"_s);
    }

    // Runs the start and gives its one message; the error log's entry in `logged`.
    QString FailedStart(QString& logged)
    {
        const qsizetype before = ErrorLogTexts(SitePath()).size();
        EXPECT_THROW(RunStartupSteps(StartupSteps(Fsdm())), EAbort);
        EXPECT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
        const QStringList log = ErrorLogTexts(SitePath());
        EXPECT_EQ(log.size(), before + 1);
        logged = log.value(log.size() - 1);
        return mDialogs.Errors().value(0);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(StartMessages, ServerThatNeverAnswersTimesOut)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "an SQLite file has no server";
    SilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    const QString server = u"127.0.0.1:%1"_s.arg(silent.Port());
    PointIniAtServer(server, TestPostgresServer()->user);
    Fsdm().DB.SetConnectTimeout(1);
    QString logged;
    const QString shown = FailedStart(logged);
    EXPECT_EQ(shown, u"Program başlatılamadı: Veritabanı sunucusu 1 saniye içinde yanıt vermedi: "_s + server);
    EXPECT_FALSE(shown.contains(u"şifre"_s)) << "not reported as a wrong user or password";
    EXPECT_TRUE(logged.startsWith(u"Başlangıç adımı OpenDatabase: "_s)) << logged.toStdString();
}

TEST_P(StartMessages, RefusedLoginSaysSoAndLogsTheServersText)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "an SQLite file has no login";
    PointIniAtServer(TestPostgresServer()->server, u"kx_olmayan_kullanici"_s);
    QString logged;
    const QString shown = FailedStart(logged);
    // The server said which part it refused: the user.
    EXPECT_EQ(shown, u"Program başlatılamadı: Veritabanı sunucusu bağlantıyı reddetti: kx_olmayan_kullanici "
                     u"kullanıcısı yok."_s);
    // The server's own words name the login.
    EXPECT_TRUE(logged.contains(u"kx_olmayan_kullanici"_s)) << logged.toStdString();
    EXPECT_FALSE(logged.contains(u"kasa-şifresi"_s));
}

TEST_P(StartMessages, MissingKeyFileIsNamedNotTakenForAWrongPassword)
{
    const QString keyPath = QDir(SitePath()).filePath(u".kavix.key"_s);
    if (Backend() == SqlBackend::Sqlite) {
        // A terminal of a file database logs in nowhere: the key is not needed to start.
        WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"0"_s);
        WriteSqlPassword(u"kasa-şifresi"_s);
        ASSERT_TRUE(QFile::remove(keyPath));
        EXPECT_NO_THROW(LoadConnectionParams());
        EXPECT_TRUE(SqlPassword.isEmpty());
        return;
    }
    PointIniAtServer(TestPostgresServer()->server, TestPostgresServer()->user);
    ASSERT_TRUE(QFile::remove(keyPath));
    QString logged;
    const QString shown = FailedStart(logged);
    EXPECT_EQ(shown, u"Program başlatılamadı: Şifre anahtarı dosyası bulunamadı: %1. Database.Ini'deki SQL şifresi "
                     u"açılamıyor."_s.arg(keyPath));
    EXPECT_TRUE(logged.startsWith(u"Başlangıç adımı LoadConnectionParams: "_s)) << logged.toStdString();

    // A key that is there but does not open the password says that instead.
    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(QByteArray(32, 'k'));
    key.close();
    mDialogs.Clear();
    EXPECT_THROW(RunStartupSteps(StartupSteps(Fsdm())), EAbort);
    ASSERT_EQ(mDialogs.Errors().size(), 1);
    EXPECT_EQ(mDialogs.Errors().first(),
              u"Program başlatılamadı: Şifre anahtarı dosyası (%1) Database.Ini'deki SQL şifresini açamıyor."_s.arg(keyPath));
}

KAVIX_BOTH_BACKENDS(DatabaseMessages);
KAVIX_BOTH_BACKENDS(StartMessages);

} // namespace
