/*
 * Gives an SQLite connection the functions, conversions and text comparison of SQL Server, so that
 * SQL written for that server yields the same values here. InstallSqliteFunctions registers a
 * table of callbacks and one collation on an open connection; from then on SQLite calls them while
 * it runs statements. A callback tests its arguments for NULL, reads them through the small
 * argument helpers, works on Qt values or on UTF-8 in place, and hands back one result. Failures
 * are thrown as ESystemError and turned into SQLite errors by Guarded. Dates go in and out as
 * text, doubles are rounded through their 15 decimal digits, and a parsed CONVERT type is left
 * with SQLite between rows.
 */
#include "sqlitefunctions.h"

#include "codepage.h"
#include "edatabaseerror.h"
#include "sqlfunctions.h"
#include "turkishtext.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;
using namespace sqlfunctions;

namespace {

// ---------------------------------------------------------------------------------------
// DATEADD and DATEDIFF parts, and the target types of CONVERT. The PostgreSQL functions
// (postgres/*.sql) spell out the same part names and types in SQL: a change here needs the
// same change there.

// DATEADD and DATEDIFF parts, after SQL Server's abbreviations are resolved.
enum class DatePart
{
    Year,
    Quarter,
    Month,
    Day,
    Week,
    Hour,
    Minute,
    Second,
    Millisecond
};

// Picks the branch SqliteConvert takes. FixedChar shares its branch with Char and differs in
// FitChars, which pads it with blanks; Date shares its branch with DateTime and differs in losing
// its time of day.
enum class TypeKind
{
    Char,
    FixedChar,
    Integer,
    Bit,
    Float,
    Decimal,
    DateTime,
    Date
};

// The CONVERT target types. Char: `size` is the length without one (30, as CONVERT
// has it) or -1 for unlimited. Decimal: `size` is the default precision. `fixed` types
// take no length or precision from the text.
struct SqlTypeInfo
{
    // In capitals, because ParseTargetType raises the written name to capitals before comparing,
    // and DateRange compares this same spelling to find a type's limits.
    const char16_t* name;
    TypeKind kind;
    int size = 0;
    int scale = 0;
    bool fixed = false;
    // Both limits are inclusive and are filled in for Integer types; the other kinds leave them at
    // zero and must not be checked against them.
    qint64 minimum = 0;
    qint64 maximum = 0;
};

// A parsed CONVERT target such as NVARCHAR(10) or DECIMAL(18,2).
struct TargetType
{
    // The type as the statement wrote it, without outer blanks; error messages quote it.
    QString text;
    // Points into the constant table kSqlTypes, so copies of a TargetType may share it for the
    // program's life. ParseTargetType throws rather than return it null, and the conversions use
    // it unchecked.
    const SqlTypeInfo* info = nullptr;
    int length = 0; // Char: characters, -1 for unlimited; Decimal: precision
    int scale = 0;
};

// Names must be in lower case, as FindDatePart lowers what it is given before it compares.
struct DatePartName
{
    const char16_t* name;
    DatePart part;
};

// DATEADD/DATEDIFF part names and SQL Server's abbreviations. dayofyear and weekday add
// and count days, as in SQL Server.
constexpr DatePartName kDatePartNames[] = {
    {u"year", DatePart::Year},
    {u"yy", DatePart::Year},
    {u"yyyy", DatePart::Year},
    {u"quarter", DatePart::Quarter},
    {u"qq", DatePart::Quarter},
    {u"q", DatePart::Quarter},
    {u"month", DatePart::Month},
    {u"mm", DatePart::Month},
    {u"m", DatePart::Month},
    {u"dayofyear", DatePart::Day},
    {u"dy", DatePart::Day},
    {u"y", DatePart::Day},
    {u"day", DatePart::Day},
    {u"dd", DatePart::Day},
    {u"d", DatePart::Day},
    {u"weekday", DatePart::Day},
    {u"dw", DatePart::Day},
    {u"w", DatePart::Day},
    {u"week", DatePart::Week},
    {u"wk", DatePart::Week},
    {u"ww", DatePart::Week},
    {u"hour", DatePart::Hour},
    {u"hh", DatePart::Hour},
    {u"minute", DatePart::Minute},
    {u"mi", DatePart::Minute},
    {u"n", DatePart::Minute},
    {u"second", DatePart::Second},
    {u"ss", DatePart::Second},
    {u"s", DatePart::Second},
    {u"millisecond", DatePart::Millisecond},
    {u"ms", DatePart::Millisecond},
};

// The values stand in the order name, kind, size, scale, fixed, minimum, maximum. A length written
// after a fixed type is accepted and ignored: FLOAT(53) is read as FLOAT. MONEY's 19 and 4 leave
// 15 digits before the point, which ConvertToDecimal enforces.
constexpr SqlTypeInfo kSqlTypes[] = {
    {u"CHAR", TypeKind::FixedChar, 30},
    {u"NCHAR", TypeKind::FixedChar, 30},
    {u"VARCHAR", TypeKind::Char, 30},
    {u"NVARCHAR", TypeKind::Char, 30},
    {u"TEXT", TypeKind::Char, -1, 0, true},
    {u"NTEXT", TypeKind::Char, -1, 0, true},
    {u"TINYINT", TypeKind::Integer, 0, 0, true, 0, 255},
    {u"SMALLINT", TypeKind::Integer, 0, 0, true, -32768, 32767},
    {u"INT", TypeKind::Integer, 0, 0, true, std::numeric_limits<qint32>::min(),
     std::numeric_limits<qint32>::max()},
    {u"INTEGER", TypeKind::Integer, 0, 0, true, std::numeric_limits<qint32>::min(),
     std::numeric_limits<qint32>::max()},
    {u"BIGINT", TypeKind::Integer, 0, 0, true, std::numeric_limits<qint64>::min(),
     std::numeric_limits<qint64>::max()},
    {u"BIT", TypeKind::Bit, 0, 0, true},
    {u"FLOAT", TypeKind::Float, 0, 0, true},
    {u"REAL", TypeKind::Float, 0, 0, true},
    {u"DECIMAL", TypeKind::Decimal, 18, 0},
    {u"NUMERIC", TypeKind::Decimal, 18, 0},
    {u"MONEY", TypeKind::Decimal, 19, 4, true},
    {u"SMALLMONEY", TypeKind::Decimal, 10, 4, true},
    {u"DATETIME", TypeKind::DateTime, 0, 0, true},
    {u"SMALLDATETIME", TypeKind::DateTime, 0, 0, true},
    {u"DATETIME2", TypeKind::DateTime, 0, 0, true},
    {u"DATE", TypeKind::Date, 0, 0, true},
};

// Splits the text into a name, an optional length or "max", and an optional scale, then looks the
// name up. DECIMAL(18,2) gives length 18 and scale 2, NVARCHAR alone gives 30, and NVARCHAR(MAX)
// gives -1. A text that does not fit the pattern and a name outside kSqlTypes both end in the same
// error.
TargetType ParseTargetType(const QString& text)
{
    // Compiled once for each thread instead of once for each call, and no two threads share the
    // object.
    thread_local const QRegularExpression pattern(
        uR"(^\s*(\w+)\s*(?:\(\s*(\d+|max)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    TargetType type;
    type.text = text.trimmed();
    if (match.hasMatch()) {
        const QString name = match.captured(1).toUpper();
        for (const SqlTypeInfo& info : kSqlTypes) {
            if (name == QStringView(info.name)) {
                type.info = &info;
                break;
            }
        }
    }
    if (!type.info)
        throw ESystemError(u"Desteklenmeyen veri türü: %1"_s.arg(text));
    // The table's defaults go in first and the written numbers replace them after, so DECIMAL(10)
    // keeps the scale of 0.
    type.length = type.info->size;
    type.scale = type.info->scale;
    if (!type.info->fixed && match.hasCaptured(2)) {
        const QString size = match.captured(2);
        type.length = size.compare(u"max"_s, Qt::CaseInsensitive) == 0 ? -1 : size.toInt();
        if (match.hasCaptured(3))
            type.scale = match.captured(3).toInt();
    }
    return type;
}

// Case and outer blanks do not matter. An unknown name comes back as no value, and DatePartArg
// turns that into the error the user sees.
std::optional<DatePart> FindDatePart(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    for (const DatePartName& entry : kDatePartNames) {
        if (lower == QStringView(entry.name))
            return entry.part;
    }
    return std::nullopt;
}

// Divides rounding down, where C++ rounds towards zero: FloorDiv(-1, 7) is -1 while -1 / 7 is 0.
// With plain division the weeks on both sides of the reference Sunday would share number 0, and
// DateDifference would miss that boundary. `b` must not be zero.
qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Moves the date by calendar steps for years, quarters and months, and by a fixed amount of time
// for the rest. Qt keeps the day within the month, so January 31 plus one month is the last day of
// February. The result may lie outside the datetime range; SqliteDateAdd checks that.
QDateTime AddToDate(DatePart part, qint64 n, const QDateTime& value)
{
    switch (part) {
    case DatePart::Year:
        return value.addYears(int(n));
    case DatePart::Quarter:
        return value.addMonths(int(n * 3));
    case DatePart::Month:
        return value.addMonths(int(n));
    case DatePart::Day:
        return value.addDays(n);
    case DatePart::Week:
        return value.addDays(n * 7);
    case DatePart::Hour:
        return value.addSecs(n * 3600);
    case DatePart::Minute:
        return value.addSecs(n * 60);
    case DatePart::Second:
        return value.addSecs(n);
    case DatePart::Millisecond:
        return value.addMSecs(n);
    }
    return value;
}

// Part boundaries crossed from a to b, as SQL Server's DATEDIFF counts them.
qint64 DateDifference(DatePart part, const QDateTime& a, const QDateTime& b)
{
    const QDate da = a.date();
    const QDate db = b.date();
    const QTime ta = a.time();
    const QTime tb = b.time();
    // Each finer unit is built on the coarser one plus the difference of its own clock field, so
    // boundaries are counted and not elapsed time. From 10:59 to 11:01 on one day, hours is 1 and
    // minutes is 1 * 60 + 1 - 59 = 2.
    const qint64 days = da.daysTo(db);
    const qint64 hours = days * 24 + tb.hour() - ta.hour();
    const qint64 minutes = hours * 60 + tb.minute() - ta.minute();
    const qint64 seconds = minutes * 60 + tb.second() - ta.second();
    switch (part) {
    case DatePart::Year:
        return db.year() - da.year();
    case DatePart::Quarter:
        // Numbers the quarters in one unbroken run, so the turn of a year is a step like the
        // others: December 2023 is 2023 * 4 + 3 = 8095, January 2024 is 2024 * 4 + 0 = 8096, and
        // the difference is 1.
        return (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
    case DatePart::Month:
        return (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
    case DatePart::Day:
        return days;
    case DatePart::Week: {
        // Weeks start on Sunday whatever the language settings say.
        const qint64 sunday = QDate(2000, 1, 2).toJulianDay();
        // Each date is turned into the number of its week before subtracting. Saturday 2000-01-01
        // lies one day before the reference and falls in week -1, the Sunday after it in week 0,
        // so the two are one week apart although a single day passes.
        return FloorDiv(db.toJulianDay() - sunday, 7) - FloorDiv(da.toJulianDay() - sunday, 7);
    }
    case DatePart::Hour:
        return hours;
    case DatePart::Minute:
        return minutes;
    case DatePart::Second:
        return seconds;
    case DatePart::Millisecond:
        return seconds * 1000 + tb.msec() - ta.msec();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Numbers. A double is read as its 15 significant decimal digits (as PostgreSQL turns a
// double into numeric), so 1.005 rounds to 1.01 and 0.1 + 0.2 prints as 0.3.

// A double as its 15 significant decimal digits.
struct Decimal15
{
    bool negative = false;
    qint64 digits = 0; // 15 significant digits
    int exponent = 0;  // of the first digit
};

// Prints one digit before the point and 14 after it, then gathers the digits as one integer, so
// the value equals digits * 10^(exponent - 14). 1.005, which a double holds as slightly less,
// becomes digits 100500000000000 with exponent 0. The value must be finite; both callers test that
// first.
Decimal15 ToDecimal15(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    Decimal15 result;
    const char* p = buffer;
    if (*p == '-') {
        result.negative = true;
        ++p;
    }
    // Everything that is not a digit is passed over, so the decimal separator may be a point or a
    // comma.
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            result.digits = result.digits * 10 + (*p - '0');
    }
    if (*p == 'e')
        result.exponent = std::atoi(p + 1);
    // A negative zero loses its sign here, so that it is not written as "-0".
    if (result.digits == 0)
        result.negative = false;
    return result;
}

// Writes the 15 digits out without an exponent by placing the point after exponent + 1 digits.
// 1234.5 has exponent 3 and is cut after four digits; 0.05 has exponent -2, so one zero goes
// between "0." and the digits; 1e20 gets six zeros appended.
QString PlainDecimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const Decimal15 d = ToDecimal15(value);
    if (d.digits == 0)
        return u"0"_s;
    const QString digits = QString::number(d.digits).rightJustified(15, u'0');
    const int integerDigits = d.exponent + 1;
    QString text;
    if (integerDigits <= 0)
        text = u"0."_s + QString(-integerDigits, u'0') + digits;
    else if (integerDigits >= 15)
        text = digits + QString(integerDigits - 15, u'0');
    else
        text = digits.left(integerDigits) + u'.' + digits.mid(integerDigits);
    // Zeros are trimmed just behind a decimal point. A text without one is a large whole number,
    // whose closing zeros are part of its value.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return d.negative ? u'-' + text : text;
}

// Rounds half away from zero, as SQL Server's conversion to DECIMAL(p, s) does, or cuts
// the digits off. A negative scale rounds to tens, hundreds and so on.
double RoundDecimal(double value, int scale, bool truncate = false)
{
    // Past 15 places there are no digits left to round among the 15 that are read, so the value is
    // returned as it came, as are infinities and NaN.
    if (!std::isfinite(value) || scale > 15)
        return value;
    const Decimal15 d = ToDecimal15(value);
    // The power of ten left on the digits once the value is multiplied by 10^scale; when negative,
    // that many digits are dropped. For 1.005 at scale 2 it is 0 - 14 + 2 = -12: the digits
    // divided by 10^12 give 100, the remainder is exactly half, so 101 results, and 101 / 100 is
    // 1.01.
    const int shift = d.exponent - 14 + scale;
    // All 15 digits are kept, so there is nothing to round; the value is read back from them to
    // shed the noise beyond the 15th.
    if (shift >= 0)
        return std::strtod(QByteArray::number(value, 'e', 14).constData(), nullptr);
    // The divisor is limited to 10^18, which still fits 64 bits even when a remainder is doubled.
    // Dropping more places than that from a 15-digit number leaves zero in either mode.
    if (-shift > 18)
        return 0;
    qint64 divisor = 1;
    for (int i = 0; i < -shift; ++i)
        divisor *= 10;
    qint64 scaled = d.digits / divisor;
    // The digits carry no sign, so rounding them up moves away from zero for negative values too:
    // -1.005 becomes -1.01. Comparing twice the remainder keeps the test for a half in whole
    // numbers.
    if (!truncate && (d.digits % divisor) * 2 >= divisor)
        ++scaled;
    if (scaled == 0)
        return 0;
    // For a positive scale it divides by a power of ten, which a double holds exactly up to 10^15,
    // instead of multiplying by an inexact fraction such as 0.01. The result is then the double
    // nearest to the decimal meant.
    const double result = scale < 0 ? double(scaled) * std::pow(10.0, -scale) : double(scaled) / std::pow(10.0, scale);
    return d.negative ? -result : result;
}

// The Turkish Windows code page, for ASCII() and CHAR(): character n is the byte n.
const QString& CodePageTable()
{
    // Built on first use and then shared; C++ makes the initialisation of a local static safe
    // between threads. SqliteAscii searches it for a character's position and SqliteChar reads the
    // character at a position.
    static const QString table = [] {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        return Cp1254ToString(bytes);
    }();
    return table;
}

// Number text as SQL Server converts a number for a string function.
QString FormatStr(double value, int length, int decimals)
{
    decimals = std::clamp(decimals, 0, 16);
    QString text;
    // Gives up decimals one at a time until the text fits, rounding the original value anew each
    // time so that no rounding builds on another. 123.456 in 5 columns with 2 decimals is first
    // "123.46", which is too long, and then "123.5".
    for (;; --decimals) {
        text = QString::number(RoundDecimal(value, decimals), 'f', decimals);
        // A value that shows as all zeros drops its minus sign before the length is tested, so the
        // sign does not take up a column.
        if (text.startsWith(u'-') && text.toDouble() == 0)
            text.remove(0, 1);
        if (text.size() <= length || decimals == 0)
            break;
    }
    // Even without decimals the number is too wide: 12345 in 3 columns becomes "***" and not a
    // cut, misleading number.
    if (text.size() > length)
        return QString(length, u'*');
    return text.rightJustified(length, u' ');
}

// ---------------------------------------------------------------------------------------
// SQLite. Each function is a C callback; errors are raised as exceptions inside and
// reported to SQLite by Guarded, so none crosses SQLite's frames.

QString ArgText(sqlite3_value* value)
{
    // The text must be asked for before its byte count: the first call may convert the value to
    // UTF-8, and the count then refers to that form. A NULL gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// A view into SQLite's own memory, without a copy. It must be used before the callback returns and
// before the same value is converted to another form.
std::string_view ArgUtf8(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, std::size_t(sqlite3_value_bytes(value))) : std::string_view();
}

bool IsNull(sqlite3_value* value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

void ResultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, as `utf8` is gone when this function
    // returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Runs the body of a callback and turns what it throws into the statement's error. A `return`
// inside the body leaves just the lambda, so each path must have set its result by then.
// ESystemError is caught first so that its own Message() is what the user reads.
template <typename Body> void Guarded(sqlite3_context* context, Body body)
{
    try {
        body();
    } catch (const ESystemError& error) {
        const QByteArray message = error.Message().toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// Bytes of the form 10xxxxxx continue a UTF-8 character. Counting the other bytes counts
// characters, which lets the text functions work without decoding: 'ş' is two bytes, of which one
// counts.
bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

qint64 Utf8Length(std::string_view text)
{
    qint64 count = 0;
    for (const char c : text) {
        if (!IsContinuationByte(c))
            ++count;
    }
    return count;
}

// Byte offset where character `index` (0-based) starts; the size when the text is shorter.
std::size_t Utf8Offset(std::string_view text, qint64 index)
{
    // Starts at -1 so that the first lead byte becomes character 0. In "şa", index 1 gives offset
    // 2, past both bytes of 'ş'. Callers pass an index of zero or more.
    qint64 seen = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i]) && ++seen == index)
            return i;
    }
    return text.size();
}

// Only text is taken as a date, since dates are kept as text here; a number or a blob raises an
// error instead of being guessed at. Callers answer NULL before they come here.
QDateTime DateArg(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        throw ESystemError(u"'%1' bir tarih değil."_s.arg(ArgText(value)));
    return ParseDateTime(ArgText(value), 0);
}

DatePart DatePartArg(sqlite3_value* value)
{
    const QString name = ArgText(value);
    const std::optional<DatePart> part = FindDatePart(name);
    if (!part)
        throw ESystemError(u"Geçersiz tarih bölümü: %1"_s.arg(name));
    return *part;
}

// Takes the local time of the machine running the program. Registered as not deterministic, so
// SQLite does not treat a call as a constant to be worked out once.
void SqliteGetDate(sqlite3_context* context, int, sqlite3_value**)
{
    ResultText(context, StorageText(QDateTime::currentDateTime()));
}

void SqliteNewId(sqlite3_context* context, int, sqlite3_value**)
{
    ResultText(context, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// Counts characters, not bytes, and leaves trailing blanks out as SQL Server does: LEN('ab  ') is
// 2. Leading blanks count.
void SqliteLen(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]))
        return sqlite3_result_null(context);
    std::string_view text = ArgUtf8(args[0]);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    sqlite3_result_int64(context, Utf8Length(text));
}

// A number or text argument as the text SQL Server's string functions see.
QString ValueText(sqlite3_value* value)
{
    // Doubles go through PlainDecimal rather than SQLite's own text, which would write 5.0 where
    // the string functions are to see "5".
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return PlainDecimal(sqlite3_value_double(value));
    default:
        return ArgText(value);
    }
}

double NumberArg(sqlite3_value* value, const char* function)
{
    // SQLite itself would read '12abc' as 12 and 'abc' as 0; here the whole text must be a number,
    // and blank text fails too. A NULL would pass below as 0, so callers test for it first.
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        bool ok = false;
        const double number = ArgText(value).trimmed().toDouble(&ok);
        if (!ok)
            throw ESystemError(u"'%1' değeri %2 işlevi için sayıya çevrilemedi."_s.arg(
                ArgText(value), QString::fromLatin1(function)));
        return number;
    }
    return sqlite3_value_double(value);
}

// ROUND(x, places[, cut]) and kx_round(x, places, cut, integer digits), the form a
// decimal literal takes: its result may not grow an integer digit.
void SqliteRound(sqlite3_context* context, int argc, sqlite3_value** args)
{
    Guarded(context, [&] {
        for (int i = 0; i < argc; ++i) {
            if (IsNull(args[i]))
                return sqlite3_result_null(context);
        }
        const qint64 places = sqlite3_value_int64(args[1]);
        const bool truncate = argc > 2 && sqlite3_value_int64(args[2]) != 0;
        // Whole numbers are rounded in integer arithmetic and stay integers. Going through a
        // double would lose digits of large 64-bit values.
        if (sqlite3_value_type(args[0]) == SQLITE_INTEGER) {
            const qint64 n = sqlite3_value_int64(args[0]);
            if (places >= 0)
                return sqlite3_result_int64(context, n);
            // A unit of 10^19 does not fit 64 bits, so anything coarser than 10^18 is answered
            // with 0 before the loop below could overflow.
            if (places < -18)
                return sqlite3_result_int64(context, 0);
            qint64 unit = 1;
            for (qint64 i = 0; i < -places; ++i)
                unit *= 10;
            // C++ cuts towards zero, and a half or more then moves one unit away from zero. 1250
            // at -2 places has unit 100: 1200 with a rest of 50, twice which reaches the unit, so
            // 1300. -1250 gives -1200, a rest of -50, and -1300.
            qint64 result = n / unit * unit;
            const qint64 rest = n % unit;
            if (!truncate && (rest < 0 ? -rest : rest) * 2 >= unit)
                result += n < 0 ? -unit : unit;
            return sqlite3_result_int64(context, result);
        }
        const double value = NumberArg(args[0], "ROUND");
        const double result = RoundDecimal(value, int(std::clamp<qint64>(places, -40, 40)), truncate);
        // The fourth argument is the number of digits the literal has before its point.
        // kx_round(9.99, 1, 0, 1) rounds to 10, which reaches 10^1, and so raises an error.
        if (argc > 3 && std::fabs(result) >= std::pow(10.0, double(sqlite3_value_int64(args[3]))))
            throw ESystemError(u"%1 değeri ROUND sonucuna sığmıyor: aritmetik taşma."_s.arg(PlainDecimal(result)));
        sqlite3_result_double(context, result);
    });
}

// POWER keeps a whole number whole, cutting the fraction off as SQL Server's int result.
void SqlitePower(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]))
            return sqlite3_result_null(context);
        // A result too large for a double, zero raised to a negative power and a negative base
        // with a fractional exponent all come out as infinity or NaN, and the check below turns
        // each into an error.
        const double result = std::pow(NumberArg(args[0], "POWER"), NumberArg(args[1], "POWER"));
        if (!std::isfinite(result))
            throw ESystemError(u"POWER işleminde aritmetik taşma."_s);
        // The type of the base alone decides the type of the result: POWER(2, 0.5) is cut to 1,
        // while POWER(2.0, 0.5) stays 1.414...
        if (sqlite3_value_type(args[0]) != SQLITE_INTEGER)
            return sqlite3_result_double(context, result);
        // A whole number is an int here, as every whole-number column of the system.
        const double whole = std::trunc(result);
        // Tested while still a double, because converting a double outside the integer's range is
        // undefined in C++.
        if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
            throw ESystemError(u"POWER işleminde aritmetik taşma."_s);
        sqlite3_result_int64(context, qint64(whole));
    });
}

void SqliteSqrt(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]))
            return sqlite3_result_null(context);
        const double value = NumberArg(args[0], "SQRT");
        if (value < 0)
            throw ESystemError(u"Geçersiz kayan nokta işlemi: SQRT(%1)."_s.arg(PlainDecimal(value)));
        sqlite3_result_double(context, std::sqrt(value));
    });
}

// kx_fail(message, sample): raises when it is reached. Registered as not deterministic, so
// that SQLite never works it out once before the rows, where it may never be reached.
void SqliteFail(sqlite3_context* context, int, sqlite3_value** args)
{
    // The second argument is not read here; the message is the whole of the error.
    const QByteArray message = ArgText(args[0]).toUtf8();
    sqlite3_result_error(context, message.constData(), int(message.size()));
}

// The divisor of / and %: SQL Server raises on zero where SQLite would give NULL.
void SqliteDivisor(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        sqlite3_value* value = args[0];
        bool zero = false;
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            zero = sqlite3_value_int64(value) == 0;
            break;
        case SQLITE_FLOAT:
            zero = sqlite3_value_double(value) == 0;
            break;
        case SQLITE_TEXT: {
            bool ok = false;
            zero = ArgText(value).trimmed().toDouble(&ok) == 0 && ok;
            break;
        }
        default:
            break;
        }
        if (zero)
            throw ESystemError(u"Sıfıra bölme hatası."_s);
        // The divisor goes back with its own type, so SQLite still divides two whole numbers as
        // whole numbers around this call.
        sqlite3_result_value(context, value);
    });
}

// a % b: whole numbers stay whole, others keep their fraction (7.5 % 2 is 1.5); the
// result takes the sign of a, and a zero divisor raises.
void SqliteModulo(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]))
            return sqlite3_result_null(context);
        if (sqlite3_value_type(args[0]) == SQLITE_INTEGER && sqlite3_value_type(args[1]) == SQLITE_INTEGER) {
            const qint64 a = sqlite3_value_int64(args[0]);
            const qint64 b = sqlite3_value_int64(args[1]);
            if (b == 0)
                throw ESystemError(u"Sıfıra bölme hatası."_s);
            // Any number divided by -1 leaves 0. It is answered without dividing because the
            // smallest 64-bit value divided by -1 overflows, which can stop the process.
            return sqlite3_result_int64(context, b == -1 ? 0 : a % b);
        }
        const double b = NumberArg(args[1], "%");
        if (b == 0)
            throw ESystemError(u"Sıfıra bölme hatası."_s);
        // At 15 significant digits, as a double is read elsewhere: 748.58 % 100 is 48.58.
        const double rest = std::fmod(NumberArg(args[0], "%"), b);
        sqlite3_result_double(context, std::strtod(QByteArray::number(rest, 'g', 15).constData(), nullptr));
    });
}

// A whole-number result of arithmetic: SQL Server's int holds 32 bits.
void SqliteIntRange(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        sqlite3_value* value = args[0];
        // SQLite adds and multiplies in 64 bits, so 2147483647 + 1 succeeds there; this check
        // raises the error the 32-bit int would. Values of other types, NULL among them, pass
        // through untouched.
        if (sqlite3_value_type(value) == SQLITE_INTEGER) {
            const qint64 n = sqlite3_value_int64(value);
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                throw ESystemError(u"Aritmetik taşma: %1 değeri int türüne sığmıyor."_s.arg(n));
        }
        sqlite3_result_value(context, value);
    });
}

// LOG (rewritten to ln) and LOG10: SQLite gives NULL where SQL Server raises, and its
// log10 misses exact powers of ten.
void SqliteLogarithm(sqlite3_context* context, sqlite3_value* value, bool base10)
{
    Guarded(context, [&] {
        if (IsNull(value))
            return sqlite3_result_null(context);
        const double x = NumberArg(value, base10 ? "LOG10" : "LOG");
        if (x <= 0)
            throw ESystemError(u"Geçersiz kayan nokta işlemi: %1(%2)."_s.arg(base10 ? u"LOG10"_s : u"LOG"_s,
                                                                              PlainDecimal(x)));
        sqlite3_result_double(context, base10 ? std::log10(x) : std::log(x));
    });
}

void SqliteLn(sqlite3_context* context, int, sqlite3_value** args)
{
    SqliteLogarithm(context, args[0], false);
}

void SqliteLog10(sqlite3_context* context, int, sqlite3_value** args)
{
    SqliteLogarithm(context, args[0], true);
}

void SqliteReverse(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]))
        return sqlite3_result_null(context);
    // Works on whole code points, so a character stored as two UTF-16 units is not torn apart and
    // turned round.
    const QList<uint> chars = ValueText(args[0]).toUcs4();
    QString reversed;
    reversed.reserve(chars.size());
    for (qsizetype i = chars.size(); i-- > 0;)
        reversed += QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[i]), 1);
    ResultText(context, reversed);
}

// CONCAT: NULL counts as empty text, numbers as their text.
void SqliteConcat(sqlite3_context* context, int argc, sqlite3_value** args)
{
    QString text;
    for (int i = 0; i < argc; ++i) {
        if (!IsNull(args[i]))
            text += ValueText(args[i]);
    }
    ResultText(context, text);
}

// SUBSTRING counts its characters from the start even when that lies before the first
// character: SUBSTRING('abc', -1, 3) is 'a'.
void SqliteSubstring(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]) || IsNull(args[2]))
            return sqlite3_result_null(context);
        if (sqlite3_value_type(args[0]) == SQLITE_INTEGER || sqlite3_value_type(args[0]) == SQLITE_FLOAT)
            throw ESystemError(u"SUBSTRING işlevine metin yerine sayı verildi."_s);
        const qint64 start = sqlite3_value_int64(args[1]);
        const qint64 length = sqlite3_value_int64(args[2]);
        if (length < 0)
            throw ESystemError(u"SUBSTRING işlevine geçersiz uzunluk verildi."_s);
        // The start is raised to 1 for reading, but the end is reckoned from the start as given.
        // For ('abc', -1, 3) first is 1 and end is 2, exclusive, so just 'a' is taken.
        const qint64 first = std::max<qint64>(start, 1);
        // Statements may pass a huge length to mean the rest of the text; the end is held at the
        // 64-bit maximum instead of overflowing.
        const qint64 end = start > std::numeric_limits<qint64>::max() - length ? std::numeric_limits<qint64>::max()
                                                                                : start + length;
        // Nothing of the range lies inside the text. The answer is empty text, which differs from
        // NULL in SQLite.
        if (end <= first) {
            sqlite3_result_text(context, "", 0, SQLITE_STATIC);
            return;
        }
        const std::string_view text = ArgUtf8(args[0]);
        const std::size_t from = Utf8Offset(text, first - 1);
        const std::size_t to = Utf8Offset(text, end - 1);
        const std::string_view part = text.substr(from, to - from);
        sqlite3_result_text(context, part.data(), int(part.size()), SQLITE_TRANSIENT);
    });
}

void SqliteSpace(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]) || sqlite3_value_int64(args[0]) < 0)
        return sqlite3_result_null(context);
    // No more than 8000 blanks are produced, whatever the argument asks for.
    ResultText(context, QString(qsizetype(std::min<qint64>(sqlite3_value_int64(args[0]), 8000)), u' '));
}

void SqliteReplicate(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]) || IsNull(args[1]) || sqlite3_value_int64(args[1]) < 0)
        return sqlite3_result_null(context);
    ResultText(context, ValueText(args[0]).repeated(qsizetype(sqlite3_value_int64(args[1]))));
}

// STR(x[, length[, decimals]]): right-justified, '*' when the whole number does not fit.
void SqliteStr(sqlite3_context* context, int argc, sqlite3_value** args)
{
    Guarded(context, [&] {
        for (int i = 0; i < argc; ++i) {
            if (IsNull(args[i]))
                return sqlite3_result_null(context);
        }
        const qint64 length = argc > 1 ? sqlite3_value_int64(args[1]) : 10;
        const qint64 decimals = argc > 2 ? sqlite3_value_int64(args[2]) : 0;
        // Lengths and decimals out of range give NULL rather than an error. The upper limit on the
        // length also bounds the padding FormatStr writes.
        if (length <= 0 || length > 8000 || decimals < 0)
            return sqlite3_result_null(context);
        ResultText(context, FormatStr(NumberArg(args[0], "STR"), int(length), int(decimals)));
    });
}

void SqliteStuff(sqlite3_context* context, int, sqlite3_value** args)
{
    // The fourth argument is left out of this test on purpose of the result: a NULL replacement
    // inserts nothing, and the call simply deletes the range.
    if (IsNull(args[0]) || IsNull(args[1]) || IsNull(args[2]))
        return sqlite3_result_null(context);
    const QList<uint> chars = ValueText(args[0]).toUcs4();
    const qint64 start = sqlite3_value_int64(args[1]);
    const qint64 length = sqlite3_value_int64(args[2]);
    if (start < 1 || start > chars.size() || length < 0)
        return sqlite3_result_null(context);
    const auto* data = reinterpret_cast<const char32_t*>(chars.constData());
    QString text = QString::fromUcs4(data, qsizetype(start - 1));
    if (!IsNull(args[3]))
        text += ValueText(args[3]);
    // The first character kept after the deleted range, held to the end of the text.
    // STUFF('abcdef', 2, 3, 'XY') keeps 'a' in front, rest is 1 + 3 = 4, and 'ef' follows, giving
    // 'aXYef'.
    const qint64 rest = std::min<qint64>(chars.size(), start - 1 + length);
    text += QString::fromUcs4(data + rest, chars.size() - qsizetype(rest));
    ResultText(context, text);
}

void SqliteAscii(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]))
        return sqlite3_result_null(context);
    const QString text = ValueText(args[0]);
    if (text.isEmpty())
        return sqlite3_result_null(context);
    // The first 128 codes equal the character's own number; the others are looked up in the upper
    // half of the code page. A character the code page lacks is not found and is answered with the
    // code of '?'.
    const qsizetype code = text.front().unicode() < 128 ? text.front().unicode()
                                                        : CodePageTable().indexOf(text.front(), 128);
    sqlite3_result_int64(context, code < 0 ? u'?' : code);
}

void SqliteChar(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]))
        return sqlite3_result_null(context);
    const qint64 code = sqlite3_value_int64(args[0]);
    if (code < 0 || code > 255)
        return sqlite3_result_null(context);
    ResultText(context, CodePageTable().mid(qsizetype(code), 1));
}

void SqliteNChar(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]))
        return sqlite3_result_null(context);
    const qint64 code = sqlite3_value_int64(args[0]);
    if (code < 0 || code > 0xFFFF)
        return sqlite3_result_null(context);
    ResultText(context, QString(QChar(char16_t(code))));
}

void SqliteLeftRight(sqlite3_context* context, sqlite3_value** args, bool left)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]))
            return sqlite3_result_null(context);
        const qint64 count = sqlite3_value_int64(args[1]);
        if (count < 0)
            throw ESystemError(u"%1 işlevine geçersiz uzunluk verildi."_s.arg(left ? u"LEFT"_s : u"RIGHT"_s));
        const std::string_view text = ArgUtf8(args[0]);
        std::string_view part;
        if (left) {
            part = text.substr(0, Utf8Offset(text, count));
        } else {
            // RIGHT skips from the front: RIGHT('abcde', 2) skips 5 - 2 = 3 characters. A count
            // longer than the text skips none and returns all of it.
            const qint64 skip = std::max<qint64>(0, Utf8Length(text) - count);
            part = text.substr(Utf8Offset(text, skip));
        }
        sqlite3_result_text(context, part.data(), int(part.size()), SQLITE_TRANSIENT);
    });
}

void SqliteLeft(sqlite3_context* context, int, sqlite3_value** args)
{
    SqliteLeftRight(context, args, true);
}

void SqliteRight(sqlite3_context* context, int, sqlite3_value** args)
{
    SqliteLeftRight(context, args, false);
}

// Folds one code point to one code point, so a position in the folded list is the same position in
// the original. SqliteReplace depends on this when it matches on one list and copies from the
// other.
QList<char32_t> FoldedCodePoints(const QString& text)
{
    QList<char32_t> result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        result.append(TurkishFoldChar(c));
    return result;
}

void SqliteCharIndex(sqlite3_context* context, int argc, sqlite3_value** args)
{
    if (IsNull(args[0]) || IsNull(args[1]))
        return sqlite3_result_null(context);
    const QList<char32_t> needle = FoldedCodePoints(ArgText(args[0]));
    const QList<char32_t> haystack = FoldedCodePoints(ArgText(args[1]));
    // A missing, NULL or smaller start is taken as 1. Positions are counted from 1 for the caller,
    // and an empty needle or one not found gives 0.
    const qint64 start = argc > 2 && !IsNull(args[2]) ? std::max<qint64>(1, sqlite3_value_int64(args[2])) : 1;
    if (needle.isEmpty())
        return sqlite3_result_int64(context, 0);
    for (qint64 i = start - 1; i + needle.size() <= haystack.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + i))
            return sqlite3_result_int64(context, i + 1);
    }
    sqlite3_result_int64(context, 0);
}

// REPLACE finds its text as the Turkish case-insensitive collation compares: 'B' finds 'b'.
void SqliteReplace(sqlite3_context* context, int, sqlite3_value** args)
{
    if (IsNull(args[0]) || IsNull(args[1]) || IsNull(args[2]))
        return sqlite3_result_null(context);
    const QString text = ValueText(args[0]);
    const QList<char32_t> search = FoldedCodePoints(ValueText(args[1]));
    // An empty search would match at each position without moving `i` forward, and the loop below
    // would not end.
    if (search.isEmpty())
        return ResultText(context, text);
    const QString replacement = ValueText(args[2]);
    const QList<uint> chars = text.toUcs4();
    const QList<char32_t> folded = FoldedCodePoints(text);
    QString result;
    qsizetype i = 0;
    while (i < chars.size()) {
        // Compares the folded text but copies from the original, so what is not replaced keeps its
        // case: replacing 'B' by 'x' in 'aBab' gives 'axax'. The search goes on after the match
        // and does not look into the replacement.
        if (i + search.size() <= folded.size() && std::equal(search.begin(), search.end(), folded.begin() + i)) {
            result += replacement;
            i += search.size();
        } else {
            result += QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[i]), 1);
            ++i;
        }
    }
    ResultText(context, result);
}

void SqliteDateAdd(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]))
            return sqlite3_result_null(context);
        // The part name is checked before the other arguments are tested for NULL, so a wrong name
        // raises an error even on rows whose date is NULL.
        const DatePart part = DatePartArg(args[0]);
        if (IsNull(args[1]) || IsNull(args[2]))
            return sqlite3_result_null(context);
        // A fraction is cut towards zero, not rounded: 1.9 adds 1 and -1.9 subtracts 1.
        const auto n = qint64(std::trunc(sqlite3_value_double(args[1])));
        const QDateTime result = AddToDate(part, n, DateArg(args[2]));
        // The dates here are datetime values, which hold the years 1753 to 9999.
        if (!result.isValid() || result.date().year() < 1753 || result.date().year() > 9999)
            throw ESystemError(u"DATEADD sonucu tarih aralığının dışında."_s);
        ResultText(context, StorageText(result));
    });
}

void SqliteDateDiff(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]))
            return sqlite3_result_null(context);
        const DatePart part = DatePartArg(args[0]);
        if (IsNull(args[1]) || IsNull(args[2]))
            return sqlite3_result_null(context);
        const qint64 difference = DateDifference(part, DateArg(args[1]), DateArg(args[2]));
        // The count is worked out in 64 bits but has to fit SQL Server's int. In milliseconds that
        // is passed after about 24 days.
        if (difference < std::numeric_limits<qint32>::min() ||
            difference > std::numeric_limits<qint32>::max())
            throw ESystemError(u"DATEDIFF sonucu tamsayı sınırlarını aşıyor."_s);
        sqlite3_result_int64(context, difference);
    });
}

// DATEPART of the parts without a function of their own, named in full as the rewriter
// passes them. Weeks start on Monday, as for a Turkish login (DATEFIRST 1): weekday 1 is
// Monday, and week 1 is the one holding January 1st.
qint64 DatePartOf(const QString& part, const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    if (part == u"quarter")
        return (date.month() - 1) / 3 + 1;
    if (part == u"dayofyear")
        return date.dayOfYear();
    // Shifts the day of the year by the weekday January 1st falls on, so that whole Monday weeks
    // can be counted. 2023 began on a Sunday (7): January 1st gives (0 + 6) / 7 + 1 = 1 and
    // January 2nd gives (1 + 6) / 7 + 1 = 2.
    if (part == u"week")
        return (date.dayOfYear() - 1 + QDate(date.year(), 1, 1).dayOfWeek() - 1) / 7 + 1;
    if (part == u"weekday")
        return date.dayOfWeek();
    if (part == u"iso_week")
        return date.weekNumber();
    if (part == u"hour")
        return time.hour();
    if (part == u"minute")
        return time.minute();
    if (part == u"second")
        return time.second();
    if (part == u"millisecond")
        return time.msec();
    // QTime holds no more than milliseconds, so microseconds and nanoseconds are the same count
    // scaled up.
    if (part == u"microsecond")
        return time.msec() * 1000LL;
    if (part == u"nanosecond")
        return time.msec() * 1000000LL;
    throw ESystemError(u"Geçersiz tarih bölümü: %1"_s.arg(part));
}

void SqliteDatePart(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]))
            return sqlite3_result_null(context);
        sqlite3_result_int64(context, DatePartOf(ArgText(args[0]), DateArg(args[1])));
    });
}

// Shared body of YEAR, MONTH and DAY; the caller names the QDate getter to read from the parsed
// date.
void SqliteDateField(sqlite3_context* context, sqlite3_value** args, int (QDate::*field)() const)
{
    Guarded(context, [&] {
        if (IsNull(args[0]))
            return sqlite3_result_null(context);
        sqlite3_result_int(context, (DateArg(args[0]).date().*field)());
    });
}

void SqliteYear(sqlite3_context* context, int, sqlite3_value** args)
{
    SqliteDateField(context, args, &QDate::year);
}

void SqliteMonth(sqlite3_context* context, int, sqlite3_value** args)
{
    SqliteDateField(context, args, &QDate::month);
}

void SqliteDay(sqlite3_context* context, int, sqlite3_value** args)
{
    SqliteDateField(context, args, &QDate::day);
}

// Cuts or pads to the type's length in characters. 'abc' becomes 'ab' as VARCHAR(2) and 'abc' with
// two blanks as CHAR(5); a length of -1 leaves the text alone.
QString FitChars(const QString& text, const TargetType& type)
{
    if (type.length < 0)
        return text;
    const QList<uint> chars = text.toUcs4();
    if (chars.size() >= type.length)
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), type.length);
    if (type.info->kind == TypeKind::FixedChar)
        return text + QString(type.length - chars.size(), u' ');
    return text;
}

// Reads the whole text as a number or raises an error naming the target type. `emptyIsZero`
// follows the target: blank text counts as 0 for FLOAT and BIT, but is refused for DECIMAL.
double NumberFromText(const QString& text, const TargetType& type, bool emptyIsZero)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && emptyIsZero)
        return 0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok)
        throw ESystemError(u"'%1' değeri %2 türüne çevrilemedi."_s.arg(text, type.text));
    return value;
}

qint64 CheckedInteger(double value, const TargetType& type)
{
    // The largest 64-bit integer has no exact double and rounds up to 2^63, so the plain
    // comparison would let 2^63 itself through for BIGINT. The extra test refuses it before the
    // cast, which would be undefined.
    if (!std::isfinite(value) || value < double(type.info->minimum) || value > double(type.info->maximum) ||
        (type.info->maximum == std::numeric_limits<qint64>::max() && value >= 9223372036854775808.0))
        throw ESystemError(u"%1 değeri %2 türüne sığmıyor."_s.arg(PlainDecimal(value), type.text));
    return qint64(value);
}

// A float as SQL Server writes it: style 0 at most 6 significant digits, scientific
// beyond that range; style 1 and 2 always scientific with 8 and 16 digits. The exponent
// has three digits. Other styles are refused.
QString FloatText(double value, int style)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[64];
    switch (style) {
    case 0:
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
        break;
    case 1:
        std::snprintf(buffer, sizeof buffer, "%.7e", value);
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer, "%.15e", value);
        break;
    default:
        throw ESystemError(u"%1 biçimi float için tanımlı değil."_s.arg(style));
    }
    QString text = QString::fromLatin1(buffer);
    // Steps over the 'e' and its sign and pads the digits of the exponent to three: 1234567 in
    // style 0 is printed as 1.23457e+06 and becomes 1.23457e+006.
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0 && e + 2 < text.size()) {
        const QString digits = text.mid(e + 2);
        text = text.left(e + 2) + digits.rightJustified(3, u'0');
    }
    if (text == u"-0")
        text = u"0"_s;
    return text;
}

// A number with its type's digits after the point (scale >= 0), or as a float (scale -1).
QString ScaledNumberText(double value, int scale, int style)
{
    if (scale < 0)
        return FloatText(value, style);
    // The scale comes from the declared type, so trailing zeros are kept: 12.5 at scale 2 is
    // written "12.50".
    QString text = QString::number(RoundDecimal(value, scale), 'f', scale);
    if (text.startsWith(u'-') && text.toDouble() == 0)
        text.remove(0, 1);
    return text;
}

void ConvertToChar(sqlite3_context* context, sqlite3_value* value, const TargetType& type, int style,
                   std::optional<int> scale)
{
    QString text;
    const int valueType = sqlite3_value_type(value);
    // A double does not remember its column's decimals, so the optional fourth argument of
    // sqlconvert brings them. Without it 12.50 would be written as "12.5" below. Text values
    // ignore the scale.
    if (scale && (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT))
        return ResultText(context, FitChars(ScaledNumberText(sqlite3_value_double(value), *scale, style), type));
    switch (valueType) {
    case SQLITE_INTEGER:
        text = QString::number(sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        text = PlainDecimal(sqlite3_value_double(value));
        break;
    default:
        // Text that looks like a date is parsed and written again in the requested style. With
        // style 0 just the full stored form qualifies; with another style the wider ISO test
        // applies. All other text passes as it is.
        text = ArgText(value);
        // Dates are text here: a date-time in its stored form takes SQL Server's default
        // text when no style is given.
        if (style != 0 ? IsIsoDateText(text) : IsStoredDateTimeText(text))
            text = FormatDate(ParseDateTime(text, 0), style);
        break;
    }
    ResultText(context, FitChars(text, type));
}

void ConvertToInteger(sqlite3_context* context, sqlite3_value* value, const TargetType& type)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(value);
        if (n < type.info->minimum || n > type.info->maximum)
            throw ESystemError(u"%1 değeri %2 türüne sığmıyor."_s.arg(n).arg(type.text));
        return sqlite3_result_int64(context, n);
    }
    case SQLITE_FLOAT:
        // The fraction is cut before the range is checked, so 255.9 still fits TINYINT as 255.
        return sqlite3_result_int64(context, CheckedInteger(std::trunc(sqlite3_value_double(value)), type));
    default: {
        // Text must hold a whole number, as in SQL Server: '12.5' does not become 12.
        const QString text = ArgText(value);
        const QString trimmed = text.trimmed();
        // Blank text converts to 0, as in SQL Server; `ok` starts true for it so that no parsing
        // is tried.
        bool ok = trimmed.isEmpty();
        const qint64 n = ok ? 0 : trimmed.toLongLong(&ok);
        if (!ok)
            throw ESystemError(u"'%1' değeri %2 türüne çevrilemedi."_s.arg(text, type.text));
        if (n < type.info->minimum || n > type.info->maximum)
            throw ESystemError(u"%1 değeri %2 türüne sığmıyor."_s.arg(n).arg(type.text));
        return sqlite3_result_int64(context, n);
    }
    }
}

void ConvertToBit(sqlite3_context* context, sqlite3_value* value, const TargetType& type)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Any value other than zero is 1, fractions such as 0.5 included.
        return sqlite3_result_int(context, sqlite3_value_double(value) != 0 ? 1 : 0);
    default: {
        const QString text = ArgText(value).trimmed();
        if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(context, 1);
        if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(context, 0);
        return sqlite3_result_int(context, NumberFromText(text, type, true) != 0 ? 1 : 0);
    }
    }
}

void ConvertToDecimal(sqlite3_context* context, sqlite3_value* value, const TargetType& type)
{
    const double number = sqlite3_value_type(value) == SQLITE_TEXT || sqlite3_value_type(value) == SQLITE_BLOB
                              ? NumberFromText(ArgText(value), type, false)
                              : sqlite3_value_double(value);
    // Rounds first and checks the range after, because rounding can add a digit: 99.96 as
    // DECIMAL(3,1) rounds to 100.0, which reaches 10^(3 - 1), and is refused.
    const double rounded = RoundDecimal(number, type.scale);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= std::pow(10.0, type.length - type.scale))
        throw ESystemError(u"%1 değeri %2 türüne sığmıyor."_s.arg(PlainDecimal(number), type.text));
    // A type without decimals returns an integer, so later arithmetic and text show no fraction.
    if (type.scale == 0)
        return sqlite3_result_int64(context, qint64(rounded));
    sqlite3_result_double(context, rounded);
}

// SQL Server's range of each date type: datetime from 1753, smalldatetime from 1900 to
// 2079-06-06, the others from year 1; none beyond 9999.
std::pair<QDateTime, QDateTime> DateRange(const QString& typeName)
{
    // The end is the first moment no longer allowed, so each time of day on the last date is still
    // inside the range. The same holds for the smalldatetime end of 2079-06-07 below.
    const QDateTime end = NaiveDateTime(QDate(10000, 1, 1));
    if (typeName == u"DATETIME")
        return {NaiveDateTime(QDate(1753, 1, 1)), end};
    if (typeName == u"SMALLDATETIME")
        return {NaiveDateTime(QDate(1900, 1, 1)), NaiveDateTime(QDate(2079, 6, 7))};
    return {NaiveDateTime(QDate(1, 1, 1)), end};
}

// Also catches a date that is invalid, so no conversion stores the text of one.
void CheckDateRange(const QDateTime& value, const TargetType& type)
{
    const auto [first, end] = DateRange(QString::fromUtf16(type.info->name));
    if (!value.isValid() || value < first || value >= end)
        throw ESystemError(u"'%1' değeri %2 türünün aralığı dışında."_s.arg(StorageText(value), type.text));
}

void ConvertToDate(sqlite3_context* context, sqlite3_value* value, const TargetType& type, int style)
{
    QDateTime result;
    if (sqlite3_value_type(value) == SQLITE_INTEGER || sqlite3_value_type(value) == SQLITE_FLOAT) {
        // A number counts days from SQL Server's base date.
        const double days = sqlite3_value_double(value);
        // The fraction is the time of day, rounded to the millisecond: 1.5 becomes 1900-01-02 at
        // 12:00. Negative numbers count back from 1900.
        result = NaiveDateTime(QDate(1900, 1, 1)).addMSecs(qint64(std::llround(days * 86400000.0)));
    } else {
        result = ParseDateTime(ArgText(value), style);
    }
    if (type.info->kind == TypeKind::Date)
        result.setTime(QTime(0, 0));
    CheckDateRange(result, type);
    ResultText(context, StorageText(result));
}

// SQLite calls this when it drops the parsed type that SqliteConvert left with it.
void DeleteTargetType(void* type)
{
    delete static_cast<TargetType*>(type);
}

void SqliteConvert(sqlite3_context* context, int argc, sqlite3_value** args)
{
    Guarded(context, [&] {
        // The type is nearly always a literal: SQLite keeps the parsed form for the statement.
        TargetType type;
        // Kept by SQLite while the first argument is constant in the statement. When it differs
        // from row to row, or nothing was kept, the type is parsed again.
        if (const auto* cached = static_cast<const TargetType*>(sqlite3_get_auxdata(context, 0))) {
            type = *cached;
        } else {
            type = ParseTargetType(ArgText(args[0]));
            // The new object belongs to SQLite from this call on, and SQLite may delete it at
            // once. The rest of the function therefore uses the local `type`, not this copy.
            sqlite3_set_auxdata(context, 0, new TargetType(type), DeleteTargetType);
        }
        sqlite3_value* value = args[1];
        // Tested after the type is parsed, so an unsupported type is reported even for a NULL
        // value.
        if (IsNull(value))
            return sqlite3_result_null(context);
        const int style = argc > 2 && !IsNull(args[2]) ? sqlite3_value_int(args[2]) : 0;
        switch (type.info->kind) {
        case TypeKind::Char:
        case TypeKind::FixedChar:
            return ConvertToChar(context, value, type, style,
                                 argc > 3 && !IsNull(args[3]) ? std::optional<int>(sqlite3_value_int(args[3]))
                                                              : std::nullopt);
        case TypeKind::Integer:
            return ConvertToInteger(context, value, type);
        case TypeKind::Bit:
            return ConvertToBit(context, value, type);
        case TypeKind::Float:
            return sqlite3_result_double(context, sqlite3_value_type(value) == SQLITE_TEXT
                                                      ? NumberFromText(ArgText(value), type, true)
                                                      : sqlite3_value_double(value));
        case TypeKind::Decimal:
            return ConvertToDecimal(context, value, type);
        case TypeKind::DateTime:
        case TypeKind::Date:
            return ConvertToDate(context, value, type, style);
        }
    });
}

void SqliteLike(sqlite3_context* context, int argc, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]) || (argc > 2 && IsNull(args[2])))
            return sqlite3_result_null(context);
        // Stays a null character when the statement has no ESCAPE clause.
        QChar escape;
        if (argc > 2) {
            const QString text = ArgText(args[2]);
            if (text.size() != 1)
                throw ESystemError(u"ESCAPE ifadesi tek bir karakter olmalı."_s);
            escape = text.front();
        }
        // SQLite passes the pattern first: A LIKE B calls like(B, A).
        sqlite3_result_int(context, TurkishLike(ArgText(args[1]), ArgText(args[0]), escape) ? 1 : 0);
    });
}

// UPPER and LOWER by Turkish rules: SQLite's own change ASCII letters only.
template <QString (*Transform)(const QString&)>
void SqliteCaseMap(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]))
            return sqlite3_result_null(context);
        ResultText(context, Transform(ArgText(args[0])));
    });
}

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Compares two UTF-8 texts by Turkish rules; SQLite gives their sizes and does not end them with a
// zero byte. A collation gets no context to report an error to, so it cannot go through Guarded
// and must settle each comparison itself.
int SqliteTurkishCollation(void*, int leftSize, const void* left, int rightSize, const void* right) noexcept
{
    // Trailing blanks never count, as SQL Server pads the shorter text before comparing.
    const std::string_view a =
        WithoutTrailingBlanks(std::string_view(static_cast<const char*>(left), std::size_t(leftSize)));
    const std::string_view b =
        WithoutTrailingBlanks(std::string_view(static_cast<const char*>(right), std::size_t(rightSize)));
    // Most comparisons in a lookup meet the same bytes; no collation needed for those.
    if (a == b)
        return 0;
    try {
        return TurkishCompareUtf8(a, b);
    } catch (...) {
        // Only without ICU's data; a byte order still keeps sorting consistent.
        return a.compare(b);
    }
}

// date + n and date - n: n counts days, its fraction hours and minutes, as SQL Server's
// datetime arithmetic does.
void SqliteDatePlus(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]))
            return sqlite3_result_null(context);
        const double days = sqlite3_value_type(args[1]) == SQLITE_TEXT
                                ? NumberFromText(ArgText(args[1]), ParseTargetType(u"FLOAT"_s), true)
                                : sqlite3_value_double(args[1]);
        // Turned into milliseconds and rounded, so 0.25 adds six hours and the small error of a
        // fraction does not cost a millisecond.
        ResultText(context, StorageText(DateArg(args[0]).addMSecs(qint64(std::llround(days * 86400000.0)))));
    });
}

// a + b where the rewriter could not tell the operands' types (bound parameters): the
// values decide as SQL Server's types would. Two texts are joined; a text beside a number
// is read as that number (an error when it is none).
void SqliteAdd(sqlite3_context* context, int, sqlite3_value** args)
{
    Guarded(context, [&] {
        if (IsNull(args[0]) || IsNull(args[1]))
            return sqlite3_result_null(context);
        // The order of the tests below decides the result: blobs are refused, two texts are
        // joined, a stored date beside a number moves by days, and what remains is added as whole
        // numbers or as doubles.
        const int a = sqlite3_value_type(args[0]);
        const int b = sqlite3_value_type(args[1]);
        if (a == SQLITE_BLOB || b == SQLITE_BLOB)
            throw ESystemError(u"İkili veri + işleminde kullanılamaz."_s);
        if (a == SQLITE_TEXT && b == SQLITE_TEXT)
            return ResultText(context, ArgText(args[0]) + ArgText(args[1]));
        // SQLite keeps dates as text: a text in the stored date form beside a number is a
        // date, and the number counts days.
        if ((a == SQLITE_TEXT) != (b == SQLITE_TEXT)) {
            // The date may stand on either side of the plus; the other operand is the number of
            // days.
            sqlite3_value* text = a == SQLITE_TEXT ? args[0] : args[1];
            if (const std::optional<QDateTime> date = ParseStorageForm(ArgText(text)); date && date->isValid()) {
                const double days = sqlite3_value_double(a == SQLITE_TEXT ? args[1] : args[0]);
                return ResultText(context, StorageText(date->addMSecs(qint64(std::llround(days * 86400000.0)))));
            }
        }
        // Two texts have already been joined above, so a text here stands beside a number and
        // takes that number's type: beside an integer the sum is whole, beside a double it is not.
        const bool integers = (a == SQLITE_INTEGER || a == SQLITE_TEXT) && (b == SQLITE_INTEGER || b == SQLITE_TEXT);
        const auto number = [&](sqlite3_value* v) {
            return sqlite3_value_type(v) == SQLITE_TEXT ? NumberFromText(ArgText(v), ParseTargetType(u"FLOAT"_s), true)
                                                        : sqlite3_value_double(v);
        };
        // Beside a whole number, text must hold a whole number too: '1.5' + 1 fails.
        const auto whole = [&](sqlite3_value* v) -> qint64 {
            if (sqlite3_value_type(v) != SQLITE_TEXT)
                return sqlite3_value_int64(v);
            const QString text = ArgText(v);
            bool ok = text.trimmed().isEmpty();
            const qint64 n = ok ? 0 : text.trimmed().toLongLong(&ok);
            if (!ok)
                throw ESystemError(u"'%1' değeri INT türüne çevrilemedi."_s.arg(text));
            return n;
        };
        if (integers) {
            const qint64 x = whole(args[0]);
            const qint64 y = whole(args[1]);
            qint64 sum = 0;
            // SQLite itself would go over to a double when a 64-bit sum overflows; here it raises
            // an error, and no digits are lost unseen.
            if (__builtin_add_overflow(x, y, &sum))
                throw ESystemError(u"Aritmetik taşma: toplam tamsayı sınırlarını aşıyor."_s);
            return sqlite3_result_int64(context, sum);
        }
        sqlite3_result_double(context, number(args[0]) + number(args[1]));
    });
}

// One function registered on each SQLite connection.
struct SqliteFunction
{
    const char* name;
    // The number of arguments, or -1 for any number. A function with optional arguments has one
    // entry for each count it accepts.
    int argc;
    // Promises that equal arguments give equal results, which lets SQLite work a call out once and
    // reuse it. It must stay false for what depends on the clock, on chance, or on being reached.
    bool deterministic;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// Names SQLite already has, such as round, upper and substring, replace its own on this
// connection. The two "like" entries also take over the LIKE operator, without and with ESCAPE.
constexpr SqliteFunction kSqliteFunctions[] = {
    {"getdate", 0, false, SqliteGetDate},
    {"newid", 0, false, SqliteNewId},
    {"len", 1, true, SqliteLen},
    {"left", 2, true, SqliteLeft},
    {"right", 2, true, SqliteRight},
    {"charindex", 2, true, SqliteCharIndex},
    {"charindex", 3, true, SqliteCharIndex},
    {"dateadd", 3, true, SqliteDateAdd},
    {"datediff", 3, true, SqliteDateDiff},
    {"datepart", 2, true, SqliteDatePart},
    {"year", 1, true, SqliteYear},
    {"month", 1, true, SqliteMonth},
    {"day", 1, true, SqliteDay},
    {"sqlconvert", 2, true, SqliteConvert},
    {"sqlconvert", 3, true, SqliteConvert},
    {"sqlconvert", 4, true, SqliteConvert},
    {"sqladd", 2, true, SqliteAdd},
    {"sqldateplus", 2, true, SqliteDatePlus},
    {"like", 2, true, SqliteLike},
    {"like", 3, true, SqliteLike},
    {"upper", 1, true, SqliteCaseMap<TurkishUpper>},
    {"lower", 1, true, SqliteCaseMap<TurkishLower>},
    {"round", 2, true, SqliteRound},
    {"round", 3, true, SqliteRound},
    {"kx_round", 4, true, SqliteRound},
    {"kx_power", 2, true, SqlitePower},
    {"kx_divisor", 1, true, SqliteDivisor},
    {"kx_fail", 2, false, SqliteFail},
    {"kx_int", 1, true, SqliteIntRange},
    {"kx_mod", 2, true, SqliteModulo},
    {"sqrt", 1, true, SqliteSqrt},
    {"ln", 1, true, SqliteLn},
    {"log10", 1, true, SqliteLog10},
    {"reverse", 1, true, SqliteReverse},
    {"kx_replace", 3, true, SqliteReplace},
    {"concat", -1, true, SqliteConcat},
    {"substring", 3, true, SqliteSubstring},
    {"space", 1, true, SqliteSpace},
    {"replicate", 2, true, SqliteReplicate},
    {"str", 1, true, SqliteStr},
    {"str", 2, true, SqliteStr},
    {"str", 3, true, SqliteStr},
    {"stuff", 4, true, SqliteStuff},
    {"kx_ascii", 1, true, SqliteAscii},
    {"kx_char", 1, true, SqliteChar},
    {"kx_nchar", 1, true, SqliteNChar},
};

} // namespace

// SQLite keeps functions and collations for one connection, so this must run on each one after it
// is opened and before a statement that uses them is prepared. It throws at the first registration
// that fails.
void InstallSqliteFunctions(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    sqlite3* connection = nullptr;
    // The type name is compared before the cast because the variant's bytes are read as an sqlite3
    // pointer, which would be wrong for the handle of another driver.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed, u"Veritabanı bağlantısı açık değil."_s);

    const auto check = [&](int rc, const char* what) {
        if (rc != SQLITE_OK)
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 u"SQLite bağlantısına %1 eklenemedi: %2"_s.arg(
                                     QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(connection))),
                                 QString::number(rc));
    };
    for (const SqliteFunction& f : kSqliteFunctions) {
        // SQLITE_INNOCUOUS goes with the deterministic functions and lets views and triggers use
        // them even when SQLite restricts what a schema may call. The others are registered
        // without either flag.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
        check(sqlite3_create_function_v2(connection, f.name, f.argc, flags, nullptr, f.function, nullptr,
                                         nullptr, nullptr),
              f.name);
    }
    check(sqlite3_create_collation_v2(connection, kTurkishCollationSqlite, SQLITE_UTF8, nullptr,
                                      SqliteTurkishCollation, nullptr),
          kTurkishCollationSqlite);
    // The join Bloom filter of this SQLite version hashes text by its length, so it drops
    // rows that the collation finds equal but that differ in trailing blanks ('A' and 'A  ').
    // Turning it off only costs the filter's shortcut.
    constexpr int kBloomFilter = 0x00080000;
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, connection, kBloomFilter);
}
