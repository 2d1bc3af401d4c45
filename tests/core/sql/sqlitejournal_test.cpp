// The journal of the SQLite files: every file a connection opens works in the write-ahead log
// with every commit synced, a file of the rollback journal goes over with its rows, readers and
// a writer do not wait for each other, writers take turns at the write lock, and the files
// SQLite keeps beside a database, and the one the writers wake through, are their owner's only.
#include "filemodes.h"
#include "processes.h"
#include "sqldialect.h"
#include "sqlitedialect.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 300;

// A file of `rows` rows in table T, written by plain SQLite in the rollback journal, as
// earlier versions of the program left their files.
void MakeRollbackFile(const QString& file, int rows)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &handle), SQLITE_OK);
    const QByteArray sql = "PRAGMA journal_mode = DELETE; CREATE TABLE T (ID INTEGER PRIMARY KEY, AD TEXT); "
                           "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
                           QByteArray::number(rows) + ") INSERT INTO T SELECT I, 'satır ' || I FROM N";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The journal the file's header keeps (bytes 18 and 19: 1 the rollback journal, 2 the log).
int HeaderJournal(const QString& file)
{
    const QByteArray header = Bytes(file).left(20);
    return header.size() == 20 && header[18] == header[19] ? int(header[18]) : -1;
}

class SqliteJournal : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mTemp.isValid()); }

    QString Path(const QString& name) const { return QDir(mTemp.path()).filePath(name); }
    QString Company() const { return Path(u"FIRMA.db"_s); }
    QString Setup() const { return Path(u"VIDIVIZORU.db"_s); }

    // A connection to the company file (the setup file attached to it), not yet opened.
    std::unique_ptr<TSorvanaDB> Connection(const QString& name, int lockWaitMs = 10000)
    {
        auto db = std::make_unique<TSorvanaDB>(name);
        db->SetLockWait(lockWaitMs);
        db->SetConnectionString(u"Provider=QSQLITE;Data Source=%1"_s.arg(Company()));
        return db;
    }

    static QString Value(TSorvanaDB& db, const QString& pragma)
    {
        QSqlQuery q = db.ExecNative(pragma);
        return q.next() ? q.value(0).toString() : QString();
    }

    QTemporaryDir mTemp;
};

struct JournalCase
{
    const char* name;
    bool companyInRollback; // the company file exists in the rollback journal, else it is new
    bool setupInRollback;   // the same for the setup file
};

TEST_F(SqliteJournal, EveryFileOfAConnectionWorksInTheLogWithItsRowsKept)
{
    const JournalCase cases[] = {
        {"NewFiles", false, false},
        {"OldCompanyFile", true, false},
        {"OldSetupFile", false, true},
        {"BothOld", true, true},
    };
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Company());
        QFile::remove(Setup());
        if (c.companyInRollback)
            MakeRollbackFile(Company(), kRows);
        if (c.setupInRollback)
            MakeRollbackFile(Setup(), kRows);
        {
            auto db = Connection(u"JOURNAL"_s);
            db->EnsureOpen();
            for (const QString& schema : {u"main"_s, u"VIDIVIZORU"_s}) {
                EXPECT_EQ(Value(*db, u"PRAGMA %1.journal_mode"_s.arg(schema)), u"wal"_s) << schema.toStdString();
                // 2: FULL, every commit synced.
                EXPECT_EQ(Value(*db, u"PRAGMA %1.synchronous"_s.arg(schema)), u"2"_s) << schema.toStdString();
            }
            if (c.companyInRollback)
                EXPECT_EQ(db->Scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), kRows);
            if (c.setupInRollback)
                EXPECT_EQ(db->Scalar(u"SELECT COUNT(*) FROM VIDIVIZORU.DBO.T"_s).toInt(), kRows);
            db->Exec(u"CREATE TABLE YENI (ID INT)"_s);
            db->Exec(u"INSERT INTO YENI (ID) VALUES (1)"_s);
        }
        // The log is kept in the files and folded back when the last connection closes.
        EXPECT_EQ(HeaderJournal(Company()), 2);
        EXPECT_EQ(HeaderJournal(Setup()), 2);
        EXPECT_FALSE(QFileInfo::exists(Company() + u"-wal"_s));
        auto again = Connection(u"AGAIN"_s);
        EXPECT_EQ(again->Scalar(u"SELECT COUNT(*) FROM YENI"_s).toInt(), 1);
        if (c.companyInRollback)
            EXPECT_EQ(again->Scalar(u"SELECT SUM(ID) FROM T"_s).toLongLong(), qint64(kRows) * (kRows + 1) / 2);
    }
}

// A database the program makes is born in the log, its owner's only, and nothing stays
// beside it.
TEST_F(SqliteJournal, ANewDatabaseIsMadeInTheLog)
{
    const UsualUmask umask;
    DialectFor(SqlBackend::Sqlite).CreateDatabase(ConnectionDescriptor::ForFile(Company()), QString());
    EXPECT_EQ(HeaderJournal(Company()), 2);
    EXPECT_EQ(Mode(Company()), 0600);
    const QStringList beside = QDir(mTemp.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(beside, QStringList{u"FIRMA.db"_s});
}

// A file opened unchanged (one the start may still refuse) is read without a byte of it
// written; it goes over to the log only when told.
TEST_F(SqliteJournal, AnUnchangedOpenWritesNothingUntilTheFileIsTaken)
{
    MakeRollbackFile(Company(), kRows);
    const QByteArray before = Bytes(Company());
    {
        auto db = Connection(u"UNCHANGED"_s);
        db->SetOpenUnchanged(true);
        db->EnsureOpen();
        EXPECT_EQ(Value(*db, u"PRAGMA main.journal_mode"_s), u"delete"_s);
        EXPECT_EQ(db->Scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), kRows);
    }
    EXPECT_EQ(Bytes(Company()), before);
    auto db = Connection(u"TAKEN"_s);
    db->SetOpenUnchanged(true);
    db->EnsureOpen();
    db->Dialect().UseWorkingJournal(*db);
    EXPECT_EQ(Value(*db, u"PRAGMA main.journal_mode"_s), u"wal"_s);
    EXPECT_EQ(db->Scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), kRows);
}

// In the log a terminal reading keeps its view while another writes and commits, and neither
// waits: in the rollback journal the commit would wait for the reader to finish.
TEST_F(SqliteJournal, AReaderAndAWriterDoNotWaitForEachOther)
{
    auto writer = Connection(u"WRITER"_s, 100);
    writer->Exec(u"CREATE TABLE KASA (ID INT NOT NULL PRIMARY KEY)"_s);
    for (int id = 1; id <= 3; ++id)
        writer->Exec(u"INSERT INTO KASA (ID) VALUES (?)"_s, {id});
    auto reader = Connection(u"READER"_s, 100);
    QSqlQuery reading(reader->Database());
    ASSERT_TRUE(reading.exec(u"SELECT ID FROM KASA ORDER BY ID"_s));
    ASSERT_TRUE(reading.next());

    writer->BeginTrans();
    writer->Exec(u"INSERT INTO KASA (ID) VALUES (4)"_s);
    EXPECT_NO_THROW(writer->CommitTrans());
    int seen = 1;
    while (reading.next())
        ++seen;
    EXPECT_EQ(seen, 3) << "the reader kept the view it started with";
    reading.finish();
    EXPECT_EQ(reader->Scalar(u"SELECT COUNT(*) FROM KASA"_s).toInt(), 4);
}

struct OwnerCase
{
    const char* name;
    bool existingWiderFile; // the database file is there, readable by others (0644)
    bool widerLeftovers;    // its -wal and -shm files are there too, readable by others
};

// The log and shared-memory files hold the database's rows: they are their owner's only like
// the database itself, for the company file and the attached setup file alike, also when an
// older copy left them wider.
TEST_F(SqliteJournal, TheFilesBesideADatabaseAreItsOwnersOnly)
{
    const UsualUmask umask;
    const OwnerCase cases[] = {
        {"NewFiles", false, false},
        {"WiderFiles", true, false},
        {"WiderLeftovers", true, true},
    };
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : {Company(), Setup()}) {
            for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                QFile::remove(file + suffix);
        }
        std::vector<sqlite3*> holders;
        for (const QString& file : {Company(), Setup()}) {
            if (!c.existingWiderFile)
                continue;
            MakeRollbackFile(file, 10);
            ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
            if (!c.widerLeftovers)
                continue;
            // Another program holding the file in the log keeps its -wal and -shm files there.
            sqlite3* holder = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &holder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode = WAL; INSERT INTO T (AD) VALUES ('x')", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
            holders.push_back(holder);
            ASSERT_EQ(Mode(file + u"-wal"_s), 0644);
            ASSERT_EQ(Mode(file + u"-shm"_s), 0644);
        }
        {
            auto db = Connection(u"OWNER"_s);
            db->Exec(u"CREATE TABLE YENI (ID INT)"_s);
            db->Exec(u"CREATE TABLE VIDIVIZORU.YENI (ID INT)"_s);
            for (const QString& file : {Company(), Setup()}) {
                for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                    EXPECT_EQ(Mode(file + suffix), 0600) << (file + suffix).toStdString();
            }
        }
        for (sqlite3* holder : holders)
            sqlite3_close(holder);
    }
}

// The writers of a folder take turns at the write lock through the wake-up file beside their
// databases; where a folder stands in its place they nap between tries instead, and every
// write still gets through, none lost or counted twice.
TEST_F(SqliteJournal, WritersTakeTurnsWithOrWithoutTheirWakeFile)
{
    constexpr int kTerminals = 4;
    constexpr int kWritesEach = 25;
    struct TurnCase
    {
        const char* name;
        bool folderInItsPlace;
    };
    const TurnCase cases[] = {{"WakeFile", false}, {"FolderInItsPlace", true}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Path(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString wake = QDir(folder).filePath(u"commits.wake"_s);
        if (c.folderInItsPlace)
            ASSERT_TRUE(QDir().mkpath(wake));
        const QString connection = u"Provider=QSQLITE;Data Source=%1"_s.arg(QDir(folder).filePath(u"FIRMA.db"_s));
        {
            TSorvanaDB db(u"MAKER"_s);
            db.SetConnectionString(connection);
            db.Exec(u"CREATE TABLE SAYAC (ID INT NOT NULL PRIMARY KEY, N INT)"_s);
            db.Exec(u"INSERT INTO SAYAC (ID, N) VALUES (1, 0)"_s);
        }
        const std::vector<int> results = RunInProcesses(kTerminals, [&](int) {
            TSorvanaDB db(u"TERMINAL"_s);
            db.SetLockWait(10000);
            db.SetConnectionString(connection);
            for (int i = 0; i < kWritesEach; ++i) {
                db.BeginTrans();
                db.Exec(u"UPDATE SAYAC SET N = N + 1 WHERE ID = 1"_s);
                db.CommitTrans();
            }
            return 0;
        });
        EXPECT_EQ(results, std::vector<int>(kTerminals, 0));
        TSorvanaDB db(u"READER"_s);
        db.SetConnectionString(connection);
        EXPECT_EQ(db.Scalar(u"SELECT N FROM SAYAC WHERE ID = 1"_s).toInt(), kTerminals * kWritesEach);
        EXPECT_EQ(QFileInfo(wake).isDir(), c.folderInItsPlace) << "the wake-up file is made only where it can be";
    }
}

// The wake-up file is its owner's only: made so, narrowed when an older copy left it wider,
// and made anew when deleted while the program runs.
TEST_F(SqliteJournal, TheWakeFileIsItsOwnersOnly)
{
    const UsualUmask umask;
    struct WakeCase
    {
        const char* name;
        bool widerFile; // there before the first open, readable by others (0644)
        bool deleted;   // deleted after the first open, before a second connection opens
    };
    const WakeCase cases[] = {{"NewFile", false, false}, {"WiderFile", true, false}, {"DeletedFile", false, true}};
    for (const WakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Path(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString wake = QDir(folder).filePath(u"commits.wake"_s);
        if (c.widerFile) {
            QFile file(wake);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ASSERT_TRUE(QFile::setPermissions(wake, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        const QString connection = u"Provider=QSQLITE;Data Source=%1"_s.arg(QDir(folder).filePath(u"FIRMA.db"_s));
        TSorvanaDB first(u"FIRST"_s);
        first.SetConnectionString(connection);
        first.Exec(u"CREATE TABLE KASA (ID INT)"_s);
        EXPECT_EQ(Mode(wake), 0600);
        if (!c.deleted)
            continue;
        ASSERT_TRUE(QFile::remove(wake));
        TSorvanaDB second(u"SECOND"_s);
        second.SetConnectionString(connection);
        second.Exec(u"INSERT INTO KASA (ID) VALUES (1)"_s);
        EXPECT_EQ(Mode(wake), 0600);
    }
}

} // namespace
