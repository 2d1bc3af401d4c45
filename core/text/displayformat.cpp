/*
 * Turns numbers, dates, times and text into display text, with Turkish names and the caller's
 * separators. FormatDisplay picks the way: a format with an unquoted '%' goes to FormatSpec, dates
 * and times to AppendDateTime, numbers and numeric text to FormatFloat. Numbers are first turned
 * into a Decimal, rounded there on decimal digits, and only then laid out as text. FormatSpec
 * comes back to FormatDisplay with an empty format for plain text, and that empty format is what
 * ends the recursion. The functions share nothing but constants.
 */
#include "displayformat.h"

#include <QDateTime>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Digits taken from a double: binary noise lies beyond them, so numbers round as written.
constexpr int kSignificantDigits = 15;
// A number picture without an exponent gives the plain form for more integer digits.
constexpr int kMaxIntegerDigits = 18;
// Most digits a picture or specifier can ask for.
constexpr int kMaxPrecision = 18;
// Caps the zero padding of a picture's exponent; an exponent with more digits than the padding is
// not cut.
constexpr int kMaxExponentDigits = 4;

// Monday comes first, because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday and the
// index is that number less one.
constexpr QStringView kShortDayNames[] = {u"Pzt", u"Sal", u"Çar", u"Per", u"Cum", u"Cmt", u"Paz"};
constexpr QStringView kLongDayNames[] = {u"Pazartesi", u"Salı",      u"Çarşamba", u"Perşembe",
                                         u"Cuma",      u"Cumartesi", u"Pazar"};
// Indexed by the month number less one.
constexpr QStringView kShortMonthNames[] = {u"Oca", u"Şub", u"Mar", u"Nis", u"May", u"Haz",
                                            u"Tem", u"Ağu", u"Eyl", u"Eki", u"Kas", u"Ara"};
constexpr QStringView kLongMonthNames[] = {u"Ocak",   u"Şubat",   u"Mart",  u"Nisan", u"Mayıs", u"Haziran",
                                           u"Temmuz", u"Ağustos", u"Eylül", u"Ekim",  u"Kasım", u"Aralık"};

// The Turkish date and time forms, written as pictures so that the separators apply.
constexpr QStringView kShortDatePicture = u"dd/mm/yyyy";
// AppendDateTime expands this picture from within itself. It may hold no run of five or more 'd'
// and no 'c', or the expansion would not end.
constexpr QStringView kLongDatePicture = u"d mmmm yyyy dddd";
constexpr QStringView kShortTimePicture = u"hh:nn";
constexpr QStringView kLongTimePicture = u"hh:nn:ss";
constexpr QStringView kAmText = u"ÖÖ";
constexpr QStringView kPmText = u"ÖS";
constexpr QStringView kCurrencySuffix = u" TL";

// A number as decimal digits: 0.d1d2d3… × 10^exponent.
struct Decimal
{
    // Rounding to zero leaves this set, so code that writes a minus has to check IsZero() as well.
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    // 1234.5 is "12345" with exponent 4, and 0.05 is "5" with exponent -1. When positive, it is
    // the number of digits before the decimal point.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
    int Size() const { return static_cast<int>(digits.size()); }
};

// Restores the rule on leading and trailing zeros after the digits were changed. A dropped leading
// zero lowers the exponent by one, a dropped trailing zero changes nothing: "0120" with exponent 3
// becomes "12" with exponent 2, still 12.
void Normalise(Decimal& d)
{
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// A finite double to kSignificantDigits digits.
Decimal ToDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    // The longest text has 15 digits, a point and a signed three-digit exponent, 21 characters in
    // all, so the conversion cannot run out of room.
    char buffer[64];
    // In scientific form the precision counts the digits after the point, hence one less than the
    // digits wanted.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    // The text has one digit before the point and Decimal has none, so the exponent goes up by
    // one: 1234.5 arrives with e+03 and is stored with exponent 4.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    Normalise(d);
    return d;
}

// Keeps the first `count` digits, the half rounded away from zero.
void RoundAt(Decimal& d, int count)
{
    if (d.IsZero() || count >= d.Size())
        return;
    // The cut lies more than one place before the first digit, so the value is below half a unit:
    // 0.04 without decimals has exponent -1, asks for -1 digits and becomes zero.
    if (count < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // A count of 0 is valid, and the first digit then decides alone: 0.5 without decimals keeps no
    // digit, rounds up and becomes 1.
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        // Carries over nines. 9.96 to one decimal keeps "99", which turns into "00"; the carry
        // then puts a 1 in front and raises the exponent, giving 10.
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(0, 1, '1');
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    Normalise(d);
}

// The exponent counts the digits before the point, so adding the decimals gives the digits to
// keep: 1234.567 to two decimals keeps 4 + 2 digits, "123457".
void RoundToDecimalPlaces(Decimal& d, int decimals)
{
    RoundAt(d, d.exponent + decimals);
}

// The digits before the decimal point, "" below one.
std::string IntegerDigits(const Decimal& d)
{
    if (d.exponent <= 0)
        return {};
    std::string digits = d.digits.substr(0, std::min(d.Size(), d.exponent));
    // Puts back the trailing zeros that Normalise removed: 1200 is stored as "12" with exponent 4.
    digits.append(d.exponent - digits.size(), '0');
    return digits;
}

// The first `count` digits after the decimal point.
std::string FractionDigits(const Decimal& d, int count)
{
    std::string digits;
    for (int i = 0; i < count; ++i) {
        // A negative index stands for a zero between the point and the first digit, and an index
        // past the end for a dropped trailing zero. 0.05 has exponent -1, so its first two
        // decimals are '0' and '5'.
        const int at = d.exponent + i;
        digits += at >= 0 && at < d.Size() ? d.digits[at] : '0';
    }
    return digits;
}

QString Latin(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Grouped(const std::string& digits, QChar separator)
{
    QString text;
    const int size = static_cast<int>(digits.size());
    for (int i = 0; i < size; ++i) {
        // A separator goes in where the digits still to come are a multiple of three: 1234567 gets
        // one before the 2 and one before the 5.
        if (i > 0 && (size - i) % 3 == 0)
            text += separator;
        text += QLatin1Char(digits[i]);
    }
    return text;
}

QString NonFiniteText(double value)
{
    // Tested first, because a NaN compares false with everything and would otherwise come out as
    // INF.
    if (std::isnan(value))
        return u"NAN"_s;
    return value < 0 ? u"-INF"_s : u"INF"_s;
}

// Pads but does not cut: 12 with width 1 stays "12".
QString ZeroPadded(qint64 number, int width)
{
    return QString::number(number).rightJustified(width, u'0');
}

// The shortest form with `precision` significant digits: fixed while the integer part has no
// more digits than that and the value is at least 0.00001, else "1,5E20" / "1E-6".
QString GeneralText(double value, int precision, const FormatSeparators& separators)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Decimal d = ToDecimal(value);
    RoundAt(d, precision);
    if (d.IsZero())
        return u"0"_s;
    QString text = d.negative ? u"-"_s : QString();
    // Decided after rounding: 999.9 with three digits becomes 1000, which has four integer digits,
    // and is written "1E3". At the lower end 0.00001 has exponent -4 and stays fixed, while
    // 0.000001 has -5.
    if (d.exponent > precision || d.exponent < -4) {
        text += QLatin1Char(d.digits[0]);
        if (d.Size() > 1)
            text += separators.decimal + Latin(d.digits.substr(1));
        // The written form has one digit before the point, Decimal has none.
        const int exponent = d.exponent - 1;
        text += u'E';
        if (exponent < 0)
            text += u'-';
        text += QString::number(std::abs(exponent));
        return text;
    }
    const std::string integer = IntegerDigits(d);
    text += integer.empty() ? u"0"_s : Latin(integer);
    if (d.Size() > d.exponent)
        text += separators.decimal + Latin(FractionDigits(d, d.Size() - d.exponent));
    return text;
}

// "-ddd,dd" with `decimals` decimals, grouped when asked ("-d.ddd,dd").
QString FixedText(double value, int decimals, bool grouped, const FormatSeparators& separators)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Decimal d = ToDecimal(value);
    RoundToDecimalPlaces(d, decimals);
    // Also checked after rounding. 1E18 has 19 integer digits, one above the limit, and leaves in
    // the general form instead of as a long row of zeros.
    if (d.exponent > kMaxIntegerDigits)
        return GeneralText(value, kSignificantDigits, separators);
    std::string integer = IntegerDigits(d);
    if (integer.empty())
        integer = "0";
    // A value that rounds to zero loses its sign: -0.004 with two decimals shows zero without a
    // minus.
    QString text = d.negative && !d.IsZero() ? u"-"_s : QString();
    text += grouped ? Grouped(integer, separators.thousands) : Latin(integer);
    if (decimals > 0)
        text += separators.decimal + Latin(FractionDigits(d, decimals));
    return text;
}

// "-d,ddd…E+ddd" with `precision` digits in all.
QString ExponentText(double value, int precision, const FormatSeparators& separators)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Decimal d = ToDecimal(value);
    RoundAt(d, precision);
    std::string mantissa = d.digits;
    // Trailing zeros were dropped in rounding and are put back here: 1500 with four digits is
    // "15", then "1500", written "1,500E+003" with a decimal comma. The precision must be at least
    // 1, since the first digit is read next.
    mantissa.resize(precision, '0');
    const int exponent = d.IsZero() ? 0 : d.exponent - 1;
    QString text = d.negative && !d.IsZero() ? u"-"_s : QString();
    text += QLatin1Char(mantissa[0]);
    if (precision > 1)
        text += separators.decimal + Latin(mantissa.substr(1));
    text += exponent < 0 ? u"E-"_s : u"E+"_s;
    text += ZeroPadded(std::abs(exponent), 3);
    return text;
}

// --- Number pictures ---

bool IsQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// The index of the quote closing the one at `at`, or the end of the text.
qsizetype ClosingQuote(QStringView text, qsizetype at)
{
    // Only the same quote character closes, so an apostrophe inside double quotes is literal text.
    // With no closing quote the rest of the picture is literal.
    const qsizetype closing = text.indexOf(text[at], at + 1);
    return closing < 0 ? text.size() : closing;
}

// The sign is required; an 'E' without one is a literal letter of the picture.
bool IsExponentAt(QStringView text, qsizetype at)
{
    return (text[at] == u'E' || text[at] == u'e') && at + 1 < text.size() &&
           (text[at + 1] == u'+' || text[at + 1] == u'-');
}

// The sections of a number picture split at ';' outside quotes; at most three.
QStringList SplitSections(const QString& picture)
{
    QStringList sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        if (IsQuote(picture[i])) {
            i = ClosingQuote(picture, i);
        } else if (picture[i] == u';') {
            sections.append(picture.mid(start, i - start));
            start = i + 1;
            // The text after a third ';' is dropped.
            if (sections.size() == 3)
                return sections;
        }
    }
    sections.append(picture.mid(start));
    return sections;
}

// What a section asks for: digit places before and after the point, which of them always
// show, grouping and the exponent.
struct SectionLayout
{
    int digitCount = 0;
    // It is -1 only while ScanSection has seen no point. The helper functions below rely on the
    // final value that ScanSection sets at its end.
    int integerPlaces = -1; // digit places before the first '.'
    int firstZero = -1;     // index of the first '0' place
    int lastZero = -1;      // index of the last '0' place
    bool thousands = false;
    bool scientific = false;

    int DecimalPlaces() const { return digitCount - integerPlaces; }
    int MinIntegerDigits() const
    {
        // Every place from the first '0' up to the point shows a digit: "#,##0" has four places
        // with the zero at index 3, so at least one digit is written.
        return firstZero >= 0 && firstZero < integerPlaces ? integerPlaces - firstZero : 0;
    }
    // Every place from the point to the last '0' is kept: "0.0##" has its last '0' at index 1 and
    // one integer place, so one decimal stays.
    int MinDecimals() const { return lastZero >= integerPlaces ? lastZero + 1 - integerPlaces : 0; }
};

// First of two passes over a section. LayOutSection walks the same characters again, so both must
// agree on quotes, exponents and digit places, or digits land in the wrong places.
SectionLayout ScanSection(QStringView section)
{
    SectionLayout layout;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (IsQuote(c)) {
            i = ClosingQuote(section, i);
        } else if (IsExponentAt(section, i)) {
            layout.scientific = true;
            // Steps over the sign and zeros of the exponent, so that they are not counted as digit
            // places.
            ++i;
            while (i + 1 < section.size() && section[i + 1] == u'0')
                ++i;
        } else if (c == u'0' || c == u'#') {
            if (c == u'0') {
                if (layout.firstZero < 0)
                    layout.firstZero = layout.digitCount;
                layout.lastZero = layout.digitCount;
            }
            ++layout.digitCount;
        } else if (c == u'.') {
            if (layout.integerPlaces < 0)
                layout.integerPlaces = layout.digitCount;
        } else if (c == u',') {
            // A comma anywhere outside quotes turns grouping on; its position does not matter.
            layout.thousands = true;
        }
    }
    // Without a point all places belong to the integer part.
    if (layout.integerPlaces < 0)
        layout.integerPlaces = layout.digitCount;
    return layout;
}

Decimal RoundForSection(double value, const SectionLayout& layout)
{
    Decimal d = ToDecimal(value);
    // An exponent picture fixes the total number of digits, with at least one kept, while an
    // ordinary picture fixes the decimals alone.
    if (layout.scientific)
        RoundAt(d, std::clamp(layout.digitCount, 1, kMaxPrecision));
    else
        RoundToDecimalPlaces(d, layout.DecimalPlaces());
    return d;
}

// Writes `d` (already rounded for the layout) through the section.
QString LayOutSection(QStringView section, const SectionLayout& layout, const Decimal& d, bool minus,
                      const FormatSeparators& separators)
{
    const int integerPlaces = layout.integerPlaces;
    const int decimalPlaces = layout.DecimalPlaces();
    std::string integer;
    std::string fraction;
    int exponent = 0;
    if (layout.scientific) {
        std::string mantissa = d.digits;
        mantissa.resize(std::max(d.Size(), integerPlaces + decimalPlaces), '0');
        integer = mantissa.substr(0, integerPlaces);
        fraction = mantissa.substr(integerPlaces, decimalPlaces);
        // The exponent makes up for the digits placed before the point. 12345 through "00.0E+0" is
        // rounded to "123", split into "12" and "3", and gets exponent 5 - 2 = 3: "12,3E+3" with a
        // decimal comma.
        exponent = d.IsZero() ? 0 : d.exponent - integerPlaces;
    } else {
        integer = IntegerDigits(d);
        fraction = FractionDigits(d, decimalPlaces);
    }
    if (static_cast<int>(integer.size()) < layout.MinIntegerDigits())
        integer.insert(0, layout.MinIntegerDigits() - integer.size(), '0');
    // Decimals in '#' places lose their trailing zeros: 1.5 through "0.0##" has the fraction
    // "500", which shrinks to "5".
    while (static_cast<int>(fraction.size()) > layout.MinDecimals() && fraction.back() == '0')
        fraction.pop_back();

    QString text = minus ? u"-"_s : QString();
    const int integerSize = static_cast<int>(integer.size());
    // Positions count from the units digit (0) to the left.
    const auto putDigit = [&](int position) {
        text += QLatin1Char(integer[integerSize - 1 - position]);
        // In 1234 the digit 1 stands at position 3, so the separator follows it.
        if (layout.thousands && position > 0 && position % 3 == 0)
            text += separators.thousands;
    };
    const auto putDigitsFrom = [&](int lowest) {
        for (int position = integerSize - 1; position >= lowest; --position)
            putDigit(position);
    };

    int place = 0;
    bool pointSeen = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (IsQuote(c)) {
            const qsizetype closing = ClosingQuote(section, i);
            text += section.mid(i + 1, closing - i - 1);
            i = closing;
        } else if (IsExponentAt(section, i)) {
            text += c;
            // A negative exponent shows its minus whatever sign the picture has; a plus appears
            // only for "E+".
            if (exponent < 0)
                text += u'-';
            else if (section[i + 1] == u'+')
                text += u'+';
            ++i;
            int width = 0;
            while (i + 1 < section.size() && section[i + 1] == u'0') {
                ++width;
                ++i;
            }
            text += ZeroPadded(std::abs(exponent), std::min(width, kMaxExponentDigits));
        } else if (c == u'0' || c == u'#') {
            if (place < integerPlaces) {
                // Turns the place, counted from the left of the picture, into a position counted
                // from the units digit. For 12345 through "#,##0" the first place is position 3,
                // so the 1 at position 4 is written ahead of it, giving "12.345" with a point as
                // the thousands separator.
                const int position = integerPlaces - 1 - place;
                // Digits beyond the places of the picture go before its first place.
                if (place == 0)
                    putDigitsFrom(position + 1);
                // A place beyond the number's digits stays empty. This happens to '#' places only,
                // as the integer part was already padded for the '0' places.
                if (position < integerSize)
                    putDigit(position);
            } else if (place - integerPlaces < static_cast<int>(fraction.size())) {
                text += QLatin1Char(fraction[place - integerPlaces]);
            }
            ++place;
        } else if (c == u'.') {
            if (!pointSeen) {
                pointSeen = true;
                // A picture such as ".00" has no place for integer digits, so they are written
                // just before the point: 12.5 still shows its 12.
                if (integerPlaces == 0)
                    putDigitsFrom(0);
                // With no decimals left the point goes as well: 3 through "0.##" is "3".
                if (!fraction.empty())
                    text += separators.decimal;
            }
        } else if (c != u',') {
            // Other characters are literal text. The comma alone is left out, since it only
            // switches grouping.
            text += c;
        }
    }
    return text;
}

// --- Format specifiers ---

struct Specifier
{
    bool left = false;
    // In both numbers -1 means not given, which differs from a written 0.
    int width = -1;
    int precision = -1;
    char16_t type = 0;
};

std::optional<int> ReadNumber(QStringView text, qsizetype& at)
{
    const qsizetype start = at;
    // isDigit() also accepts the digits of other scripts, so the range check keeps this to 0 to 9.
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128)
        ++at;
    if (at == start)
        return std::nullopt;
    // The cap bounds the padding a pattern can ask for.
    return std::min(text.mid(start, at - start).toInt(), 9999);
}

// Reads "[0:][-][width][.precision]type" from `at` (just past the '%'); `at` is left past what
// was read. False for anything else, for an index other than 0 and for '*'.
bool ReadSpecifier(QStringView text, qsizetype& at, Specifier& specifier)
{
    const qsizetype start = at;
    // A number counts as an index only when a colon follows. In "10d" there is none, so reading
    // starts over and 10 becomes the width.
    if (const auto index = ReadNumber(text, at); index && at < text.size() && text[at] == u':') {
        ++at;
        if (*index != 0)
            return false;
    } else {
        at = start;
    }
    if (at < text.size() && text[at] == u'-') {
        specifier.left = true;
        ++at;
    }
    specifier.width = ReadNumber(text, at).value_or(-1);
    if (at < text.size() && text[at] == u'.') {
        ++at;
        // A point without digits means precision 0, so "%.f" shows no decimals.
        specifier.precision = ReadNumber(text, at).value_or(0);
    }
    if (at >= text.size())
        return false;
    // The type letter is taken in either case.
    const char16_t type = text[at].toLower().unicode();
    if (!QStringView(u"duxsefgnm").contains(QChar(type)))
        return false;
    specifier.type = type;
    ++at;
    return true;
}

// Bool is left out on purpose: the callers that accept it name it themselves.
bool IsIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

bool IsTextType(int typeId)
{
    return typeId == QMetaType::QString || typeId == QMetaType::QByteArray;
}

// A number written in the C form ("1234.5"), not infinite.
std::optional<double> NumberFromText(const QString& text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A number value as a double; a float is taken as its shortest text (0.1f is 0.1, not
// 0.100000001490116).
double NumberOf(const QVariant& value)
{
    if (value.typeId() != QMetaType::Float)
        return value.toDouble();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.toFloat());
    double number = 0;
    std::from_chars(buffer, result.ptr, number);
    return number;
}

std::optional<double> FloatArgument(const QVariant& value)
{
    const int typeId = value.typeId();
    if (IsIntegerType(typeId) || IsFloatType(typeId) || typeId == QMetaType::Bool)
        return NumberOf(value);
    if (IsTextType(typeId))
        return NumberFromText(value.toString());
    // Dates, times and other types have no number here, and ConvertArgument then shows them as
    // plain text.
    return std::nullopt;
}

// Only whole numbers: a fraction is not dropped silently.
std::optional<qint64> IntegerArgument(const QVariant& value)
{
    const int typeId = value.typeId();
    if (IsIntegerType(typeId) || typeId == QMetaType::Bool)
        return value.toLongLong();
    const std::optional<double> number = FloatArgument(value);
    // The limit lies just below 2^63, so the cast that follows cannot overflow. NaN fails the
    // comparison with its truncated value, and infinity fails the limit.
    if (!number || *number != std::trunc(*number) || std::fabs(*number) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(*number);
}

// A negative number seen as unsigned: 32 bits when it fits, as the platform's integers were.
quint64 UnsignedBits(qint64 number)
{
    // -1 becomes 4294967295, or FFFFFFFF in hexadecimal; -3000000000 does not fit 32 bits and
    // keeps all 64.
    if (number < 0 && number >= std::numeric_limits<qint32>::min())
        return static_cast<quint32>(static_cast<qint32>(number));
    return static_cast<quint64>(number);
}

QString ConvertArgument(const Specifier& specifier, const QVariant& value, const FormatSeparators& separators)
{
    // The fallback for an argument that does not suit the type. The empty format holds no '%', so
    // FormatDisplay does not return here.
    const auto plain = [&] { return FormatDisplay({}, value, separators); };
    // A precision that was not given stays -1 through the cap.
    const int precision = std::min(specifier.precision, kMaxPrecision);
    switch (specifier.type) {
    case u's':
        // For text the precision is the greatest length, and it is taken without the cap for
        // numbers: "%.3s" of "Ankara" is "Ank".
        return precision >= 0 ? plain().left(specifier.precision) : plain();
    case u'd':
    case u'u':
    case u'x': {
        const std::optional<qint64> number = IntegerArgument(value);
        if (!number)
            return plain();
        QString digits;
        bool negative = false;
        if (specifier.type == u'd') {
            negative = *number < 0;
            // The magnitude is formed in unsigned arithmetic, because the smallest 64-bit integer
            // has no positive counterpart and negating it as signed would overflow.
            digits =
                QString::number(negative ? -static_cast<quint64>(*number) : static_cast<quint64>(*number));
        } else {
            digits = QString::number(UnsignedBits(*number), specifier.type == u'x' ? 16 : 10).toUpper();
        }
        // For whole numbers the precision is the least number of digits. The sign is added
        // afterwards, so "%.5d" of -42 gives "-00042".
        if (precision > digits.size())
            digits = digits.rightJustified(precision, u'0');
        return negative ? u"-"_s + digits : digits;
    }
    default:
        break;
    }
    const std::optional<double> number = FloatArgument(value);
    if (!number)
        return plain();
    // Without a precision the fixed forms show two decimals and 'e' and 'g' show 15 digits. For
    // those two a written 0 is raised to 1, since at least one digit is needed.
    switch (specifier.type) {
    case u'e':
        return ExponentText(*number, precision < 0 ? kSignificantDigits : std::max(precision, 1), separators);
    case u'f':
        return FixedText(*number, precision < 0 ? 2 : precision, false, separators);
    case u'g':
        return GeneralText(*number, precision < 0 ? kSignificantDigits : std::max(precision, 1), separators);
    case u'n':
        return FixedText(*number, precision < 0 ? 2 : precision, true, separators);
    default: // 'm'
        return FixedText(*number, precision < 0 ? 2 : precision, true, separators).append(kCurrencySuffix);
    }
}

// --- Date pictures ---

QChar AsciiUpper(QChar c)
{
    // Plain ASCII arithmetic, so Turkish letters such as 'ı' are not mistaken for picture letters.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

bool StartsWithAt(QStringView text, qsizetype at, QStringView word)
{
    return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

// The length of the am/pm marker at `at` ("am/pm", "a/p" or "ampm"), 0 when there is none.
int AmPmLength(QStringView text, qsizetype at)
{
    // The length also tells AppendDateTime which marker it found: 5, 3 and 4 are distinct.
    if (StartsWithAt(text, at, u"am/pm"))
        return 5;
    if (StartsWithAt(text, at, u"a/p"))
        return 3;
    if (StartsWithAt(text, at, u"ampm"))
        return 4;
    return 0;
}

bool HasAmPm(QStringView picture)
{
    for (qsizetype i = 0; i < picture.size(); ++i) {
        // Quoted text is skipped, so a literal that happens to contain a marker does not switch
        // the clock to twelve hours.
        if (IsQuote(picture[i]))
            i = ClosingQuote(picture, i);
        else if (AmPmLength(picture, i) > 0)
            return true;
    }
    return false;
}

// Reads the picture in runs of one letter, in either case, where the length of the run picks the
// form. Composite fields call this method again with a fixed picture. The date must be valid,
// since names are looked up by month and weekday less one and an invalid QDate gives 0 for both.
void AppendDateTime(QString& text, QStringView picture, const QDate& date, const QTime& time,
                    const FormatSeparators& separators)
{
    // Found out before anything is written, because the marker usually stands after the hour it
    // affects, as in "hh:nn am/pm".
    const bool twelveHour = HasAmPm(picture);
    // The last field written, for "mm" after an hour; separators and literals leave it alone.
    QChar last;
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = picture[i];
        const QChar token = AsciiUpper(c);
        if (IsQuote(c)) {
            const qsizetype closing = ClosingQuote(picture, i);
            text += picture.mid(i + 1, closing - i - 1);
            i = closing + 1;
            continue;
        }
        if (token == u'A') {
            const int length = AmPmLength(picture, i);
            // An 'a' that starts no marker is a literal letter.
            if (length == 0) {
                text += c;
            } else {
                const bool pm = time.hour() >= 12;
                // "ampm" writes the Turkish ÖÖ or ÖS. The other two copy their own half from the
                // picture, which keeps its case: "AM/PM" at 15:00 gives "PM", "a/p" gives "p".
                if (length == 4)
                    text += pm ? kPmText : kAmText;
                else if (length == 5)
                    text += picture.mid(pm ? i + 3 : i, 2);
                else
                    text += picture.mid(pm ? i + 2 : i, 1);
                last = token;
            }
            i += std::max(length, 1);
            continue;
        }
        if (!QStringView(u"YMDHNSZTC").contains(token)) {
            if (c == u'/')
                text += separators.date;
            else if (c == u':')
                text += separators.time;
            else
                text += c;
            ++i;
            continue;
        }
        int count = 0;
        while (i < picture.size() && AsciiUpper(picture[i]) == token) {
            ++count;
            ++i;
        }
        switch (token.unicode()) {
        case u'Y':
            // One or two letters give two digits, 26 for 2026; three or more give the full year.
            text += count <= 2 ? ZeroPadded(date.year() % 100, 2) : ZeroPadded(date.year(), 4);
            break;
        case u'M':
            // After an hour, "m" or "mm" means minutes: "hh:mm" at 09:05 is "09:05", while "dd/mm"
            // gives the month. Three or more letters name the month even there.
            if (last == u'H' && count <= 2)
                text += ZeroPadded(time.minute(), count);
            else if (count <= 2)
                text += ZeroPadded(date.month(), count);
            else
                text += (count == 3 ? kShortMonthNames : kLongMonthNames)[date.month() - 1];
            break;
        case u'D':
            // Five letters expand to the short date and six or more to the long one.
            if (count <= 2)
                text += ZeroPadded(date.day(), count);
            else if (count == 3)
                text += kShortDayNames[date.dayOfWeek() - 1];
            else if (count == 4)
                text += kLongDayNames[date.dayOfWeek() - 1];
            else
                AppendDateTime(text, count == 5 ? kShortDatePicture : kLongDatePicture, date, time,
                               separators);
            break;
        case u'H': {
            int hour = time.hour();
            if (twelveHour) {
                // Midnight and noon both show as 12, and 15 shows as 3.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            text += ZeroPadded(hour, std::min(count, 2));
            break;
        }
        case u'N':
            text += ZeroPadded(time.minute(), std::min(count, 2));
            break;
        case u'S':
            text += ZeroPadded(time.second(), std::min(count, 2));
            break;
        case u'Z':
            // A single 'z' writes the milliseconds unpadded; longer runs pad them to three digits.
            text += ZeroPadded(time.msec(), count == 1 ? 1 : 3);
            break;
        case u'T':
            AppendDateTime(text, count == 1 ? kShortTimePicture : kLongTimePicture, date, time, separators);
            break;
        default: // 'C'
            AppendDateTime(text, kShortDatePicture, date, time, separators);
            // At exactly midnight the date stands alone.
            if (time != QTime(0, 0)) {
                text += u' ';
                AppendDateTime(text, kLongTimePicture, date, time, separators);
            }
            break;
        }
        // Set after nested pictures too, so an "mm" that follows "t" is the month, although the
        // nested picture held an hour.
        last = token;
    }
}

QString DateTimeText(const QString& picture, const QDate& date, const QTime& time,
                     const FormatSeparators& separators)
{
    QString text;
    // An empty picture means the 'c' form: the short date, with the time to the second unless it
    // is midnight.
    AppendDateTime(text, picture.isEmpty() ? u"c"_s : picture, date, time, separators);
    return text;
}

// The date a time alone stands on: day zero of the platform's date-times.
QDate DayZero()
{
    return {1899, 12, 30};
}

// The default text of a date and time: the date, and the time to the minute unless midnight.
QString DefaultDateTimeText(const QDate& date, const QTime& time, const FormatSeparators& separators)
{
    QString text = DateTimeText(kShortDatePicture.toString(), date, time, separators);
    if (time.isValid() && time != QTime(0, 0))
        text += u' ' + DateTimeText(kShortTimePicture.toString(), date, time, separators);
    return text;
}

// "2026-12-14", "2026-12-14 09:30:00" or with a 'T', as dates travel in text.
std::optional<QDateTime> DateTimeFromText(const QString& text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (text.size() < 10 || !date.isValid())
        return std::nullopt;
    // UTC has no daylight saving gaps, so no time of day is shifted; callers read back just the
    // date and the time.
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    if (text[10] != u' ' && text[10] != u'T')
        return std::nullopt;
    const QTime time = QTime::fromString(text.mid(11), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// A quoted '%' does not count, so a number picture that shows a percent sign has to quote it.
// Unquoted, the whole format is read as a specifier pattern.
bool HasSpecifier(const QString& format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (IsQuote(format[i]))
            i = ClosingQuote(format, i);
        else if (format[i] == u'%')
            return true;
    }
    return false;
}

} // namespace

QString FormatFloat(const QString& picture, double value, const FormatSeparators& separators)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    const QStringList sections = SplitSections(picture);
    // An empty negative or zero section falls back to the positive one.
    const auto sectionOf = [&](int index) {
        return index < sections.size() && !sections[index].isEmpty() ? sections[index] : sections[0];
    };
    // Sections stand in the order positive, negative, zero.
    int index = value > 0 ? 0 : value < 0 ? 1 : 2;
    QString section = sectionOf(index);
    // Reached when the chosen section and the first one are both empty, as with an empty picture.
    if (section.isEmpty())
        return GeneralText(value, kSignificantDigits, separators);
    SectionLayout layout = ScanSection(section);
    Decimal d = RoundForSection(value, layout);
    // 0.004 through "0.00;;'-'" rounds to zero in the first section and is then written with the
    // third, as "-".
    if (d.IsZero() && index != 2) {
        // Shown as zero: the zero section, and no minus sign.
        index = 2;
        section = sectionOf(index);
        if (section.isEmpty())
            return u"0"_s;
        // The zero section may have other places than the one used for rounding, so it is scanned
        // anew, and the value becomes a clean zero without sign.
        layout = ScanSection(section);
        d = {};
    }
    if (!layout.scientific && d.exponent > kMaxIntegerDigits)
        return GeneralText(value, kSignificantDigits, separators);
    const bool ownNegativeSection = sections.size() > 1 && !sections[1].isEmpty();
    // A negative section of its own decides how the sign looks: -5 through "0.00;(0.00)" gives
    // "(5,00)" with a decimal comma. Without one, the positive section gets a minus in front.
    const bool minus = index == 1 && !ownNegativeSection;
    return LayOutSection(section, layout, d, minus, separators);
}

QString FormatSpec(const QString& pattern, const QVariant& value, const FormatSeparators& separators)
{
    QString text;
    bool valueUsed = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != u'%') {
            text += pattern[i++];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
            text += u'%';
            i += 2;
            continue;
        }
        const qsizetype start = i++;
        Specifier specifier;
        // The value fills the first readable specifier only. A later one is still read to its end
        // and copied as written, so "%d of %d" with 5 gives "5 of %d". Of an unreadable one the
        // part read so far is copied, and the loop goes on from there.
        if (!ReadSpecifier(pattern, i, specifier) || valueUsed) {
            text += QStringView(pattern).mid(start, i - start);
            continue;
        }
        valueUsed = true;
        const QString argument = ConvertArgument(specifier, value, separators);
        // The width pads but does not cut: "%5d" of 42 gets three blanks in front, "%-5d" three
        // behind.
        if (specifier.width > argument.size())
            text += specifier.left ? argument.leftJustified(specifier.width)
                                   : argument.rightJustified(specifier.width);
        else
            text += argument;
    }
    return text;
}

QString FormatDateTime(const QString& picture, const QDateTime& value, const FormatSeparators& separators)
{
    if (!value.isValid())
        return {};
    return DateTimeText(picture, value.date(), value.time(), separators);
}

QString FormatDisplay(const QString& format, const QVariant& value, const FormatSeparators& separators)
{
    // Tested before the format, so a missing value shows nothing at all, not even the literal text
    // around a specifier.
    if (!value.isValid() || value.isNull())
        return {};
    if (HasSpecifier(format))
        return FormatSpec(format, value, separators);
    const int typeId = value.typeId();
    if (typeId == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return {};
        if (format.isEmpty())
            return DefaultDateTimeText(dateTime.date(), dateTime.time(), separators);
        return DateTimeText(format, dateTime.date(), dateTime.time(), separators);
    }
    if (typeId == QMetaType::QDate) {
        const QDate date = value.toDate();
        if (!date.isValid())
            return {};
        // A date alone is given midnight, so time letters in its picture show zeros.
        return DateTimeText(format.isEmpty() ? kShortDatePicture.toString() : format, date, QTime(0, 0),
                            separators);
    }
    if (typeId == QMetaType::QTime) {
        const QTime time = value.toTime();
        if (!time.isValid())
            return {};
        return DateTimeText(format.isEmpty() ? kShortTimePicture.toString() : format, DayZero(), time,
                            separators);
    }
    if (IsIntegerType(typeId) || typeId == QMetaType::Bool) {
        // With a picture the integer goes through a double and shows 15 significant digits;
        // without one all its digits appear. A bool counts as 1 or 0.
        if (!format.isEmpty())
            return FormatFloat(format, value.toDouble(), separators);
        // Large unsigned values do not fit the signed type, so they are converted on their own.
        return typeId == QMetaType::ULongLong ? QString::number(value.toULongLong())
                                              : QString::number(value.toLongLong());
    }
    if (IsFloatType(typeId))
        return format.isEmpty() ? GeneralText(NumberOf(value), kSignificantDigits, separators)
                                : FormatFloat(format, NumberOf(value), separators);
    const QString text = value.toString();
    if (format.isEmpty())
        return text;
    // Text is tried as a number first and as an ISO date second; "2026-12-14" is no number and so
    // reaches the date picture. Text that is neither is shown unchanged.
    if (const std::optional<double> number = NumberFromText(text))
        return FormatFloat(format, *number, separators);
    if (const std::optional<QDateTime> dateTime = DateTimeFromText(text))
        return DateTimeText(format, dateTime->date(), dateTime->time(), separators);
    return text;
}

QString CurrencyEditFormat(const QString& format)
{
    // ",0", ",0.00", ",0.000": the leading ',' only turns grouping on.
    static const QString grouped = u"#,##"_s;
    // Formats that do not begin with ",0" are returned unchanged.
    if (format.size() < 2 || format[0] != u',' || format[1] != u'0')
        return format;
    const QStringView rest = QStringView(format).mid(2);
    const bool plainDecimals =
        rest.isEmpty() || (rest[0] == u'.' && rest.size() > 1 &&
                           std::all_of(rest.begin() + 1, rest.end(), [](QChar c) { return c == u'0'; }));
    // The leading comma is replaced: ",0.00" becomes "#,##0.00" and ",0" becomes "#,##0". With
    // anything but zeros after the point, as in ",0.0#", the format stays as it is.
    return plainDecimals ? grouped + format.mid(1) : format;
}
