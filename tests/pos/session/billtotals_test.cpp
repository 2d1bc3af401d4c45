/*
 * Checks how a bill's lines and rates become rounded totals, comparing amounts as whole minor
 * units so that binary fractions cannot blur a result. A table of small bills goes through one
 * test body that compares five amounts and then how they relate. A longer generated bill is worked
 * out a second time in integers. MinorUnits, on which these comparisons rest, gets its own table
 * and a sweep against RoundToDecimals.
 */
#include "billtotals.h"

#include "textutils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace {

struct TotalsCase
{
    const char* name;
    std::vector<TotalsLine> lines;
    BillTotalsInput input;
    // Expected amounts in minor units.
    qint64 stoplam, indtoplam, indtutar, servistutar, toplam;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TotalsCase; otherwise failures would show the raw bytes of the struct.
void PrintTo(const TotalsCase& c, std::ostream* os)
{
    *os << c.name;
}

class BillTotalsTable : public ::testing::TestWithParam<TotalsCase>
{
};

TEST_P(BillTotalsTable, ComputesRoundedTotals)
{
    const TotalsCase& c = GetParam();
    const BillTotals t = ComputeBillTotals(c.lines, c.input);
    // Units depend on the case's own precision: 3 × 33.4 = 100.2 is 100 with no decimals, and
    // 10.0005 with three is a tie that goes to the even 10000.
    const int d = c.input.decimals;
    EXPECT_EQ(MinorUnits(t.stoplam, d), c.stoplam);
    EXPECT_EQ(MinorUnits(t.indtoplam, d), c.indtoplam);
    EXPECT_EQ(MinorUnits(t.indtutar, d), c.indtutar);
    EXPECT_EQ(MinorUnits(t.servistutar, d), c.servistutar);
    EXPECT_EQ(MinorUnits(t.toplam, d), c.toplam);
    // The total is its parts, to the last digit.
    EXPECT_EQ(MinorUnits(t.toplam, d), MinorUnits(t.stoplam, d) - MinorUnits(t.indtoplam, d) -
                                           MinorUnits(t.indtutar, d) + MinorUnits(t.servistutar, d));
    // Every amount is stored already rounded: rounding it again changes nothing.
    for (const double amount : {t.stoplam, t.indtoplam, t.indtutar, t.servistutar, t.toplam}) {
        double scale = std::pow(10.0, d);
        // The exact comparison of doubles is intended: an unrounded 0.1 + 0.2 is
        // 0.30000000000000004 and differs from 30 / 100.0, so leftover binary noise fails here
        // even when the minor units are right.
        EXPECT_EQ(amount, double(MinorUnits(amount, d)) / scale) << amount;
    }
}

// Rates are percentages, 10 meaning 10 %, whereas the discount of a TotalsLine is a fraction such
// as 0.1.
BillTotalsInput Rates(double indOran, double servisOran, int decimals = 2)
{
    return BillTotalsInput{.indOran = indOran, .servisOran = servisOran, .decimals = decimals};
}

// DecimalRates shows the order of rounding: 12.5 % of 99.99 is 12.49875, stored as 12.50; 10 %
// service on the remaining 87.49 is 8.749, stored as 8.75; the total is 99.99 - 12.50 + 8.75 =
// 96.24.
INSTANTIATE_TEST_SUITE_P(
    Bills, BillTotalsTable,
    ::testing::Values(
        TotalsCase{"NoLines", {}, Rates(0, 0), 0, 0, 0, 0, 0},
        TotalsCase{"NoLinesWithRates", {}, Rates(10, 10), 0, 0, 0, 0, 0},
        TotalsCase{"TenAndTenOnHundred", {{1, 100, 0}}, Rates(10, 10), 10000, 0, 1000, 900, 9900},
        TotalsCase{"LineDiscountIsAFraction", {{2, 50, 0.1}}, Rates(0, 0), 10000, 1000, 0, 0, 9000},
        TotalsCase{
            "BillDiscountOnNetOfLineDiscounts", {{2, 50, 0.1}}, Rates(10, 0), 10000, 1000, 900, 0, 8100},
        TotalsCase{
            "ServiceOnNetLessBillDiscount", {{2, 50, 0.1}}, Rates(10, 10), 10000, 1000, 900, 810, 8910},
        TotalsCase{"NegativeQuantityTakesBack", {{3, 10, 0}, {-1, 10, 0}}, Rates(0, 0), 2000, 0, 0, 0, 2000},
        TotalsCase{"RefundBill", {{-2, 15, 0}}, Rates(0, 10), -3000, 0, 0, -300, -3300},
        TotalsCase{"QuarterPortion", {{0.25, 12.4, 0}}, Rates(0, 0), 310, 0, 0, 0, 310},
        // 0.25 × 12.34 = 3.085: half to even, as RoundToDecimals rounds.
        TotalsCase{"QuarterPortionHalfToEven", {{0.25, 12.34, 0}}, Rates(0, 0), 308, 0, 0, 0, 308},
        TotalsCase{"PriceZero", {{3, 0, 0}, {1, 5, 0}}, Rates(10, 10), 500, 0, 50, 45, 495},
        TotalsCase{"DecimalRates", {{1, 99.99, 0}}, Rates(12.5, 10), 9999, 0, 1250, 875, 9624},
        TotalsCase{"FullLineDiscount", {{1, 40, 1}}, Rates(10, 10), 4000, 4000, 0, 0, 0},
        TotalsCase{"TenthsAddUp", {{1, 0.1, 0}, {1, 0.2, 0}}, Rates(0, 0), 30, 0, 0, 0, 30},
        // Three lines of 0.004 print as 0,00 each, so their sum is 0,00 too (not 0,01).
        TotalsCase{"EachLineRoundedBeforeAdding",
                   {{1, 0.004, 0}, {1, 0.004, 0}, {1, 0.004, 0}},
                   Rates(0, 0),
                   0,
                   0,
                   0,
                   0,
                   0},
        TotalsCase{"NoDecimalCurrency", {{3, 33.4, 0}}, Rates(0, 0, 0), 100, 0, 0, 0, 100},
        TotalsCase{"ThreeDecimals", {{1, 10.0005, 0}}, Rates(0, 0, 3), 10000, 0, 0, 0, 10000}),
    [](const ::testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

TEST(BillTotals, TwoHundredLinesAddUpInMinorUnits)
{
    std::vector<TotalsLine> lines;
    qint64 gross = 0;
    qint64 discounts = 0;
    for (int i = 0; i < 200; ++i) {
        // Prices with tenths and hundredths, every fifth line 10 % off.
        const int quantity = 1 + i % 4;
        const qint64 priceUnits = 110 + i * 7;
        const double fraction = i % 5 == 0 ? 0.1 : 0;
        lines.push_back({double(quantity), priceUnits / 100.0, fraction});
        const qint64 amount = quantity * priceUnits;
        gross += amount;
        if (fraction > 0)
            discounts += MinorUnits(amount / 100.0 * fraction, 2);
    }
    const BillTotals t = ComputeBillTotals(lines, Rates(5, 10));
    EXPECT_EQ(MinorUnits(t.stoplam, 2), gross);
    EXPECT_EQ(MinorUnits(t.indtoplam, 2), discounts);
    const qint64 net = gross - discounts;
    // One factor of 100 turns the percentage into a fraction, the other turns minor units into
    // whole currency. The service below starts from the already rounded discount, as
    // ComputeBillTotals is expected to do.
    const qint64 discount = MinorUnits(net * 5 / 10000.0, 2);
    const qint64 service = MinorUnits((net - discount) * 10 / 10000.0, 2);
    EXPECT_EQ(MinorUnits(t.indtutar, 2), discount);
    EXPECT_EQ(MinorUnits(t.servistutar, 2), service);
    EXPECT_EQ(MinorUnits(t.toplam, 2), net - discount + service);
}

struct UnitsCase
{
    double amount;
    int decimals;
    qint64 units;
};

class MinorUnitsTable : public ::testing::TestWithParam<UnitsCase>
{
};

TEST_P(MinorUnitsTable, RoundsAsTheDecimalIsWritten)
{
    const UnitsCase& c = GetParam();
    EXPECT_EQ(MinorUnits(c.amount, c.decimals), c.units) << c.amount;
}

// Ties go to the even digit of the decimal as written: 2.675 gives 268 although its double lies
// slightly below the tie, and 2.665 gives 266. NaN has to come out as 0.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MinorUnitsTable,
    ::testing::Values(UnitsCase{0, 2, 0}, UnitsCase{0.3, 2, 30}, UnitsCase{0.1 + 0.2, 2, 30},
                      UnitsCase{98.99999999, 2, 9900}, UnitsCase{2.675, 2, 268}, UnitsCase{2.665, 2, 266},
                      UnitsCase{0.125, 2, 12}, UnitsCase{-0.125, 2, -12}, UnitsCase{0.135, 2, 14},
                      UnitsCase{2.5 * 1.07, 2, 268}, UnitsCase{-1.006, 2, -101}, UnitsCase{1234.5, 0, 1234},
                      UnitsCase{1235.5, 0, 1236}, UnitsCase{1e12 + 0.25, 2, 100000000000025},
                      UnitsCase{std::numeric_limits<double>::quiet_NaN(), 2, 0}));

TEST(MinorUnitsRounding, AgreesWithRoundToDecimals)
{
    // Thousandths (halves of a kuruş among them) as products and sums of binary fractions
    // give them, both signs, and two and three decimals.
    for (int decimals : {2, 3}) {
        const double scale = decimals == 2 ? 100 : 1000;
        for (int i = -30000; i <= 30000; i += 7) {
            // The four forms mean the same thousandth but can differ in their last bits, which
            // must not change the rounding.
            for (const double amount : {i / 1000.0, i * 0.001, 0.25 * (i / 250.0), i / 1000.0 + 0.1 + 0.2 - 0.3}) {
                // Scaling a rounded double can land just beside a whole number (0.29 * 100 is
                // 28.999999999999996), so llround is needed where a cast would lose a unit.
                ASSERT_EQ(MinorUnits(amount, decimals), std::llround(RoundToDecimals(amount, decimals) * scale))
                    << amount << " with " << decimals << " decimals";
            }
        }
    }
}

} // namespace
