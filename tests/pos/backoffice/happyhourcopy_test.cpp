/*
 * Checks the bulk fill of HHOUR, which writes a row per outlet and finished product while the
 * table is empty and nothing once it holds a row, along with the default values of a new row. The
 * database tests start from the fixture's 3 outlets and 40 products, so a full copy is 120 rows.
 * Two tests are about transactions: the copy is undone with its caller's rollback, and a terminal
 * copying meanwhile ends with 0.
 */
#include "happyhourcopy.h"
#include "posfixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

TEST(NewHappyHourRow, CarriesTheDepartmentAndFiveToSevenOnEveryDay)
{
    const HappyHourRow row = NewHappyHourRow(u"03"_s);
    EXPECT_EQ(row.depart, u"03"_s);
    EXPECT_EQ(row.start, QTime(17, 0));
    EXPECT_EQ(row.end, QTime(19, 0));
    EXPECT_EQ(row.days, u"1234567"_s);
}

// Three outlets and a store among the departments, forty finished products and a raw one.
class HappyHourCopyTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        Main().Exec(u"UPDATE DEPART SET TUR = 'B' WHERE KODU = '01'"_s);
        Main().Exec(u"INSERT INTO DEPART (KODU, ADI, TUR) VALUES ('03', 'Bar', 'B')"_s);
        // Added after 03, so that department order differs from the order of insertion.
        Main().Exec(u"INSERT INTO DEPART (KODU, ADI, TUR) VALUES ('02', 'Teras', 'B')"_s);
        Main().Exec(u"INSERT INTO DEPART (KODU, ADI, TUR) VALUES ('09', 'Depo', 'D')"_s);
        for (int id = 1; id <= 40; ++id)
            AddProduct(id, u"Ürün %1"_s.arg(id), 10 + id);
        Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, TURU) VALUES (99, 'H99', 'Un', 'Hammadde')"_s);
    }
};

TEST_P(HappyHourCopyTest, EmptyTableGetsEveryProductForEveryOutletInDepartmentOrder)
{
    EXPECT_EQ(CopyProductsToHappyHour(Main()), 120);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 120);
    for (const QString& dept : {u"01"_s, u"02"_s, u"03"_s})
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR WHERE DEPART = ?"_s, {dept}), 40) << dept.toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR WHERE DEPART = '09' OR STOKID = 99"_s), 0);
    // The rest of a copied row stays empty.
    EXPECT_EQ(
        Count(u"SELECT COUNT(*) FROM HHOUR WHERE HFIYAT IS NULL AND HBASSAAT IS NULL AND GUNLER IS NULL"_s),
        120);

    QSqlQuery rows = Main().Exec(u"SELECT DEPART, STOKID FROM HHOUR ORDER BY HHOURID"_s);
    QString lastDept;
    int lastStok = 0;
    while (rows.next()) {
        const QString dept = rows.value(0).toString();
        const int stok = rows.value(1).toInt();
        // Each (department, product) pair must be greater than the one before: (01, 40) to (02, 1)
        // passes, a repeated pair fails. The empty start values let the first row through.
        EXPECT_TRUE(dept > lastDept || (dept == lastDept && stok > lastStok))
            << dept.toStdString() << " " << stok;
        lastDept = dept;
        lastStok = stok;
    }
}

TEST_P(HappyHourCopyTest, TableWithRowsCopiesNothing)
{
    // One row for one product is enough to stop the whole copy; the other 119 pairs are not filled
    // in.
    Main().Exec(u"INSERT INTO HHOUR (DEPART, STOKID, HFIYAT) VALUES ('02', 5, 7.5)"_s);
    EXPECT_EQ(CopyProductsToHappyHour(Main()), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 1);
}

TEST_P(HappyHourCopyTest, SecondCopyAddsNothing)
{
    EXPECT_EQ(CopyProductsToHappyHour(Main()), 120);
    EXPECT_EQ(CopyProductsToHappyHour(Main()), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 120);
}

TEST_P(HappyHourCopyTest, JoinsTheCallersTransaction)
{
    // Had the copy committed by itself, the rollback would leave 120 rows behind.
    Main().BeginTrans();
    EXPECT_EQ(CopyProductsToHappyHour(Main()), 120);
    Main().RollbackTrans();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 0);
}

// Two terminals copying at once: the second waits for the first one's commit, then finds
// the rows and copies nothing.
TEST_P(HappyHourCopyTest, SecondTerminalCopyingAtOnceWaitsAndCopiesNothing)
{
    std::unique_ptr<TSorvanaDB> terminal2 = SecondConnection();
    terminal2->BeginTrans();
    EXPECT_EQ(CopyProductsToHappyHour(*terminal2), 120);

    const QString connection = ConnectionStringFor(Catalog());
    QString password;
    if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
        password = server->password;
    std::atomic<bool> done = false;
    int copied = -1;
    // An exception leaving a thread's function ends the program, so it is kept and looked at after
    // join. Only `done` is read while the thread runs, hence only it is atomic.
    std::exception_ptr failure;
    std::thread terminal3([&] {
        try {
            TSorvanaDB db(u"DB3"_s);
            db.SetConnectionString(connection);
            db.SetPassword(password);
            db.Open();
            copied = CopyProductsToHappyHour(db);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    if (Backend() == SqlBackend::Postgres) {
        // Until the third terminal has either finished or is waiting for a lock.
        for (int i = 0; i < 3000 && !done; ++i) {
            QSqlQuery waiting = Main().ExecNative(
                u"SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()"_s);
            if (waiting.next() && waiting.value(0).toInt() > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The commit has to come before join: the third terminal may be waiting for it, and joining
    // first would then never return.
    terminal2->CommitTrans();
    terminal3.join();
    ASSERT_FALSE(failure);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 120);
}

KAVIX_BOTH_BACKENDS(HappyHourCopyTest);

} // namespace
