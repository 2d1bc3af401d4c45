// Terminals writing the same database at once: each waits for the others' locks and gets its
// turn, a terminal killed while it holds a lock lets the next one through, and an SQLite file
// written without pause still has its log folded back.
#include "dbtest.h"
#include "processes.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class TerminalWrites : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SAYAC (ID INT NOT NULL PRIMARY KEY, N INT)"_s);
        Db().Exec(u"CREATE TABLE HAREKET (TERMINAL INT, SIRA INT, N INT)"_s);
        Db().Exec(u"INSERT INTO SAYAC (ID, N) VALUES (1, 0)"_s);
        mConnectionString = Db().ConnectionString();
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            mPassword = server->password;
    }

    // A terminal's own connection to the test database.
    std::unique_ptr<TSorvanaDB> Terminal(const QString& name) const
    {
        auto db = std::make_unique<TSorvanaDB>(name);
        db->SetConnectionString(mConnectionString);
        db->SetPassword(mPassword);
        return db;
    }

    // One write as a bill's post makes it: the shared counter moved on and a row of this
    // terminal's numbered by it, in one transaction.
    static void CountedWrite(TSorvanaDB& db, int terminal, int sequence)
    {
        db.BeginTrans();
        db.Exec(u"UPDATE SAYAC SET N = N + 1 WHERE ID = 1"_s);
        const int n = db.Scalar(u"SELECT N FROM SAYAC WHERE ID = 1"_s).toInt();
        db.Exec(u"INSERT INTO HAREKET (TERMINAL, SIRA, N) VALUES (?, ?, ?)"_s, {terminal, sequence, n});
        db.CommitTrans();
    }

    QString mConnectionString;
    QString mPassword;
};

// Eight terminals writing without pause: none fails for a lock, and no write is lost or
// numbered twice.
TEST_P(TerminalWrites, TerminalsWritingAtOnceAllGetTheirTurn)
{
    constexpr int kTerminals = 8;
    constexpr int kWritesEach = 40;
    Db().Close();
    const std::vector<int> results = RunInProcesses(kTerminals, [this](int terminal) {
        const auto db = Terminal(u"TERMINAL"_s);
        for (int i = 0; i < kWritesEach; ++i)
            CountedWrite(*db, terminal, i);
        return 0;
    });
    EXPECT_EQ(results, std::vector<int>(kTerminals, 0));
    EXPECT_EQ(Db().Scalar(u"SELECT N FROM SAYAC WHERE ID = 1"_s).toInt(), kTerminals * kWritesEach);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(DISTINCT N) FROM HAREKET"_s).toInt(), kTerminals * kWritesEach);
    EXPECT_EQ(Db().Scalar(u"SELECT MAX(N) FROM HAREKET"_s).toInt(), kTerminals * kWritesEach);
    for (int terminal = 0; terminal < kTerminals; ++terminal) {
        EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM HAREKET WHERE TERMINAL = ?"_s, {terminal}).toInt(), kWritesEach)
            << terminal;
    }
}

// A terminal killed in the middle of a write, holding the lock, while another waits for it:
// the waiting one goes on once the killed one is gone, and nothing of the killed write stays.
TEST_P(TerminalWrites, AKilledTerminalsLockPassesToTheOneWaiting)
{
    Db().Close();
    int marks[2];
    ASSERT_EQ(pipe(marks), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(marks[0]);
        try {
            const auto db = Terminal(u"KILLED"_s);
            db->BeginTrans();
            db->Exec(u"UPDATE SAYAC SET N = 1000 WHERE ID = 1"_s);
            db->Exec(u"INSERT INTO HAREKET (TERMINAL, SIRA, N) VALUES (9, 0, 1000)"_s);
            const char mark = 'x';
            if (write(marks[1], &mark, 1) != 1)
                _exit(5);
        } catch (...) {
            _exit(6);
        }
        for (;;)
            pause();
    }
    close(marks[1]);
    pollfd held{marks[0], POLLIN, 0};
    char mark = 0;
    const bool reached = poll(&held, 1, 30000) == 1 && read(marks[0], &mark, 1) == 1;
    close(marks[0]);
    // Killed while this terminal waits for its lock.
    std::thread killer([child] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child, SIGKILL);
    });
    const auto db = Terminal(u"WAITING"_s);
    if (reached)
        EXPECT_NO_THROW(CountedWrite(*db, 1, 0));
    killer.join();
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(reached) << "the killed terminal did not start its write";
    EXPECT_EQ(db->Scalar(u"SELECT N FROM SAYAC WHERE ID = 1"_s).toInt(), 1);
    EXPECT_EQ(db->Scalar(u"SELECT COUNT(*) FROM HAREKET"_s).toInt(), 1);
    EXPECT_EQ(db->Scalar(u"SELECT COUNT(*) FROM HAREKET WHERE TERMINAL = 9"_s).toInt(), 0);
}

// The log of an SQLite file is folded back into the file as it grows, also while another
// terminal keeps the file open: the pages reach the file itself, not only the log beside it.
TEST_P(TerminalWrites, TheLogIsFoldedBackAsItGrows)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own log";
    const auto other = Terminal(u"OTHER"_s);
    other->EnsureOpen();
    const QString file = QDir(TempPath()).filePath(Catalog() + u".db"_s);
    ASSERT_TRUE(QFileInfo(file).isFile());
    const qint64 before = QFileInfo(file).size();
    Db().Exec(u"CREATE TABLE DOLGU (ID INT, METIN NVARCHAR(4000))"_s);
    const QString text(2000, u'x');
    // About 1500 pages of 4 KB, in commits of 20 rows.
    for (int commit = 0; commit < 150; ++commit) {
        Db().BeginTrans();
        for (int row = 0; row < 20; ++row)
            Db().Exec(u"INSERT INTO DOLGU (ID, METIN) VALUES (?, ?)"_s, {commit * 20 + row, text});
        Db().CommitTrans();
    }
    // At least the first 1000 pages of the log have reached the file.
    EXPECT_GT(QFileInfo(file).size(), before + 500 * 4096) << "the log was never folded back";
    EXPECT_EQ(other->Scalar(u"SELECT COUNT(*) FROM DOLGU"_s).toInt(), 3000);
}

KAVIX_BOTH_BACKENDS(TerminalWrites);

} // namespace
