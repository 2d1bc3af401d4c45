/*
 * Turns date-times into solar dates and back through one continuous day count, and writes them as
 * text. A double or QDateTime first becomes a day number and milliseconds; decoding shifts that to
 * a Julian day and finds the year it falls in. NowruzJulianDay is the shared base of both
 * directions: it takes year starts from the break table, and beyond the table from the arithmetic
 * leap rule. Input that cannot be split yields the zero stamp, which decoding rejects with an
 * exception. SolarFormatter writes the decoded record in one pass, going back only to change hours
 * already written.
 */
#include "solarcalendar.h"

#include "econverterror.h"

#include <QDateTime>
#include <QList>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
// Day number of 30 December 1899, the platform's day zero, in the solar count.
constexpr qint64 kDayZero = 466699;
// The deepest a picture may put pictures of the settings into itself ("c", "t", "ddddd").
constexpr int kMaxInsertDepth = 4;

// Years the official calendar starts a new 33-year pattern at; between two of them the
// leap years follow the pattern. Valid for the years from the first entry up to (not
// including) the last.
constexpr int kBreaks[] = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                           1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};
constexpr int kFirstOfficialYear = kBreaks[0];
constexpr int kLastOfficialYear = kBreaks[std::size(kBreaks) - 1] - 1;

// Beyond the official table the arithmetic rule goes on: 31 leap years in every 128.
constexpr int kRuleCycleYears = 128;
// Any 128 consecutive years under the rule hold these 46,751 days, so a cycle may start at
// whichever year is convenient.
constexpr qint64 kRuleCycleDays = 128 * 365 + 31;

bool IsArithmeticLeapYear(int year)
{
    // 31 and 128 share no factor, so 128 years in a row from year 0 on give each remainder once,
    // and 31 of them are below 31. The wide type keeps the product from overflowing.
    return (31 * qint64(year) + 1178) % 128 < 31;
}

struct OfficialYear
{
    bool leap = false;
    // The day of March of the Gregorian year `year` + 621 on which 1 Farvardin falls.
    int march = 0;
};

// Counts the leap years since the first break and compares them with the Gregorian ones
// to place Nowruz in March; the position in the current 33-year pattern gives the leap.
OfficialYear OfficialYearOf(int year)
{
    int leapCount = -14;
    int start = kBreaks[0];
    int jump = 0;
    for (std::size_t i = 1; i < std::size(kBreaks); ++i) {
        jump = kBreaks[i] - start;
        if (year < kBreaks[i])
            break;
        // A finished stretch adds 8 leap years per full 33 years and one per full 4 of the rest:
        // 70 years give 2 * 8 + 4 / 4 = 17.
        leapCount += jump / 33 * 8 + jump % 33 / 4;
        start = kBreaks[i];
    }
    int n = year - start;
    // A leap day comes at the end of its year, so it counts from the following year on: n = 0 is
    // leap, but the + 3 lets the count rise only at n = 1.
    leapCount += n / 33 * 8 + (n % 33 + 3) / 4;
    // In a stretch such as 1111 to 1181 the last leap year is 1176 (n = 65), one year earlier than
    // the plain pattern has it. The formula above would count its day only from 1178, so 1177 gets
    // it here.
    if (jump % 33 == 4 && jump - n == 4)
        ++leapCount;
    const int gregorianYear = year + 621;
    const int gregorianLeaps = gregorianYear / 4 - (gregorianYear / 100 + 1) * 3 / 4 - 150;
    OfficialYear result;
    // Each solar leap day moves Nowruz one day later in March, each Gregorian one moves it back.
    // 1403 has 341 on both sides and starts on 20 March 2024; 1404 has 342 against 341 and starts
    // on 21 March 2025.
    result.march = 20 + leapCount - gregorianLeaps;
    // The last five years of a stretch are renumbered so that the pattern ends at the next break.
    // Without this 1209 (n = 28) would be leap directly before the leap year 1210; renumbered to
    // 32 it is common.
    if (jump - n < 6)
        n = n - jump + (jump + 4) / 33 * 33;
    // Leap years sit at n = 0, 4 .. 28 of each 33. The last year, n = 32, gives -1 here: it is the
    // fourth year after a leap year and still common, because this gap is five years long.
    int position = ((n + 1) % 33 - 1) % 4;
    if (position == -1)
        position = 4;
    result.leap = position == 0;
    return result;
}

int YearLength(int year)
{
    return IsSolarLeapYear(year) ? 366 : 365;
}

// The Julian day number of 1 Farvardin of `year` (year >= 1).
qint64 NowruzJulianDay(int year)
{
    if (year <= kLastOfficialYear)
        return QDate(year + 621, 3, OfficialYearOf(year).march).toJulianDay();
    // The inner call takes the table branch above, so it does not enter this static's
    // initialisation a second time.
    static const qint64 firstBeyond = NowruzJulianDay(kLastOfficialYear) + YearLength(kLastOfficialYear);
    const int beyond = year - (kLastOfficialYear + 1);
    // Whole cycles are skipped at once and at most 127 years are added singly: for 3400, 222 years
    // beyond the table, that is one cycle and then the years 3306 to 3399.
    qint64 day = firstBeyond + qint64(beyond / kRuleCycleYears) * kRuleCycleDays;
    for (int y = year - beyond % kRuleCycleYears; y < year; ++y)
        day += YearLength(y);
    return day;
}

// Julian day number of day 1 of the solar count less one.
qint64 JulianDayOffset()
{
    static const qint64 offset = QDate(1899, 12, 30).toJulianDay() - kDayZero;
    return offset;
}

[[noreturn]] void InvalidTimeStamp(qint64 date, qint64 time)
{
    throw EConvertError(u"'%1.%2' is not a valid timestamp"_s.arg(date).arg(time));
}

QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

QChar AsciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

// Near the end of the text mid returns a shorter piece, which does not match, so callers need no
// length check.
bool StartsWithAt(QStringView text, qsizetype at, QStringView word)
{
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Writes one record through the date letters. The pictures of the settings that "c", "t",
// "ddddd" and "dddddd" stand for are read as if written in their place.
class SolarFormatter
{
public:
    SolarFormatter(const TSolarDateTimeRec& rec, const TSolarFormatSettings& settings)
        : mRec(rec), mSettings(settings)
    {}

    // Call it once per object: text, hour marks and the minute flag are not reset. The record and
    // settings are held by reference and must outlive the formatter.
    QString Format(const QString& format)
    {
        Append(format.isEmpty() ? u"c"_s : format, 0);
        return mText;
    }

private:
    struct HourMark
    {
        qsizetype position;
        qsizetype length;
        int width;
    };

    bool IsPm() const { return mRec.Hour >= 12; }

    // An am/pm specifier turns the hours written before it to the 12-hour clock.
    void TwelveHourClock()
    {
        int hour = mRec.Hour % 12;
        if (hour == 0)
            hour = 12;
        // Last mark first, because a replacement can change the length ("13" becomes "1") and
        // would shift the positions of marks behind it.
        for (auto it = mHours.crbegin(); it != mHours.crend(); ++it)
            mText.replace(it->position, it->length, Padded(hour, it->width));
        // The marks are used up; a second specifier must not replace text at positions that may
        // have moved.
        mHours.clear();
    }

    void Append(QStringView format, int depth)
    {
        // Ends the recursion when a picture of the settings refers to itself, such as a short date
        // picture containing "c"; the insert is then left out.
        if (depth > kMaxInsertDepth)
            return;
        qsizetype i = 0;
        while (i < format.size()) {
            const QChar c = format[i];
            if (c == u'\'' || c == u'"') {
                // An unclosed quote takes the rest of the picture as literal text.
                qsizetype closing = format.indexOf(c, i + 1);
                if (closing < 0)
                    closing = format.size();
                mText += format.mid(i + 1, closing - i - 1);
                i = closing + 1;
                continue;
            }
            if (c == u'/' || c == u':') {
                mText += c == u'/' ? mSettings.DateSeparator : mSettings.TimeSeparator;
                ++i;
                continue;
            }
            const QChar token = AsciiUpper(c);
            if (token == u'A') {
                if (StartsWithAt(format, i, u"am/pm")) {
                    // The letters are copied from the picture, so "AM/PM" writes capitals and
                    // "am/pm" small letters.
                    mText += format.mid(IsPm() ? i + 3 : i, 2);
                    i += 5;
                } else if (StartsWithAt(format, i, u"a/p")) {
                    mText += format[IsPm() ? i + 2 : i];
                    i += 3;
                } else if (StartsWithAt(format, i, u"ampm")) {
                    mText += IsPm() ? mSettings.TimePMString : mSettings.TimeAMString;
                    i += 4;
                } else {
                    mText += c;
                    ++i;
                    continue;
                }
                TwelveHourClock();
                continue;
            }
            if (!QStringView(u"CDMNHSTYZ").contains(token)) {
                mText += c;
                ++i;
                continue;
            }
            int count = 0;
            // Upper and lower case count as one run, so "Mm" is the same as "mm".
            while (i < format.size() && AsciiUpper(format[i]) == token) {
                ++count;
                ++i;
            }
            AppendSpecifier(token, count, depth);
        }
    }

    void AppendSpecifier(QChar token, int count, int depth)
    {
        switch (token.unicode()) {
        case u'C':
            Append(mSettings.ShortDateFormat, depth + 1);
            // At exactly midnight "c" writes the date alone.
            if (mRec.Hour != 0 || mRec.Minute != 0 || mRec.Second != 0 || mRec.MilliSecond != 0) {
                mText += u' ';
                Append(mSettings.LongTimeFormat, depth + 1);
            }
            return;
        case u'H':
            // The mark is made before the hour is written, to catch where it starts; its length is
            // known only afterwards.
            mHours.append({mText.size(), 0, count >= 2 ? 2 : 1});
            mText += Padded(mRec.Hour, mHours.last().width);
            mHours.last().length = mText.size() - mHours.last().position;
            // Makes a directly following "m" or "mm" mean minutes. Separators and literals leave
            // the flag alone, so "hh:mm" works, while in "hh:ss mm" the seconds clear it and "mm"
            // is the month.
            mAfterHour = true;
            return;
        case u'D':
            if (count <= 2)
                mText += Padded(mRec.Day, count);
            else if (count == 3)
                mText += mSettings.ShortDayNames[mRec.DayOfWeek % 7];
            else if (count == 4)
                mText += mSettings.LongDayNames[mRec.DayOfWeek % 7];
            else
                Append(count == 5 ? mSettings.ShortDateFormat : mSettings.LongDateFormat, depth + 1);
            break;
        // Three or more letters mean the month name even after an hour. The index maps month 1 to
        // 0 and 12 to 11, and the remainder keeps it inside the array for an unset month 0 too.
        case u'M':
            if (count <= 2)
                mText += Padded(mAfterHour ? mRec.Minute : mRec.Month, count);
            else
                mText += (count == 3 ? mSettings.ShortMonthNames
                                     : mSettings.LongMonthNames)[(mRec.Month + 11) % 12];
            break;
        case u'N':
            mText += Padded(mRec.Minute, std::min(count, 2));
            break;
        case u'S':
            mText += Padded(mRec.Second, std::min(count, 2));
            break;
        case u'T':
            Append(count == 1 ? mSettings.ShortTimeFormat : mSettings.LongTimeFormat, depth + 1);
            break;
        case u'Y':
            // 1403 gives "03" for one or two letters and "1403" for more.
            mText += count <= 2 ? Padded(mRec.Year % 100, 2) : Padded(mRec.Year, 4);
            break;
        default: // 'Z'
            mText += Padded(mRec.MilliSecond, count <= 2 ? 1 : 3);
            break;
        }
        mAfterHour = false;
    }

    const TSolarDateTimeRec& mRec;
    const TSolarFormatSettings& mSettings;
    QString mText;
    QList<HourMark> mHours;
    bool mAfterHour = false;
};

TSolarFormatSettings MakeSolarFormatSettings()
{
    TSolarFormatSettings s;
    s.CurrencyString = u"ریال"_s;
    s.CurrencyFormat = 2;
    s.CurrencyDecimals = 2;
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ListSeparator = QChar(0x061B);
    s.ShortDateFormat = u"yyyy/MM/dd"_s;
    s.LongDateFormat = u"yyyy/MM/dd"_s;
    s.TimeAMString = u"ق.ظ"_s;
    s.TimePMString = u"ب.ظ"_s;
    s.ShortTimeFormat = u"hh:mm AMPM"_s;
    s.LongTimeFormat = u"hh:mm:ss AMPM"_s;
    s.ThousandSeparator = u',';
    s.DecimalSeparator = u'/';
    s.LongMonthNames = {u"فروردین"_s, u"اردیبهشت"_s, u"خرداد"_s, u"تیر"_s, u"مرداد"_s, u"شهریور"_s,
                        u"مهر"_s,     u"آبان"_s,     u"آذر"_s,   u"دی"_s,  u"بهمن"_s,  u"اسفند"_s};
    for (std::size_t i = 0; i < s.LongMonthNames.size(); ++i)
        s.ShortMonthNames[i] = s.LongMonthNames[i].left(3);
    s.LongDayNames = {u"شنبه"_s,     u"یکشنبه"_s,  u"دوشنبه"_s, u"سهشنبه"_s,
                      u"چهارشنبه"_s, u"پنجشنبه"_s, u"جمعه"_s};
    for (std::size_t i = 0; i < s.LongDayNames.size(); ++i)
        s.ShortDayNames[i] = s.LongDayNames[i].left(1);
    return s;
}

} // namespace

const TSolarFormatSettings& SolarFormatSettings()
{
    static const TSolarFormatSettings settings = MakeSolarFormatSettings();
    return settings;
}

bool IsSolarLeapYear(int year)
{
    if (year < kFirstOfficialYear || year > kLastOfficialYear)
        return IsArithmeticLeapYear(year);
    return OfficialYearOf(year).leap;
}

TSolarTimeStamp DateTimeToSolarTimeStamp(double dateTime)
{
    TSolarTimeStamp stamp;
    if (!std::isfinite(dateTime))
        return stamp;
    // Truncation goes towards zero, so -1.25 is day -1 (29 December 1899) at 06:00, not 18:00 of
    // the day before.
    const double whole = std::trunc(dateTime);
    const double date = whole + double(kDayZero);
    // A day number the count cannot hold stays 0, which does not decode.
    if (date < double(std::numeric_limits<std::int32_t>::min()) ||
        date > double(std::numeric_limits<std::int32_t>::max()))
        return stamp;
    stamp.Date = std::int32_t(date);
    // Rounding can reach 86,400,000 for a fraction just below 1; DecodeSolarTimeStamp carries that
    // into the next day.
    stamp.Time = std::int32_t(std::llround(std::fabs(dateTime - whole) * double(kMsecsPerDay)));
    return stamp;
}

TSolarTimeStamp DateTimeToSolarTimeStamp(const QDateTime& dateTime)
{
    TSolarTimeStamp stamp;
    if (!dateTime.isValid())
        return stamp;
    // Whole days and milliseconds are taken directly, without the rounding of the double form.
    const qint64 date = QDate(1899, 12, 30).daysTo(dateTime.date()) + kDayZero;
    if (date < std::numeric_limits<std::int32_t>::min() || date > std::numeric_limits<std::int32_t>::max())
        return stamp;
    stamp.Date = std::int32_t(date);
    stamp.Time = dateTime.time().msecsSinceStartOfDay();
    return stamp;
}

TSolarDateTimeRec DecodeSolarTimeStamp(const TSolarTimeStamp& stamp)
{
    qint64 date = stamp.Date;
    qint64 time = stamp.Time;
    // A time that rounded up to a whole day belongs to the next day.
    if (time >= kMsecsPerDay) {
        // Done in 64 bits, as the carry could overflow a 32-bit day number at its upper end.
        date += time / kMsecsPerDay;
        time %= kMsecsPerDay;
    }
    if (date <= 0 || time < 0)
        InvalidTimeStamp(date, time);

    const qint64 julianDay = date + JulianDayOffset();
    // A first guess that is one too high before Nowruz: 1 January 2024 gives 1403, and the first
    // loop steps back to 1402. The loops end at the year that starts on or before the day and
    // whose successor starts after it.
    int year = QDate::fromJulianDay(julianDay).year() - 621;
    while (year > 1 && NowruzJulianDay(year) > julianDay)
        --year;
    while (NowruzJulianDay(year + 1) <= julianDay)
        ++year;
    // Year has 16 bits; a larger year would wrap to a wrong one without notice.
    if (year > std::numeric_limits<std::uint16_t>::max())
        InvalidTimeStamp(stamp.Date, stamp.Time);
    const int dayOfYear = int(julianDay - NowruzJulianDay(year));

    TSolarDateTimeRec rec;
    rec.Year = std::uint16_t(year);
    // Months 1 to 6 have 31 days, 7 to 11 have 30, Esfand 29 or 30.
    if (dayOfYear < 186) {
        rec.Month = std::uint16_t(dayOfYear / 31 + 1);
        rec.Day = std::uint16_t(dayOfYear % 31 + 1);
    } else {
        // 186 is the length of the six 31-day months. Index 186 is day 1 of month 7, and index
        // 365, found only in leap years, is day 30 of month 12.
        rec.Month = std::uint16_t((dayOfYear - 186) / 30 + 7);
        rec.Day = std::uint16_t((dayOfYear - 186) % 30 + 1);
    }
    // Day 1 of the count is a Friday: (1 + 5) % 7 = 6. The carried date is used, so the weekday
    // matches the day shown.
    rec.DayOfWeek = std::uint16_t((date + 5) % 7);
    rec.Hour = std::uint16_t(time / 3600000);
    rec.Minute = std::uint16_t(time % 3600000 / 60000);
    rec.Second = std::uint16_t(time % 60000 / 1000);
    rec.MilliSecond = std::uint16_t(time % 1000);
    return rec;
}

TSolarDateTimeRec DecodeSolarDateTime(double dateTime)
{
    return DecodeSolarTimeStamp(DateTimeToSolarTimeStamp(dateTime));
}

TSolarDateTimeRec DecodeSolarDateTime(const QDateTime& dateTime)
{
    return DecodeSolarTimeStamp(DateTimeToSolarTimeStamp(dateTime));
}

std::optional<QDate> EncodeSolarDate(int year, int month, int day)
{
    // The year is checked before the leap rule and NowruzJulianDay see it, and its upper limit is
    // the one decoding has.
    if (year < 1 || year > std::numeric_limits<std::uint16_t>::max() || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const int monthLength = month <= 6 ? 31 : month <= 11 ? 30 : IsSolarLeapYear(year) ? 30 : 29;
    if (day > monthLength)
        return std::nullopt;
    // 30 Esfand 1403 is 336 + 29 = 365 days after Nowruz, 20 March 2025; the same day in 1404, a
    // common year, has already been refused.
    const int dayOfYear = month <= 7 ? (month - 1) * 31 : 186 + (month - 7) * 30;
    return QDate::fromJulianDay(NowruzJulianDay(year) + dayOfYear + day - 1);
}

QString FormatSolarDateTime(const QString& format, const TSolarDateTimeRec& rec,
                            const TSolarFormatSettings& settings)
{
    return SolarFormatter(rec, settings).Format(format);
}

QString FormatSolarDateTimeWith(const QString& format, const TSolarFormatSettings& settings, double dateTime)
{
    return FormatSolarDateTime(format, DecodeSolarDateTime(dateTime), settings);
}

QString FormatSolarDateShort(const TSolarFormatSettings& settings, double dateTime)
{
    return FormatSolarDateTimeWith(settings.ShortDateFormat, settings, dateTime);
}

QString FormatSolarDate(double dateTime)
{
    return FormatSolarDateShort(SolarFormatSettings(), dateTime);
}

QString FormatSolarDate(const QDateTime& dateTime)
{
    const TSolarFormatSettings& settings = SolarFormatSettings();
    return FormatSolarDateTime(settings.ShortDateFormat, DecodeSolarDateTime(dateTime), settings);
}
