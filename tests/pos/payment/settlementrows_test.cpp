/*
 * Checks the arithmetic that turns a bill into folio and account rows, along with the rules that
 * accept or refuse its payment shares, on bills built in memory. Small builders make the bill and
 * the posting context, the function under test returns rows or a verdict, and the expectations
 * compare amounts as whole kurus. Totals and shares go in as integer kurus while the rows carry
 * amounts as doubles, so the sums are converted row by row before they are compared. Rules with
 * many boundary cases run from value tables. The last part lays unsaved changes over a bill and
 * checks the new total.
 */
#include "settlementrows.h"

#include <QDate>
#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Builds one bill line. The discount is a fraction of the line (0.10 is ten percent), unlike the
// bill's own rates, which are percentages. An empty group also clears hasGroup, which is how a
// test makes a line that belongs to no income group.
SnapshotLine Line(const QString& group, double quantity, double price, double discount = 0, bool odenmez = false)
{
    SnapshotLine line;
    line.group = group;
    line.hasGroup = !group.isEmpty();
    line.odenmez = odenmez;
    line.productName = u"Ürün"_s;
    line.quantity = quantity;
    line.unitPrice = price;
    line.lineDiscount = discount;
    return line;
}

// Builds a bill around the given lines. The total is in kurus and is taken as given, not worked
// out from the lines, so a test that depends on it must pass a matching figure; the shares land in
// stored. The person number is left unset.
BillSnapshot Bill(std::vector<SnapshotLine> lines, qint64 total, SettlementShares shares, double indOran = 0,
                  double servisOran = 0)
{
    BillSnapshot bill;
    bill.counter = 77;
    bill.dept = u"01"_s;
    bill.type = u"SATIS"_s;
    bill.fisNo = 15;
    bill.mkno = 101;
    bill.indOran = indOran;
    bill.servisOran = servisOran;
    bill.total = total;
    bill.stored = shares;
    bill.closeTime = QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9));
    bill.date = QDate(2026, 12, 14);
    bill.lines = std::move(lines);
    return bill;
}

// Folio and base currency are both TL here, so a row's currency amount equals its borc; a test of
// another currency must set the currency and the rate itself.
PostingContext Ctx(qint64 folioNo = 900)
{
    PostingContext ctx;
    ctx.folioNo = folioNo;
    ctx.folioCurrency = u"TL"_s;
    ctx.baseCurrency = u"TL"_s;
    ctx.deptName = u"Restoran Bahçe Katı"_s;
    ctx.waiter = u"G01"_s;
    ctx.programDate = QDate(2026, 12, 14);
    return ctx;
}

// Rounds to the nearest kurus, halves away from zero, so that a double such as 120.55 compares
// exactly as 12055.
qint64 Kurus(double amount)
{
    return std::llround(amount * 100);
}

// Each row is rounded before it is added, so the sum is that of the amounts as posted and a
// residue of one kurus cannot hide in a double.
template <typename Rows> qint64 SumBorc(const Rows& rows)
{
    qint64 sum = 0;
    for (const auto& row : rows)
        sum += Kurus(row.borc);
    return sum;
}

// Groups come out in the order their first line appears, YEM before ICE, and the two YEM lines
// merge into one entry: 2 × 10.005 gives 2001 and 3 × 4 gives 1200.
TEST(SettlementRows, AmountTermsGroupLinesAndRoundEachLine)
{
    const BillSnapshot bill = Bill({Line(u"YEM"_s, 2, 10.005), Line(u"ICE"_s, 1, 7.5, 0.10),
                                    Line(u"YEM"_s, 3, 4, 0, true), Line({}, 1, 99)},
                                   0, {}, 10);
    const std::vector<GroupTerms> all = AmountTerms(bill, LineFilter::All);
    ASSERT_EQ(all.size(), 2u) << "a line without income group has no terms";
    EXPECT_EQ(all[0].group, u"YEM"_s);
    EXPECT_EQ(all[0].net, 2001 + 1200);
    EXPECT_EQ(all[0].lineDiscount, 0);
    EXPECT_EQ(all[1].group, u"ICE"_s);
    EXPECT_EQ(all[1].net, 750 - 75);
    EXPECT_EQ(all[1].lineDiscount, 75);
    // The line's 10 % and the bill's 10 % are added, not compounded: 7.5 × (0.1 + 0.1) = 1.5. This
    // term is an unrounded amount in lira, unlike net.
    EXPECT_NEAR(all[1].grossWithBillDisc, 7.5 * 0.2, 1e-9);

    const std::vector<GroupTerms> odenmez = AmountTerms(bill, LineFilter::Odenmez);
    ASSERT_EQ(odenmez.size(), 1u);
    EXPECT_EQ(odenmez[0].net, 1200);
    // The two filters split the YEM total of 3201 between them: 1200 for the odenmez line and 2001
    // for the other.
    const std::vector<GroupTerms> payable = AmountTerms(bill, LineFilter::Payable);
    ASSERT_EQ(payable.size(), 2u);
    EXPECT_EQ(payable[0].net, 2001);
}

// A share to divide, the weights to divide it by, and the expected parts in the order of the
// weights.
struct ApportionCase
{
    qint64 share;
    std::vector<qint64> weights;
    std::vector<qint64> parts;
};

class Apportioning : public ::testing::TestWithParam<ApportionCase>
{};

TEST_P(Apportioning, PartsSumToTheShareWithTheResidueLast)
{
    const ApportionCase& c = GetParam();
    const std::vector<qint64> parts = Apportion(c.share, c.weights);
    EXPECT_EQ(parts, c.parts);
    // Weights that are empty or sum to zero give nothing to divide by, so the parts cannot add up
    // to the share: 500 over {0, 0} yields {0, 0}.
    if (std::accumulate(c.weights.begin(), c.weights.end(), qint64{0}) != 0) {
        EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), qint64{0}), c.share);
    }
}

// Every part but the last is rounded and the last takes what is left. For -1001 over two equal
// weights, -500.5 rounds away from zero to -501, leaving -500; for 1 over three, 0.33 rounds to 0
// twice and the last part gets the 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Apportioning,
    ::testing::Values(ApportionCase{10000, {1, 1, 1}, {3333, 3333, 3334}},
                      ApportionCase{6000, {2000, 3000, 5000}, {1200, 1800, 3000}},
                      ApportionCase{100, {}, {}}, ApportionCase{500, {0, 0}, {0, 0}},
                      ApportionCase{-1000, {300, 700}, {-300, -700}},
                      ApportionCase{-1001, {1, 1}, {-501, -500}}, ApportionCase{1, {1, 1, 1}, {0, 0, 1}},
                      ApportionCase{4000, {1500, 0, 2500}, {1500, 0, 2500}}));

// Cash-folio revenue rows of every discount and service rate sum to the amount paid.
struct RevenueCase
{
    // The first two are percentages of the bill, the third is a fraction of the first line.
    double indOran, servisOran, lineDiscount;
};

class RevenueRows : public ::testing::TestWithParam<RevenueCase>
{};

TEST_P(RevenueRows, SumToTheShareWhateverTheRates)
{
    const RevenueCase& c = GetParam();
    const std::vector<SnapshotLine> lines = {Line(u"YEM"_s, 3, 33.33, c.lineDiscount), Line(u"ICE"_s, 1, 17.9),
                                             Line(u"ALK"_s, 2, 45)};
    // The bill's total, computed as the bill does: net, less discount, plus service.
    const qint64 net = Kurus(3 * 33.33) - Kurus(3 * 33.33 * c.lineDiscount) + 1790 + 9000;
    // Service is charged on the discounted net, and each step is rounded. With rates 10 and 10 and
    // no line discount: net 20789, discount 2079, leaving 18710, service 1871, total 20581.
    const qint64 discount = std::llround(net * c.indOran / 100);
    const qint64 total = net - discount + std::llround((net - discount) * c.servisOran / 100);
    // Integer division drops the fraction, and the card share is taken as the rest so that both
    // add up to the total: 20581 gives 12348 and 8233.
    const qint64 cash = total * 60 / 100;
    const qint64 card = total - cash;
    const BillSnapshot bill = Bill(lines, total, {.cash = cash, .card = card}, c.indOran, c.servisOran);

    // The two shares are apportioned in separate calls, so each must sum to its own amount without
    // help from the other.
    const std::vector<FolioRow> cashRows = CashRevenueRows(bill, Ctx(), cash);
    const std::vector<FolioRow> cardRows = CashRevenueRows(bill, Ctx(), card);
    ASSERT_EQ(cashRows.size(), 3u);
    EXPECT_EQ(SumBorc(cashRows), cash);
    EXPECT_EQ(SumBorc(cardRows), card);
    const FolioRow payment = CashPaymentRow(bill, Ctx(), u"090"_s, cash);
    EXPECT_EQ(SumBorc(cashRows) + Kurus(payment.borc), 0) << "the cash folio balances";
    for (const FolioRow& row : cashRows) {
        EXPECT_EQ(row.dovizTutar, row.borc);
        EXPECT_EQ(row.dovizKodu, u"TL"_s);
        EXPECT_EQ(row.iade, QString());
        EXPECT_FALSE(row.cariId.has_value());
    }
    // Cash rows report only the line's own discount, scaled to the 60 % share; the bill's discount
    // rate does not enter, as it does for the guest rows further down.
    EXPECT_NEAR(cashRows[0].indTutar, 3 * 33.33 * c.lineDiscount * 0.6, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, RevenueRows,
                         ::testing::Values(RevenueCase{0, 0, 0}, RevenueCase{0, 10, 0}, RevenueCase{0, 20, 0},
                                           RevenueCase{10, 0, 0}, RevenueCase{10, 10, 0},
                                           RevenueCase{10, 20, 0.1}, RevenueCase{0, 10, 0.1},
                                           RevenueCase{12.5, 7, 0.25}));

// A single line paid wholly in cash, so that the copied fields can be read without any
// apportioning in the way.
TEST(SettlementRows, EveryFolioRowCarriesTheBillsKeysAndTime)
{
    const BillSnapshot bill = Bill({Line(u"YEM"_s, 1, 100)}, 10000, {.cash = 10000});
    const FolioRow row = CashRevenueRows(bill, Ctx(), 10000).at(0);
    EXPECT_EQ(row.group, std::optional<QString>(u"YEM"_s));
    EXPECT_EQ(row.folioNo, 900);
    EXPECT_EQ(row.dept, u"01"_s);
    EXPECT_EQ(row.tarih, QDate(2026, 12, 14));
    EXPECT_EQ(row.adisyon, 77);
    EXPECT_EQ(row.kisiNo, u"1"_s) << "an empty person number is 1";
    // The time is stored on the fixed date 1900-01-01; only the clock part comes from the closing
    // time.
    EXPECT_EQ(row.saat, QDateTime(QDate(1900, 1, 1), QTime(21, 5, 9)));
    // The department name is cut to ten characters.
    EXPECT_EQ(row.yetkili, u"Restoran B"_s);
    EXPECT_EQ(row.eno, u"15"_s);

    const FolioRow payment = CashPaymentRow(bill, Ctx(), u"K1"_s, 10000);
    // A payment row belongs to no income group, and its dept holds the code of the register or
    // card instead of the bill's department.
    EXPECT_FALSE(payment.group.has_value());
    EXPECT_EQ(payment.dept, u"K1"_s);
    // The payment is posted with the opposite sign, which is what lets it cancel the revenue rows.
    EXPECT_DOUBLE_EQ(payment.borc, -100);
    EXPECT_DOUBLE_EQ(payment.dovizTutar, -100);
    EXPECT_DOUBLE_EQ(payment.indTutar, 0);
}

// Two fifths of the bill go to the guest's folio, which is kept in EURO at 30 TL. The borc stays
// in TL and the currency amount is derived from it by division.
TEST(SettlementRows, GuestRowsInTheFolioCurrencyAtTheDaysRate)
{
    BillSnapshot bill = Bill({Line(u"YEM"_s, 2, 150), Line(u"ICE"_s, 1, 60, 0.1)}, 0, {}, 10, 10);
    bill.total = 35046; // (300 + 54) * 0.9 * 1.1 = 350.46
    bill.stored.open = 14018;
    bill.stored.cash = bill.total - bill.stored.open;
    bill.fkisino = u"2"_s;
    PostingContext ctx = Ctx(101);
    ctx.folioCurrency = u"EURO"_s;
    ctx.rate = 30;
    const std::vector<FolioRow> rows = GuestFolioRows(bill, ctx);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(SumBorc(rows), 14018) << "the guest is charged the open share exactly";
    for (const FolioRow& row : rows) {
        EXPECT_EQ(row.dovizKodu, u"EURO"_s);
        EXPECT_NEAR(row.dovizTutar, row.borc / 30, 0.005);
        EXPECT_EQ(row.kisiNo, u"2"_s);
        EXPECT_EQ(row.folioNo, 101);
    }
    // Guest rows report line and bill discount together, scaled to the open share: 300 × 0.1 × 0.4
    // is 12 for YEM and 60 × 0.2 × 0.4 is 4.80 for ICE.
    const double ratio = 14018.0 / 35046.0;
    EXPECT_NEAR(rows[0].indTutar, 300 * 0.1 * ratio, 0.01);
    EXPECT_NEAR(rows[1].indTutar, 60 * 0.2 * ratio, 0.01);
}

// A negative quantity makes a return: the revenue is negative, the payment turns positive, and
// both carry the flag "E".
TEST(SettlementRows, ReturnAndZeroBillsFlagTheirRows)
{
    const BillSnapshot returned = Bill({Line(u"YEM"_s, -2, 50)}, -10000, {.cash = -10000, .open = 0});
    EXPECT_EQ(CashRevenueRows(returned, Ctx(), -10000).at(0).iade, u"E"_s);
    EXPECT_EQ(CashPaymentRow(returned, Ctx(), u"090"_s, -10000).iade, u"E"_s);
    EXPECT_DOUBLE_EQ(CashPaymentRow(returned, Ctx(), u"090"_s, -10000).borc, 100);
    BillSnapshot guestReturn = returned;
    // Assigning a fresh set of shares also drops the cash amount, leaving the whole return on the
    // open share.
    guestReturn.stored = {.open = -10000};
    EXPECT_EQ(GuestFolioRows(guestReturn, Ctx()).at(0).iade, u"E"_s);

    // A zero bill still produces its row, and this is where the two kinds of row differ in the
    // flag they set.
    const BillSnapshot zero = Bill({Line(u"YEM"_s, 1, 0)}, 0, {});
    const std::vector<FolioRow> guest = GuestFolioRows(zero, Ctx(101));
    ASSERT_EQ(guest.size(), 1u);
    EXPECT_DOUBLE_EQ(guest[0].borc, 0);
    EXPECT_EQ(guest[0].iade, QString()) << "guest rows take a zero sum as no return";
    EXPECT_EQ(CashRevenueRows(zero, Ctx(), 0).at(0).iade, u"E"_s) << "cash rows need a positive sum";
}

// 70 payable and 30 odenmez with 10 % service make 110, all of it open. Each filter must take its
// own part, 77 and 33, so that the two calls together post the whole share.
TEST(SettlementRows, StaffRowsSplitTheOpenShareByOdenmez)
{
    const BillSnapshot bill = Bill({Line(u"YEM"_s, 1, 70), Line(u"ICE"_s, 1, 30, 0, true)}, 11000,
                                   {.open = 11000}, 0, 10);
    PostingContext ctx = Ctx(555);
    ctx.cariId = 31;
    const std::vector<FolioRow> payable = StaffFolioRows(bill, ctx, LineFilter::Payable);
    const std::vector<FolioRow> odenmez = StaffFolioRows(bill, ctx, LineFilter::Odenmez);
    ASSERT_EQ(payable.size(), 1u);
    ASSERT_EQ(odenmez.size(), 1u);
    EXPECT_EQ(Kurus(payable[0].borc), 7700);
    EXPECT_EQ(Kurus(odenmez[0].borc), 3300);
    EXPECT_EQ(payable[0].cariId, std::optional<qint64>(31));
    EXPECT_EQ(payable[0].kisiNo, u"1"_s);

    // Only the payable part reaches the staff member's account; the odenmez line gives no row
    // there.
    const std::vector<AccountRow> account = StaffAccountRows(bill, ctx);
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(account[0].group, u"YEM"_s);
    EXPECT_EQ(Kurus(account[0].borc), 7700);
    EXPECT_EQ(account[0].cariId, 31);
    EXPECT_EQ(account[0].kyapan, u"G01"_s);
    EXPECT_EQ(account[0].evrakNo, u"15"_s);
    EXPECT_FALSE(account[0].open);

    // The customer's account gets the whole open share in one row, odenmez part included. The
    // account number comes from the argument 44, not from the 31 in the context.
    const AccountRow open = OpenAccountRow(bill, ctx, 44, 3);
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.cariId, 44);
    EXPECT_EQ(open.islemNo, 17);
    EXPECT_EQ(open.islTur, u"ADISYON"_s);
    EXPECT_EQ(open.subeId, 3);
    EXPECT_EQ(Kurus(open.borc), 11000);
}

// Balance in kurus and the verdict expected for it.
struct LimitCase
{
    qint64 balance;
    LimitVerdict verdict;
};

class GuestLimits : public ::testing::TestWithParam<LimitCase>
{};

// Limit 1000,00, maximum 1200,00: both sides of each boundary.
TEST_P(GuestLimits, FollowTheBoundaries)
{
    // The limit itself changes nothing: 100001 still passes. Reaching the maximum of 120000
    // exactly warns, and one kurus more refuses.
    EXPECT_EQ(GuestLimit(GetParam().balance, 100000, 120000), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, GuestLimits,
                         ::testing::Values(LimitCase{99999, LimitVerdict::Pass}, LimitCase{100000, LimitVerdict::Pass},
                                           LimitCase{100001, LimitVerdict::Pass},
                                           LimitCase{119999, LimitVerdict::Pass},
                                           LimitCase{120000, LimitVerdict::Warn},
                                           LimitCase{120001, LimitVerdict::Refuse}));

// One row of inputs in kurus for the staff posting decision, with the plan it must lead to.
struct StaffCase
{
    // These are handed over by position and share one type, so a swapped pair would still compile;
    // keep the order in step with the call.
    qint64 a, b, c, f, fAgain, limit, upper;
    bool accountOnly;
    StaffPlan::Kind kind;
    QString refusal;
    qint64 shortfall;
};

class StaffPlans : public ::testing::TestWithParam<StaffCase>
{};

TEST_P(StaffPlans, FollowTheBranches)
{
    const StaffCase& c = GetParam();
    const StaffPlan plan = PlanStaffPosting(c.a, c.b, c.c, c.f, c.fAgain, c.limit, c.upper, c.accountOnly);
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.refusal, c.refusal);
    // A shortfall has a meaning only when the plan asks first; the 0 in the other rows is filler.
    if (c.kind == StaffPlan::AskThenFolio) {
        EXPECT_EQ(plan.shortfall, c.shortfall);
    }
}

// Reaching a limit is allowed, passing it is not: 5000 + 10000 fits 15000 and 5001 + 10000 does
// not. The shortfall is 4000 + 2000 - 5000 = 1000, but it stops at the payable 4000 when the
// account is already over. The last refusal adds the whole payable part, 1000 + 4050 + 5000 =
// 10050, shown as 100,5.
INSTANTIATE_TEST_SUITE_P(
    Branches, StaffPlans,
    ::testing::Values(
        // account only: within, at and over the limit
        StaffCase{0, 5000, 10000, 0, 0, 15000, 0, true, StaffPlan::AccountRows, {}, 0},
        StaffCase{900, 5001, 10000, 0, 0, 15000, 0, true, StaffPlan::Refuse, u"Limit  Geçildi "_s, 0},
        // folio and account: the ODENMEZ part over the upper limit
        StaffCase{3000, 0, 0, 8000, 8000, 50000, 10000, false, StaffPlan::Refuse,
                  u"Folyo Üst Sınırı Geçildi : 110>100"_s, 0},
        // within the account limit
        StaffCase{1000, 4000, 1000, 0, 0, 5000, 10000, false, StaffPlan::AccountRows, {}, 0},
        // over the account limit, folio room left: shortfall from the limit
        StaffCase{1000, 4000, 2000, 1000, 1000, 5000, 10000, false, StaffPlan::AskThenFolio, {}, 1000},
        // the account already over its limit: the whole payable part
        StaffCase{0, 4000, 6000, 0, 0, 5000, 10000, false, StaffPlan::AskThenFolio, {}, 4000},
        // no room on the folio either
        StaffCase{1000, 4050, 2000, 5000, 5000, 5000, 10000, false, StaffPlan::Refuse,
                  u"Folyo Üst Sınırı Geçildi : 100,5>100"_s, 0}));

// Typed text and the kurus it must give; nullopt means the text is refused, which differs from the
// 0 that an empty field gives.
struct ShareText
{
    const char* text;
    std::optional<qint64> kurus;
};

class ShareTexts : public ::testing::TestWithParam<ShareText>
{};

TEST_P(ShareTexts, ParseToKurus)
{
    EXPECT_EQ(ParseShare(QString::fromUtf8(GetParam().text)), GetParam().kurus) << GetParam().text;
}

// Either separator works as the decimal mark, and with both present the point groups thousands:
// "1.234,50" is 123450. A lone separator before three digits is refused, except in "0,250", which
// reads as 25.
INSTANTIATE_TEST_SUITE_P(Inputs, ShareTexts,
                         ::testing::Values(ShareText{"12", 1200}, ShareText{"12,5", 1250}, ShareText{"12.05", 1205},
                                           ShareText{" 0,1 ", 10}, ShareText{"", 0}, ShareText{",5", 50},
                                           ShareText{"-3,25", -325}, ShareText{"1,234", std::nullopt},
                                           ShareText{"12a", std::nullopt}, ShareText{"1.234,50", 123450},
                                           ShareText{"-", std::nullopt}, ShareText{",", std::nullopt},
                                           // the rule of every typed number: "1.500" could be 1500 or 1,5
                                           ShareText{"1.500", std::nullopt}, ShareText{"0,250", 25},
                                           ShareText{"1,005", std::nullopt}, ShareText{"12.5.0", std::nullopt},
                                           ShareText{"1e12", std::nullopt}));

// An empty refusal means that the shares are accepted.
struct SharesCase
{
    SettlementShares shares;
    qint64 total;
    std::optional<QString> refusal;
};

class ShareChecks : public ::testing::TestWithParam<SharesCase>
{};

TEST_P(ShareChecks, ComparesInKurus)
{
    EXPECT_EQ(CheckShares(GetParam().shares, GetParam().total), GetParam().refusal);
}

// The message is compared whole, so the space at its end matters.
const QString kNotEqual = u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s;

// The first case is one kurus short: 3000 + 2000 + 4999 = 9999. A negative share is refused even
// when the sum fits, as in 10000 - 2000 + 2000, but is accepted on a return bill of -5000. A share
// above the total gets its own message instead of the unequal one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareChecks,
    ::testing::Values(SharesCase{{.cash = 3000, .card = 2000, .open = 4999}, 10000, kNotEqual},
                      SharesCase{{.cash = 10, .card = 20}, 30, std::nullopt},
                      SharesCase{{.cash = 10000}, 10000, std::nullopt},
                      SharesCase{{.cash = 6000, .open = 4000}, 10000, std::nullopt},
                      SharesCase{{.cash = 10000, .card = -2000, .open = 2000}, 10000, u"Ödeme payı eksi olamaz."_s},
                      SharesCase{{.cash = 10001}, 10000, u"Ödeme payı adisyon toplamından büyük olamaz."_s},
                      SharesCase{{.cash = -5000}, -5000, std::nullopt},
                      SharesCase{{.ticket = 100, .ticket2 = 100, .ticket3 = 100, .open = 100}, 400, std::nullopt},
                      SharesCase{{}, 0, std::nullopt}, SharesCase{{}, 100, kNotEqual}));

// Shares already given, the bill's total and what is left, all in kurus.
struct RemainingCase
{
    SettlementShares shares;
    qint64 total;
    qint64 remaining;
};

class RemainingAmounts : public ::testing::TestWithParam<RemainingCase>
{};

TEST_P(RemainingAmounts, AreTheTotalLessEveryShareAndStopAtZero)
{
    EXPECT_EQ(RemainingToPay(GetParam().shares, GetParam().total), GetParam().remaining);
}

// On a return bill the remainder is negative and also stops at zero: -5000 less -2000 leaves
// -3000, while -6000 overshoots and leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemainingAmounts,
    ::testing::Values(RemainingCase{{}, 10000, 10000}, RemainingCase{{.cash = 3000, .card = 2050}, 10000, 4950},
                      RemainingCase{{.ticket = 100, .ticket2 = 100, .ticket3 = 100, .open = 100}, 500, 100},
                      RemainingCase{{.cash = 10000}, 10000, 0}, RemainingCase{{.cash = 12000}, 10000, 0},
                      RemainingCase{{.cash = -2000}, -5000, -3000}, RemainingCase{{.cash = -6000}, -5000, 0},
                      RemainingCase{{}, 0, 0}));

} // namespace

namespace {

// One combination of pending discounts and service rate with the total it must produce; the name
// becomes part of the test's name.
struct OverlayCase
{
    const char* name;
    bool discountFirstLine;
    // Without a value the pending changes leave the bill's own rate alone.
    std::optional<double> indOran;
    double servisOran;
    qint64 total;
};

class Overlays : public ::testing::TestWithParam<OverlayCase>
{
};

// Lines 1 (2 × 100, YEM) and 2 (1 × 20, ICE) with products, line 3 (1 × 5) without one.
TEST_P(Overlays, LayThePayerAndLinesOverTheBillAndTotalEveryLine)
{
    const OverlayCase& c = GetParam();
    SnapshotLine first = Line(u"YEM"_s, 2, 100);
    first.counter = 1;
    SnapshotLine second = Line(u"ICE"_s, 1, 20);
    second.counter = 2;
    BillSnapshot bill = Bill({first, second}, 22500, {}, 0, c.servisOran);
    bill.type = u"SATIS"_s;
    bill.mkno = 0;
    const std::vector<CountedTotalsLine> all = {{1, {2, 100, 0}}, {2, {1, 20, 0}}, {3, {1, 5, 0}}};
    PendingBillChanges pending;
    pending.tur = u"PERSONEL"_s;
    pending.fkisino = u"2"_s;
    pending.modano = u"204"_s;
    pending.mkno = 101;
    pending.musteriId = 31;
    pending.indOran = c.indOran;
    if (c.discountFirstLine)
        pending.lines.push_back({1, u"YEM"_s, u"7#"_s, 0.1, 100});
    // Pending lines are matched by counter; this one repeats the present price and discount, so it
    // must change nothing.
    pending.lines.push_back({2, u"ICE"_s, QString(), 0, 20});
    BillTotals totals;
    const BillSnapshot overlaid = OverlayPending(bill, pending, all, 2, &totals);
    EXPECT_EQ(overlaid.type, u"PERSONEL"_s);
    EXPECT_EQ(overlaid.fkisino, u"2"_s);
    EXPECT_EQ(overlaid.modano, u"204"_s);
    EXPECT_EQ(overlaid.mkno, 101);
    EXPECT_EQ(overlaid.musteriId, 31);
    EXPECT_DOUBLE_EQ(overlaid.indOran, c.indOran.value_or(0));
    ASSERT_EQ(overlaid.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(overlaid.lines[0].lineDiscount, c.discountFirstLine ? 0.1 : 0);
    EXPECT_DOUBLE_EQ(overlaid.lines[1].unitPrice, 20);
    EXPECT_EQ(overlaid.total, c.total);
    EXPECT_EQ(MinorUnits(totals.toplam, 2), c.total);
    // The sum before discounts and service stays at 225 in every case.
    EXPECT_EQ(MinorUnits(totals.stoplam, 2), 22500);
}

// Each step builds on the one before: 225 less 10 % of the first line's 200 is 205, less 10 % of
// the bill is 184.50, plus 10 % service is 202.95.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overlays,
    ::testing::Values(OverlayCase{"as written", false, std::nullopt, 0, 22500},
                      OverlayCase{"line discount", true, std::nullopt, 0, 20500},
                      OverlayCase{"line and bill discount", true, 10.0, 0, 18450},
                      OverlayCase{"discounts and service", true, 10.0, 10, 20295}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) {
        // GoogleTest does not accept spaces in parameter names, so "line discount" becomes
        // "line_discount".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(SettlementRows, AnUnchangedLineKeepsItsValuesUnderPendingChanges)
{
    SnapshotLine line = Line(u"YEM"_s, 1, 50, 0.2);
    line.counter = 9;
    const BillSnapshot bill = Bill({line}, 4000, {});
    const std::vector<CountedTotalsLine> all = {{9, {1, 50, 0.2}}};
    const BillSnapshot overlaid = OverlayPending(bill, PendingBillChanges{}, all, 2);
    EXPECT_DOUBLE_EQ(overlaid.lines[0].unitPrice, 50);
    EXPECT_DOUBLE_EQ(overlaid.lines[0].lineDiscount, 0.2);
    EXPECT_EQ(overlaid.total, 4000);
}

} // namespace
