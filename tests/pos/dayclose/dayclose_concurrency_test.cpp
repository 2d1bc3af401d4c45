#include "dayclose.h"

#include "zreportfixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class DayCloseConcurrency : public ZReportTest
{
protected:
    // A closed bill of one line written and committed by another terminal.
    // "Çek Kapat" on another terminal: the open bill `counter` paid in cash; the rows it
    // changed.
    static int CloseBillOn(TSorvanaDB& db, qint64 counter)
    {
        return db.ExecCount(u"UPDATE ADISYON SET MASANO = 'Z' + MASANO, ONAKIT = TOPLAM WHERE FISCOUNTER = ? AND "
                            u"LEFT(MASANO, 1) <> 'Z'"_s,
                            {counter});
    }

    static void PostBillOn(TSorvanaDB& db, qint64 counter, const QString& table)
    {
        db.BeginTrans();
        db.Exec(u"INSERT INTO ADISYON (FISCOUNTER, FISNO, DEPKODU, MASANO, TARIH, KSAATI, TUR, TOPLAM, ONAKIT, KISI) "
                u"VALUES (?, ?, '01', ?, ?, ?, 'SATIS', 30, 30, 1)"_s,
                {counter, counter, u"Z"_s + table, QDateTime(Now().date(), QTime(0, 0)), Now()});
        db.Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT) VALUES (?, 3, 1, 30)"_s, {counter});
        db.CommitTrans();
    }
};

// Runs another terminal's work once the Z reaches `at`.
class ActAt : public ZProbe
{
public:
    ActAt(ZStep at, std::function<void()> act) : mAt(at), mAct(std::move(act)) {}
    void Reached(ZStep step) override
    {
        if (step == mAt && mAct)
            mAct();
    }

private:
    ZStep mAt;
    std::function<void()> mAct;
};

// Posts another terminal's bill once the Z has fixed its set.
class PostAfterSetFixed : public ActAt
{
public:
    explicit PostAfterSetFixed(std::function<void()> post) : ActAt(ZStep::SetFixed, std::move(post)) {}
};

// A bill another terminal closes while the Z runs is not lost: it stays, outside this Z's
// text and archive, and goes with the next Z.
TEST_P(DayCloseConcurrency, BillClosedDuringTheZWaitsForTheNextOne)
{
    Product(1, u"Köfte"_s, 100);
    Product(3, u"Gece Çorbası"_s, 30);
    const qint64 early = ClosedBill({.lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    std::unique_ptr<TSorvanaDB> terminal2 = SecondConnection();
    const qint64 late = 50000;

    // PostgreSQL lets the second terminal commit while the Z's transaction is open. An
    // SQLite file has one writer at a time: the second terminal's post waits for the Z's
    // commit, so it is posted right after it.
    const bool duringTheZ = Backend() == SqlBackend::Postgres;
    PostAfterSetFixed probe(duringTheZ ? std::function<void()>([&] { PostBillOn(*terminal2, late, u"9"_s); })
                                       : std::function<void()>());
    const ZOutcome first = RunZ(DeptRequest(), &probe);
    ASSERT_TRUE(first.done) << first.reason.toStdString();
    if (!duringTheZ)
        PostBillOn(*terminal2, late, u"9"_s);

    EXPECT_FALSE(Archived(early).isEmpty());
    EXPECT_TRUE(Archived(late).isEmpty());
    EXPECT_FALSE(BillRow(late).isEmpty());
    EXPECT_EQ(Lines(late).size(), 1u);
    EXPECT_FALSE(first.zText.contains(u"Gece"_s));

    Dialogs().Clear();
    ZRequest next = DeptRequest();
    next.now = Now().addSecs(60);
    const ZOutcome second = RunZ(next);
    ASSERT_TRUE(second.done) << second.reason.toStdString();
    EXPECT_FALSE(Archived(late).isEmpty());
    EXPECT_EQ(ArchivedLines(late).size(), 1u);
    EXPECT_TRUE(BillRow(late).isEmpty());
    EXPECT_TRUE(second.zText.contains(u"Gece Çorbası"_s));
    EXPECT_EQ(XrapRows().size(), 2u);
}

// With "Z Raporu Alınırken Açık Adisyonları Sil" on, a bill another terminal pays while
// the Z runs is not cancelled: it keeps its payment and goes with the next Z. PostgreSQL
// lets the other terminal commit during the Z (until the Z locks the bills it cancels);
// on SQLite it waits for the Z's commit and then finds the bill cancelled, as a bill still
// open when the Z locks it is on PostgreSQL.
TEST_P(DayCloseConcurrency, OpenBillPaidDuringTheZIsNotCancelled)
{
    Product(1, u"Köfte"_s, 100);
    SetConfig(u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"1"_s);
    std::unique_ptr<TSorvanaDB> terminal2 = SecondConnection();
    const bool duringTheZ = Backend() == SqlBackend::Postgres;
    const ZStep steps[] = {ZStep::SetFixed, ZStep::TextBuilt, ZStep::Archived};
    QDateTime now = Now();
    for (const ZStep step : steps) {
        SCOPED_TRACE(int(step));
        Dialogs().Clear();
        const qint64 early = ClosedBill({.lines = {{.stokId = 1, .adet = 1, .price = 100}}});
        const qint64 paid = OpenBill({.table = u"12"_s, .lines = {{.stokId = 1, .adet = 2, .price = 100}}});
        const qint64 left = OpenBill({.table = u"14"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
        int closed = -1;
        ActAt probe(step, duringTheZ ? std::function<void()>([&] { closed = CloseBillOn(*terminal2, paid); })
                                     : std::function<void()>());
        ZRequest request = DeptRequest();
        request.now = now;
        const ZOutcome first = RunZ(request, &probe);
        ASSERT_TRUE(first.done) << first.reason.toStdString();
        EXPECT_FALSE(Archived(early).isEmpty());
        // The bill still open when the Z locked it is cancelled.
        EXPECT_EQ(Archived(left).value(u"IPTALCOUNTER"_s).toLongLong(), left);
        EXPECT_TRUE(BillRow(left).isEmpty());
        if (!duringTheZ) {
            closed = CloseBillOn(*terminal2, paid);
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(Archived(paid).value(u"IPTALCOUNTER"_s).toLongLong(), paid);
            EXPECT_TRUE(BillRow(paid).isEmpty());
            now = now.addSecs(60);
            continue;
        }
        EXPECT_EQ(closed, 1);
        // Paid, so neither cancelled nor archived nor deleted by this Z.
        EXPECT_TRUE(Archived(paid).isEmpty());
        EXPECT_EQ(BillRow(paid).value(u"MASANO"_s).toString(), u"Z12"_s);
        EXPECT_EQ(Lines(paid).size(), 1u);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG WHERE ISLEM = 'ZIPTAL' AND KAYITNO = ?"_s, {QString::number(paid)}),
                  0);
        EXPECT_FALSE(ReadFile(first.xmlFiles.value(0))
                         .contains(u"name=\"FISCOUNTER\" type=\"integer\">"_s + QString::number(paid) + u"</field>"_s));

        // The next Z takes it as a paid bill, with its stock.
        Dialogs().Clear();
        ZRequest next = DeptRequest();
        next.now = now.addSecs(30);
        const ZOutcome second = RunZ(next);
        ASSERT_TRUE(second.done) << second.reason.toStdString();
        EXPECT_FALSE(Archived(paid).isEmpty());
        EXPECT_TRUE(Archived(paid).value(u"IPTALCOUNTER"_s).isNull());
        EXPECT_TRUE(BillRow(paid).isEmpty());
        EXPECT_TRUE(second.zText.contains(u"Köfte"_s));
        now = now.addSecs(60);
    }
}

// Once the Z has locked the bills it cancels, another terminal's "Çek Kapat" on one of them
// waits for the Z to end and then finds no bill to close: the Z never deletes a bill paid
// after it decided to cancel it.
TEST_P(DayCloseConcurrency, PaymentAfterTheCancelWaitsAndFindsNoBill)
{
    Product(1, u"Köfte"_s, 100);
    SetConfig(u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"1"_s);
    ClosedBill({.lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    const qint64 open = OpenBill({.table = u"12"_s, .lines = {{.stokId = 1, .adet = 2, .price = 100}}});
    const QString connection = ConnectionStringFor(Catalog());
    QString password;
    if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
        password = server->password;

    std::atomic<bool> done = false;
    int closed = -1;
    std::exception_ptr failure;
    std::thread terminal2;
    const auto pay = [&] {
        try {
            TSorvanaDB db(u"DB3"_s);
            db.SetConnectionString(connection);
            db.SetPassword(password);
            db.Open();
            closed = CloseBillOn(db, open);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    // PostgreSQL: the payment starts while the Z runs, and the Z goes on once it waits for
    // a lock (or has finished). SQLite: no other terminal writes during the Z.
    ActAt probe(ZStep::StockPosted, [&] {
        if (Backend() != SqlBackend::Postgres)
            return;
        terminal2 = std::thread(pay);
        for (int i = 0; i < 3000 && !done; ++i) {
            // Inside the Z's transaction the server shows the activity it read first, again
            // and again, unless told to read it anew.
            Main().ExecNative(u"SELECT pg_stat_clear_snapshot()"_s);
            QSqlQuery waiting = Main().ExecNative(u"SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = "
                                                  u"'Lock' AND datname = current_database()"_s);
            if (waiting.next() && waiting.value(0).toInt() > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const ZOutcome outcome = RunZ(DeptRequest(), &probe);
    if (terminal2.joinable())
        terminal2.join();
    else
        pay();
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    ASSERT_FALSE(failure);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Archived(open).value(u"IPTALCOUNTER"_s).toLongLong(), open);
    EXPECT_TRUE(BillRow(open).isEmpty());
}

KAVIX_BOTH_BACKENDS(DayCloseConcurrency);

} // namespace
