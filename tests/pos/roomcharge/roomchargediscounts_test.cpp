/*
 * Discount matching and bill pricing are tested here on values built in memory, from the smallest
 * rule up to a whole bill. List items and time windows come first, then one definition against one
 * product, then the choice and combination of definitions for a line. The pricing tests after them
 * expect those results on the lines and in the totals of a priced draft. Context(), Def(), Bill()
 * and Inputs() build a matching baseline, and a test changes its own copy, so a differing result
 * comes from that change. Changing a baseline value therefore shifts expected numbers in many
 * tests at once.
 */
#include "roomchargediscounts.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// --- list items

struct ListCase
{
    const char* name;
    QString list, value;
    bool has;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ListCase. Without it a failing case would be printed as raw bytes instead of its name; the
// PrintTo overloads below serve their own case types in the same way.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListItems : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ListItems, MatchWholeItemsOnly)
{
    EXPECT_EQ(ListHasItem(GetParam().list, GetParam().value), GetParam().has);
}

// Items are compared whole, trimmed and without regard to case, but with Turkish letters: i pairs
// with İ and ı with I, so "ILIK" does not hold "ilik". The characters %, _ and [ ] are wildcards
// in SQL patterns and must count as plain text here. A blank value is in no list, even when the
// list has a blank item between two commas.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListItems,
    ::testing::Values(ListCase{"PartOfAnItemIsNotAnItem", u"10,12"_s, u"1"_s, false},
                      ListCase{"WholeItem", u"10,12"_s, u"12"_s, true},
                      ListCase{"BlanksAroundItems", u" 10 , 12 "_s, u"10"_s, true},
                      ListCase{"BlanksAroundValue", u"10,12"_s, u" 12 "_s, true},
                      ListCase{"PercentIsLiteral", u"10,12"_s, u"%"_s, false},
                      ListCase{"PercentMatchesItself", u"A,%"_s, u"%"_s, true},
                      ListCase{"UnderscoreIsLiteral", u"AB"_s, u"A_"_s, false},
                      ListCase{"BracketIsLiteral", u"[A]"_s, u"A"_s, false},
                      ListCase{"DottedICaseInsensitive", u"istanbul"_s, u"İSTANBUL"_s, true},
                      ListCase{"DotlessICaseInsensitive", u"ılık"_s, u"ILIK"_s, true},
                      ListCase{"DottedAndDotlessIDiffer", u"ILIK"_s, u"ilik"_s, false},
                      ListCase{"EmptyValueInNoList", u"A,,B"_s, u""_s, false},
                      ListCase{"BlankValueInNoList", u"A, ,B"_s, u"  "_s, false},
                      ListCase{"EmptyList", u""_s, u"A"_s, false},
                      ListCase{"SingleItem", u"BAR"_s, u"bar"_s, true},
                      ListCase{"SubstringOfItem", u"RESTORAN"_s, u"REST"_s, false}));

// --- time windows

struct WindowCase
{
    const char* name;
    QTime t;
    // A missing end leaves that side of the window open; with both missing, any time is inside.
    std::optional<QTime> from, to;
    bool in;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeWindows : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(TimeWindows, IncludeBothEnds)
{
    EXPECT_EQ(TimeInWindow(GetParam().t, GetParam().from, GetParam().to), GetParam().in);
}

// A start later than the end means the window runs over midnight: 22:00 to 02:00 holds 23:00,
// 01:30 and 02:00 itself, but not 12:00 or 02:00:01. Ends are exact to the second, so a window
// ending at 23:59 no longer holds 23:59:01.
INSTANTIATE_TEST_SUITE_P(
    Windows, TimeWindows,
    ::testing::Values(WindowCase{"Open", QTime(3, 0), std::nullopt, std::nullopt, true},
                      WindowCase{"AtStart", QTime(18, 0), QTime(18, 0), QTime(23, 59), true},
                      WindowCase{"SecondBeforeStart", QTime(17, 59, 59), QTime(18, 0), QTime(23, 59), false},
                      WindowCase{"AtEnd", QTime(23, 59), QTime(18, 0), QTime(23, 59), true},
                      WindowCase{"SecondAfterEnd", QTime(23, 59, 1), QTime(18, 0), QTime(23, 59), false},
                      WindowCase{"StartOnly", QTime(9, 0), QTime(8, 0), std::nullopt, true},
                      WindowCase{"BeforeStartOnly", QTime(7, 0), QTime(8, 0), std::nullopt, false},
                      WindowCase{"EndOnly", QTime(7, 0), std::nullopt, QTime(8, 0), true},
                      WindowCase{"AfterEndOnly", QTime(9, 0), std::nullopt, QTime(8, 0), false},
                      WindowCase{"AcrossMidnightAfter", QTime(1, 30), QTime(22, 0), QTime(2, 0), true},
                      WindowCase{"AcrossMidnightBefore", QTime(23, 0), QTime(22, 0), QTime(2, 0), true},
                      WindowCase{"AcrossMidnightOutside", QTime(12, 0), QTime(22, 0), QTime(2, 0), false},
                      WindowCase{"AcrossMidnightEnd", QTime(2, 0), QTime(22, 0), QTime(2, 0), true},
                      WindowCase{"AcrossMidnightPastEnd", QTime(2, 0, 1), QTime(22, 0), QTime(2, 0), false}));

// --- one definition against one line

DiscountContext Context()
{
    DiscountContext c;
    c.billDate = QDate(2026, 7, 15);
    c.openTime = QTime(20, 0);
    c.dept = u"01"_s;
    c.guestType = u"VIP"_s;
    c.resGroup = u"GRUP1"_s;
    c.agency = u"TUI"_s;
    c.source = u"WEB"_s;
    c.board = u"HB"_s;
    c.visits = 3;
    return c;
}

// The order is product code, product group, sales group. All three are plain strings, so swapping
// two would still compile and only change which rules match.
const ProductKey kKey{u"K1"_s, u"ICK"_s, u"BAR"_s};

// The rate is a percentage. Priority 0 makes a cumulative definition, while the positive
// priorities used below compete for a single place.
DiscountDefinition Def(qint64 id, double rate, int priority = 0)
{
    DiscountDefinition d;
    d.id = id;
    d.rate = rate;
    d.priority = priority;
    // Needed for a match at all: an empty sales group list matches nothing, unlike the other
    // lists, where empty means no restriction.
    d.salesGroups = u"BAR"_s;
    return d;
}

struct MatchCase
{
    const char* name;
    // A plain function pointer is enough because the lambdas passed in capture nothing.
    void (*change)(DiscountDefinition&);
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefinitionMatch : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(DefinitionMatch, ChecksEachRuleOnItsOwn)
{
    // The unchanged definition matches, which the OnlySalesGroup case proves, so a false result
    // can only come from the one change applied next.
    DiscountDefinition d = Def(1, 10);
    GetParam().change(d);
    EXPECT_EQ(DefinitionMatches(d, Context(), kKey), GetParam().matches);
}

// The body is a single macro argument. A comma outside parentheses would split it, so cases that
// set two fields wrap both assignments in one pair of parentheses.
#define CASE(name, body, result) MatchCase{name, [](DiscountDefinition& d) { body; }, result}

// Restrictions are joined by AND, and dates and times include their limits. The time rules look at
// the opening time, 20:00: a window from 19:00 to 02:00 holds it, one from 22:00 to 02:00 does
// not. A visit count of 0 means unset. The exact count and the minimum are checked separately, so
// with 3 visits a definition asking for exactly 3 but at least 5 fails.
INSTANTIATE_TEST_SUITE_P(
    Rules, DefinitionMatch,
    ::testing::Values(
        CASE("OnlySalesGroup", (void)d, true), CASE("SalesGroupEmptyNeverMatches", d.salesGroups.clear(), false),
        CASE("SalesGroupOther", d.salesGroups = u"MUTFAK"_s, false),
        CASE("SalesGroupInList", d.salesGroups = u"MUTFAK, bar"_s, true),
        CASE("DeptBlank", d.departments = u"  "_s, true), CASE("DeptItem", d.departments = u"02,01"_s, true),
        CASE("DeptOther", d.departments = u"010"_s, false),
        CASE("GuestTypeItem", d.guestTypes = u"STD, VIP"_s, true),
        CASE("GuestTypeTurkishLowerCase", d.guestTypes = u"vıp"_s, true),
        CASE("GuestTypeDottedIIsAnotherLetter", d.guestTypes = u"vip"_s, false), CASE("GuestTypeOther", d.guestTypes = u"VVIP"_s, false),
        CASE("ResGroupItem", d.resGroups = u"GRUP1"_s, true), CASE("ResGroupOther", d.resGroups = u"GRUP"_s, false),
        CASE("ProductGroupItem", d.productGroups = u"ICK"_s, true),
        CASE("ProductGroupOther", d.productGroups = u"YEM"_s, false),
        CASE("ProductCodeItem", d.productCodes = u"K2,K1"_s, true),
        CASE("ProductCodeOther", d.productCodes = u"K10"_s, false),
        CASE("AgencyItem", d.agencies = u"TUI"_s, true), CASE("AgencyOther", d.agencies = u"TUIX"_s, false),
        CASE("SourceItem", d.sources = u"WEB"_s, true), CASE("SourceOther", d.sources = u"TEL"_s, false),
        CASE("BoardItem", d.boards = u"BB,HB"_s, true), CASE("BoardOther", d.boards = u"AI"_s, false),
        CASE("FromNull", d.from.reset(), true), CASE("FromOnBillDate", d.from = QDate(2026, 7, 15), true),
        CASE("FromAfterBillDate", d.from = QDate(2026, 7, 16), false),
        CASE("ToOnBillDate", d.to = QDate(2026, 7, 15), true),
        CASE("ToBeforeBillDate", d.to = QDate(2026, 7, 14), false),
        CASE("TimeAtStart", d.timeFrom = QTime(20, 0), true),
        CASE("TimeAfterOpen", d.timeFrom = QTime(20, 0, 1), false),
        CASE("TimeEndAtOpen", d.timeTo = QTime(20, 0), true),
        CASE("TimeEndBeforeOpen", d.timeTo = QTime(19, 59, 59), false),
        CASE("TimeAcrossMidnight", (d.timeFrom = QTime(19, 0), d.timeTo = QTime(2, 0)), true),
        CASE("TimeAcrossMidnightMissed", (d.timeFrom = QTime(22, 0), d.timeTo = QTime(2, 0)), false),
        CASE("VisitsEqual", d.visits = 3, true), CASE("VisitsOther", d.visits = 2, false),
        CASE("VisitsZeroIsEmpty", d.visits = 0, true), CASE("MinVisitsReached", d.minVisits = 3, true),
        CASE("MinVisitsNotReachedRestrictsOnItsOwn", d.minVisits = 4, false),
        CASE("MinVisitsZeroIsEmpty", d.minVisits = 0, true),
        CASE("VisitsAndMinVisitsBothHold", (d.visits = 3, d.minVisits = 2), true),
        CASE("VisitsHoldMinVisitsNot", (d.visits = 3, d.minVisits = 5), false),
        CASE("MinVisitsHoldVisitsNot", (d.visits = 5, d.minVisits = 2), false)));

#undef CASE

TEST(DefinitionMatchEmptyContext, AnEmptyContextValueMeetsNoRestrictingList)
{
    DiscountContext c = Context();
    c.agency.clear();
    DiscountDefinition d = Def(1, 10);
    // The empty agency does no harm while the definition names none, so the failure below is due
    // to the agency list alone.
    EXPECT_TRUE(DefinitionMatches(d, c, kKey));
    d.agencies = u"TUI"_s;
    EXPECT_FALSE(DefinitionMatches(d, c, kKey));
}

// --- the line's discount

struct FindCase
{
    const char* name;
    std::vector<DiscountDefinition> defs;
    // A share of 1, not a percentage: a rate of 10 gives 0.10.
    double fraction;
    // The id of the winning priority definition, a #, then the cumulative ids, each closed by a #.
    // Without a priority definition the text starts with #, so "#12#" and "7#" tell the two kinds
    // apart.
    QString idText;
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineDiscounts : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(LineDiscounts, CombinePriorityAndCumulative)
{
    const LineDiscount found = FindLineDiscount(GetParam().defs, Context(), kKey);
    // The fraction comes from multiplying binary floating-point numbers, so an exact comparison
    // could fail on the last digits.
    EXPECT_NEAR(found.fraction, GetParam().fraction, 1e-12);
    EXPECT_EQ(found.idText, GetParam().idText);
}

// A definition for a sales group that kKey does not have, so it must leave no trace in the
// fraction or the ids.
DiscountDefinition Other(qint64 id, double rate, int priority = 0)
{
    DiscountDefinition d = Def(id, rate, priority);
    d.salesGroups = u"MUTFAK"_s;
    return d;
}

// Cumulative rates are applied one after another, not added: 10 and 20 leave 0.9 * 0.8 = 0.72, a
// discount of 0.28. A priority rate of 50 on top leaves 0.5 * 0.72 = 0.36, hence 0.64. Only one
// priority definition counts: the lowest number wins, then the higher rate, then the lower id.
// Cumulative ids are listed by falling rate, then rising id, whatever order the definitions come
// in.
INSTANTIATE_TEST_SUITE_P(
    Definitions, LineDiscounts,
    ::testing::Values(
        FindCase{"None", {}, 0, u""_s}, FindCase{"NoneMatching", {Other(1, 10)}, 0, u""_s},
        FindCase{"LoneCumulative", {Def(12, 10)}, 0.10, u"#12#"_s},
        FindCase{"TwoCumulative", {Def(12, 10), Def(15, 20)}, 0.28, u"#15#12#"_s},
        FindCase{"PriorityAndCumulative", {Def(12, 10), Def(15, 20), Def(7, 50, 1)}, 0.64, u"7#15#12#"_s},
        FindCase{"LonePriority", {Def(7, 50, 1)}, 0.5, u"7#"_s},
        FindCase{"LowestPriorityWins", {Def(7, 50, 2), Def(8, 10, 1)}, 0.1, u"8#"_s},
        FindCase{"HigherRateWinsATie", {Def(7, 10, 1), Def(8, 30, 1)}, 0.3, u"8#"_s},
        FindCase{"LowerIdWinsAFullTie", {Def(9, 30, 1), Def(8, 30, 1)}, 0.3, u"8#"_s},
        FindCase{"CumulativeEqualRatesByIdAscending", {Def(15, 10), Def(12, 10)}, 0.19, u"#12#15#"_s},
        FindCase{"ZeroRateGivesNothing", {Def(12, 0)}, 0, u""_s},
        FindCase{"OnlyMatchingOnesCount", {Def(12, 10), Other(13, 20), Other(7, 50, 1)}, 0.10, u"#12#"_s}));

TEST(LineDiscountIds, ATooLongTextIsCutAfterTheLastWholeId)
{
    QString text;
    // Four digits and a # make 5 characters per id, so the loop stops at exactly 250, well over
    // the limit of 200.
    for (int id = 1000; text.size() < 250; ++id)
        text += QString::number(id) + u'#';
    const QString cut = CutDiscountIds(text);
    EXPECT_LE(cut.size(), 200);
    EXPECT_TRUE(cut.endsWith(u'#'));
    EXPECT_TRUE(text.startsWith(cut));
    EXPECT_GT(cut.size(), 195); // whole 5-character ids fill it to 200
    EXPECT_EQ(CutDiscountIds(u"7#12#"_s), u"7#12#"_s);
    // The first four characters are "7#12", which ends inside an id, so the cut goes back to the #
    // before it. A shortened id could otherwise be read as another definition's.
    EXPECT_EQ(CutDiscountIds(u"7#12#"_s, 4), u"7#"_s);
}

TEST(AllInclusiveBoard, ContainsAiWithTurkishCaseRules)
{
    EXPECT_TRUE(IsAllInclusiveBoard(u"AI"_s));
    EXPECT_TRUE(IsAllInclusiveBoard(u"UAI"_s));
    // The dotless ı is the lower case of I, so this reads as UAI. The plain "ai" below has the
    // dotted letter and is refused.
    EXPECT_TRUE(IsAllInclusiveBoard(u"uaı"_s));
    EXPECT_FALSE(IsAllInclusiveBoard(u"HB"_s));
    EXPECT_FALSE(IsAllInclusiveBoard(u""_s));
    // The dotted i is another letter than I.
    EXPECT_FALSE(IsAllInclusiveBoard(u"Aİ"_s));
    EXPECT_FALSE(IsAllInclusiveBoard(u"ai"_s));
}

// --- pricing a bill for a payer

BaseLine Line(qint64 counter, const QString& code, const QString& salesGroup, double price, double qty = 1)
{
    BaseLine l;
    l.counter = counter;
    l.stokId = counter;
    l.quantity = qty;
    l.unitPrice = price;
    l.hasProduct = true;
    l.product = {code, u"ICK"_s, salesGroup};
    // The group, ids and discount set from here on are leftovers of an earlier pricing. They
    // differ from anything the definitions give, so a test can see whether they were replaced,
    // cleared or kept.
    l.salesGroup = u"OLD"_s;
    l.indId = u"99#"_s;
    l.discount = 0.5;
    return l;
}

BillBase Bill()
{
    BillBase b;
    b.counter = 1;
    b.date = QDate(2026, 7, 15);
    b.openTime = QTime(20, 0);
    // The bill comes to 100 + 2 * 50 + 80 = 280, or 28000 minor units. Two lines belong to BAR and
    // one to MUT, so a BAR definition reaches 200 of it.
    b.lines = {Line(1, u"K1"_s, u"BAR"_s, 100), Line(2, u"K2"_s, u"BAR"_s, 50, 2), Line(3, u"K3"_s, u"MUT"_s, 80)};
    return b;
}

PricingInputs Inputs()
{
    // The context's opening time equals the one in Bill(); a test that moves one has to move the
    // other.
    PricingInputs in;
    in.context = Context();
    return in;
}

TEST(PriceForPayer, DiscountsGoToTheLinesOfTheMatchingProducts)
{
    const std::vector<DiscountDefinition> defs{Def(12, 10), Def(15, 20)};
    const PricedDraft d = PriceForPayer(Bill(), defs, Inputs());
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_NEAR(d.lines[0].discount, 0.28, 1e-12);
    EXPECT_EQ(d.lines[0].indId, u"#15#12#"_s);
    EXPECT_EQ(d.lines[0].salesGroup, u"BAR"_s) << "the product's sales group replaces the line's";
    EXPECT_NEAR(d.lines[1].discount, 0.28, 1e-12);
    // The other group's line loses the discount it was written with.
    EXPECT_EQ(d.lines[2].discount, 0);
    EXPECT_EQ(d.lines[2].indId, u""_s);
    EXPECT_EQ(d.lines[2].salesGroup, u"MUT"_s);
    EXPECT_EQ(MinorUnits(d.totals.stoplam, 2), 28000);
    // 28 % of the two BAR lines, 200, is 56, which leaves 224 to pay.
    EXPECT_EQ(MinorUnits(d.totals.indtoplam, 2), 5600);
    EXPECT_EQ(MinorUnits(d.totals.toplam, 2), 22400);
    EXPECT_FALSE(d.manualRefused);
}

TEST(PriceForPayer, HappyHourLinesKeepNoAutomaticDiscount)
{
    BillBase b = Bill();
    // The definition matches this line's product as well, so only the flag keeps the discount
    // away.
    b.lines[0].happyHour = true;
    const std::vector<DiscountDefinition> defs{Def(12, 10)};
    const PricedDraft d = PriceForPayer(b, defs, Inputs());
    EXPECT_EQ(d.lines[0].discount, 0);
    EXPECT_EQ(d.lines[0].indId, u""_s);
    EXPECT_NEAR(d.lines[1].discount, 0.1, 1e-12);
}

TEST(PriceForPayer, LinesWithoutAProductKeepTheirWrittenGroupAndNoDiscount)
{
    BillBase b = Bill();
    b.lines[0].hasProduct = false;
    b.lines[0].product = {};
    const std::vector<DiscountDefinition> defs{Def(12, 10)};
    const PricedDraft d = PriceForPayer(b, defs, Inputs());
    EXPECT_EQ(d.lines[0].salesGroup, u"OLD"_s);
    // The written discount of 0.5 is dropped although the written sales group stays: with no
    // product there is nothing to match a definition against.
    EXPECT_EQ(d.lines[0].discount, 0);
    EXPECT_EQ(d.lines[0].unitPrice, 100);
}

struct AiCase
{
    const char* name;
    QTime opened;
    bool allInclusive;
    bool zero;
};

void PrintTo(const AiCase& c, std::ostream* os)
{
    *os << c.name;
}

class AllInclusivePrices : public ::testing::TestWithParam<AiCase>
{
};

// The window runs from 18:00 to 23:59, both ends included, and counts only for an all-inclusive
// payer. Inside it the flagged line's 100 falls away and 180 of the 280 remain.
TEST_P(AllInclusivePrices, ZeroInsideTheWindowOnly)
{
    BillBase b = Bill();
    b.openTime = GetParam().opened;
    b.lines[0].ai = true;
    PricingInputs in = Inputs();
    in.context.openTime = GetParam().opened;
    in.allInclusive = GetParam().allInclusive;
    const PricedDraft d = PriceForPayer(b, {}, in);
    EXPECT_EQ(d.lines[0].unitPrice, GetParam().zero ? 0 : 100);
    EXPECT_EQ(d.lines[1].unitPrice, 50) << "products without AI keep their price";
    EXPECT_EQ(MinorUnits(d.totals.toplam, 2), GetParam().zero ? 18000 : 28000);
}

INSTANTIATE_TEST_SUITE_P(Window, AllInclusivePrices,
                         ::testing::Values(AiCase{"SecondBeforeStart", QTime(17, 59, 59), true, false},
                                           AiCase{"AtStart", QTime(18, 0), true, true},
                                           AiCase{"AtEnd", QTime(23, 59), true, true},
                                           AiCase{"SecondAfterEnd", QTime(23, 59, 1), true, false},
                                           AiCase{"OtherBoard", QTime(20, 0), false, false}));

TEST(PriceForPayer, CostPricesReplaceTheWrittenPricesOfTheirLines)
{
    PricingInputs in = Inputs();
    // The second line gets no cost price and so keeps its written 50.
    in.costPrices.insert(1, 30);
    in.costPrices.insert(3, 20);
    in.payerIndOran = 10;
    const PricedDraft d = PriceForPayer(Bill(), {}, in);
    EXPECT_EQ(d.lines[0].unitPrice, 30);
    EXPECT_EQ(d.lines[1].unitPrice, 50);
    EXPECT_EQ(d.lines[2].unitPrice, 20);
    EXPECT_EQ(d.indOran, 10);
    // 30 + 100 + 20 = 150, less the account's 10 % bill discount.
    EXPECT_EQ(MinorUnits(d.totals.indtutar, 2), 1500);
    EXPECT_EQ(MinorUnits(d.totals.toplam, 2), 13500);
}

TEST(PriceForPayer, TheBillsRateStaysWithoutAPayerRate)
{
    BillBase b = Bill();
    b.indOran = 5;
    b.servisOran = 10;
    const PricedDraft d = PriceForPayer(b, {}, Inputs());
    EXPECT_EQ(d.indOran, 5);
    EXPECT_EQ(MinorUnits(d.totals.indtutar, 2), 1400);
    // Service is taken after the bill discount: 5 % of 280 is 14, and 10 % of the remaining 266 is
    // 26.60.
    EXPECT_EQ(MinorUnits(d.totals.servistutar, 2), 2660);
}

TEST(PriceForPayer, AManualDiscountGivesWayToAutomaticOnes)
{
    BillBase b = Bill();
    b.secIndId = 40;
    PricingInputs in = Inputs();
    DiscountDefinition manual = Def(40, 25);
    // The manual discount covers only MUT and the automatic one only BAR. They share no line, yet
    // one automatic discount anywhere on the bill is enough to refuse the manual one and clear its
    // id.
    manual.salesGroups = u"MUT"_s;
    in.manual = manual;
    const std::vector<DiscountDefinition> defs{Def(12, 10)};
    const PricedDraft d = PriceForPayer(b, defs, in);
    EXPECT_TRUE(d.manualRefused);
    EXPECT_EQ(d.secIndId, 0);
    EXPECT_EQ(d.lines[2].discount, 0);
}

TEST(PriceForPayer, AManualDiscountAppliesToItsGroupsWithoutAutomaticOnes)
{
    BillBase b = Bill();
    b.secIndId = 40;
    b.lines[2].happyHour = false;
    PricingInputs in = Inputs();
    DiscountDefinition manual = Def(40, 25);
    manual.salesGroups = u"MUT, bar"_s;
    in.manual = manual;
    BillBase withHappyHour = b;
    withHappyHour.lines[1].happyHour = true;
    const PricedDraft d = PriceForPayer(withHappyHour, {}, in);
    EXPECT_FALSE(d.manualRefused);
    EXPECT_EQ(d.secIndId, 40);
    // A manual id is written bare, without the # that closes automatic ids.
    EXPECT_EQ(d.lines[0].indId, u"40"_s);
    EXPECT_EQ(d.lines[0].discount, 0.25);
    EXPECT_EQ(d.lines[1].discount, 0) << "a happy-hour line takes no manual discount either";
    EXPECT_EQ(d.lines[2].discount, 0.25);
    // A quarter of 100 and of 80 gives 25 + 20 = 45. The happy-hour line adds its full 100, so 235
    // remains.
    EXPECT_EQ(MinorUnits(d.totals.indtoplam, 2), 4500);
    EXPECT_EQ(MinorUnits(d.totals.toplam, 2), 23500);
}

TEST(PriceForPayer, AManualDiscountWithoutItsDefinitionChangesNothing)
{
    BillBase b = Bill();
    b.secIndId = 40;
    // The bill carries the id 40, but the inputs hold no definition for it. That is not a refusal:
    // the id stays on the draft and the lines are priced without a discount.
    const PricedDraft d = PriceForPayer(b, {}, Inputs());
    EXPECT_FALSE(d.manualRefused);
    EXPECT_EQ(d.secIndId, 40);
    EXPECT_EQ(MinorUnits(d.totals.toplam, 2), 28000);
}

TEST(PriceForPayer, ProductsAreMatchedByCodeGroupAndSalesGroupTogether)
{
    BillBase b = Bill();
    b.lines[1].product.code = u"K1"_s; // same triple as line 1
    DiscountDefinition onlyK1 = Def(12, 10);
    // Def() also asks for BAR, so the third line, K3 in MUT, fails on both code and sales group.
    onlyK1.productCodes = u"K1"_s;
    const std::vector<DiscountDefinition> defs{onlyK1};
    const PricedDraft d = PriceForPayer(b, defs, Inputs());
    EXPECT_NEAR(d.lines[0].discount, 0.1, 1e-12);
    EXPECT_NEAR(d.lines[1].discount, 0.1, 1e-12);
    EXPECT_EQ(d.lines[2].discount, 0);
}

TEST(BasePrices, TheLinesAsWritten)
{
    BillBase b = Bill();
    b.indOran = 10;
    b.secIndId = 7;
    // Unlike PriceForPayer, this keeps the written group, ids and discount. Half of 280 goes as
    // line discounts, 140, then the bill's 10 % takes 14 of the rest, leaving 126.
    const PricedDraft d = BasePrices(b, 2);
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[0].salesGroup, u"OLD"_s);
    EXPECT_EQ(d.lines[0].indId, u"99#"_s);
    EXPECT_EQ(d.lines[0].discount, 0.5);
    EXPECT_EQ(d.lines[1].quantity, 2);
    EXPECT_EQ(d.secIndId, 7);
    EXPECT_EQ(MinorUnits(d.totals.stoplam, 2), 28000);
    EXPECT_EQ(MinorUnits(d.totals.indtoplam, 2), 14000);
    EXPECT_EQ(MinorUnits(d.totals.indtutar, 2), 1400);
    EXPECT_EQ(MinorUnits(d.totals.toplam, 2), 12600);
}

} // namespace
