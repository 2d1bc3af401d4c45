/*
 * Checks the text that numbers, dates and mixed values turn into under a format picture.
 * Table-driven tests hand a picture, a value and the expected text to a small helper, which calls
 * one formatter and compares the two strings between bars. Number pictures come first, then
 * percent specifiers, then date pictures, then the entry point that chooses among these forms by
 * format and value. The last part checks the rewriting of currency editor pictures. Expected texts
 * use a decimal comma, dots for grouping and Turkish names unless a test passes its own
 * separators.
 */
#include "displayformat.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Reads the literal as UTF-8, so Turkish letters in pictures and expected texts arrive as single
// characters. Width cases depend on this: "Çay" must count as three characters, not four bytes.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Results are shown between bars so that blanks are visible in a failure.
std::string Barred(const QString& text)
{
    // A null and an empty QString both become "||", so these comparisons do not tell them apart.
    return "|" + text.toStdString() + "|";
}

// One row of a number table: the picture, the value and the text expected under the separators
// given to ExpectFloatCases.
struct FloatCase
{
    const char* picture;
    double value;
    const char* expected;
};

// Uses EXPECT, not ASSERT, so a failing row is reported and the rows after it still run. The trace
// names the picture and value, because one line reports for a whole table.
void ExpectFloatCases(std::initializer_list<FloatCase> cases, const FormatSeparators& separators = {})
{
    for (const FloatCase& c : cases) {
        // std::to_string prints six decimals, so a tiny value can appear rounded in the trace; the
        // formatter still receives the full double.
        SCOPED_TRACE(std::string(c.picture) + " with " + std::to_string(c.value));
        EXPECT_EQ(Barred(FormatFloat(U(c.picture), c.value, separators)), Barred(U(c.expected)));
    }
}

// A '0' place forces a digit and a '#' place shows one only if the number has it: 0.5 gives "0,50"
// under "#,##0.00" but ",5" under "###,###.##". Integer digits beyond the places are not cut off.
TEST(FormatFloatTest, DigitPlacesAndGrouping)
{
    // In the "#-#" row the surplus digits come out at the first digit place: 1234 puts 123 there,
    // then the literal '-', then 4 at the last place, giving "123-4".
    ExpectFloatCases({
        {"###,###", 1234567, "1.234.567"},
        {"###,###", 1234.5, "1.235"},
        {"###,###", 999.5, "1.000"},
        {"###,###", 12, "12"},
        {"###,###", 0, ""},
        {"###,###", -1234, "-1.234"},
        {"###,###.##", 1234.567, "1.234,57"},
        {"###,###.##", 1234.5, "1.234,5"},
        {"###,###.##", 1234, "1.234"},
        {"###,###.##", 0.5, ",5"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0.00", -1234567.891, "-1.234.567,89"},
        {"###0", 1234.5, "1235"},
        {"###0", 1234567, "1234567"},
        {"###0", 0, "0"},
        {"###0", 0.4, "0"},
        {"0.00", 1.5, "1,50"},
        {"0.00", 123456.789, "123456,79"},
        {"0.00", -1.5, "-1,50"},
        {"#.##", 1.234, "1,23"},
        {"#.##", 1, "1"},
        {"#.##", 0.1, ",1"},
        {"#.##", 0, ""},
        {"00000", 42, "00042"},
        {"00000", 123456, "123456"},
        {"00000", -42, "-00042"},
        {"000,000", 5, "000.005"},
        {".00", 12.5, "12,50"},
        {"#,##0.0#", 2.5, "2,5"},
        {"#,##0.0#", 2.25, "2,25"},
        {"#,##0.0#", 2, "2,0"},
        // A ',' anywhere turns grouping on.
        {"0,", 1234567, "1.234.567"},
        // Later points are ignored.
        {"0.0.0", 1.25, "1,25"},
        {"#-#", 1234, "123-4"},
    });
}

// Rounding works on the decimal digits as one would write the number, not on the stored binary
// value. 2.675 lies slightly below the half in binary, yet gives "2,68". Exact halves go away from
// zero: 0.125 becomes "0,13", where rounding to even would give "0,12".
TEST(FormatFloatTest, RoundsHalvesAwayFromZeroAsWritten)
{
    // Carries must run through the whole number and can lengthen it: 999999.995 becomes
    // "1.000.000,00", which adds a digit and a grouping dot.
    ExpectFloatCases({
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"0.00", 2.675, "2,68"}, // stored as 2.67499999…
        {"0.00", -2.675, "-2,68"},
        {"0.00", 1.005, "1,01"},
        {"#,##0.00", 0.005, "0,01"},
        {"#,##0.00", 999999.995, "1.000.000,00"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0", 9.5, "10"},
        {"0.00", 0.1 + 0.2, "0,30"},
        {"0.000000", 1.0 / 3, "0,333333"},
    });
}

// Sign and section are decided after rounding. With two decimals -0.004999 becomes a plain "0,00",
// while -0.005 rounds to "-0,01" and keeps its sign. With one decimal -0.04 goes to the zero
// section, but -0.05 becomes 0,1 and goes to the negative one.
TEST(FormatFloatTest, AValueRoundingToZeroIsZero)
{
    ExpectFloatCases({
        {"0.00", -0.001, "0,00"},
        {"0.00", -0.004999, "0,00"},
        {"0.00", -0.005, "-0,01"},
        {"0.00", 0.001, "0,00"},
        {"###0", -0.4, "0"},
        {"#.##", -0.001, ""},
        {"#,##0.00", -0.0, "0,00"},
        // The zero section takes it.
        {"0.0;(0.0);'sıfır'", -0.04, "sıfır"},
        {"0.0;(0.0);'sıfır'", 0.04, "sıfır"},
        {"0.0;(0.0);'sıfır'", -0.05, "(0,1)"},
        {"#,##0.00(A);#,##0.00(B);''", -0.004, ""},
        {"#,##0.00(A);#,##0.00(B);''", 0.004, ""},
        // Without a zero section, the positive one, without a minus sign.
        {"0.0;(0.0)", -0.04, "0,0"},
    });
}

// Sections are separated by ';' in the order positive, negative, zero. A section holding '' or one
// blank is not empty: it shows nothing or the blank for zero. A section with no characters at all
// falls back to the positive one, so "#,##0;(#,##0);" shows "0".
TEST(FormatFloatTest, Sections)
{
    ExpectFloatCases({
        {"#,##0.00(A);#,##0.00(B);''", 1234.5, "1.234,50(A)"},
        {"#,##0.00(A);#,##0.00(B);''", -1234.5, "1.234,50(B)"},
        {"#,##0.00(A);#,##0.00(B);''", 0, ""},
        {"#,##0.00 TL;-#,##0.00 TL; ", 1234.5, "1.234,50 TL"},
        {"#,##0.00 TL;-#,##0.00 TL; ", -1234.5, "-1.234,50 TL"},
        {"#,##0.00 TL;-#,##0.00 TL; ", 0, " "},
        {"#,##0;(#,##0)", -1234, "(1.234)"},
        {"#,##0;(#,##0)", 1234, "1.234"},
        // No zero section: the positive one.
        {"#,##0;(#,##0)", 0, "0"},
        // Empty sections fall back to the positive one; its minus sign shows then.
        {"#,##0;(#,##0);", 0, "0"},
        {"#,##0;;\"yok\"", -1234, "-1.234"},
        {"#,##0;;\"yok\"", 0, "yok"},
        // The negative section carries no minus sign of its own.
        {"0;0;0", -5, "5"},
        // An empty positive section gives the plain number for positive values.
        {";(0)", 5.5, "5,5"},
        {";(0)", -5, "(5)"},
        // A ';' inside quotes does not split.
        {"0' ;x'", 5, "5 ;x"},
        // A fourth section is ignored.
        {"0;(0);'-';'x'", 0, "-"},
    });
}

// Single and double quotes work alike, and the quotes themselves are not shown. Letters such as TL
// pass through unquoted, but "E+" has to be quoted here, since bare it would ask for the
// scientific form.
TEST(FormatFloatTest, LiteralText)
{
    ExpectFloatCases({
        {"'Tutar: '#,##0.00", 1234.5, "Tutar: 1.234,50"},
        {"\"Tutar: \"#,##0.00", 1234.5, "Tutar: 1.234,50"},
        {"#,##0.00 TL", 1234.5, "1.234,50 TL"},
        {"0.00 'E+'", 1.5, "1,50 E+"},
        {"0 'adet'", 3, "3 adet"},
        // Quoted digits and separators are text.
        {"'#,0.' 0", 7, "#,0. 7"},
        // An unclosed quote runs to the end.
        {"0 'kg", 3, "3 kg"},
        // Without digit places only the text shows.
        {"'yok'", 12, "yok"},
        // The minus sign of a negative value leads the text.
        {"TL #,##0", -5, "-TL 5"},
    });
}

// The integer places fix how many digits stand before the comma: "00.0E+0" turns 1234.5 into
// "12,3E+2". Rounding can push the mantissa over, so 9.6 under "0E+0" becomes 10 and is shown as
// "1E+1". "E+" writes the sign of a positive exponent and "E-" leaves it out; the zeros after it
// set the least number of exponent digits.
TEST(FormatFloatTest, ScientificForm)
{
    ExpectFloatCases({
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E+00", 0.000123, "1,23E-04"},
        {"0.00E+00", -1234.5, "-1,23E+03"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.00E-00", 1234.5, "1,23E03"},
        {"0.00E-0", 0.000123, "1,23E-4"},
        {"0.00e+0", 1234.5, "1,23e+3"},
        {"00.0E+0", 1234.5, "12,3E+2"},
        {"0.###E+0", 1.5, "1,5E+0"},
        {"0E+0", 9.6, "1E+1"},
        {"0.0E+0000", 1e100, "1,0E+0100"},
        // No more than four exponent digits are padded.
        {"0.0E+00000", 5, "5,0E+0000"},
    });
}

// The plain form keeps at most 15 significant digits and changes to an exponent for very small or
// very long numbers: 0.00001 stays as it is, 0.000001 becomes "1E-6". A picture holds up to 18
// integer digits, so 1e17 is still grouped while 1e18 takes the plain form.
TEST(FormatFloatTest, PlainFormForEmptyPicturesAndHugeNumbers)
{
    ExpectFloatCases({
        {"", 1234.5, "1234,5"},
        {"", 0, "0"},
        {"", -0.5, "-0,5"},
        {"", 3, "3"},
        {"", 1.0 / 3, "0,333333333333333"},
        {"", 0.00001, "0,00001"},
        {"", 0.000001, "1E-6"},
        {"", 1e20, "1E20"},
        {"", 123456789012345678.0, "1,23456789012346E17"},
        {"", 123456789012345.0, "123456789012345"},
        {"", 2.675, "2,675"},
        {"#,##0.00", 1234567890123.45, "1.234.567.890.123,45"},
        {"#,##0", 1e17, "100.000.000.000.000.000"},
        // 18 integer digits, of which 15 are taken from the double.
        {"#,##0", 123456789012345678.0, "123.456.789.012.346.000"},
        // More than 18 integer digits: the plain form.
        {"#,##0", 1e18, "1E18"},
        {"#,##0", 1e19, "1E19"},
        {"#,##0", -1.5e25, "-1,5E25"},
    });
}

// These values have no digits to place, so the picture is bypassed and fixed capital text is
// returned, with a minus sign for negative infinity.
TEST(FormatFloatTest, NotANumberAndInfinity)
{
    EXPECT_EQ(FormatFloat(u"#,##0.00"_s, std::numeric_limits<double>::quiet_NaN()), u"NAN"_s);
    EXPECT_EQ(FormatFloat(u"#,##0.00"_s, std::numeric_limits<double>::infinity()), u"INF"_s);
    EXPECT_EQ(FormatFloat(u""_s, -std::numeric_limits<double>::infinity()), u"-INF"_s);
}

TEST(FormatFloatTest, OtherSeparators)
{
    // The first member is the decimal separator and the second the grouping one. The last two rows
    // show that the decimal separator also reaches the plain and the scientific form.
    const FormatSeparators english{u'.', u','};
    ExpectFloatCases(
        {
            {"#,##0.00", 1234567.5, "1,234,567.50"},
            {"", 1234.5, "1234.5"},
            {"0.00E+00", 1234.5, "1.23E+03"},
        },
        english);
}

// --- Format specifiers ---

struct SpecCase
{
    // One row of a specifier table. The value is a QVariant because its type matters as much as
    // the pattern: the same "%d" accepts 3.0 but not 2.5.
    const char* pattern;
    QVariant value;
    const char* expected;
};

// Runs the rows with the default separators. A null value prints as nothing in the trace, so there
// the pattern alone identifies the row.
void ExpectSpecCases(std::initializer_list<SpecCase> cases)
{
    for (const SpecCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + c.value.toString().toStdString());
        EXPECT_EQ(Barred(FormatSpec(U(c.pattern), c.value)), Barred(U(c.expected)));
    }
}

// The width is a minimum, filled with blanks on the left, or on the right after '-'. For n and f
// the precision counts decimals and defaults to two; for e and g it counts significant digits, so
// "%.3e" gives "1,23E+003" and "%.3g" turns 1234.5, with four integer digits, into "1,23E3".
TEST(FormatSpecTest, NumbersWithWidthAndPrecision)
{
    // The last row passes a float. Widened directly to double, 0.1f would show as 0,100000001 at
    // nine decimals, so the float has to be converted through its short decimal form.
    ExpectSpecCases({
        {"%2.0n", 1234.5, "1.235"},
        {"%2.2n", 1234.5, "1.234,50"},
        {"%2.0n", 5, " 5"},
        {"%2.2n", -1234567.891, "-1.234.567,89"},
        {"%n", 1234567.891, "1.234.567,89"},
        {"%.0n", 999.5, "1.000"},
        {"%2.0f", 1234.5, "1235"},
        {"%2.2f", 1234.5, "1234,50"},
        {"%2.2f", 5, "5,00"},
        {"%2.0f", 5, " 5"},
        {"%f", 2.675, "2,68"},
        {"%f", -0.001, "0,00"},
        {"%.3f", 2.0005, "2,001"},
        {"%8.2f", -1.5, "   -1,50"},
        {"%-8.2f|", 1.5, "1,50    |"},
        {"%.0f", 0.5, "1"},
        {"%e", 1234.5, "1,23450000000000E+003"},
        {"%.3e", 1234.5, "1,23E+003"},
        {"%.3e", 0.000123456, "1,23E-004"},
        {"%.3e", 0, "0,00E+000"},
        {"%g", 1234.5, "1234,5"},
        {"%g", 0.5, "0,5"},
        {"%g", 1e20, "1E20"},
        {"%.3g", 1234.5, "1,23E3"},
        {"%.3g", 123.456, "123"},
        {"%.9f", 0.1f, "0,100000000"},
    });
}

// The currency text counts towards the width: "5,00 TL" has seven characters, so "%12m" puts five
// blanks before it.
TEST(FormatSpecTest, Money)
{
    ExpectSpecCases({
        {"%m", 1234.5, "1.234,50 TL"},
        {"%m", -5, "-5,00 TL"},
        {"%m", 0, "0,00 TL"},
        {"%.0m", 1234.5, "1.235 TL"},
        {"%12m", 5, "     5,00 TL"},
    });
}

// For integers the precision is a minimum digit count without the sign, so "%.4d" turns -42 into
// "-0042"; for text it is a maximum length. An int of -1 is shown as 32 bits wide by "%u" and
// "%x".
TEST(FormatSpecTest, IntegersAndText)
{
    ExpectSpecCases({
        {"%d", 42, "42"},
        {"%5d", 42, "   42"},
        {"%-5d|", 42, "42   |"},
        {"%.4d", -42, "-0042"},
        {"%D", 7, "7"},
        {"%d", qlonglong(12345678901234), "12345678901234"},
        {"%d", 3.0, "3"},
        {"%d", u"17"_s, "17"},
        {"%u", 42, "42"},
        {"%u", -1, "4294967295"},
        {"%x", 255, "FF"},
        {"%.4x", 255, "00FF"},
        {"%x", -1, "FFFFFFFF"},
        {"%s", u"Masa 5"_s, "Masa 5"},
        {"%-10s|", U("Çay"), "Çay       |"},
        {"%10s", U("Çay"), "       Çay"},
        {"%.3s", U("Pazartesi"), "Paz"},
        {"%s", 1234.5, "1234,5"},
        {"%s", QDate(2026, 12, 14), "14.12.2026"},
        {"%s", QVariant(), ""},
        {"%0:s", u"a"_s, "a"},
    });
}

// A value that the specifier cannot take falls back to its plain text. The precision is then
// dropped but the width still applies, as "%5d" with "x" shows.
TEST(FormatSpecTest, ValuesThatDoNotFitShowTheirPlainText)
{
    ExpectSpecCases({
        // A fraction is not dropped silently.
        {"%d", 2.5, "2,5"},
        {"%d", u"abc"_s, "abc"},
        {"%2.2n", u"abc"_s, "abc"},
        {"%2.2f", QDate(2026, 12, 14), "14.12.2026"},
        {"%5d", u"x"_s, "    x"},
        // Text that reads as a number is one.
        {"%2.2n", u"1234.5"_s, "1.234,50"},
    });
}

// "%%" gives one percent sign and does not use up the value. A specifier that cannot be read, or
// that asks for a value beyond the single one at index 0, is copied unchanged instead of raising
// an error.
TEST(FormatSpecTest, LiteralTextAndUnreadableSpecifiers)
{
    ExpectSpecCases({
        {"Toplam: %2.2n TL", 1234.5, "Toplam: 1.234,50 TL"},
        {"%%%d", 5, "%5"},
        {"%d%%", 50, "50%"},
        {"%%", 5, "%"},
        {"yalnız metin", 5, "yalnız metin"},
        {"", 5, ""},
        // One value: a second specifier stays as written.
        {"%s ve %s", u"a"_s, "a ve %s"},
        {"%q", 5, "%q"},
        {"%", 5, "%"},
        {"%5", 5, "%5"},
        {"%*d", 5, "%*d"},
        {"%1:s", u"a"_s, "%1:s"},
    });
}

// --- Date pictures ---

struct DateCase
{
    // One row of a date table; the value carries date and time even where the picture shows just
    // one of them.
    const char* picture;
    QDateTime value;
    const char* expected;
};

// The fixed moments are in UTC, so the machine's time zone and daylight saving cannot shift a
// field. Here month 12 differs from minute 5, which tells the two readings of "mm" apart, and the
// single-digit time parts show whether padding is applied.
const QDateTime kMorning(QDate(2026, 12, 14), QTime(9, 5, 3, 7), Qt::UTC);    // a Monday
const QDateTime kEvening(QDate(2026, 3, 1), QTime(21, 45, 30, 250), Qt::UTC); // a Sunday
const QDateTime kMidnight(QDate(2026, 12, 14), QTime(0, 0), Qt::UTC);
const QDateTime kNoon(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

// The trace prints the value in ISO form with milliseconds, independent of the formatter under
// test, so a wrong field can be checked against the input.
void ExpectDateCases(std::initializer_list<DateCase> cases, const FormatSeparators& separators = {})
{
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " with " + c.value.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(Barred(FormatDateTime(U(c.picture), c.value, separators)), Barred(U(c.expected)));
    }
}

// Upper and lower case letters mean the same. The length of a run picks the form: for the day, one
// or two letters give the number, three the short name, four the full name, five the short date
// and six the long date. '/' is replaced by the date separator, while '.' and '-' are copied.
TEST(FormatDateTimeTest, DatesAndNames)
{
    ExpectDateCases({
        {"dd.mm.yyyy", kMorning, "14.12.2026"},
        {"d.m.yy", kEvening, "1.3.26"},
        {"dd/mm/yyyy", kMorning, "14.12.2026"},
        {"y", kMorning, "26"},
        {"yyy", kMorning, "2026"},
        {"ddd", kMorning, "Pzt"},
        {"dddd", kMorning, "Pazartesi"},
        {"ddd", kEvening, "Paz"},
        {"dddd", kEvening, "Pazar"},
        {"mmm", kMorning, "Ara"},
        {"mmmm", kMorning, "Aralık"},
        {"mmmm", kEvening, "Mart"},
        {"ddddd", kMorning, "14.12.2026"},
        {"dddddd", kMorning, "14 Aralık 2026 Pazartesi"},
        {"d mmmm yyyy, dddd", kEvening, "1 Mart 2026, Pazar"},
        // The grid's display formats.
        {"dd.MM.yyyy", kMorning, "14.12.2026"},
        {"dd.MMMM.yyyy, dddd", kMorning, "14.Aralık.2026, Pazartesi"},
        {"yyyy-MM-dd", kMorning, "2026-12-14"},
        {"DD.MM.YYYY", kEvening, "01.03.2026"},
    });
}

// What "mm" means depends on the last field before it. In "dd.mm.yyyy hh:mm" the first one follows
// the day and gives month 12, the second follows the hour and gives minute 05. "nn" is minutes
// wherever it stands, and it ends the effect of the hour.
TEST(FormatDateTimeTest, TimesAndTheMinutesRule)
{
    ExpectDateCases({
        {"HH:MM", kMorning, "09:05"},
        {"hh:mm", kEvening, "21:45"},
        {"h:m", kMorning, "9:5"},
        {"hh:nn:ss", kMorning, "09:05:03"},
        {"HH:NN:SS", kEvening, "21:45:30"},
        {"h:n:s", kMorning, "9:5:3"},
        {"hh:nn:ss.zzz", kMorning, "09:05:03.007"},
        {"z", kEvening, "250"},
        {"z", kMorning, "7"},
        // Literal text and separators between the hour and "mm" keep the minutes rule.
        {"HH 'saat' MM", kMorning, "09 saat 05"},
        {"hh.mm", kMorning, "09.05"},
        {"dd.mm.yyyy hh:mm", kMorning, "14.12.2026 09:05"},
        // After any other field "mm" is the month again.
        {"hh:mm dd.mm.yyyy", kMorning, "09:05 14.12.2026"},
        {"ss:mm", kMorning, "03:12"},
        {"mm", kMorning, "12"},
        {"hh:nn mm", kMorning, "09:05 12"},
        // A month name is never minutes.
        {"h:mmm", kMorning, "9:Ara"},
        {"t", kEvening, "21:45"},
        {"tt", kEvening, "21:45:30"},
    });
}

// The marker stands after the hour yet changes it, so the picture has to be searched for a marker
// before the hour is written. Hours 0 and 12 both show as 12. The marker copies the letter case of
// the picture, and "ampm" gives the Turkish words.
TEST(FormatDateTimeTest, TwelveHourClock)
{
    ExpectDateCases({
        {"h:nn am/pm", kMorning, "9:05 am"},
        {"h:nn am/pm", kEvening, "9:45 pm"},
        {"hh:nn AM/PM", kMorning, "09:05 AM"},
        {"hh:nn AM/PM", kEvening, "09:45 PM"},
        {"hh:nn Am/Pm", kEvening, "09:45 Pm"},
        {"h a/p", kMorning, "9 a"},
        {"h A/P", kEvening, "9 P"},
        {"hh:nn ampm", kMorning, "09:05 ÖÖ"},
        {"hh:nn ampm", kEvening, "09:45 ÖS"},
        {"h am/pm", kMidnight, "12 am"},
        {"h am/pm", kNoon, "12 pm"},
        // "mm" after the hour is still minutes with the 12-hour clock.
        {"h:mm am/pm", kEvening, "9:45 pm"},
        // A lone 'a' is text.
        {"'Saat' h a", kMorning, "Saat 9 a"},
    });
}

// The empty picture acts like "c": the date, followed by the time with seconds unless the time is
// exactly midnight.
TEST(FormatDateTimeTest, WholeFormsLiteralsAndEmptyPicture)
{
    ExpectDateCases({
        {"c", kMorning, "14.12.2026 09:05:03"},
        {"c", kMidnight, "14.12.2026"},
        {"", kEvening, "01.03.2026 21:45:30"},
        {"", kMidnight, "14.12.2026"},
        {"'dd' dd", kMorning, "dd 14"},
        {"\"Tarih: \"dd.mm.yyyy", kMorning, "Tarih: 14.12.2026"},
        {"dd 'mm", kMorning, "14 mm"},
        {"[dd]", kMorning, "[14]"},
    });
    // An invalid date and time gives an empty text even though the picture is valid.
    EXPECT_EQ(FormatDateTime(u"dd.mm.yyyy"_s, QDateTime()), QString());
}

TEST(FormatDateTimeTest, OtherSeparators)
{
    // The third and fourth members are the date and the time separator. The "c" row shows that
    // they reach the built-in forms as well as '/' and ':' in a picture.
    const FormatSeparators separators{u',', u'.', u'/', u'.'};
    ExpectDateCases(
        {
            {"dd/mm/yyyy hh:nn", kMorning, "14/12/2026 09.05"},
            {"c", kMorning, "14/12/2026 09.05.03"},
            // Only '/' and ':' are the separators.
            {"dd.mm.yyyy", kMorning, "14.12.2026"},
        },
        separators);
}

// --- The display entry ---

struct DisplayCase
{
    // One row for the display entry, where format and value type together decide which formatter
    // does the work.
    const char* format;
    QVariant value;
    const char* expected;
};

// With an empty format the value's type picks the form, and a date with a time is shown without
// seconds, unlike the "c" picture. With a format, a '%' outside quotes selects the specifier form;
// otherwise the picture is read as a date or a number picture.
TEST(FormatDisplayTest, PicksByFormatAndValue)
{
    const QDate date(2026, 12, 14);
    // Typed nulls must stay blank, not turn into 0. The 17-digit integer must not pass through a
    // 15-digit double form. Text is converted only when the whole of it reads as a number or date,
    // so "2026-12-14x" and "inf" are shown unchanged.
    const DisplayCase cases[] = {
        {"", QVariant(), ""},
        {"#,##0.00", QVariant(), ""},
        {"", QVariant(QMetaType(QMetaType::Double)), ""},
        {"", QVariant(QMetaType(QMetaType::QString)), ""},
        {"", 1234.5, "1234,5"},
        {"", 3.0, "3"},
        {"", -0.25, "-0,25"},
        {"", 0.1f, "0,1"},
        {"0.000000000", 0.1f, "0,100000000"},
        {"", 42, "42"},
        {"", qlonglong(12345678901234567), "12345678901234567"},
        {"", true, "1"},
        {"", date, "14.12.2026"},
        {"", kMorning, "14.12.2026 09:05"},
        {"", kMidnight, "14.12.2026"},
        {"", QTime(9, 5, 30), "09:05"},
        {"", QDateTime(), ""},
        {"", QDate(), ""},
        {"", U("Çay"), "Çay"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234, "1.234,00"},
        {"#,##0.00", qlonglong(-5), "-5,00"},
        {"#,##0", true, "1"},
        {"%2.2n", 1234.5, "1.234,50"},
        {"Toplam %2.0n", 1234.5, "Toplam 1.235"},
        {"%s", U("Çay"), "Çay"},
        {"%2.2n", date, "14.12.2026"},
        // A '%' between quotes is text of a number picture.
        {"0.00' %'", 12.5, "12,50 %"},
        {"dd.MM.yyyy", kMorning, "14.12.2026"},
        {"dd.MMMM.yyyy, dddd", date, "14.Aralık.2026, Pazartesi"},
        {"yyyy-MM-dd", date, "2026-12-14"},
        {"HH:MM", kEvening, "21:45"},
        {"HH:MM", QTime(21, 45), "21:45"},
        // A time alone stands on day zero of the platform.
        {"dd.mm.yyyy hh:nn", QTime(8, 30), "30.12.1899 08:30"},
        // Text that reads as a number or an ISO date is formatted as one.
        {"#,##0.00", u"1234.5"_s, "1.234,50"},
        {"dd.mm.yyyy", u"2026-12-14 09:05:00"_s, "14.12.2026"},
        {"hh:nn", u"2026-12-14T09:05:00"_s, "09:05"},
        {"dd.mm.yyyy", u"2026-12-14"_s, "14.12.2026"},
        {"#,##0.00", U("Çay"), "Çay"},
        {"dd.mm.yyyy", u"2026-12-14x"_s, "2026-12-14x"},
        {"#,##0.00", u"inf"_s, "inf"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " with " + c.value.toString().toStdString());
        EXPECT_EQ(Barred(FormatDisplay(U(c.format), c.value)), Barred(U(c.expected)));
    }
}

TEST(FormatDisplayTest, OtherSeparatorsReachEveryForm)
{
    // Covers the plain number, the number picture, the specifier and the plain date, so separators
    // lost on one of these paths make the matching line fail.
    const FormatSeparators separators{u'.', u',', u'/', u':'};
    EXPECT_EQ(FormatDisplay({}, 1234.5, separators), u"1234.5"_s);
    EXPECT_EQ(FormatDisplay(u"#,##0.00"_s, 1234.5, separators), u"1,234.50"_s);
    EXPECT_EQ(FormatDisplay(u"%2.2n"_s, 1234.5, separators), u"1,234.50"_s);
    EXPECT_EQ(FormatDisplay({}, QDate(2026, 12, 14), separators), u"14/12/2026"_s);
}

// --- The currency editor ---

TEST(CurrencyEditFormatTest, LeadingCommaMeansGrouping)
{
    // The rewriting needs the whole picture to fit: ",0", optionally followed by a point and at
    // least one zero. ",0." has no zero after the point, and ",0.#" and ",0.00 TL" contain other
    // characters, so they come back untouched.
    const std::pair<const char*, const char*> cases[] = {
        {",0.00", "#,##0.00"},
        {",0", "#,##0"},
        {",0.000", "#,##0.000"},
        {"#,##0.00", "#,##0.00"},
        {"0.00", "0.00"},
        {"", ""},
        {",", ","},
        {",#", ",#"},
        {",0.", ",0."},
        {",0.00 TL", ",0.00 TL"},
        {",0.#", ",0.#"},
    };
    for (const auto& [format, expected] : cases) {
        SCOPED_TRACE(format);
        EXPECT_EQ(CurrencyEditFormat(U(format)), U(expected));
    }
}

TEST(CurrencyEditFormatTest, ConvertedPictureShowsTheSameNumber)
{
    // Compares two formatter results instead of fixed texts: a comma anywhere already turns
    // grouping on, so the rewritten picture must not change what is shown. Zero, a small, a
    // grouped and a negative number are tried.
    for (const double value : {0.0, 5.0, 1234.5, -1234567.891}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatFloat(CurrencyEditFormat(u",0.00"_s), value), FormatFloat(u",0.00"_s, value));
    }
}

} // namespace
