#include "dayclose.h"

#include "zreportfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class DayCloseConcurrency : public ZReportTest
{
protected:
    // A closed bill of one line written and committed by another terminal.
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

// Posts another terminal's bill once the Z has fixed its set.
class PostAfterSetFixed : public ZProbe
{
public:
    explicit PostAfterSetFixed(std::function<void()> post) : mPost(std::move(post)) {}
    void Reached(ZStep step) override
    {
        if (step == ZStep::SetFixed && mPost)
            mPost();
    }

private:
    std::function<void()> mPost;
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

KAVIX_BOTH_BACKENDS(DayCloseConcurrency);

} // namespace
