/*
 * Checks how two typed texts become a time window and how that window becomes an SQL filter on a
 * bill's closing time. Parse gives a start and an end, IsFullDay decides whether they limit
 * anything, and SqlCondition returns the condition while filling the caller's list with the values
 * for its placeholders. The condition is compared as text, so no database is needed.
 */
#include "timewindow.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ParseCase
{
    const char* start;
    const char* end;
    const char* parsedStart; // HH:mm:ss
    const char* parsedEnd;
};

class TimeWindowParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(TimeWindowParseTest, ReadsTheDialogTexts)
{
    const ParseCase& c = GetParam();
    const TimeWindow window = TimeWindow::Parse(QString::fromUtf8(c.start), QString::fromUtf8(c.end));
    EXPECT_EQ(window.start.toString(u"HH:mm:ss"_s).toStdString(), c.parsedStart);
    EXPECT_EQ(window.end.toString(u"HH:mm:ss"_s).toStdString(), c.parsedEnd);
}

// A start without seconds begins at second 0 and an end without seconds runs to second 59, so
// "8:9" as end gives 08:09:59 while "11:00:00" keeps its own second. A text that is no valid time
// falls back to its side of the day: "99:99" as start gives 00:00:00, "24:00" as end gives
// 23:59:59.
INSTANTIATE_TEST_SUITE_P(Texts, TimeWindowParseTest,
                         ::testing::Values(ParseCase{"00:00", "23:59", "00:00:00", "23:59:59"},
                                           ParseCase{"7:5", "8:9", "07:05:00", "08:09:59"},
                                           ParseCase{" 22:00 ", " 02:00", "22:00:00", "02:00:59"},
                                           ParseCase{"10:15:20", "11:00:00", "10:15:20", "11:00:00"},
                                           ParseCase{"00:00:01", "23:59:59", "00:00:01", "23:59:59"},
                                           ParseCase{"99:99", "24:00", "00:00:00", "23:59:59"},
                                           ParseCase{"12:60", "12:30:60", "00:00:00", "23:59:59"},
                                           ParseCase{"", "", "00:00:00", "23:59:59"},
                                           ParseCase{"ab:cd", "1:2:3:4", "00:00:00", "23:59:59"},
                                           ParseCase{"-1:00", "12:", "00:00:00", "23:59:59"},
                                           ParseCase{"12.30", "١٢:٣٠", "00:00:00", "23:59:59"}));

struct FullDayCase
{
    QTime start, end;
    bool fullDay;
};

class TimeWindowFullDayTest : public ::testing::TestWithParam<FullDayCase>
{
};

TEST_P(TimeWindowFullDayTest, OnlyTheWholeDayIsNoFilter)
{
    const FullDayCase& c = GetParam();
    const TimeWindow window{c.start, c.end};
    EXPECT_EQ(window.IsFullDay(), c.fullDay);
    QVariantList binds;
    const QString condition = window.SqlCondition(binds);
    if (c.fullDay) {
        EXPECT_EQ(condition, u"1=1"_s);
        EXPECT_TRUE(binds.isEmpty());
    } else {
        EXPECT_TRUE(condition.startsWith(u"(ADISYON.KSAATI IS NULL OR "_s)) << condition.toStdString();
        // The start is bound before the end, in the order of the placeholders, and as HH:mm:ss
        // text because the closing time is compared in that form.
        EXPECT_EQ(binds, (QVariantList{c.start.toString(u"HH:mm:ss"_s), c.end.toString(u"HH:mm:ss"_s)}));
    }
}

// A start of 00:00:01 still counts as the whole day, but 00:00:02 does not, and the end has to
// reach 23:59:59.
INSTANTIATE_TEST_SUITE_P(Windows, TimeWindowFullDayTest,
                         ::testing::Values(FullDayCase{QTime(0, 0), QTime(23, 59, 59), true},
                                           FullDayCase{QTime(0, 0, 1), QTime(23, 59, 59), true},
                                           FullDayCase{QTime(0, 0), QTime(23, 59, 59, 999), true},
                                           FullDayCase{QTime(0, 0), QTime(23, 59, 0), false},
                                           FullDayCase{QTime(0, 0, 2), QTime(23, 59, 59), false},
                                           FullDayCase{QTime(0, 0, 1), QTime(23, 59, 58), false},
                                           FullDayCase{QTime(22, 0), QTime(2, 0, 59), false}));

TEST(TimeWindow, DefaultIsTheWholeDay)
{
    EXPECT_TRUE(TimeWindow{}.IsFullDay());
}

TEST(TimeWindow, AWindowAcrossMidnightTakesEitherSide)
{
    QVariantList sameDay, acrossMidnight;
    const QString day = TimeWindow{QTime(8, 0), QTime(17, 0)}.SqlCondition(sameDay);
    const QString night = TimeWindow{QTime(22, 0), QTime(2, 0)}.SqlCondition(acrossMidnight);
    // From 08:00 to 17:00 both bounds must hold, hence AND. No time is both after 22:00 and before
    // 02:00, so a start later than the end needs OR. A bill with no closing time passes either
    // way.
    EXPECT_EQ(day, u"(ADISYON.KSAATI IS NULL OR (CONVERT(NVARCHAR(8),ADISYON.KSAATI,108) >= ? AND "
                   u"CONVERT(NVARCHAR(8),ADISYON.KSAATI,108) <= ?))"_s);
    EXPECT_EQ(night, u"(ADISYON.KSAATI IS NULL OR (CONVERT(NVARCHAR(8),ADISYON.KSAATI,108) >= ? OR "
                     u"CONVERT(NVARCHAR(8),ADISYON.KSAATI,108) <= ?))"_s);
}

TEST(TimeWindow, ShowsHoursAndMinutes)
{
    const TimeWindow window = TimeWindow::Parse(u"7:5"_s, u"99:99"_s);
    EXPECT_EQ(window.StartText(), u"07:05"_s);
    EXPECT_EQ(window.EndText(), u"23:59"_s);
}

} // namespace
