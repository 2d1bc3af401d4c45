/*
 * Checks how a sales line gets its unit price, from the rules alone up to the stored settings.
 * Small builders start from a plain sale and switch on one condition each; the result goes to
 * PriceLine together with a product and its happy hour rules, and the price and happy hour flag
 * that come back are compared with a table. The clock and the exchange rate are part of that
 * context, so these cases depend on neither the real time nor a database. The later tests cover
 * when a rate is needed and refused, the unit price limit, and the settings behind both, which are
 * read from CONFIG.
 */
#include "configtable.h"
#include "dialogs.h"
#include "eabort.h"
#include "pricing.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// A Wednesday evening, inside the 17:00–19:00 happy hour of every day.
const QDateTime kHappyHourNow(QDate(2026, 12, 16), QTime(18, 0));
// One hour past the end of the window that Rule sets, so a rule can apply at this time only when
// happy hour is switched on by hand.
const QDateTime kAfterHappyHour(QDate(2026, 12, 16), QTime(20, 0));

// The default cost of 4 differs from the sale prices in the table, so a result of 4 shows that the
// cost was used. The income group and course are fixed values that the line must hand on
// unchanged.
ProductPriceData Product(double salePrice, const QString& currency = u"TL"_s, double cost = 4)
{
    return ProductPriceData{.stokId = 7,
                            .currency = currency,
                            .salePrice = salePrice,
                            .cost = cost,
                            .incomeGroup = u"İÇK"_s,
                            .course = 2};
}

// A fixed price of 0 means the rule has none and the percentage counts: on a card price of 10,
// Rule(0, 50) gives 5 while Rule(7, 50) gives 7.
HappyHourRule Rule(double fixedPrice, double percent)
{
    return HappyHourRule{.fixedPrice = fixedPrice,
                         .percent = percent,
                         .weekdays = u"1234567"_s,
                         .start = QTime(17, 0),
                         .end = QTime(19, 0)};
}

// The starting point of every context here: a sale in TL during happy hour, with everything else
// left at its default. Happy hour, department prices and the rate must be added by the builders
// below.
PricingContext Sale()
{
    PricingContext c;
    c.billType = u"SATIS"_s;
    c.baseCurrency = u"TL"_s;
    c.serverNow = kHappyHourNow;
    return c;
}

// The context is taken by value and returned, so builders can be nested, as in
// HappyHourOn(DeptPrices(30)), without changing a shared one.
PricingContext HappyHourOn(PricingContext c = Sale())
{
    c.deptHappyHour = true;
    return c;
}

// An empty price stands for a product without a department price. A price of 0 is treated the same
// way: both fall back to the card price.
PricingContext DeptPrices(std::optional<double> price, PricingContext c = Sale())
{
    c.deptPricesActive = true;
    c.deptPrice = price;
    return c;
}

// The rate multiplies a price in a foreign currency: 10 USD at 32.5 becomes 325.
PricingContext Rate(double rate, PricingContext c = Sale())
{
    c.rate = rate;
    return c;
}

// Cost pricing needs both the setting and a bill type that is filled and is not SATIS, so this
// builder sets the two together. Cases that break one of the conditions expect the card price.
PricingContext Staff(bool costPricing, PricingContext c = Sale())
{
    c.billType = u"PERSONEL"_s;
    c.costPricing = costPricing;
    return c;
}

// Runs the change last, so it can override what the builders have set, for example turning
// department prices off again while the price itself stays in the context.
PricingContext With(PricingContext c, const std::function<void(PricingContext&)>& change)
{
    change(c);
    return c;
}

// The product, rules and context are the input; unitPrice and happyHour are the expected result.
struct PriceCase
{
    const char* name;
    ProductPriceData product;
    std::vector<HappyHourRule> rules;
    PricingContext context;
    double unitPrice;
    bool happyHour;
};

// GoogleTest finds this function by argument lookup and prints the name for a failing case instead
// of the raw bytes of the struct.
void PrintTo(const PriceCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinePriceTable : public ::testing::TestWithParam<PriceCase>
{
};

TEST_P(LinePriceTable, PricesTheLine)
{
    const PriceCase& c = GetParam();
    const LinePrice line = PriceLine(c.product, c.rules, c.context);
    // Compares with a small rounding tolerance, since products such as 100 * 0.035 need not be
    // exact in binary.
    EXPECT_DOUBLE_EQ(line.unitPrice, c.unitPrice);
    EXPECT_EQ(line.happyHour, c.happyHour);
    // The income group and course come from the product whichever price is chosen.
    EXPECT_EQ(line.incomeGroup, c.product.incomeGroup);
    EXPECT_EQ(line.course, c.product.course);
}

// The cases fix the order of choice: cost first, then a happy hour price that differs from the
// card price, then a department price, then the card price. Conversion comes after the choice, so
// 10 USD halved to 5 at a rate of 30 gives 150, but cost is never converted. A staff bill at cost
// still keeps its happy hour flag. A rule that leaves the price at 10 sets no flag and lets a
// department price of 30 through. The names become parts of test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Lines, LinePriceTable,
    ::testing::Values(
        PriceCase{"CardPrice", Product(25), {}, Sale(), 25, false},
        PriceCase{"PriceZero", Product(0), {Rule(0, 50)}, HappyHourOn(), 0, false},
        PriceCase{"NegativeCardPrice", Product(-5), {}, Sale(), -5, false},
        // Happy hour.
        PriceCase{"RulesIgnoredWhenDeptHappyHourOff", Product(10), {Rule(0, 50)}, Sale(), 10, false},
        PriceCase{"PercentHalves", Product(10), {Rule(0, 50)}, HappyHourOn(), 5, true},
        PriceCase{"FixedPriceBeforePercent", Product(10), {Rule(7, 50)}, HappyHourOn(), 7, true},
        PriceCase{
            "FixedPriceEqualToCardPriceIsNoHappyHour", Product(10), {Rule(10, 0)}, HappyHourOn(), 10, false},
        PriceCase{"HundredPercentIsNoHappyHour", Product(10), {Rule(0, 100)}, HappyHourOn(), 10, false},
        PriceCase{"OutOfWindow",
                  Product(10),
                  {Rule(0, 50)},
                  With(HappyHourOn(), [](PricingContext& c) { c.serverNow = kAfterHappyHour; }),
                  10,
                  false},
        PriceCase{"ManualHappyHourOutOfWindow",
                  Product(10),
                  {Rule(0, 50)},
                  With(HappyHourOn(),
                       [](PricingContext& c) {
                           // The clock alone would give the card price of 10; the manual switch
                           // makes the rule count outside its window, so the result is 5.
                           c.serverNow = kAfterHappyHour;
                           c.manualHappyHour = true;
                       }),
                  5,
                  true},
        PriceCase{"ManualHappyHourNeedsTheDepartmentsSetting",
                  Product(10),
                  {Rule(0, 50)},
                  With(Sale(), [](PricingContext& c) { c.manualHappyHour = true; }),
                  10,
                  false},
        // Cost price for bills that are not sales.
        PriceCase{"StaffBillAtCost", Product(10), {}, Staff(true), 4, false},
        PriceCase{"StaffBillAtCostNoConversion", Product(10, u"USD"_s), {}, Staff(true), 4, false},
        PriceCase{"StaffBillAtCostNoDepartmentPrice", Product(10), {}, DeptPrices(30, Staff(true)), 4, false},
        PriceCase{"StaffBillAtCostKeepsHappyHourFlag",
                  Product(10),
                  {Rule(0, 50)},
                  HappyHourOn(Staff(true)),
                  4,
                  true},
        PriceCase{"StaffBillWithoutCostSetting", Product(10), {}, Staff(false), 10, false},
        PriceCase{"SaleNeverAtCost",
                  Product(10),
                  {},
                  With(Sale(), [](PricingContext& c) { c.costPricing = true; }),
                  10,
                  false},
        PriceCase{"NoBillTypeNeverAtCost",
                  Product(10),
                  {},
                  With(Staff(true), [](PricingContext& c) { c.billType.clear(); }),
                  10,
                  false},
        // Currency factor.
        PriceCase{"ForeignCurrency", Product(10, u"USD"_s), {}, Rate(32.5), 325, false},
        PriceCase{"RateBelowOneUsedAsItIs",
                  Product(100, u"TL"_s),
                  {},
                  Rate(0.035, With(Sale(), [](PricingContext& c) { c.baseCurrency = u"EUR"_s; })),
                  3.5,
                  false},
        PriceCase{"BaseCurrencyNeedsNoRate", Product(10, u"tl"_s), {}, Sale(), 10, false},
        PriceCase{"NoCurrencyNeedsNoRate", Product(10, QString()), {}, Sale(), 10, false},
        PriceCase{"HappyHourPriceConverted",
                  Product(10, u"USD"_s),
                  {Rule(0, 50)},
                  Rate(30, HappyHourOn()),
                  150,
                  true},
        // Department prices.
        PriceCase{"DepartmentPrice", Product(10), {}, DeptPrices(30), 30, false},
        PriceCase{"DepartmentPriceZeroTakesCardPrice",
                  Product(10, u"USD"_s),
                  {},
                  Rate(30, DeptPrices(0)),
                  300,
                  false},
        PriceCase{"NoDepartmentPriceTakesCardPrice", Product(10), {}, DeptPrices(std::nullopt), 10, false},
        PriceCase{"DepartmentPriceInProductCurrency",
                  Product(10, u"USD"_s),
                  {},
                  Rate(30, DeptPrices(8)),
                  240,
                  false},
        PriceCase{"DepartmentPricesOff",
                  Product(10),
                  {},
                  With(DeptPrices(30), [](PricingContext& c) { c.deptPricesActive = false; }),
                  10,
                  false},
        PriceCase{"HappyHourWinsOverDepartmentPrice",
                  Product(10),
                  {Rule(0, 50)},
                  HappyHourOn(DeptPrices(30)),
                  5,
                  true},
        PriceCase{"DepartmentPriceWhenHappyHourChangesNothing",
                  Product(10),
                  {Rule(10, 0)},
                  HappyHourOn(DeptPrices(30)),
                  30,
                  false}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

struct RefusedRateCase
{
    const char* name;
    std::optional<double> rate;
};

// mDialogs must be declared before mScope, which is built from it and so has to be destroyed
// first.
class RefusedRate : public ::testing::TestWithParam<RefusedRateCase>
{
protected:
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(RefusedRate, RefusesTheLineWithAMessage)
{
    PricingContext context = Sale();
    context.rate = GetParam().rate;
    // The product is in USD and the base currency is TL, so the line cannot be priced without a
    // usable rate. The whole error list is compared afterwards, so exactly one message may appear.
    EXPECT_THROW(PriceLine(Product(10, u"USD"_s), {}, context), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"USD dövizi için geçerli kur yok; satır eklenmedi."_s});
}

// A missing, zero or negative rate is refused alike, whereas small positive rates are valid, as
// the 0.035 in the price table shows.
INSTANTIATE_TEST_SUITE_P(Rates, RefusedRate,
                         ::testing::Values(RefusedRateCase{"Missing", std::nullopt},
                                           RefusedRateCase{"Zero", 0.0}, RefusedRateCase{"Negative", -1.0}),
                         [](const ::testing::TestParamInfo<RefusedRateCase>& info) {
                             return std::string(info.param.name);
                         });

// Tells whether a rate has to be found before PriceLine is called. It follows the same conditions
// as the pricing: a staff bill at cost needs none because cost is not converted.
TEST(ExchangeRateNeed, OnlyForeignCurrenciesOfPricedLines)
{
    EXPECT_TRUE(NeedsExchangeRate(Product(1, u"USD"_s), Sale()));
    EXPECT_TRUE(NeedsExchangeRate(Product(1, u"USD"_s), Staff(false)));
    EXPECT_FALSE(NeedsExchangeRate(Product(1, u"USD"_s), Staff(true)));
    EXPECT_FALSE(NeedsExchangeRate(Product(1, u"TL"_s), Sale()));
    // Currency codes are compared without regard to case or surrounding spaces, and a product with
    // no currency counts as being in the base currency.
    EXPECT_FALSE(NeedsExchangeRate(Product(1, u" tl "_s), Sale()));
    EXPECT_FALSE(NeedsExchangeRate(Product(1, QString()), Sale()));
}

struct LimitCase
{
    double price;
    double limit;
    bool allowed;
};

class UnitPriceLimit : public ::testing::TestWithParam<LimitCase>
{
};

// Price and limit are compared after rounding to two decimals, and the limit itself is allowed. So
// 1000.004 passes as 1000.00 while 1000.01 does not, and negative prices are judged by their size.
// A limit of 0 does not mean unlimited: 0.01 is refused.
TEST_P(UnitPriceLimit, JudgesTheAbsoluteValueInMinorUnits)
{
    const LimitCase& c = GetParam();
    EXPECT_EQ(UnitPriceAllowed(c.price, c.limit, 2), c.allowed) << c.price << " / " << c.limit;
}

INSTANTIATE_TEST_SUITE_P(Prices, UnitPriceLimit,
                         ::testing::Values(LimitCase{0, 1000, true}, LimitCase{999.99, 1000, true},
                                           LimitCase{1000, 1000, true}, LimitCase{1000.01, 1000, false},
                                           LimitCase{1000.004, 1000, true}, LimitCase{-1000, 1000, true},
                                           LimitCase{-1000.01, 1000, false}, LimitCase{1500.5, 1500.5, true},
                                           LimitCase{1500.51, 1500.5, false}, LimitCase{0.01, 0, false}));

// The pricing settings, read from CONFIG on both backends.
class PricingSettings : public ConfigTest
{
protected:
    // A failed ASSERT leaves only this function, and the test goes on with the failure recorded.
    void SetMaxUnitPrice(const QString& text)
    {
        ASSERT_TRUE(WriteConfig(u"Adisyon"_s, u"Max Birim Fiyat"_s, text));
    }
    // The message CheckUnitPrice shows for `price`; empty when the price is taken.
    QString Refusal(double price)
    {
        // Refusal is called several times in one test, so messages from earlier calls must go
        // first.
        mDialogs.Clear();
        try {
            CheckUnitPrice(price);
        } catch (const EAbort&) {
            // The two bracketed texts mark half-done refusals, an abort without a message and a
            // message without an abort. An empty result therefore proves that neither happened.
            return mDialogs.Errors().value(0, u"(no message)"_s);
        }
        return mDialogs.Errors().isEmpty() ? QString() : u"(message without abort)"_s;
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

// The message names the limit, not the refused price, and is the same for both signs.
TEST_P(PricingSettings, MaxUnitPriceDefaultsToThousand)
{
    EXPECT_EQ(Refusal(1000), QString());
    EXPECT_EQ(Refusal(-1000), QString());
    EXPECT_EQ(Refusal(1000.01), u"Birim Fiyat Maximum Tutarı Aştı : 1000"_s);
    EXPECT_EQ(Refusal(-1000.01), u"Birim Fiyat Maximum Tutarı Aştı : 1000"_s);
    // The row is created with its default.
    EXPECT_EQ(StoredConfigValue(u"Adisyon"_s, u"Max Birim Fiyat"_s), std::optional<QString>(u"1000"_s));
}

// Both comma and point are read as the decimal sign. The message repeats the stored text without
// its outer spaces, so "1500,5" keeps its comma and " 25000.75 " its point.
TEST_P(PricingSettings, MaxUnitPriceReadsDecimals)
{
    SetMaxUnitPrice(u"1500,5"_s);
    EXPECT_DOUBLE_EQ(Settings::MaxUnitPrice(), 1500.5);
    EXPECT_EQ(Refusal(1500.5), QString());
    EXPECT_EQ(Refusal(1500.51), u"Birim Fiyat Maximum Tutarı Aştı : 1500,5"_s);
    SetMaxUnitPrice(u" 25000.75 "_s);
    EXPECT_DOUBLE_EQ(Settings::MaxUnitPrice(), 25000.75);
    EXPECT_EQ(Refusal(25001), u"Birim Fiyat Maximum Tutarı Aştı : 25000.75"_s);
}

TEST_P(PricingSettings, MaxUnitPriceNotANumberIsThousand)
{
    // "1.500" is taken neither as 1.5 nor as 1500, and a negative limit is not accepted either.
    // The text falls back together with the number, so the message shows the limit really in
    // force.
    for (const QString& text : {u"abc"_s, QString(), u"1.500"_s, u"-5"_s}) {
        SetMaxUnitPrice(text);
        EXPECT_DOUBLE_EQ(Settings::MaxUnitPrice(), 1000) << text.toStdString();
        EXPECT_EQ(Settings::MaxUnitPriceText(), u"1000"_s) << text.toStdString();
        EXPECT_EQ(Refusal(1000), QString()) << text.toStdString();
        EXPECT_EQ(Refusal(1000.01), u"Birim Fiyat Maximum Tutarı Aştı : 1000"_s) << text.toStdString();
    }
}

// The department code is part of the key, so each department has its own row. Reading a missing
// one creates it with 0, and switching on 02 leaves 01 off.
TEST_P(PricingSettings, DeptHappyHourPerDepartment)
{
    EXPECT_FALSE(Settings::DeptHappyHour(u"01"_s));
    EXPECT_EQ(StoredConfigValue(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s),
              std::optional<QString>(u"0"_s));
    ASSERT_TRUE(WriteConfig(u"Urun"_s, u"02 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s));
    EXPECT_TRUE(Settings::DeptHappyHour(u"02"_s));
    EXPECT_FALSE(Settings::DeptHappyHour(u"01"_s));
}

TEST_P(PricingSettings, CostPricingReadPastTheCache)
{
    // This first read creates the row with 0, which the UPDATE below needs in order to have
    // something to change. That UPDATE goes straight to the table, so a value remembered from this
    // read would still be 0 afterwards.
    EXPECT_FALSE(Settings::CostPricingForBillType(u"PERSONEL"_s));
    EXPECT_EQ(StoredConfigValue(u"Fiyat"_s, u"PERSONEL Maliyet Uygula"_s), std::optional<QString>(u"0"_s));
    // Another terminal switches it on: the next line sees it without a fresh cache.
    Db().Exec(
        u"UPDATE CONFIG SET VALUESTR = '1' WHERE SECTIONSTR = 'Fiyat' AND KEYNAME = 'PERSONEL Maliyet Uygula'"_s);
    EXPECT_TRUE(Settings::CostPricingForBillType(u"PERSONEL"_s));
    // Each bill type has its own key, so switching on PERSONEL does not affect İKRAM.
    EXPECT_FALSE(Settings::CostPricingForBillType(u"İKRAM"_s));
}

KAVIX_BOTH_BACKENDS(PricingSettings);

} // namespace
