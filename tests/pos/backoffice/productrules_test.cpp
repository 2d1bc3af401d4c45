// The product rules that need no database: codes, sub-codes, calculated prices and the
// sales departments of a product.

#include "posdataset.h"
#include "productrules.h"
#include "textutils.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

qint64 Kurus(double amount)
{
    return std::llround(amount * 100);
}

TEST(ProductRules, NewProductCodeKeepsTheGroupAndTheNumbersWidth)
{
    struct Case
    {
        QString group;
        QStringList codes;
        QString code;
        QString subCode;
        bool exhausted;
    };
    QStringList full;
    for (int i = 1; i <= 99; ++i)
        full.append(u"01%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    const Case cases[] = {
        {u"01"_s, {u"0101"_s, u"0102"_s}, u"0103"_s, u"03"_s, false},
        {u"01"_s, {u"0102"_s, u"0101"_s, u"0109"_s}, u"0110"_s, u"10"_s, false},
        {u"YMK"_s, {}, u"YMK01"_s, u"01"_s, false},
        // Codes whose remainder is not a number count for nothing.
        {u"KOK"_s, {u"KOKTEYL"_s, u"KOKA"_s}, u"KOK01"_s, u"01"_s, false},
        {u"01"_s, {u"0101"_s, u"01A1"_s, u"01-2"_s}, u"0102"_s, u"02"_s, false},
        // A wider remainder sets the width; leading zeros are kept.
        {u"1"_s, {u"1009"_s, u"1010"_s}, u"1011"_s, u"011"_s, false},
        {u"1"_s, {u"15"_s}, u"106"_s, u"06"_s, false},
        // Numbers compare as numbers, not as text.
        {u"01"_s, {u"0199"_s, u"01100"_s}, u"01101"_s, u"101"_s, false},
        // The group's numbers are used up at their width: refused, not widened.
        {u"01"_s, full, QString(), QString(), true},
        {u"9"_s, {u"9999"_s}, QString(), QString(), true},
        // Quotes and LIKE's wildcards are plain characters of a code.
        {u"0'1"_s, {u"0'101"_s}, u"0'102"_s, u"02"_s, false},
        {u"1_"_s, {u"1A01"_s}, u"1_01"_s, u"01"_s, false},
        {u"1%"_s, {u"1%07"_s, u"1X08"_s}, u"1%08"_s, u"08"_s, false},
        // The group as stored, blanks around it dropped.
        {u" 02 "_s, {u"0201 "_s}, u"0202"_s, u"02"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.group + u" "_s + c.codes.join(u',').left(40)).toStdString());
        const ProductCodeProposal proposal = NextProductCode(c.group, c.codes);
        EXPECT_EQ(proposal.code, c.code);
        EXPECT_EQ(proposal.subCode, c.subCode);
        EXPECT_EQ(proposal.exhausted, c.exhausted);
    }
    EXPECT_EQ(ProductCodesExhaustedText(u"01"_s), u"01 grubunda yeni ürün kodu kalmadı; kodu elle giriniz."_s);
}

TEST(ProductRules, NewProductCodeStepsOverCodesOtherCardsHold)
{
    struct Case
    {
        QString group;
        QStringList groupCodes;
        QStringList taken;
        QString code;
        bool exhausted;
    };
    QStringList upTo98;
    for (int i = 1; i <= 98; ++i)
        upTo98.append(u"01%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    const Case cases[] = {
        // An ingredient of group "0" coded "0" + "102".
        {u"01"_s, {u"0101"_s}, {u"0101"_s, u"0102"_s}, u"0103"_s, false},
        {u"01"_s, {u"0101"_s}, {u"0101"_s, u"0102"_s, u"0103"_s, u"0105"_s}, u"0104"_s, false},
        {u"01"_s, {}, {u"0101"_s, u"0102 "_s}, u"0103"_s, false},
        // Taken codes below the group's largest number change nothing.
        {u"01"_s, {u"0105"_s}, {u"0101"_s, u"0105"_s}, u"0106"_s, false},
        // Other letters' case is another code.
        {u"0a"_s, {}, {u"0A01"_s}, u"0a01"_s, false},
        // Stepping over never widens the number.
        {u"01"_s, upTo98, upTo98 + QStringList{u"0199"_s}, QString(), true},
        {u"01"_s, upTo98, upTo98, u"0199"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.group + u" "_s + c.taken.join(u',').left(40)).toStdString());
        const ProductCodeProposal proposal = NextProductCode(c.group, c.groupCodes, c.taken);
        EXPECT_EQ(proposal.code, c.code);
        EXPECT_EQ(proposal.exhausted, c.exhausted);
    }
}

TEST(ProductRules, NextSubCodeCountsOnlyDigitsAsNumbers)
{
    struct Case
    {
        QStringList subCodes;
        QString next;
    };
    const Case cases[] = {
        {{u"0099"_s}, u"0100"_s},
        {{u"99"_s}, u"100"_s},
        {{u"099"_s, u"0100"_s}, u"0101"_s},
        {{u"0100"_s, u"099"_s}, u"0101"_s},
        {{u"7"_s, u"12"_s, u"3"_s}, u"13"_s},
        {{u"A9"_s, u"05"_s, u""_s, u" 04 "_s}, u"06"_s},
        {{u"X"_s, u"1-2"_s}, QString()},
        {{}, QString()},
        // Equal numbers: the wider text sets the width.
        {{u"5"_s, u"005"_s}, u"006"_s},
        // Fifteen digits do not overflow.
        {{u"999999999999999"_s}, u"1000000000000000"_s},
        {{u"123456789012345"_s, u"99"_s}, u"123456789012346"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subCodes.join(u',').toStdString());
        EXPECT_EQ(NextSubCode(c.subCodes), c.next);
    }
}

TEST(ProductRules, StockItemCodeIsGroupFollowedBySubCode)
{
    EXPECT_EQ(StockItemCode(u"01"_s, u"0005"_s), u"010005"_s);
    EXPECT_EQ(StockItemCode(u" 01 "_s, u" 7 "_s), u"017"_s);
    EXPECT_EQ(StockItemCode(u"01"_s, QString()), u"01"_s);
    EXPECT_EQ(StockItemCode(QString(), u"12"_s), u"12"_s);
}

TEST(ProductRules, CostPercentAndTargetPrice)
{
    // The three cases the product window's rules name, and the failures around them.
    EXPECT_EQ(Kurus(*CostPercent(27, 108, 8)), 2700);
    EXPECT_FALSE(CostPercent(27, 0, 8).has_value());
    EXPECT_EQ(*CostPercent(27, 108, -100), 0.0);
    EXPECT_EQ(Kurus(*CostPercent(0, 50, 18)), 0);
    EXPECT_EQ(Kurus(*CostPercent(10, 120, 20)), 1000);

    struct Case
    {
        double cost, target, vat;
        bool round;
        qint64 kurus;
    };
    const Case cases[] = {
        {30, 30, 8, true, 10800},
        {30, 30, 8, false, 10800},
        {30, 0, 8, true, 0},
        {30, 0, 8, false, 0},
        {10, 30, 18, true, 3933},
        {10, 30, 0, true, 3333},
        {0, 30, 8, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << "/" << c.target << "/" << c.vat << " " << c.round);
        EXPECT_EQ(Kurus(TargetPrice(c.cost, c.target, c.vat, c.round)), c.kurus);
    }
    // Rounding gives the exact two-decimal value; without it the raw quotient is kept.
    EXPECT_EQ(TargetPrice(30, 30, 8, true), RoundToDecimals(108, 2));
    EXPECT_EQ(TargetPrice(10, 30, 18, true), 39.33);
    EXPECT_NE(TargetPrice(10, 30, 18, false), 39.33);
    EXPECT_EQ(TargetPrice(std::numeric_limits<double>::infinity(), 30, 8, true), 0);
}

TEST(ProductRules, RecipeRowCostIsQuantityTimesLastPurchase)
{
    EXPECT_EQ(Kurus(RecipeRowCost(0.25, 40)), 1000);
    EXPECT_EQ(Kurus(RecipeRowCost(2, 0)), 0);
    EXPECT_EQ(Kurus(RecipeRowCost(0, 12.5)), 0);
}

TEST(ProductRules, SaleDepartmentsAreWholeListItems)
{
    const QStringList items = SaleDepartmentItems(u"10, 2,,03 ,"_s);
    EXPECT_EQ(items, (QStringList{u"10"_s, u"2"_s, u"03"_s}));
    EXPECT_FALSE(DepartmentTicked(items, u"1"_s));
    EXPECT_FALSE(DepartmentTicked(items, u"0"_s));
    EXPECT_TRUE(DepartmentTicked(items, u"10"_s));
    EXPECT_TRUE(DepartmentTicked(items, u"03"_s));
    EXPECT_FALSE(DepartmentTicked(items, u"3"_s));
    EXPECT_TRUE(SaleDepartmentItems(QString()).isEmpty());

    EXPECT_EQ(JoinSaleDepartments({u"01"_s, u"03"_s}, {}), u"01,03"_s);
    EXPECT_EQ(JoinSaleDepartments({u"01"_s}, {u"99"_s, u"01"_s}), u"01,99"_s);
    EXPECT_EQ(JoinSaleDepartments({}, {}), QString());
}

TEST(ProductRules, SaleDepartmentsAboveTheColumnsWidthAreRefused)
{
    QStringList many;
    for (int i = 0; i < 85; ++i)
        many.append(u"%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    // 85 codes of two digits and their commas: exactly 254 characters.
    EXPECT_EQ(JoinSaleDepartments(many, {}).size(), 254);
    many.append(u"AB"_s);
    try {
        JoinSaleDepartments(many, {});
        FAIL() << "257 characters were accepted";
    } catch (const EPosRefusal& refusal) {
        EXPECT_EQ(refusal.Text(), u"Satış departmanları 255 karakteri aşıyor."_s);
    }
}

} // namespace
