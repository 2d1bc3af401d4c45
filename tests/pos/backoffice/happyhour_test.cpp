/*
 * Checks by tables of cases when a happy-hour rule holds and which price a list of rules gives.
 * The first suite asks HappyHourRuleMatches about one rule and one moment; the second passes a
 * price and an ordered list of rules to HappyHourUygula. Small helpers build the moments and
 * rules, so that a case shows only what matters to it.
 */
#include "pricing.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// 14 December 2026 is a Monday; the days of that week, Monday = 1 … Sunday = 7.
QDateTime At(int weekday, int hour, int minute, int second = 0)
{
    // At(1, …) is the 14th, a Monday, and At(7, …) the 20th, a Sunday. Values outside 1 to 7 would
    // land in a neighbouring week.
    return QDateTime(QDate(2026, 12, 13 + weekday), QTime(hour, minute, second));
}

// The price part is fixed at 50 percent because matching does not depend on it. An end earlier
// than the start means a window across midnight.
HappyHourRule Window(const QString& days, QTime start, QTime end)
{
    return HappyHourRule{.fixedPrice = 0, .percent = 50, .weekdays = days, .start = start, .end = end};
}

struct MatchCase
{
    // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    HappyHourRule rule;
    QDateTime now;
    bool matches;
};

// Found by GoogleTest through the argument's type; a failure then shows the case name instead of
// the raw bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class HappyHourWindow : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(HappyHourWindow, MatchesOnItsDaysAndHours)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(HappyHourRuleMatches(c.rule, c.now), c.matches);
}

const QTime k1700(17, 0);
const QTime k1900(19, 0);
const QTime k2200(22, 0);
const QTime k0200(2, 0);
const QTime kNoon(12, 0);

// In a window across midnight the hours after midnight belong to the day before. For day "5" from
// 22:00 to 02:00, Saturday 01:30 counts as Friday's night and matches, while Friday 01:30 counts
// as Thursday's and does not. The step back wraps around the week: Monday 00:30 belongs to Sunday,
// 7.
INSTANTIATE_TEST_SUITE_P(
    Rules, HappyHourWindow,
    ::testing::Values(
        // Weekday digits: Monday is 1 and Sunday 7, however the server counts.
        MatchCase{"Monday_1", Window(u"1"_s, k1700, k1900), At(1, 18, 0), true},
        MatchCase{"Tuesday_2", Window(u"2"_s, k1700, k1900), At(2, 18, 0), true},
        MatchCase{"Wednesday_3", Window(u"3"_s, k1700, k1900), At(3, 18, 0), true},
        MatchCase{"Thursday_4", Window(u"4"_s, k1700, k1900), At(4, 18, 0), true},
        MatchCase{"Friday_5", Window(u"5"_s, k1700, k1900), At(5, 18, 0), true},
        MatchCase{"Saturday_6", Window(u"6"_s, k1700, k1900), At(6, 18, 0), true},
        MatchCase{"Sunday_7", Window(u"7"_s, k1700, k1900), At(7, 18, 0), true},
        MatchCase{"SundayIsNot1", Window(u"1"_s, k1700, k1900), At(7, 18, 0), false},
        MatchCase{"MondayIsNot2", Window(u"2"_s, k1700, k1900), At(1, 18, 0), false},
        MatchCase{"SeveralDays", Window(u"135"_s, k1700, k1900), At(3, 18, 0), true},
        MatchCase{"NotAmongSeveralDays", Window(u"135"_s, k1700, k1900), At(4, 18, 0), false},
        MatchCase{"NoDays", Window(QString(), k1700, k1900), At(1, 18, 0), false},
        // The window holds both its ends.
        MatchCase{"AtStart", Window(u"1234567"_s, k1700, k1900), At(2, 17, 0), true},
        MatchCase{"AtEnd", Window(u"1234567"_s, k1700, k1900), At(2, 19, 0), true},
        MatchCase{"SecondBeforeStart", Window(u"1234567"_s, k1700, k1900), At(2, 16, 59, 59), false},
        MatchCase{"SecondAfterEnd", Window(u"1234567"_s, k1700, k1900), At(2, 19, 0, 1), false},
        MatchCase{"OneInstant", Window(u"1234567"_s, kNoon, kNoon), At(2, 12, 0), true},
        MatchCase{"AfterTheInstant", Window(u"1234567"_s, kNoon, kNoon), At(2, 12, 1), false},
        // Across midnight, on the day the window starts: a Friday night.
        MatchCase{"FridayNightBeforeMidnight", Window(u"5"_s, k2200, k0200), At(5, 23, 30), true},
        MatchCase{"FridayNightAfterMidnight", Window(u"5"_s, k2200, k0200), At(6, 1, 30), true},
        MatchCase{"FridayNightAtStart", Window(u"5"_s, k2200, k0200), At(5, 22, 0), true},
        MatchCase{"FridayNightAtMidnight", Window(u"5"_s, k2200, k0200), At(6, 0, 0), true},
        MatchCase{"FridayNightAtEnd", Window(u"5"_s, k2200, k0200), At(6, 2, 0), true},
        MatchCase{"FridayNightBeforeStart", Window(u"5"_s, k2200, k0200), At(5, 21, 59), false},
        MatchCase{"FridayNightAfterEnd", Window(u"5"_s, k2200, k0200), At(6, 2, 1), false},
        MatchCase{"FridayEarlyMorningIsThursdaysNight", Window(u"5"_s, k2200, k0200), At(5, 1, 30), false},
        MatchCase{"SaturdayNightIsNotFridays", Window(u"5"_s, k2200, k0200), At(6, 23, 0), false},
        MatchCase{"SundayNightIntoMonday", Window(u"7"_s, k2200, k0200), At(1, 0, 30), true},
        MatchCase{"SaturdayMidday", Window(u"5"_s, k2200, k0200), At(6, 12, 0), false},
        // Rows without times never match by the clock.
        MatchCase{"NoStart", Window(u"1234567"_s, QTime(), k1900), At(2, 18, 0), false},
        MatchCase{"NoEnd", Window(u"1234567"_s, k1700, QTime()), At(2, 18, 0), false},
        MatchCase{"NoClock", Window(u"1234567"_s, k1700, k1900), QDateTime(), false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// One call of HappyHourUygula with its result. The order of the rules is part of the case, since
// the first that applies decides.
struct ApplyCase
{
    const char* name;
    double price;
    std::vector<HappyHourRule> rules;
    QDateTime now;
    // True applies the first rule whatever the clock says; false looks for the first rule whose
    // window holds the moment.
    bool manual;
    double expected;
};

void PrintTo(const ApplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class HappyHourPrice : public ::testing::TestWithParam<ApplyCase>
{
};

TEST_P(HappyHourPrice, FirstRuleThatAppliesSetsThePrice)
{
    const ApplyCase& c = GetParam();
    // Compares with a tolerance of a few rounding steps, as the percentages are worked out in
    // floating point.
    EXPECT_DOUBLE_EQ(HappyHourUygula(c.price, c.rules, c.now, c.manual), c.expected);
}

// Valid on all seven days, so only the hours can rule it out. A fixed price of 0 means none is
// set, and the percentage is used.
HappyHourRule Priced(double fixedPrice, double percent, QTime start = k1700, QTime end = k1900)
{
    return HappyHourRule{
        .fixedPrice = fixedPrice, .percent = percent, .weekdays = u"1234567"_s, .start = start, .end = end};
}

// A Wednesday, one hour inside the default window of 17:00 to 19:00 and one hour past it.
const QDateTime kInWindow = At(3, 18, 0);
const QDateTime kOutOfWindow = At(3, 20, 0);

// The percentage is the share that is paid, not the reduction: 80 percent of 10 gives 8, and 150
// percent gives 15. A fixed price goes first, so 7 with 50 percent gives 7, not 5. A rule with
// neither still ends the search: the price stays 10 although the next rule says 3. With manual
// set, the rule for 08:00 to 09:00 applies at 20:00.
INSTANTIATE_TEST_SUITE_P(
    Rules, HappyHourPrice,
    ::testing::Values(
        ApplyCase{"NoRules", 10, {}, kInWindow, false, 10},
        ApplyCase{"PercentHalves", 10, {Priced(0, 50)}, kInWindow, false, 5},
        ApplyCase{"FixedPriceWinsOverPercent", 10, {Priced(7, 50)}, kInWindow, false, 7},
        ApplyCase{"FixedPriceAboveCardPrice", 10, {Priced(12, 0)}, kInWindow, false, 12},
        ApplyCase{"PercentAboveHundred", 10, {Priced(0, 150)}, kInWindow, false, 15},
        ApplyCase{"EmptyFirstRuleChangesNothing", 10, {Priced(0, 0), Priced(3, 0)}, kInWindow, false, 10},
        ApplyCase{"FirstRuleWins", 10, {Priced(4, 0), Priced(3, 0)}, kInWindow, false, 4},
        ApplyCase{"RuleOutOfWindowSkipped",
                  10,
                  {Priced(4, 0, QTime(8, 0), QTime(9, 0)), Priced(3, 0)},
                  kInWindow,
                  false,
                  3},
        ApplyCase{"NoneInWindow", 10, {Priced(4, 0)}, kOutOfWindow, false, 10},
        ApplyCase{"ManualAppliesOutOfWindow", 10, {Priced(4, 0)}, kOutOfWindow, true, 4},
        ApplyCase{"ManualTakesTheFirstRule",
                  10,
                  {Priced(0, 80, QTime(8, 0), QTime(9, 0)), Priced(3, 0)},
                  kOutOfWindow,
                  true,
                  8},
        ApplyCase{"ZeroPrice", 0, {Priced(0, 50)}, kInWindow, false, 0},
        ApplyCase{"NegativePrice", -10, {Priced(0, 50)}, kInWindow, false, -5}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

} // namespace
