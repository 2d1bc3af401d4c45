/*
 * Checks how LinePricingSource turns a product, a bill type, the session flags in Pos and a clock
 * time into a line's price, or refuses the line. The fixture builds the pricing tables, enters
 * four products and two rates, and each test adds happy hours, department prices or settings
 * before it asks. Expected prices come from the card price, a department price, a happy-hour rule,
 * the cost or an exchange rate, and the tests fix which of them wins. The later tests cover
 * caching: what a source has read stays until Refresh marks the next bill, and a captured list of
 * SQL statements shows when the database was really asked. Pos and the dialogs are shared state,
 * so the fixture resets or scopes them around each test.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogs.h"
#include "eabort.h"
#include "linepricingsource.h"
#include "possession.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The day the bills of these cases are written on, and a Wednesday evening in the
// 17:00–19:00 happy hour.
const QDate kProgramDate(2026, 6, 1);
// In the weekday digits of GUNLER this Wednesday is 3, as Monday counts as 1. Rules that must hold
// now need a 3 in their list.
const QDateTime kHappyHourNow(QDate(2026, 12, 16), QTime(18, 0));
const QDateTime kAfterHappyHour(QDate(2026, 12, 16), QTime(20, 0));

// Gives the date-time that the HBASSAAT and HBITSAAT columns are filled with. The rules read back
// carry a plain QTime, so the date part has no say in whether a window holds.
QDateTime TimeOfDay(int hour, int minute)
{
    // Times of day are kept on the old zero date.
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

// A department's products, happy hours and prices in a company database, on both backends.
class LinePricing : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, so it has to be asked
        // for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        SchemaBuilder builder(Db());
        for (const char* table : {"SAYACLAR", "STOK", "HHOUR", "UFIYAT", "DOVIZISL", "PTARIH"})
            builder.Build(*schema::FindTable(table));
        // A table that failed to build would make every later insert fail for an unclear reason,
        // so the test stops here with the builder's messages.
        ASSERT_TRUE(builder.Result().failures.isEmpty())
            << builder.Result().failures.join(u'\n').toStdString();
        BaseCurrency = u"TL"_s;
        LocalCurrency = u"TL"_s;
        ProgramDateActive = true;
        // The rates below are entered for this same date. Foreign prices are looked up by it and
        // not by the clock time passed to Price, which lies months later.
        Db().Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDateTime(kProgramDate, QTime(0, 0))});
        ResetPosSession();

        // Product 1 is in the local currency and needs no rate. Products 2 to 4 share price and
        // cost and differ in currency, so their results differ by the rate alone.
        AddProduct(1, u"TL"_s, 25, 4, u"İÇK"_s, 2);
        AddProduct(2, u"USD"_s, 10, 6, u"YMK"_s, 1);
        AddProduct(3, u"EUR"_s, 10, 6, u"YMK"_s, 1);
        AddProduct(4, u"GBP"_s, 10, 6, u"YMK"_s, 1);
        // KUR3 and KUR4 differ on purpose: 10 USD would give 300 by the first and gives 325 by the
        // second. EUR has a row whose KUR4 is not usable, and GBP has no row at all, which makes
        // two separate refusals.
        AddRate(u"USD"_s, 30, 32.5);
        AddRate(u"EUR"_s, 35, -1);
    }
    void TearDown() override
    {
        // Tests switch flags on Pos, which outlives the fixture, so the session is reset before
        // the base class takes its own part down.
        ResetPosSession();
        ConfigTest::TearDown();
    }

    // The price and the cost are in the given currency. The name holds quotes and a Turkish
    // letter, so each product also passes such text through the bound parameters.
    void AddProduct(qint64 id, const QString& currency, double price, double cost, const QString& group,
                    int course)
    {
        Db().Exec(
            u"INSERT INTO STOK (STOKID, ADI, SDOVIZ, SFIYAT1, MALIYET, GGRUP, SERVIS) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {id, u"Ürün '%1'"_s.arg(id), currency, price, cost, group, course});
    }
    // The tests give either a fixed price or a percentage and leave the other at 0. The percentage
    // is the share of the card price that is charged, not the part taken off: 40 on a price of 25
    // gives 10.
    void AddHappyHour(const QString& dept, qint64 stokId, double fixedPrice, double percent,
                      const QString& days, const QDateTime& start, const QDateTime& end)
    {
        Db().Exec(u"INSERT INTO HHOUR (STOKID, DEPART, HFIYAT, HORAN, GUNLER, HBASSAAT, HBITSAAT) "
                  u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {stokId, dept, fixedPrice, percent, days, start, end});
    }
    void AddDeptPrice(const QString& dept, qint64 stokId, double price)
    {
        Db().Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES (?, ?, ?)"_s, {dept, stokId, price});
    }
    void AddRate(const QString& currency, double kur3, double kur4)
    {
        Db().Exec(u"INSERT INTO DOVIZISL (TARIH, KODU, KUR3, KUR4) VALUES (?, ?, ?, ?)"_s,
                  {QDateTime(kProgramDate, QTime(0, 0)), currency, kur3, kur4});
    }
    // The message of a refused line; empty when the line was priced.
    QString Refusal(LinePricingSource& source, qint64 stokId, const QString& billType = u"SATIS"_s)
    {
        // Messages of an earlier call are dropped first, so the one returned belongs to this line.
        mDialogs.Clear();
        try {
            source.Price(stokId, billType, Pos, kHappyHourNow);
        } catch (const EAbort&) {
            // A refusal that showed no message still returns a text, as an empty string would read
            // as a priced line. Exceptions other than EAbort pass through and fail the test.
            return mDialogs.Errors().value(0, u"(no message)"_s);
        }
        return QString();
    }

    // Declared before the scope that refers to it, so it is built first and destroyed last.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(LinePricing, ReadsTheProductsPricingColumns)
{
    LinePricingSource source(Db(), u"01"_s);
    const std::optional<ProductPriceData> product = source.Product(1);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->stokId, 1);
    EXPECT_EQ(product->currency, u"TL"_s);
    EXPECT_DOUBLE_EQ(product->salePrice, 25);
    EXPECT_DOUBLE_EQ(product->cost, 4);
    EXPECT_EQ(product->incomeGroup, u"İÇK"_s);
    EXPECT_EQ(product->course, 2);
    // An unknown product is an empty optional here; it is Price that turns the same case into a
    // refusal.
    EXPECT_FALSE(source.Product(99));
}

TEST_P(LinePricing, UnknownProductIsRefused)
{
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_EQ(Refusal(source, 99), u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s);
}

// Reading product 1 first matters: the source has already been to the table, and a product it has
// not met must still be looked up without a Refresh.
TEST_P(LinePricing, ProductEnteredLaterIsFound)
{
    LinePricingSource source(Db(), u"01"_s);
    ASSERT_TRUE(source.Product(1));
    AddProduct(5, u"TL"_s, 12.5, 3, u"TTL"_s, 3);
    const std::optional<ProductPriceData> product = source.Product(5);
    ASSERT_TRUE(product);
    EXPECT_DOUBLE_EQ(product->salePrice, 12.5);
    EXPECT_DOUBLE_EQ(source.Price(5, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 12.5);
}

// Rules returns what is stored for the product and leaves weekday and clock to Price, so both
// rules come back whatever the time. The second ends before it starts, which is how a window
// across midnight is kept.
TEST_P(LinePricing, RulesOfTheDepartmentInTheOrderEntered)
{
    AddHappyHour(u"01"_s, 1, 0, 50, u"12345"_s, TimeOfDay(17, 0), TimeOfDay(19, 0));
    AddHappyHour(u"01"_s, 1, 7, 0, u"67"_s, TimeOfDay(22, 0), TimeOfDay(2, 0));
    AddHappyHour(u"02"_s, 2, 3, 0, u"1234567"_s, TimeOfDay(0, 0), TimeOfDay(23, 59));
    LinePricingSource source(Db(), u"01"_s);
    const std::vector<HappyHourRule>& rules = source.Rules(1);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_DOUBLE_EQ(rules[0].fixedPrice, 0);
    EXPECT_DOUBLE_EQ(rules[0].percent, 50);
    EXPECT_EQ(rules[0].weekdays, u"12345"_s);
    EXPECT_EQ(rules[0].start, QTime(17, 0));
    EXPECT_EQ(rules[0].end, QTime(19, 0));
    EXPECT_DOUBLE_EQ(rules[1].fixedPrice, 7);
    EXPECT_EQ(rules[1].start, QTime(22, 0));
    EXPECT_EQ(rules[1].end, QTime(2, 0));
    // Another department's rules are not this one's.
    EXPECT_TRUE(source.Rules(2).empty());
}

// With two prices for one product in a department, the first entered wins: 30 and not 35. A price
// of department 02 leaves 01 with nullopt, which is different from a price of 0.
TEST_P(LinePricing, DepartmentPriceFirstEntered)
{
    AddDeptPrice(u"01"_s, 1, 30);
    AddDeptPrice(u"01"_s, 1, 35);
    AddDeptPrice(u"02"_s, 2, 99);
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_EQ(source.DeptPrice(1), std::optional<double>(30));
    EXPECT_EQ(source.DeptPrice(2), std::nullopt);
}

// The department code goes into the lookups and into the name of the setting, so a quote or a
// Turkish letter has to survive both.
TEST_P(LinePricing, DepartmentCodeWithQuoteAndTurkishLetters)
{
    const QString dept = u"Ç'Ş1"_s;
    AddDeptPrice(dept, 1, 44);
    AddHappyHour(dept, 1, 0, 50, u"1234567"_s, TimeOfDay(17, 0), TimeOfDay(19, 0));
    ASSERT_TRUE(WriteConfig(u"Urun"_s, dept + u" Nolu Departmanda Happy Hour Uygula"_s, u"1"_s));
    Pos.DeptPricesActive = true;
    LinePricingSource source(Db(), dept);
    EXPECT_EQ(source.DeptPrice(1), std::optional<double>(44));
    // Half of the card price 25 is 12.5. The happy hour wins over the department price and is not
    // taken from it, which would give 22.
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 12.5);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kAfterHappyHour).unitPrice, 44);
}

TEST_P(LinePricing, HappyHourAndDepartmentPrice)
{
    AddHappyHour(u"01"_s, 1, 0, 50, u"1234567"_s, TimeOfDay(17, 0), TimeOfDay(19, 0));
    AddDeptPrice(u"01"_s, 1, 30);
    Pos.DeptPricesActive = true;
    LinePricingSource source(Db(), u"01"_s);

    // Without the department's happy-hour setting the rules do not count.
    LinePrice line = source.Price(1, u"SATIS"_s, Pos, kHappyHourNow);
    EXPECT_DOUBLE_EQ(line.unitPrice, 30);
    EXPECT_FALSE(line.happyHour);
    EXPECT_EQ(line.incomeGroup, u"İÇK"_s);
    EXPECT_EQ(line.course, 2);

    // The setting takes effect on the next line of the same source, without a Refresh, unlike rows
    // of the pricing tables.
    ASSERT_TRUE(WriteConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s));
    line = source.Price(1, u"SATIS"_s, Pos, kHappyHourNow);
    EXPECT_DOUBLE_EQ(line.unitPrice, 12.5);
    EXPECT_TRUE(line.happyHour);

    // At 20:00 the window that ended at 19:00 no longer holds, so the line falls back to the
    // department price, not to the card price of 25.
    line = source.Price(1, u"SATIS"_s, Pos, kAfterHappyHour);
    EXPECT_DOUBLE_EQ(line.unitPrice, 30);
    EXPECT_FALSE(line.happyHour);

    // With this flag on the bill, the happy-hour price applies although the clock is past the
    // window.
    Pos.BillHappyHour = true;
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kAfterHappyHour).unitPrice, 12.5);

    // Another department has neither.
    LinePricingSource other(Db(), u"02"_s);
    // The session flags are still on, but department 02 has no price, no rule and no setting of
    // its own, so the card price stands.
    EXPECT_DOUBLE_EQ(other.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 25);
}

// The stored rules of product 1 (card price 25) against the clock, read back from the
// database: the weekday and window of each, a window across midnight, the first that holds.
TEST_P(LinePricing, StoredRulesByWeekdayAndTime)
{
    ASSERT_TRUE(WriteConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s));
    struct StoredRule
    {
        double fixedPrice;
        double percent;
        // Weekday digits, 1 for Monday to 7 for Sunday, in any combination.
        const char16_t* days;
        QDateTime start;
        QDateTime end;
    };
    const QDateTime wednesday1800(QDate(2026, 12, 16), QTime(18, 0));
    // At this hour a window from 22:00 to 02:00 belongs to the day it began. A rule listing 3
    // holds, as it opened on Wednesday evening; one listing 4 does not, as it opens on Thursday at
    // 22:00.
    const QDateTime thursday0130(QDate(2026, 12, 17), QTime(1, 30));
    // Shares of the card price 25 give the expected values: 40 percent is 10 and 80 percent is 20.
    // A window still holds at its end minute, and a rule without times does not apply. In the case
    // of three rules, the morning one fails at 18:00, the second gives 20, and the third is not
    // reached although it would hold too.
    const struct
    {
        const char* name;
        std::vector<StoredRule> rules;
        QDateTime now;
        double price;
        bool happyHour;
    } cases[] = {
        {"inside the hour on a listed day",
         {{0, 40, u"3", TimeOfDay(17, 0), TimeOfDay(19, 0)}},
         wednesday1800,
         10,
         true},
        {"on a day not listed",
         {{0, 40, u"124567", TimeOfDay(17, 0), TimeOfDay(19, 0)}},
         wednesday1800,
         25,
         false},
        {"before the hour",
         {{0, 40, u"1234567", TimeOfDay(18, 30), TimeOfDay(19, 0)}},
         wednesday1800,
         25,
         false},
        {"at the window's end", {{0, 40, u"3", TimeOfDay(17, 0), TimeOfDay(18, 0)}}, wednesday1800, 10, true},
        {"after midnight in a window begun the day before",
         {{6, 0, u"3", TimeOfDay(22, 0), TimeOfDay(2, 0)}},
         thursday0130,
         6,
         true},
        {"after midnight in a window of the day itself",
         {{6, 0, u"4", TimeOfDay(22, 0), TimeOfDay(2, 0)}},
         thursday0130,
         25,
         false},
        {"the first rule entered that holds",
         {{3, 0, u"1234567", TimeOfDay(9, 0), TimeOfDay(10, 0)},
          {0, 80, u"3", TimeOfDay(17, 0), TimeOfDay(19, 0)},
          {2, 0, u"1234567", TimeOfDay(0, 0), TimeOfDay(23, 59)}},
         wednesday1800,
         20,
         true},
        {"a rule without times", {{0, 40, u"1234567", QDateTime(), QDateTime()}}, wednesday1800, 25, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules are tried in the order entered, so one left from the case before could win over
        // those of this case.
        Db().Exec(u"DELETE FROM HHOUR"_s);
        for (const StoredRule& rule : c.rules)
            AddHappyHour(u"01"_s, 1, rule.fixedPrice, rule.percent, QString::fromUtf16(rule.days), rule.start,
                         rule.end);
        // A new source for each case, as an existing one would keep the rules it read for the case
        // before.
        LinePricingSource source(Db(), u"01"_s);
        const LinePrice line = source.Price(1, u"SATIS"_s, Pos, c.now);
        EXPECT_DOUBLE_EQ(line.unitPrice, c.price);
        EXPECT_EQ(line.happyHour, c.happyHour);
    }
}

// A source reads a product the first time it is asked about it, so a change made after
// other products were priced reaches it; what it read stays until Refresh.
TEST_P(LinePricing, EachProductIsReadWhenFirstAskedFor)
{
    // Both the department prices and the happy hour are switched on, so that products 6 and 7
    // below can show that their rows in UFIYAT and HHOUR are read late as well.
    Pos.DeptPricesActive = true;
    ASSERT_TRUE(WriteConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s));
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 25);

    // Product 5 does not exist yet, so this changes product 1 alone. The source goes on answering
    // 25 for it until Refresh, then 14.
    Db().Exec(u"UPDATE STOK SET SFIYAT1 = 14 WHERE STOKID IN (1, 5)"_s);
    AddProduct(5, u"TL"_s, 12, 3, u"TTL"_s, 3);
    AddProduct(6, u"TL"_s, 30, 3, u"TTL"_s, 3);
    AddProduct(7, u"TL"_s, 30, 3, u"TTL"_s, 3);
    AddDeptPrice(u"01"_s, 6, 33);
    AddHappyHour(u"01"_s, 7, 0, 50, u"1234567"_s, TimeOfDay(17, 0), TimeOfDay(19, 0));
    // Each of the three was entered after the first pricing: 5 gives its card price 12, 6 its
    // department price 33, and 7 half of 30, which is 15.
    EXPECT_DOUBLE_EQ(source.Price(5, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 12);
    EXPECT_DOUBLE_EQ(source.Price(6, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 33);
    EXPECT_DOUBLE_EQ(source.Price(7, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 15);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 25);

    // A product deleted after it was read is still priced from what was read.
    Db().Exec(u"DELETE FROM STOK WHERE STOKID = 5"_s);
    EXPECT_DOUBLE_EQ(source.Price(5, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 12);
    source.Refresh();
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 14);
    EXPECT_EQ(Refusal(source, 5), u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s);
}

// A bill's first question reads the products priced on the earlier bills along with its
// own, as they stand then: they cost the bill no statement of their own, and what changes
// later reaches the next bill.
TEST_P(LinePricing, ABillsFirstQuestionReadsTheProductsPricedLately)
{
    AddProduct(6, u"TL"_s, 20, 3, u"TTL"_s, 3);
    // Pricing products 1 and 6 here is what makes them the ones read along on the next bill.
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 25);
    EXPECT_DOUBLE_EQ(source.Price(6, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 20);

    // Refresh begins the second bill. The changes that follow it come before that bill's first
    // question, so they are still seen: 6 costs 21 and 1 is gone.
    source.Refresh();
    Db().Exec(u"UPDATE STOK SET SFIYAT1 = 21 WHERE STOKID = 6"_s);
    Db().Exec(u"DELETE FROM STOK WHERE STOKID = 1"_s);
    AddProduct(5, u"TL"_s, 12, 3, u"TTL"_s, 3);
    // The question about product 5 also fetches product 6, at 21. The change to 22 on the next
    // line comes too late for this bill.
    EXPECT_DOUBLE_EQ(source.Price(5, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 12);
    Db().Exec(u"UPDATE STOK SET SFIYAT1 = 22 WHERE STOKID = 6"_s);

    QStringList statements;
    // The hook keeps a reference to a local list, so it is taken off again right after the one
    // call it watches.
    Db().OnWillExecute = [&statements](const QString& sql) { statements << sql; };
    const LinePrice lately = source.Price(6, u"SATIS"_s, Pos, kHappyHourNow);
    Db().OnWillExecute = nullptr;
    EXPECT_DOUBLE_EQ(lately.unitPrice, 21);
    EXPECT_TRUE(statements.isEmpty()) << statements.join(u'\n').toStdString();
    // Deleted before the bill's first question: not read along, and refused.
    EXPECT_EQ(Refusal(source, 1), u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s);

    source.Refresh();
    EXPECT_DOUBLE_EQ(source.Price(6, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 22);
}

// A foreign price is multiplied by the KUR4 rate of the program date: 10 times 32.5 is 325. A rate
// that is there but not usable and a rate that is missing refuse the line with different messages.
TEST_P(LinePricing, ForeignCurrencyAtTheProgramDate)
{
    LinePricingSource source(Db(), u"01"_s);
    // The bill rate is KUR4.
    EXPECT_DOUBLE_EQ(source.Price(2, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 325);
    EXPECT_EQ(Refusal(source, 3), u"EUR dövizi için geçerli kur yok; satır eklenmedi."_s);
    EXPECT_EQ(Refusal(source, 4), u"GBP dövizi için 01.06.2026 tarihli kur bulunamadı."_s);
    // Local products need no rate.
    EXPECT_EQ(Refusal(source, 1), QString());
}

// The setting's name begins with the bill type, so it touches bills of that type alone. SATIS and
// İKRAM have no such setting here and keep the card price of 25.
TEST_P(LinePricing, StaffBillAtCost)
{
    ASSERT_TRUE(WriteConfig(u"Fiyat"_s, u"PERSONEL Maliyet Uygula"_s, u"1"_s));
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_DOUBLE_EQ(source.Price(1, u"PERSONEL"_s, Pos, kHappyHourNow).unitPrice, 4);
    // At cost no rate is needed, even one that would refuse the line.
    EXPECT_DOUBLE_EQ(source.Price(3, u"PERSONEL"_s, Pos, kHappyHourNow).unitPrice, 6);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 25);
    EXPECT_DOUBLE_EQ(source.Price(1, u"İKRAM"_s, Pos, kHappyHourNow).unitPrice, 25);
}

// Both products are priced once before the hooks go on, so the first reads are not counted.
// Product 2 also shows that a department price is in the product's currency: 8 times 32.5 is 260.
TEST_P(LinePricing, LinesAfterTheFirstRunNoStatement)
{
    AddHappyHour(u"01"_s, 1, 0, 50, u"1234567"_s, TimeOfDay(17, 0), TimeOfDay(19, 0));
    AddDeptPrice(u"01"_s, 2, 8);
    ASSERT_TRUE(WriteConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s));
    Pos.DeptPricesActive = true;
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 12.5);
    EXPECT_DOUBLE_EQ(source.Price(2, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 260);

    // Statements of the source's connection and of the main data module's (the settings).
    QStringList statements;
    // The main data module outlives the test and may have a hook already, so the old one is kept
    // and put back afterwards.
    auto previous =
        std::exchange(Fsdm().DB.OnWillExecute, [&statements](const QString& sql) { statements << sql; });
    Db().OnWillExecute = [&statements](const QString& sql) { statements << sql; };
    for (int i = 0; i < 20; ++i)
        source.Price(1 + i % 2, u"SATIS"_s, Pos, kHappyHourNow);
    Db().OnWillExecute = nullptr;
    Fsdm().DB.OnWillExecute = std::move(previous);
    EXPECT_TRUE(statements.isEmpty()) << statements.join(u'\n').toStdString();
}

// Finding nothing is remembered like a value: the empty rule list and the missing department price
// are asked for first, and they stay so after rows are entered, until Refresh.
TEST_P(LinePricing, RefreshReadsTheTablesAgain)
{
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_TRUE(source.Rules(1).empty());
    EXPECT_EQ(source.DeptPrice(1), std::nullopt);
    EXPECT_DOUBLE_EQ(source.Product(1)->salePrice, 25);
    AddHappyHour(u"01"_s, 1, 9, 0, u"1234567"_s, TimeOfDay(17, 0), TimeOfDay(19, 0));
    AddDeptPrice(u"01"_s, 1, 30);
    Db().Exec(u"UPDATE STOK SET SFIYAT1 = 27 WHERE STOKID = 1"_s);
    // What was read stays for the bill.
    EXPECT_TRUE(source.Rules(1).empty());
    EXPECT_DOUBLE_EQ(source.Product(1)->salePrice, 25);
    source.Refresh();
    EXPECT_EQ(source.Rules(1).size(), 1u);
    EXPECT_EQ(source.DeptPrice(1), std::optional<double>(30));
    EXPECT_DOUBLE_EQ(source.Product(1)->salePrice, 27);
}

struct PriceChange
{
    const char* name;
    // Makes the change in the database. The source is not told of it.
    std::function<void()> write;
    double price; // the line's price on the next bill
};

// What was read stays from bill to bill while nothing of prices changes: a later bill
// asks only the price counter. Every change reaches the next bill.
TEST_P(LinePricing, PricesStayFromBillToBillUntilTheyChange)
{
    ASSERT_TRUE(WriteConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s));
    Pos.DeptPricesActive = true;
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 25);

    QStringList statements;
    // Stays on for the whole test. It also records the test's own writes, which is why nextBill
    // empties the list before it prices.
    Db().OnWillExecute = [&statements](const QString& sql) { statements << sql; };
    // Plays the start of a bill and its first line. The list is cleared after Refresh, so it holds
    // what Price alone ran.
    auto nextBill = [&](qint64 stokId) {
        source.Refresh();
        statements.clear();
        return source.Price(stokId, u"SATIS"_s, Pos, kHappyHourNow).unitPrice;
    };
    EXPECT_DOUBLE_EQ(nextBill(1), 25);
    // The one statement is the question to the price counter. Finding it unchanged, the source
    // answers from what it kept.
    EXPECT_EQ(statements.size(), 1) << statements.join(u'\n').toStdString();
    // A product's name is not part of its price.
    Db().Exec(u"UPDATE STOK SET ADI = 'Rakı' WHERE STOKID = 1"_s);
    EXPECT_DOUBLE_EQ(nextBill(1), 25);
    EXPECT_EQ(statements.size(), 1) << statements.join(u'\n').toStdString();

    // Wraps one SQL text as a change. The pointer alone is captured, which is enough because the
    // texts are string literals.
    auto run = [this](const char* sql) { return [this, sql] { Db().Exec(QString::fromUtf8(sql)); }; };
    // The changes build on each other, so their order matters. The card price goes to 27, a
    // department price of 30 and then 31 overrides it, and the fixed happy hour of 9 overrides
    // that. Removing the happy hour brings back 31, and removing the department price brings back
    // 27.
    const PriceChange changes[] = {
        {"sale price", run("UPDATE STOK SET SFIYAT1 = 27 WHERE STOKID = 1"), 27},
        {"department price", [this] { AddDeptPrice(u"01"_s, 1, 30); }, 30},
        {"department price changed", run("UPDATE UFIYAT SET FIYAT = 31"), 31},
        {"happy hour",
         [this] { AddHappyHour(u"01"_s, 1, 9, 0, u"1234567"_s, TimeOfDay(17, 0), TimeOfDay(19, 0)); }, 9},
        {"happy hour removed", run("DELETE FROM HHOUR"), 31},
        {"department price removed", run("DELETE FROM UFIYAT"), 27},
    };
    for (const PriceChange& change : changes) {
        SCOPED_TRACE(change.name);
        change.write();
        EXPECT_DOUBLE_EQ(nextBill(1), change.price);
    }
    // A deletion has to reach the next bill as well, or a product no longer in the table would go
    // on being sold from memory.
    Db().Exec(u"DELETE FROM STOK WHERE STOKID = 1"_s);
    source.Refresh();
    EXPECT_EQ(Refusal(source, 1), u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s);
    // The hook refers to the local list and must not outlast it.
    Db().OnWillExecute = nullptr;
}

// A database that keeps no price counter (its tables made before it, or made by hand) is
// read again on every bill, as nothing would tell its changes.
TEST_P(LinePricing, WithoutThePriceCounterEveryBillReadsAgain)
{
    // Takes away the counter's row before the source is made, so the source has no counter to
    // compare on either bill.
    Db().Exec(u"DELETE FROM SAYACLAR WHERE TABLENAME = 'FIYATDEGISIM'"_s);
    LinePricingSource source(Db(), u"01"_s);
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 25);
    Db().Exec(u"UPDATE STOK SET SFIYAT1 = 27 WHERE STOKID = 1"_s);
    source.Refresh();
    EXPECT_DOUBLE_EQ(source.Price(1, u"SATIS"_s, Pos, kHappyHourNow).unitPrice, 27);
}

// Parameterized tests do not run until the suite is instantiated; this does it for both database
// backends.
KAVIX_BOTH_BACKENDS(LinePricing);

} // namespace
