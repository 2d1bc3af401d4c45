#include "settlement.h"

#include "billtotals.h"
#include "killedchild.h"
#include "settlementfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NoPrompts : public SettlementPrompts
{
public:
    std::optional<QString> ChooseCardType() override { return u"K1"_s; }
};

// Tells the parent through `fd` that the settlement is half written, then waits to be killed.
class StopAtCashPosted : public SettlementProbe
{
public:
    explicit StopAtCashPosted(int fd) : mFd(fd) {}
    void Reached(SettlementStep step) override
    {
        if (step == SettlementStep::CashPosted)
            MarkAndWaitToBeKilled(mFd);
    }

private:
    int mFd;
};

using SettlementCrash = SettlementTest;

// A terminal killed in the middle of a settlement leaves the bill open and whole, and the
// next terminal settles it.
TEST_P(SettlementCrash, KilledMidSettlementLeavesTheBillOpenAndWhole)
{
    AddIncomeGroup(u"YEM"_s);
    AddProduct(1, u"Köfte"_s, 100, u"YEM"_s);
    AddCashFolio(900);
    AddRegister(u"090"_s);
    AddRegister(u"K1"_s, u"KK"_s);
    const qint64 counter = PostedBill(u"5"_s, {{1, 100, 2}});
    ASSERT_GT(counter, 0);
    const qint64 total = 20000;
    const QStringList before = Fingerprint();
    Fdm().CloseBill();
    Main().Close();

    const KilledChild run = RunChildUntilMarked(
        [&](int fd) {
            Main().Open();
            MakeFdm();
            NoPrompts prompts;
            StopAtCashPosted probe(fd);
            SettlementService service(Fdm(), Main(), prompts, &probe);
            SettlementRequest request;
            request.billCounter = counter;
            request.shares = {.cash = 12000, .card = 8000};
            request.shownTotal = total;
            request.print = false;
            service.Settle(request);
        },
        30000);
    ASSERT_TRUE(run.reached) << "the child settled up to its cash rows";
    EXPECT_TRUE(run.killed);

    Main().Open();
    MakeFdm();
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"5"_s);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 0);
    EXPECT_TRUE(FolioRows(counter).empty());
    EXPECT_TRUE(AccountRows(counter).empty());

    NoPrompts prompts;
    SettlementService service(Fdm(), Main(), prompts);
    SettlementRequest request;
    request.billCounter = counter;
    request.shares = {.cash = 12000, .card = 8000};
    request.shownTotal = total;
    request.print = false;
    const SettlementOutcome outcome = service.Settle(request);
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.fisNo, 1) << "the killed settlement's number came back";
    EXPECT_EQ(FolioRows(counter).size(), 4u);
}

KAVIX_BOTH_BACKENDS(SettlementCrash);

} // namespace
