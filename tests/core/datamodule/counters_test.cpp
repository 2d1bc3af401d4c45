/*
 * Checks that numbered counters hand out consecutive values, one at a time and across competing
 * connections. SAYACLAR keeps one row per counter, and its SIRANO is the number the next draw will
 * return. Tests prepare that row or leave it out, draw through NextCounter, and compare the result
 * with what is stored. The concurrent test also draws key numbers through the dialect, whose
 * counter starts after the highest key in the table.
 */
#include "counters.h"
#include "dbtest.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "inifile.h"
#include "scripteddialogs.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// SIRANO may be NULL, which one of the cases below relies on. The text is shared because a second
// database needs the same table.
const QString kCreateCounters =
    u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s;

class Counters : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(kCreateCounters);
    }

    // Reads the stored value, which is one more than the last number drawn.
    QVariant Sirano(const QString& name)
    {
        return Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"_s, {name});
    }

    // SQLite terminals share the file in WAL mode, so readers never wait for a writer;
    // each draw commits on its own and NORMAL keeps those commits cheap.
    void UseWal(TSorvanaDB& db)
    {
        // The journal mode stays with the SQLite file, but synchronous belongs to one connection,
        // so every connection has to run this itself.
        if (Backend() != SqlBackend::Sqlite)
            return;
        db.ExecNative(u"PRAGMA journal_mode=WAL"_s);
        db.ExecNative(u"PRAGMA synchronous=NORMAL"_s);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(Counters, NamedCounterStartsAtOneAndAdvancesByOne)
{
    // A missing row and a NULL both start at 1. A stored 120 is itself drawn first and leaves 121,
    // and the next draw returns 121 and leaves 122.
    const struct
    {
        QString name;
        QVariant stored; // SIRANO before the draws; invalid: no row
        qint64 first;
    } cases[] = {
        {u"ADISYON"_s, QVariant(), 1},
        {u"ADISYONFISNO3"_s, QVariant(QMetaType(QMetaType::Int)), 1},
        {u"CARIEVRAKNO"_s, 120, 120},
        {u"TarananForm"_s, 1, 1},
    };
    for (const auto& c : cases) {
        // A typed null QVariant is still valid, so the second case inserts a row with NULL, while
        // the first inserts no row at all.
        if (c.stored.isValid())
            Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, ?)"_s, {c.name, c.stored});
        EXPECT_EQ(NextCounter(c.name), c.first) << c.name.toStdString();
        EXPECT_EQ(Sirano(c.name).toLongLong(), c.first + 1) << c.name.toStdString();
        EXPECT_EQ(NextCounter(c.name), c.first + 1) << c.name.toStdString();
        EXPECT_EQ(Sirano(c.name).toLongLong(), c.first + 2) << c.name.toStdString();
    }
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(Counters, DrawsOnTheGivenConnection)
{
    const QString other = Catalog() + u"_SETUP"_s;
    TSorvanaDB setup(u"DBSetup"_s);
    setup.SetConnectionString(ConnectionStringFor(other));
    // The password is set apart from the connection string and is needed for PostgreSQL alone.
    if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
        setup.SetPassword(server->password);
    setup.Exec(kCreateCounters);
    EXPECT_EQ(NextCounter(u"ADISYON"_s, &setup), 1);
    EXPECT_EQ(NextCounter(u"ADISYON"_s, &setup), 2);
    // The main database starts at 1 although the setup database has already given out 2, so the
    // counters are independent.
    EXPECT_EQ(NextCounter(u"ADISYON"_s), 1);
    EXPECT_EQ(setup.Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYON'"_s).toInt(), 3);
}

// A failed draw must not return a number that could be used. It shows one error, adds a section to
// the error log and raises EAbort.
TEST_P(Counters, FailureGoesToTheErrorHandlingAndGivesNoNumber)
{
    Db().Exec(u"DROP TABLE SAYACLAR"_s);
    EXPECT_THROW(NextCounter(u"ADISYON"_s), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().first().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(mDialogs.Messages().first().text.startsWith(
        u"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("_s))
        << mDialogs.Messages().first().text.toStdString();
    EXPECT_TRUE(mDialogs.Messages().first().text.endsWith(u')'));
    // The error log has it too.
    IniFile log(QDir(SitePath()).filePath(u"Errors/ErrorLog.Txt"_s));
    EXPECT_EQ(log.Sections().size(), 1);
}

TEST_P(Counters, TenThousandDrawsAreConsecutiveAndUnique)
{
    constexpr int kDraws = 10000;
    UseWal(Fsdm().DB);
    QSet<qint64> seen;
    for (int i = 1; i <= kDraws; ++i) {
        const qint64 number = NextCounter(u"ADISYON"_s);
        // Ends at the first gap or repeat, which keeps one fault from causing thousands of
        // messages.
        ASSERT_EQ(number, i);
        seen.insert(number);
    }
    EXPECT_EQ(seen.size(), kDraws);
    EXPECT_EQ(Sirano(u"ADISYON"_s).toInt(), kDraws + 1);
}

// Eight threads with their own connections make 250 draws each from two counters. After sorting,
// 2000 numbers without a gap or repeat prove that no draw was lost or shared.
TEST_P(Counters, ConcurrentTerminalsNeverShareOrLoseANumber)
{
    constexpr int kTerminals = 8;
    constexpr int kDrawsEach = 250;
    UseWal(Db());
    // Both counters start on the terminals' first draws: the key counter from the table.
    Db().Exec(u"CREATE TABLE ADISYON (ADISYONID INT NOT NULL PRIMARY KEY)"_s);
    Db().Exec(u"INSERT INTO ADISYON (ADISYONID) VALUES (700)"_s);
    const QString connectionString = ConnectionStringFor(Catalog());
    const auto server = TestPostgresServer();
    std::mutex lock;
    std::vector<qint64> bills;
    std::vector<qint64> keys;
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> terminals;
    for (int t = 0; t < kTerminals; ++t) {
        // The loop variable t is copied because it changes while the threads run. Everything else
        // is taken by reference and outlives them, since they are joined below.
        terminals.emplace_back([&, t] {
            // A connection belongs to the thread that made it.
            TSorvanaDB db(u"TERM%1"_s.arg(t));
            db.SetConnectionString(connectionString);
            if (server && Backend() == SqlBackend::Postgres)
                db.SetPassword(server->password);
            std::vector<qint64> myBills;
            std::vector<qint64> myKeys;
            try {
                db.Open();
                UseWal(db);
                ++ready;
                // Waits until all terminals are connected, so that their draws really overlap.
                while (ready.load() < kTerminals)
                    std::this_thread::yield();
                for (int i = 0; i < kDrawsEach; ++i) {
                    myBills.push_back(NextCounter(u"FISNO"_s, &db));
                    myKeys.push_back(
                        DialectFor(db).DrawCounter(db, u"ADISYON"_s, u"ADISYON"_s, u"ADISYONID"_s));
                }
            } catch (...) {
                // An exception leaving a thread would end the whole program. Counting the failed
                // terminal as ready as well keeps the others from waiting for it forever.
                ++failures;
                ++ready;
            }
            // Taken only after the drawing is done. Holding it earlier would line the terminals up
            // and hide conflicts between them.
            const std::lock_guard guard(lock);
            bills.insert(bills.end(), myBills.begin(), myBills.end());
            keys.insert(keys.end(), myKeys.begin(), myKeys.end());
        });
    }
    for (std::thread& terminal : terminals)
        terminal.join();
    // Checked only after every join, because leaving the test with a thread still joinable would
    // terminate the program.
    ASSERT_EQ(failures.load(), 0);
    constexpr int kTotal = kTerminals * kDrawsEach;
    std::sort(bills.begin(), bills.end());
    std::sort(keys.begin(), keys.end());
    // The sizes are settled before the loop indexes both vectors up to kTotal.
    ASSERT_EQ(bills.size(), size_t(kTotal));
    ASSERT_EQ(keys.size(), size_t(kTotal));
    for (int i = 0; i < kTotal; ++i) {
        ASSERT_EQ(bills[size_t(i)], i + 1) << "bill numbers must be unique and without gaps";
        // The highest key in the table is 700, so the sorted keys run from 701 to 2700.
        ASSERT_EQ(keys[size_t(i)], 701 + i) << "keys must be unique, after the table's highest, without gaps";
    }
    EXPECT_EQ(Sirano(u"FISNO"_s).toInt(), kTotal + 1);
}

TEST_P(Counters, CreateCounterProcedureNeedsTheTable)
{
    EXPECT_NO_THROW(CreateCounterProcedure());
    Db().Exec(u"DROP TABLE SAYACLAR"_s);
    // Here the database error arrives as it is, not turned into EAbort as in NextCounter.
    EXPECT_THROW(CreateCounterProcedure(), EDatabaseError);
}

KAVIX_BOTH_BACKENDS(Counters);

} // namespace
