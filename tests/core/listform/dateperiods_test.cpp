/*
 * Tables of fixed calendar days drive the functions that turn a period number into a first and
 * last day, so no result depends on the clock. Form codes and menu positions are two separate
 * numberings: 1 is today for PeriodRange but the current week for MenuPeriodRange, so a number
 * must not be passed from one to the other. Both ends of a range are inclusive, and a number
 * outside its numbering gives a default DateRange. The last test shifts both ends of a range
 * together over month, year and leap-day borders.
 */
#include "dateperiods.h"

#include <gtest/gtest.h>

namespace {

// The code is a form code in one test and a menu position in the other; an expected value of {} is
// the default DateRange.
struct PeriodCase
{
    const char* name;
    int code;
    QDate today;
    DateRange expected;
};

TEST(DatePeriods, FormCodes)
{
    const std::vector<PeriodCase> cases = {
        {"today", 1, QDate(2024, 3, 15), {QDate(2024, 3, 15), QDate(2024, 3, 15)}},
        {"this month", 2, QDate(2024, 2, 10), {QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        {"this year", 3, QDate(2024, 7, 4), {QDate(2024, 1, 1), QDate(2024, 12, 31)}},
        {"to the end of the month", 4, QDate(2023, 2, 10), {QDate(2023, 2, 10), QDate(2023, 2, 28)}},
        {"no period", 0, QDate(2024, 3, 15), {}},
        {"unknown code", 7, QDate(2024, 3, 15), {}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeriodRange(c.code, c.today), c.expected);
    }
    // Unknown codes leave the boxes empty rather than at an old zero date.
    EXPECT_FALSE(PeriodRange(9, QDate(2024, 3, 15)).from.isValid());
}

TEST(DatePeriods, MenuItems)
{
    // Weeks run from Monday to Sunday: Friday 15 March goes back four days to the 11th and on two
    // to the 17th.
    const std::vector<PeriodCase> cases = {
        {"Bugün", 0, QDate(2024, 3, 15), {QDate(2024, 3, 15), QDate(2024, 3, 15)}},
        {"Bu Hafta on a Friday", 1, QDate(2024, 3, 15), {QDate(2024, 3, 11), QDate(2024, 3, 17)}},
        {"Bu Hafta on a Monday", 1, QDate(2024, 3, 11), {QDate(2024, 3, 11), QDate(2024, 3, 17)}},
        {"Bu Hafta on a Sunday", 1, QDate(2024, 3, 17), {QDate(2024, 3, 11), QDate(2024, 3, 17)}},
        {"Bu Hafta over a year end", 1, QDate(2025, 1, 1), {QDate(2024, 12, 30), QDate(2025, 1, 5)}},
        {"Bu Ay", 2, QDate(2024, 4, 30), {QDate(2024, 4, 1), QDate(2024, 4, 30)}},
        {"Geçen Ay in a leap year", 3, QDate(2024, 3, 15), {QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        {"Geçen Ay", 3, QDate(2023, 3, 15), {QDate(2023, 2, 1), QDate(2023, 2, 28)}},
        {"Geçen Ay in January", 3, QDate(2024, 1, 31), {QDate(2023, 12, 1), QDate(2023, 12, 31)}},
        {"Bu Yıl", 4, QDate(2024, 3, 15), {QDate(2024, 1, 1), QDate(2024, 12, 31)}},
        {"beyond the menu", 5, QDate(2024, 3, 15), {}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuPeriodRange(c.code, c.today), c.expected);
    }
    // The captions stand in the order of the codes above, so a caption's index is the number to
    // pass to MenuPeriodRange.
    EXPECT_EQ(MenuPeriodCaptions(), (QStringList{QStringLiteral("Bugün"), QStringLiteral("Bu Hafta"),
                                                 QStringLiteral("Bu Ay"), QStringLiteral("Geçen Ay"),
                                                 QStringLiteral("Bu Yıl")}));
}

TEST(DatePeriods, PreviousAndNextDayMoveOneDay)
{
    const DateRange week{QDate(2024, 3, 11), QDate(2024, 3, 17)};
    EXPECT_EQ(PreviousDay(week), (DateRange{QDate(2024, 3, 10), QDate(2024, 3, 16)}));
    EXPECT_EQ(NextDay(week), (DateRange{QDate(2024, 3, 12), QDate(2024, 3, 18)}));
    const DateRange newYear{QDate(2024, 1, 1), QDate(2024, 1, 1)};
    EXPECT_EQ(PreviousDay(newYear), (DateRange{QDate(2023, 12, 31), QDate(2023, 12, 31)}));
    EXPECT_EQ(NextDay(PreviousDay(newYear)), newYear);
    const DateRange leap{QDate(2024, 2, 28), QDate(2024, 2, 28)};
    EXPECT_EQ(NextDay(leap), (DateRange{QDate(2024, 2, 29), QDate(2024, 2, 29)}));
}

} // namespace
