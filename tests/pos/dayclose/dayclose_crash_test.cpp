#include "dayclose.h"

#include "killedchild.h"
#include "zreportfixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tells the parent through `fd` that the Z reached `at`, then waits to be killed.
class StopAt : public ZProbe
{
public:
    StopAt(ZStep at, int fd) : mAt(at), mFd(fd) {}
    void Reached(ZStep step) override
    {
        if (step == mAt)
            MarkAndWaitToBeKilled(mFd);
    }

private:
    ZStep mAt;
    int mFd;
};

class DayCloseCrash : public ZReportTest
{
protected:
    // Runs a department Z in a child process killed when it reaches `at`; true when it got
    // there.
    bool KillZAt(ZStep at)
    {
        Main().Close();
        const KilledChild run = RunChildUntilMarked(
            [this, at](int fd) {
                Main().Open();
                StopAt probe(at, fd);
                RunZ(DeptRequest(), &probe);
            },
            60000);
        EXPECT_TRUE(run.killed);
        Main().Open();
        return run.reached;
    }
};

// A terminal killed in the middle of a Z leaves every bill where it was; the next Z takes
// them all and clears the half-written files.
TEST_P(DayCloseCrash, KilledZLeavesAllOrNothing)
{
    Product(1, u"Köfte"_s, 100, {}, u"1"_s);
    Product(2, u"Ayran"_s, 20);
    Depots(u"01"_s, 10, 20);
    const qint64 sale = ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100}, {.stokId = 2, .adet = 1, .price = 20}}});
    const qint64 comp = ClosedBill({.table = u"6"_s, .type = u"IKRAM"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});

    for (const ZStep at : {ZStep::XmlWritten, ZStep::BeforeCommit}) {
        SCOPED_TRACE(int(at));
        const QStringList before = Fingerprint();
        ASSERT_TRUE(KillZAt(at)) << "the child ran its Z up to the step";
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ZRAPSET"_s), 0);
        EXPECT_FALSE(BillRow(sale).isEmpty());
        EXPECT_EQ(Lines(sale).size(), 2u);
        // Only temporary files, never one under a final name.
        const QStringList files = AllReportFiles();
        EXPECT_FALSE(files.isEmpty());
        for (const QString& file : files)
            EXPECT_TRUE(file.endsWith(u".tmp"_s)) << file.toStdString();
    }

    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_TRUE(BillRow(sale).isEmpty());
    EXPECT_FALSE(Archived(sale).isEmpty());
    EXPECT_FALSE(Archived(comp).isEmpty());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV"_s), 2);
    EXPECT_EQ(XrapRows().size(), 1u);
    for (const QString& file : AllReportFiles())
        EXPECT_FALSE(file.endsWith(u".tmp"_s)) << file.toStdString();
    EXPECT_EQ(FilesIn(u"ZRAP"_s), QStringList{u"0120261214231000.ZRP"_s});
}

// A terminal killed after the Z's commit, before its files took their names: the Z stands,
// and the next Z gives its files their names rather than removing the only copy of the
// deleted bills.
TEST_P(DayCloseCrash, KilledAfterTheCommitKeepsTheFiles)
{
    SetConfig(u"Z Raporu"_s, u"Adisyonları Arsive Kaydet"_s, u"0"_s);
    Product(2, u"Ayran"_s, 20);
    const qint64 sale = ClosedBill({.lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    ASSERT_TRUE(KillZAt(ZStep::Committed)) << "the child ran its Z up to the step";
    EXPECT_TRUE(BillRow(sale).isEmpty());
    EXPECT_EQ(XrapRows().size(), 1u);
    const QStringList left = AllReportFiles();
    ASSERT_EQ(left.size(), 3);
    for (const QString& file : left)
        EXPECT_TRUE(file.endsWith(u".tmp"_s)) << file.toStdString();

    // Nothing is left for the next Z, which still settles the files.
    const ZOutcome next = RunZ(DeptRequest());
    EXPECT_FALSE(next.done);
    EXPECT_EQ(FilesIn(u"ZRAP"_s), QStringList{u"0120261214231000.ZRP"_s});
    EXPECT_EQ(FilesIn(u"XML"_s),
              (QStringList{u"ADISYON0120261214231000.XML"_s, u"ADSSATIR0120261214231000.XML"_s}));
    const QString xml = ReadFile(SitePath() + u"/XML/ADISYON0120261214231000.XML"_s);
    EXPECT_TRUE(xml.contains(u"name=\"FISCOUNTER\" type=\"integer\">"_s + QString::number(sale) + u"</field>"_s));
}

KAVIX_BOTH_BACKENDS(DayCloseCrash);

} // namespace
