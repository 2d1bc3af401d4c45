/*
 * Checks the conversion between Gregorian and solar dates, the day stamps underneath it, and the
 * formatter that writes solar dates from a picture. Dates enter either as a QDateTime or as a
 * double counting days from 30 December 1899, and the tests compare both ways in. Known New Year
 * dates pin the calendar to fixed points, then long loops check that the days between them follow
 * without gaps and encode back to where they came from. The formatter tests take a decoded record
 * and a settings object and compare the text written.
 */
#include "solarcalendar.h"

#include "econverterror.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QDate kDayZero(1899, 12, 30);

// The platform's date-time of a date and time of day.
double DateTimeValue(const QDate& date, const QTime& time = QTime(0, 0))
{
    // Give a time of day only for dates from 30 December 1899 on. Before that the fraction counts
    // away from zero: -1.25 means 06:00 on the 29th, which this sum would not produce.
    return double(kDayZero.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

QString SolarText(const QDate& date)
{
    return FormatSolarDate(QDateTime(date, QTime(0, 0)));
}

// The bars make a missing or extra blank at either end visible when a comparison fails.
std::string Barred(const QString& text)
{
    return "|" + text.toStdString() + "|";
}

// 1 Farvardin of solar years as the official calendar gives it (the start of each year is
// the day of the March equinox at Tehran, or the next day when it falls after noon).
struct NowruzCase
{
    int year;
    QDate nowruz;
};

// The years are in ascending order but have gaps, such as 1304 to 1357. Code that compares
// neighbouring rows has to check that they are consecutive years.
const NowruzCase kNowruz[] = {
    {1304, {1925, 3, 21}}, {1357, {1978, 3, 21}}, {1358, {1979, 3, 21}}, {1359, {1980, 3, 21}},
    {1368, {1989, 3, 21}}, {1375, {1996, 3, 20}}, {1376, {1997, 3, 21}}, {1388, {2009, 3, 21}},
    {1395, {2016, 3, 20}}, {1396, {2017, 3, 21}}, {1399, {2020, 3, 20}}, {1400, {2021, 3, 21}},
    {1401, {2022, 3, 21}}, {1402, {2023, 3, 21}}, {1403, {2024, 3, 20}}, {1404, {2025, 3, 21}},
    {1405, {2026, 3, 21}}, {1406, {2027, 3, 21}}, {1407, {2028, 3, 20}}, {1408, {2029, 3, 20}},
    {1409, {2030, 3, 21}}, {1410, {2031, 3, 21}}, {1411, {2032, 3, 20}}, {1412, {2033, 3, 20}},
    {1413, {2034, 3, 21}},
};

TEST(SolarCalendar, NowruzOfKnownYearsBothWays)
{
    for (const NowruzCase& c : kNowruz) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(SolarText(c.nowruz), u"%1/01/01"_s.arg(c.year));
        EXPECT_EQ(EncodeSolarDate(c.year, 1, 1), c.nowruz);
        // The day before is the last of Esfand: the 30th in a leap year.
        const int lastDay = IsSolarLeapYear(c.year - 1) ? 30 : 29;
        EXPECT_EQ(SolarText(c.nowruz.addDays(-1)), u"%1/12/%2"_s.arg(c.year - 1).arg(lastDay));
        EXPECT_EQ(EncodeSolarDate(c.year - 1, 12, lastDay), c.nowruz.addDays(-1));
    }
}

TEST(SolarCalendar, LengthsOfKnownYearsGiveTheLeapYears)
{
    for (std::size_t i = 0; i + 1 < std::size(kNowruz); ++i) {
        // The distance between two rows is the length of one year only when the rows are one year
        // apart. From 20 March 2024 to 21 March 2025 there are 366 days, which makes 1403 a leap
        // year.
        if (kNowruz[i + 1].year != kNowruz[i].year + 1)
            continue;
        SCOPED_TRACE(kNowruz[i].year);
        EXPECT_EQ(IsSolarLeapYear(kNowruz[i].year), kNowruz[i].nowruz.daysTo(kNowruz[i + 1].nowruz) == 366);
    }
    QList<int> leapYears;
    for (int year = 1395; year <= 1410; ++year) {
        if (IsSolarLeapYear(year))
            leapYears.append(year);
    }
    // The step from 1403 to 1408 is five years, so a plain every-fourth-year rule would fail here.
    EXPECT_EQ(leapYears, (QList<int>{1395, 1399, 1403, 1408}));
}

TEST(SolarCalendar, EdgeDates)
{
    struct Case
    {
        QDate date;
        QString solar;
    };
    // The rows sit on both sides of the places where a decoder can slip by a day: the year change
    // after a common and after a leap year, the step from the 31-day months to the 30-day ones
    // (1403/06/31 to 1403/07/01), day zero of the platform, and the first day of solar year 1.
    const Case cases[] = {
        {{2024, 3, 20}, u"1403/01/01"_s}, {{2024, 3, 19}, u"1402/12/29"_s}, {{1899, 12, 30}, u"1278/10/09"_s},
        {{2021, 3, 20}, u"1399/12/30"_s}, {{2021, 3, 21}, u"1400/01/01"_s}, {{2025, 3, 20}, u"1403/12/30"_s},
        {{2025, 3, 21}, u"1404/01/01"_s}, {{2024, 9, 21}, u"1403/06/31"_s}, {{2024, 9, 22}, u"1403/07/01"_s},
        {{2025, 2, 19}, u"1403/12/01"_s}, {{622, 3, 22}, u"0001/01/01"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(FormatSolarDate(DateTimeValue(c.date)), c.solar);
        EXPECT_EQ(SolarText(c.date), c.solar);
    }
    // Weekdays count from Saturday as 0, so Wednesday is 4.
    EXPECT_EQ(DecodeSolarDateTime(DateTimeValue({2024, 3, 20})).DayOfWeek, 4) << "a Wednesday";
}

// Every day of four centuries decodes to a solar date that encodes back to it, the days
// follow each other without a gap, and Esfand has 30 days exactly in leap years.
TEST(SolarCalendar, EveryDayOfFourCenturiesBothWays)
{
    // Starts with the day before the loop's first day, so that 1 January 1800 already has a
    // predecessor to be compared with.
    TSolarDateTimeRec previous = DecodeSolarDateTime(QDateTime(QDate(1799, 12, 31), QTime(0, 0)));
    for (QDate date(1800, 1, 1); date <= QDate(2199, 12, 31); date = date.addDays(1)) {
        const TSolarDateTimeRec rec = DecodeSolarDateTime(QDateTime(date, QTime(0, 0)));
        // The checks in this loop are ASSERTs: a single wrong day would shift those after it, and
        // the test stops at the first one instead of reporting thousands.
        ASSERT_EQ(EncodeSolarDate(rec.Year, rec.Month, rec.Day), date)
            << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(rec.DayOfWeek, (previous.DayOfWeek + 1) % 7);
        if (rec.Day != 1) {
            ASSERT_EQ(rec.Year, previous.Year);
            ASSERT_EQ(rec.Month, previous.Month);
            ASSERT_EQ(rec.Day, previous.Day + 1);
        } else if (rec.Month != 1) {
            // A new month must follow a full one: 31 days in months 1 to 6, 30 in the later ones.
            // Month 12 does not reach this branch as the previous month, because its successor is
            // month 1.
            ASSERT_EQ(rec.Month, previous.Month + 1);
            ASSERT_EQ(previous.Day, previous.Month <= 6 ? 31 : 30);
        } else {
            ASSERT_EQ(rec.Year, previous.Year + 1);
            ASSERT_EQ(previous.Month, 12);
            ASSERT_EQ(previous.Day, IsSolarLeapYear(previous.Year) ? 30 : 29) << previous.Year;
        }
        previous = rec;
    }
}

// Far years, the ones beyond the official table included: Nowruz of each year decodes back
// and years are as long as the leap rule says.
TEST(SolarCalendar, YearsUpToTheLastDatePlatformDatesHold)
{
    std::optional<QDate> nowruz = EncodeSolarDate(1, 1, 1);
    ASSERT_EQ(nowruz, QDate(622, 3, 22));
    const QDate last(9999, 12, 31);
    // Runs through solar year 9378, which contains 31 December 9999. Its last step therefore
    // encodes 1 Farvardin 9379, a date beyond that day, and the encoder must still give a value
    // for it.
    for (int year = 1; *nowruz <= last; ++year) {
        const TSolarDateTimeRec rec = DecodeSolarDateTime(QDateTime(*nowruz, QTime(0, 0)));
        ASSERT_EQ(rec.Year, year);
        ASSERT_EQ(rec.Month, 1);
        ASSERT_EQ(rec.Day, 1);
        const std::optional<QDate> next = EncodeSolarDate(year + 1, 1, 1);
        // Must stay an ASSERT, since the next line dereferences the optional and doing so on an
        // empty one is undefined.
        ASSERT_TRUE(next.has_value());
        ASSERT_EQ(nowruz->daysTo(*next), IsSolarLeapYear(year) ? 366 : 365) << year;
        nowruz = next;
    }
    const TSolarDateTimeRec lastRec = DecodeSolarDateTime(QDateTime(last, QTime(23, 59, 59, 999)));
    EXPECT_EQ(lastRec.Year, 9378);
    EXPECT_EQ(lastRec.Month, 10);
}

TEST(SolarCalendar, EncodeRefusesDatesThatDoNotExist)
{
    struct Case
    {
        int year, month, day;
    };
    // The refused dates lie just outside what is valid: day 30 of month 12 in the common year
    // 1404, day 31 in the 30-day month 7, months 0 and 13, days 0 and 32, and years below 1. The
    // two checks after the loop accept their nearest valid neighbours.
    const Case cases[] = {{1404, 12, 30}, {1403, 12, 31}, {1403, 7, 31}, {1403, 1, 32}, {1403, 13, 1},
                          {1403, 0, 1},   {1403, 1, 0},   {0, 1, 1},     {-5, 1, 1}};
    for (const Case& c : cases)
        EXPECT_FALSE(EncodeSolarDate(c.year, c.month, c.day).has_value())
            << c.year << "/" << c.month << "/" << c.day;
    EXPECT_EQ(EncodeSolarDate(1403, 12, 30), QDate(2025, 3, 20));
    EXPECT_EQ(EncodeSolarDate(1403, 7, 30), QDate(2024, 10, 21));
}

TEST(SolarCalendar, TimeStampsOfDateTimes)
{
    struct Case
    {
        double dateTime;
        std::int32_t date;
        std::int32_t time;
    };
    // A stamp holds a day number and the milliseconds of that day, with day zero of the platform
    // as number 466699. 45371.5 gives 466699 + 45371 = 512070 and half a day, 43200000 ms. For
    // -1.25 the whole part goes one day back and the fraction still counts forward as 06:00. A
    // fraction that rounds up to 86400000 ms stays on its day here; the carry happens in decoding.
    const Case cases[] = {
        {0.0, 466699, 0},         {45371.5, 512070, 43200000},        {-1.25, 466698, 21600000},
        {2.75, 466701, 64800000}, {0.999999999999, 466699, 86400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateTime);
        const TSolarTimeStamp stamp = DateTimeToSolarTimeStamp(c.dateTime);
        EXPECT_EQ(stamp.Date, c.date);
        EXPECT_EQ(stamp.Time, c.time);
    }
    const TSolarTimeStamp fromQt = DateTimeToSolarTimeStamp(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
    EXPECT_EQ(fromQt.Date, 512070);
    EXPECT_EQ(fromQt.Time, 43200000);
    const TSolarTimeStamp beforeDayZero =
        DateTimeToSolarTimeStamp(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(beforeDayZero.Date, 466698);
    EXPECT_EQ(beforeDayZero.Time, 21600000);
}

TEST(SolarCalendar, DecodedTimeOfDay)
{
    const TSolarDateTimeRec rec = DecodeSolarDateTime(QDateTime(QDate(2024, 3, 20), QTime(13, 45, 12, 345)));
    EXPECT_EQ(rec.Hour, 13);
    EXPECT_EQ(rec.Minute, 45);
    EXPECT_EQ(rec.Second, 12);
    EXPECT_EQ(rec.MilliSecond, 345);
    // The time passes through a fraction of a day here, and the last millisecond must come back as
    // 999, neither cut to 998 nor carried to 0.
    EXPECT_EQ(DecodeSolarDateTime(DateTimeValue({2024, 3, 20}, QTime(23, 59, 59, 999))).MilliSecond, 999);
}

TEST(SolarCalendar, TimeThatRoundsToMidnightCarriesTheDay)
{
    // 23:59:59.9999 of 19 March 2024 rounds to 24:00, the first moment of 1403.
    const double value = DateTimeValue({2024, 3, 19}) + 0.9999999999;
    const TSolarDateTimeRec rec = DecodeSolarDateTime(value);
    EXPECT_EQ(rec.Year, 1403);
    EXPECT_EQ(rec.Month, 1);
    EXPECT_EQ(rec.Day, 1);
    EXPECT_EQ(rec.DayOfWeek, 4);
    EXPECT_EQ(rec.Hour, 0);
    EXPECT_EQ(rec.MilliSecond, 0);
    // 19 March 2024 and two days and a second.
    const TSolarDateTimeRec twoDays = DecodeSolarTimeStamp({2 * 86400000 + 1000, 512069});
    EXPECT_EQ(twoDays.Year, 1403);
    EXPECT_EQ(twoDays.Day, 2);
    EXPECT_EQ(twoDays.Second, 1);
}

TEST(SolarCalendar, StampsBeforeTheEpochAreConversionErrors)
{
    struct Case
    {
        TSolarTimeStamp stamp;
        QString message;
    };
    // The message writes the date before the time, so the stamp {5, -3} reads '-3.5'. A day number
    // below 1 is refused, and so is a negative time on a valid day.
    const Case cases[] = {
        {{0, 0}, u"'0.0' is not a valid timestamp"_s},
        {{5, -3}, u"'-3.5' is not a valid timestamp"_s},
        {{-1, 466699}, u"'466699.-1' is not a valid timestamp"_s},
    };
    for (const Case& c : cases) {
        try {
            DecodeSolarTimeStamp(c.stamp);
            ADD_FAILURE() << c.message.toStdString();
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
    // Day -466700 falls on number -1 of the count and 21 March 622 on number 0, both before the
    // first valid day. A null QDateTime must throw as well and not turn into some date.
    EXPECT_THROW(FormatSolarDate(-466700.0), EConvertError);
    EXPECT_THROW(FormatSolarDate(QDateTime(QDate(622, 3, 21), QTime(0, 0))), EConvertError);
    EXPECT_THROW(FormatSolarDate(QDateTime()), EConvertError);
    EXPECT_EQ(FormatSolarDate(-466698.0), u"0001/01/01"_s) << "day 1 of the count is the first valid one";
}

TEST(SolarCalendar, FixedPersianSettings)
{
    const TSolarFormatSettings& s = SolarFormatSettings();
    EXPECT_EQ(s.CurrencyString, u"ریال"_s);
    EXPECT_EQ(s.CurrencyFormat, 2);
    EXPECT_EQ(s.CurrencyDecimals, 2);
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.ListSeparator, QChar(0x061B));
    EXPECT_EQ(s.ShortDateFormat, u"yyyy/MM/dd"_s);
    EXPECT_EQ(s.LongDateFormat, u"yyyy/MM/dd"_s);
    EXPECT_EQ(s.TimeAMString, u"ق.ظ"_s);
    EXPECT_EQ(s.TimePMString, u"ب.ظ"_s);
    EXPECT_EQ(s.ShortTimeFormat, u"hh:mm AMPM"_s);
    EXPECT_EQ(s.LongTimeFormat, u"hh:mm:ss AMPM"_s);
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.DecimalSeparator, u'/');
    // The name arrays start at 0 while the decoded month starts at 1, so month 1 finds its name at
    // index 0. The weekday number needs no such shift.
    EXPECT_EQ(s.LongMonthNames[0], u"فروردین"_s);
    EXPECT_EQ(s.ShortMonthNames[0], u"فرو"_s);
    EXPECT_EQ(s.ShortMonthNames[7], u"آبا"_s);
    EXPECT_EQ(s.ShortMonthNames[9], u"دی"_s) << "دی is shorter than three letters";
    EXPECT_EQ(s.LongMonthNames[11], u"اسفند"_s);
    EXPECT_EQ(s.LongDayNames[0], u"شنبه"_s) << "Saturday first";
    EXPECT_EQ(s.LongDayNames[6], u"جمعه"_s);
    EXPECT_EQ(s.ShortDayNames[4], u"چ"_s);
}

struct FormatCase
{
    QString format;
    QTime time;
    QString expected;
};

// 1 Farvardin 1403, a Wednesday, at the given time.
TSolarDateTimeRec Nowruz1403At(const QTime& time)
{
    return DecodeSolarDateTime(QDateTime(QDate(2024, 3, 20), time));
}

TEST(SolarCalendar, FormatterSpecifiers)
{
    // A single-digit hour, minute and second and the value 7 for the milliseconds show whether a
    // specifier pads with zeros; the hour 14 shows whether the 12-hour clock is in use.
    const QTime afternoon(14, 5, 9, 7);
    // An "m" or "mm" means minutes after an hour, even with quoted text between, but the month
    // once another specifier intervenes: "hh dd mm" gives 14 01 01. Three or more always name the
    // month. A later AM/PM marker switches the hour to 12-hour form, so "h ampm" at 13:00 gives 1,
    // while "ampm hh" keeps 14. An empty picture works like "c", which leaves out the time at
    // midnight. Unknown characters are copied, and an unclosed quote runs to the end.
    const FormatCase cases[] = {
        {u""_s, afternoon, u"1403/01/01 02:05:09 ب.ظ"_s},
        {u"c"_s, QTime(10, 0), u"1403/01/01 10:00:00 ق.ظ"_s},
        {u"C"_s, QTime(0, 0), u"1403/01/01"_s},
        {u"hh:mm AMPM"_s, QTime(14, 5), u"02:05 ب.ظ"_s},
        {u"h:n"_s, afternoon, u"14:5"_s},
        {u"hh:nn:ss.zzz"_s, afternoon, u"14:05:09.007"_s},
        {u"h:nnn:sss"_s, afternoon, u"14:05:09"_s},
        {u"z|zz"_s, afternoon, u"7|7"_s},
        {u"d/m/y"_s, afternoon, u"1/1/03"_s},
        {u"dd-mm-yy"_s, afternoon, u"01-01-03"_s},
        {u"yyy"_s, afternoon, u"1403"_s},
        {u"ddd"_s, afternoon, u"چ"_s},
        {u"dddd"_s, afternoon, u"چهارشنبه"_s},
        {u"ddddd"_s, afternoon, u"1403/01/01"_s},
        {u"dddddd"_s, afternoon, u"1403/01/01"_s},
        {u"mmm"_s, afternoon, u"فرو"_s},
        {u"MMMM"_s, afternoon, u"فروردین"_s},
        {u"hh:mm"_s, afternoon, u"14:05"_s},
        {u"h 'at' m"_s, afternoon, u"14 at 5"_s},
        {u"hh dd mm"_s, afternoon, u"14 01 01"_s},
        {u"hh:nn mm"_s, afternoon, u"14:05 01"_s},
        {u"hh:mmm"_s, afternoon, u"14:فرو"_s},
        {u"mm"_s, afternoon, u"01"_s},
        {u"am/pm"_s, afternoon, u"pm"_s},
        {u"AM/PM"_s, QTime(9, 0), u"AM"_s},
        {u"Am/pM"_s, afternoon, u"pM"_s},
        {u"a/p"_s, QTime(9, 0), u"a"_s},
        {u"A/P"_s, afternoon, u"P"_s},
        {u"h am/pm"_s, QTime(0, 30), u"12 am"_s},
        {u"h ampm"_s, QTime(13, 0), u"1 ب.ظ"_s},
        {u"hh a/p"_s, QTime(12, 0), u"12 p"_s},
        {u"hh"_s, QTime(13, 0), u"13"_s},
        {u"ampm hh"_s, afternoon, u"ب.ظ 14"_s},
        {u"t"_s, afternoon, u"02:05 ب.ظ"_s},
        {u"tt"_s, afternoon, u"02:05:09 ب.ظ"_s},
        {u"'yyyy' \"dd\""_s, afternoon, u"yyyy dd"_s},
        {u"yyyy 'open"_s, afternoon, u"1403 open"_s},
        {u"[d] x ap"_s, afternoon, u"[1] x ap"_s},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        EXPECT_EQ(Barred(FormatSolarDateTime(c.format, Nowruz1403At(c.time), SolarFormatSettings())),
                  Barred(c.expected));
    }
}

TEST(SolarCalendar, FormatterWritesTheSettingsItIsGiven)
{
    // Works on a copy. The last check on this value uses FormatSolarDate, which must still write
    // slashes whatever was changed here.
    TSolarFormatSettings settings = SolarFormatSettings();
    settings.DateSeparator = u'-';
    settings.TimeSeparator = u'.';
    settings.ShortDateFormat = u"dd/mm/yyyy"_s;
    settings.TimeAMString = u"öö"_s;
    settings.TimePMString = u"ös"_s;
    const double value = DateTimeValue({2025, 1, 5}, QTime(20, 30));
    // A slash or colon in the picture stands for the separator in the settings, not for itself, so
    // the same picture gives 1403-10-16 20.30 here.
    EXPECT_EQ(FormatSolarDateTimeWith(u"yyyy/mm/dd hh:nn"_s, settings, value), u"1403-10-16 20.30"_s);
    EXPECT_EQ(FormatSolarDateTimeWith(u"mmm mmmm h ampm"_s, settings, value), u"دی دی 8 ös"_s);
    EXPECT_EQ(FormatSolarDateShort(settings, value), u"16-10-1403"_s);
    EXPECT_EQ(FormatSolarDate(value), u"1403/10/16"_s);

    // The third value is not the day of the month: 5, 3 and 7 come out as year, month and day. The
    // small year shows the padding, 0005 for "yyyy" and 05 for "yy".
    const TSolarDateTimeRec earlyYear = {5, 3, 0, 7, 0, 0, 0, 0};
    EXPECT_EQ(FormatSolarDateTime(u"yyyy/m/d yy"_s, earlyYear, settings), u"0005-3-7 05"_s);
}

// A picture of the settings that puts itself into itself ends instead of running away.
TEST(SolarCalendar, SelfReferringPicturesEnd)
{
    TSolarFormatSettings settings = SolarFormatSettings();
    // "ddddd" inserts this very picture again, so each level adds another "1 ". The check asks for
    // four of them and leaves the exact depth limit open.
    settings.ShortDateFormat = u"d ddddd"_s;
    settings.LongTimeFormat = u"tt"_s;
    const QString text = FormatSolarDateTime(u"c"_s, Nowruz1403At(QTime(8, 0)), settings);
    EXPECT_TRUE(text.startsWith(u"1 1 1 1"_s)) << text.toStdString();
}

} // namespace
