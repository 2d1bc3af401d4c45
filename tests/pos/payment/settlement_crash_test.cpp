#include "settlement.h"

#include "billtotals.h"
#include "killedchild.h"
#include "settlementfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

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

class SettlementCrash : public SettlementTest
{
protected:
    // One product of 100 TL, the cash folio, the cash register and a card register.
    void AddMenuAndRegisters()
    {
        AddIncomeGroup(u"YEM"_s);
        AddProduct(1, u"Köfte"_s, 100, u"YEM"_s);
        AddCashFolio(900);
        AddRegister(u"090"_s);
        AddRegister(u"K1"_s, u"KK"_s);
    }

    // Runs `work` as another terminal with a connection and data module of its own, which
    // marks `fd` where it is killed; then this terminal connects again. `work` gets the
    // terminal's prompts.
    KilledChild RunKilledTerminal(const std::function<void(int fd, SettlementPrompts& prompts)>& work)
    {
        Main().Close();
        const KilledChild run = RunChildUntilMarked(
            [&](int fd) {
                Main().Open();
                MakeFdm();
                NoPrompts prompts;
                work(fd, prompts);
            },
            30000);
        Main().Open();
        MakeFdm();
        return run;
    }
};

// The settlement of bill `counter` with `shares` of the `total` shown, not printed.
SettlementRequest Paying(qint64 counter, SettlementShares shares, qint64 total)
{
    SettlementRequest request;
    request.billCounter = counter;
    request.shares = shares;
    request.shownTotal = total;
    request.print = false;
    return request;
}

// A terminal killed in the middle of a settlement leaves the bill open and whole, and the
// next terminal settles it.
TEST_P(SettlementCrash, KilledMidSettlementLeavesTheBillOpenAndWhole)
{
    AddMenuAndRegisters();
    const qint64 counter = PostedBill(u"5"_s, {{1, 100, 2}});
    ASSERT_GT(counter, 0);
    const qint64 total = 20000;
    const QStringList before = Fingerprint();
    Fdm().CloseBill();

    const KilledChild run = RunKilledTerminal([&](int fd, SettlementPrompts& prompts) {
        StopAtCashPosted probe(fd);
        SettlementService service(Fdm(), Main(), prompts, &probe);
        service.Settle(Paying(counter, {.cash = 12000, .card = 8000}, total));
    });
    ASSERT_TRUE(run.reached) << "the child settled up to its cash rows";
    EXPECT_TRUE(run.killed);

    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"5"_s);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 0);
    EXPECT_TRUE(FolioRows(counter).empty());
    EXPECT_TRUE(AccountRows(counter).empty());

    NoPrompts prompts;
    SettlementService service(Fdm(), Main(), prompts);
    const SettlementOutcome outcome = service.Settle(Paying(counter, {.cash = 12000, .card = 8000}, total));
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.fisNo, 1) << "the killed settlement's number came back";
    EXPECT_EQ(FolioRows(counter).size(), 4u);
}

// A settlement committed before its terminal was killed stays, whole, for every terminal after
// it; only the settlement the kill cut off is gone. On SQLite the committed one may be in the
// file's log only when the terminal dies.
TEST_P(SettlementCrash, ASettlementCommittedBeforeTheKillStays)
{
    AddMenuAndRegisters();
    const qint64 settled = PostedBill(u"5"_s, {{1, 100, 2}});
    Fdm().CloseBill();
    const qint64 cut = PostedBill(u"6"_s, {{1, 100, 3}});
    Fdm().CloseBill();
    ASSERT_GT(settled, 0);
    ASSERT_GT(cut, 0);
    // The cut bill's header and lines as its post left them.
    const std::string cutBillSql = u"SELECT A.TOPLAM, A.KASIYER, COUNT(*), SUM(L.ADET), SUM(L.BIRIMFIYAT), SUM(L.YAZ) "
                                   u"FROM ADISYON A JOIN ADSSATIR L ON L.FISCOUNTER = A.FISCOUNTER WHERE A.FISCOUNTER = "
                                   u"%1 GROUP BY A.TOPLAM, A.KASIYER"_s.arg(cut).toStdString();
    const std::array<const char*, 1> cutBill{cutBillSql.c_str()};
    const QStringList cutBefore = FingerprintRows(cutBill);
    ASSERT_EQ(cutBefore.size(), 1);

    const KilledChild run = RunKilledTerminal([&](int fd, SettlementPrompts& prompts) {
        if (!SettlementService(Fdm(), Main(), prompts).Settle(Paying(settled, {.cash = 20000}, 20000)).settled)
            return;
        StopAtCashPosted probe(fd);
        SettlementService(Fdm(), Main(), prompts, &probe).Settle(Paying(cut, {.cash = 30000}, 30000));
    });
    ASSERT_TRUE(run.reached) << "the child settled the first bill and reached the second's cash rows";
    EXPECT_TRUE(run.killed);

    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {settled}).toString(), u"Z5"_s);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {settled}).toLongLong(), 1);
    EXPECT_EQ(FolioRows(settled).size(), 2u) << "its revenue and cash rows";
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {cut}).toString(), u"6"_s);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {cut}).toLongLong(), 0);
    EXPECT_TRUE(FolioRows(cut).empty());
    EXPECT_EQ(FingerprintRows(cutBill), cutBefore);

    NoPrompts prompts;
    const SettlementOutcome outcome = SettlementService(Fdm(), Main(), prompts).Settle(Paying(cut, {.cash = 30000}, 30000));
    ASSERT_TRUE(outcome.settled) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.fisNo, 2) << "the number after the committed settlement's";
}

KAVIX_BOTH_BACKENDS(SettlementCrash);

} // namespace
