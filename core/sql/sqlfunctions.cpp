#include "sqlfunctions.h"

#include "codepage.h"
#include "edatabaseerror.h"
#include "sqlitefunctions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Raised whenever the installed functions or the marker table change: a new number makes every
// cluster database re-create its functions once. CREATE OR REPLACE cannot change a
// function's result type; such a change needs a DROP FUNCTION in the statements as well.
constexpr int kPostgresFunctionsVersion = 2;
// Serialises terminals that install at the same moment.
constexpr qint64 kInstallLockKey = 0x4b61766978466eLL;

} // namespace

namespace sqlfunctions {

// ---------------------------------------------------------------------------------------
// Definitions shared by both backends. The PostgreSQL functions are generated from the
// same tables the SQLite functions read, so both accept and produce the same texts.

struct DatePartName
{
    const char16_t* name;
    DatePart part;
    const char16_t* canonical;
};

// DATEADD/DATEDIFF part names and SQL Server's abbreviations. dayofyear and weekday add
// and count days, as in SQL Server.
constexpr DatePartName kDatePartNames[] = {
    {u"year", DatePart::Year, u"year"},
    {u"yy", DatePart::Year, u"year"},
    {u"yyyy", DatePart::Year, u"year"},
    {u"quarter", DatePart::Quarter, u"quarter"},
    {u"qq", DatePart::Quarter, u"quarter"},
    {u"q", DatePart::Quarter, u"quarter"},
    {u"month", DatePart::Month, u"month"},
    {u"mm", DatePart::Month, u"month"},
    {u"m", DatePart::Month, u"month"},
    {u"dayofyear", DatePart::Day, u"day"},
    {u"dy", DatePart::Day, u"day"},
    {u"y", DatePart::Day, u"day"},
    {u"day", DatePart::Day, u"day"},
    {u"dd", DatePart::Day, u"day"},
    {u"d", DatePart::Day, u"day"},
    {u"weekday", DatePart::Day, u"day"},
    {u"dw", DatePart::Day, u"day"},
    {u"w", DatePart::Day, u"day"},
    {u"week", DatePart::Week, u"week"},
    {u"wk", DatePart::Week, u"week"},
    {u"ww", DatePart::Week, u"week"},
    {u"hour", DatePart::Hour, u"hour"},
    {u"hh", DatePart::Hour, u"hour"},
    {u"minute", DatePart::Minute, u"minute"},
    {u"mi", DatePart::Minute, u"minute"},
    {u"n", DatePart::Minute, u"minute"},
    {u"second", DatePart::Second, u"second"},
    {u"ss", DatePart::Second, u"second"},
    {u"s", DatePart::Second, u"second"},
    {u"millisecond", DatePart::Millisecond, u"millisecond"},
    {u"ms", DatePart::Millisecond, u"millisecond"},
};

// CONVERT styles from a date to text: Qt's format and PostgreSQL's to_char pattern. Null
// formats mark SQL Server's default text 'mon dd yyyy hh:miAM' (0, 100) and its long form
// 'mon dd yyyy hh:mi:ss:mmmAM' (9, 109), built by DefaultDateText and kx_defaulttext.
struct DateOutputStyle
{
    int style;
    const char16_t* qtFormat;
    const char16_t* pgFormat;
};

constexpr DateOutputStyle kDateOutputStyles[] = {
    {0, nullptr, nullptr},
    {100, nullptr, nullptr},
    {9, nullptr, nullptr},
    {109, nullptr, nullptr},
    {1, u"MM/dd/yy", u"MM/DD/YY"},
    {101, u"MM/dd/yyyy", u"MM/DD/YYYY"},
    {2, u"yy.MM.dd", u"YY.MM.DD"},
    {102, u"yyyy.MM.dd", u"YYYY.MM.DD"},
    {3, u"dd/MM/yy", u"DD/MM/YY"},
    {103, u"dd/MM/yyyy", u"DD/MM/YYYY"},
    {4, u"dd.MM.yy", u"DD.MM.YY"},
    {104, u"dd.MM.yyyy", u"DD.MM.YYYY"},
    {5, u"dd-MM-yy", u"DD-MM-YY"},
    {105, u"dd-MM-yyyy", u"DD-MM-YYYY"},
    {8, u"HH:mm:ss", u"HH24:MI:SS"},
    {24, u"HH:mm:ss", u"HH24:MI:SS"},
    {108, u"HH:mm:ss", u"HH24:MI:SS"},
    {10, u"MM-dd-yy", u"MM-DD-YY"},
    {110, u"MM-dd-yyyy", u"MM-DD-YYYY"},
    {11, u"yy/MM/dd", u"YY/MM/DD"},
    {111, u"yyyy/MM/dd", u"YYYY/MM/DD"},
    {12, u"yyMMdd", u"YYMMDD"},
    {112, u"yyyyMMdd", u"YYYYMMDD"},
    {14, u"HH:mm:ss:zzz", u"HH24:MI:SS:MS"},
    {114, u"HH:mm:ss:zzz", u"HH24:MI:SS:MS"},
    {20, u"yyyy-MM-dd HH:mm:ss", u"YYYY-MM-DD HH24:MI:SS"},
    {120, u"yyyy-MM-dd HH:mm:ss", u"YYYY-MM-DD HH24:MI:SS"},
    {21, u"yyyy-MM-dd HH:mm:ss.zzz", u"YYYY-MM-DD HH24:MI:SS.MS"},
    {25, u"yyyy-MM-dd HH:mm:ss.zzz", u"YYYY-MM-DD HH24:MI:SS.MS"},
    {121, u"yyyy-MM-dd HH:mm:ss.zzz", u"YYYY-MM-DD HH24:MI:SS.MS"},
    {23, u"yyyy-MM-dd", u"YYYY-MM-DD"},
};

// Text read as a date: the date part (its groups' order given by the indexes; a month or
// day index of 0 means January or the first), then an optional time. Style 0 stands for
// "no style" and the ISO styles; there a time alone is also read, on 1900-01-01.
struct DateInputFormat
{
    int style;
    const char16_t* datePattern;
    int yearGroup;
    int monthGroup;
    int dayGroup;
    int groups = 3;            // capture groups of the date part; the time's follow
    bool twoDigitYear = false; // yy: 00-49 are 2000-2049, 50-99 are 1950-1999
};

constexpr DateInputFormat kDateInputFormats[] = {
    {0, uR"((\d{4})-(\d{1,2})-(\d{1,2}))", 1, 2, 3},
    {0, uR"((\d{4})(\d{2})(\d{2}))", 1, 2, 3},
    {0, uR"((\d{4})/(\d{1,2})/(\d{1,2}))", 1, 2, 3},
    {0, uR"((\d{2})(\d{2})(\d{2}))", 1, 2, 3, 3, true},
    {0, uR"((\d{4}))", 1, 0, 0, 1},
    {101, uR"((\d{1,2})/(\d{1,2})/(\d{4}))", 3, 1, 2},
    {102, uR"((\d{4})\.(\d{1,2})\.(\d{1,2}))", 1, 2, 3},
    {103, uR"((\d{1,2})/(\d{1,2})/(\d{4}))", 3, 2, 1},
    {104, uR"((\d{1,2})\.(\d{1,2})\.(\d{4}))", 3, 2, 1},
    {105, uR"((\d{1,2})-(\d{1,2})-(\d{4}))", 3, 2, 1},
    {110, uR"((\d{1,2})-(\d{1,2})-(\d{4}))", 3, 1, 2},
    {111, uR"((\d{4})/(\d{1,2})/(\d{1,2}))", 1, 2, 3},
    {112, uR"((\d{4})(\d{2})(\d{2}))", 1, 2, 3},
};
constexpr int kIsoInputStyles[] = {0, 20, 21, 23, 25, 120, 121, 126};
constexpr int kTimeInputStyles[] = {8, 24, 108};

// SQL Server's default text read back: 'Dec 14 2026 12:00AM', 'Dec 14 2026 12:00:00:000AM'
// (styles 0, 100, 9, 109). Nine groups: month name, day, year, hour, minute, second, the
// fraction's separator, the fraction, AM or PM. After a colon the fraction counts
// milliseconds (':5' is 5 ms), after a dot it is a decimal fraction, as in SQL Server.
constexpr char16_t kMonthTextPattern[] = uR"(^\s*([A-Za-z]{3})[A-Za-z]*\s+(\d{1,2}),?\s+(\d{4}))"
                                         uR"((?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:([:.])(\d{1,3}))?)?)"
                                         uR"(\s*([AaPp][Mm])?)?\s*$)";
constexpr int kMonthTextStyles[] = {9, 100, 109};
constexpr char16_t kMonthLetters[] = u"janfebmaraprmayjunjulaugsepoctnovdec";

// Four groups: hour, minute, second, fraction. A zone offset (as PostgreSQL prints a
// timestamp with time zone) is accepted and ignored: the wall-clock time counts.
constexpr char16_t kTimePattern[] =
    uR"((\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?(?:\s*(?:Z|[+-]\d{2}(?::?\d{2})?))?)";

QString AnchoredDatePattern(const DateInputFormat& format)
{
    return u"^\\s*"_s + QString::fromUtf16(format.datePattern) + u"(?:(?:\\s+|T)"_s +
           QString::fromUtf16(kTimePattern) + u")?\\s*$"_s;
}

QString AnchoredTimePattern()
{
    return u"^\\s*"_s + QString::fromUtf16(kTimePattern) + u"\\s*$"_s;
}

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

QString KindName(TypeKind kind)
{
    switch (kind) {
    case TypeKind::Char:
        return u"char"_s;
    case TypeKind::FixedChar:
        return u"fixedchar"_s;
    case TypeKind::Integer:
        return u"integer"_s;
    case TypeKind::Bit:
        return u"bit"_s;
    case TypeKind::Float:
        return u"float"_s;
    case TypeKind::Decimal:
        return u"decimal"_s;
    case TypeKind::DateTime:
        return u"datetime"_s;
    case TypeKind::Date:
        return u"date"_s;
    }
    return {};
}

TargetType ParseTargetType(const QString& text)
{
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

std::optional<DatePart> FindDatePart(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    for (const DatePartName& entry : kDatePartNames) {
        if (lower == QStringView(entry.name))
            return entry.part;
    }
    return std::nullopt;
}

template <std::size_t N> bool Contains(const int (&list)[N], int value)
{
    for (const int item : list) {
        if (item == value)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Dates as SQLite stores them: 'yyyy-MM-dd HH:mm:ss.zzz', always with milliseconds, so
// that equal values are equal texts. Arithmetic runs on UTC values so that
// daylight-saving changes never shift a wall-clock time.

QString StorageText(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second(), time.msec());
}

constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// SQL Server's default text of a date-time, 'Dec 14 2026 12:00AM' (day and hour padded
// with a blank), or with seconds and milliseconds 'Dec 14 2026 12:00:00:000AM'. English
// month names, as under SQL Server's default language.
QString DefaultDateText(const QDateTime& value, bool withSeconds)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const char* half = time.hour() < 12 ? "AM" : "PM";
    if (withSeconds)
        return QString::asprintf("%s %2d %04d %2d:%02d:%02d:%03d%s", kMonthAbbreviations[date.month() - 1],
                                 date.day(), date.year(), hour12, time.minute(), time.second(), time.msec(),
                                 half);
    return QString::asprintf("%s %2d %04d %2d:%02d%s", kMonthAbbreviations[date.month() - 1], date.day(),
                             date.year(), hour12, time.minute(), half);
}

QDateTime NaiveDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

const QList<QRegularExpression>& DateInputExpressions()
{
    thread_local const QList<QRegularExpression> expressions = [] {
        QList<QRegularExpression> list;
        for (const DateInputFormat& format : kDateInputFormats)
            list.append(QRegularExpression(AnchoredDatePattern(format)));
        return list;
    }();
    return expressions;
}

QTime TimeFromCaptures(const QRegularExpressionMatch& match, int first)
{
    if (!match.hasCaptured(first))
        return QTime(0, 0);
    const QString fraction = match.captured(first + 3);
    const int msec = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    return QTime(match.captured(first).toInt(), match.captured(first + 1).toInt(),
                 match.captured(first + 2).toInt(), msec);
}

// The exact storage forms 'yyyy-MM-dd', 'yyyy-MM-dd HH:mm:ss' and with '.zzz', read
// without a regular expression: nearly every date argument is one of them.
std::optional<QDateTime> ParseStorageForm(const QString& text)
{
    const qsizetype size = text.size();
    if (size != 10 && size != 19 && size != 23)
        return std::nullopt;
    static constexpr char16_t kShape[] = u"0000-00-00 00:00:00.000";
    int fields[7] = {};
    int field = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (kShape[i] == u'0') {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            fields[field] = fields[field] * 10 + (c - u'0');
        } else if (c != kShape[i]) {
            return std::nullopt;
        } else {
            ++field;
        }
    }
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5], fields[6]);
    // An invalid time would silently become midnight in QDateTime.
    return date.isValid() && time.isValid() ? NaiveDateTime(date, time) : QDateTime();
}

// True for a date-time in a stored form, with its time of day (the old form without
// milliseconds too). SQLite keeps dates as text, so such text stands for a date-time.
bool IsStoredDateTimeText(const QString& text)
{
    return (text.size() == 19 || text.size() == 23) && ParseStorageForm(text).has_value();
}

int FullYear(int year, bool twoDigits)
{
    if (!twoDigits)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

// Reads a date written in the given CONVERT style (0: no style, ISO forms). An empty
// text is SQL Server's base date 1900-01-01.
QDateTime ParseDateTime(const QString& text, int style)
{
    if (text.trimmed().isEmpty())
        return NaiveDateTime(QDate(1900, 1, 1));
    const auto failed = [&] { return ESystemError(u"'%1' tarihe çevrilemedi."_s.arg(text)); };
    if (Contains(kIsoInputStyles, style)) {
        if (const std::optional<QDateTime> stored = ParseStorageForm(text)) {
            if (!stored->isValid())
                throw failed();
            return *stored;
        }
    }
    const auto timeAlone = [&](bool required) {
        thread_local const QRegularExpression timeExpression(AnchoredTimePattern());
        const QRegularExpressionMatch match = timeExpression.match(text);
        const QTime time = match.hasMatch() ? TimeFromCaptures(match, 1) : QTime();
        if (!time.isValid()) {
            if (required || match.hasMatch())
                throw failed();
            return QDateTime();
        }
        return NaiveDateTime(QDate(1900, 1, 1), time);
    };
    if (Contains(kTimeInputStyles, style))
        return timeAlone(true);
    const auto monthText = [&]() -> std::optional<QDateTime> {
        thread_local const QRegularExpression expression(QString::fromUtf16(kMonthTextPattern));
        const QRegularExpressionMatch match = expression.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        const qsizetype letters = QStringView(kMonthLetters).indexOf(match.captured(1).toLower());
        int hour = match.captured(4).toInt();
        const QString half = match.captured(9).toUpper();
        if (!half.isEmpty()) {
            if (hour > 12)
                throw failed();
            hour = hour % 12 + (half == u"PM" ? 12 : 0);
        }
        const QString fraction = match.captured(8);
        const int msec = fraction.isEmpty()          ? 0
                         : match.captured(7) == u":" ? fraction.toInt()
                                                     : fraction.leftJustified(3, u'0').toInt();
        const QDate date(match.captured(3).toInt(), int(letters / 3) + 1, match.captured(2).toInt());
        const QTime time(hour, match.captured(5).toInt(), match.captured(6).toInt(), msec);
        if (letters < 0 || letters % 3 != 0 || !date.isValid() || !time.isValid())
            throw failed();
        return NaiveDateTime(date, time);
    };
    if (Contains(kMonthTextStyles, style)) {
        if (const std::optional<QDateTime> value = monthText())
            return *value;
        throw failed();
    }
    const int key = Contains(kIsoInputStyles, style) ? 0 : style;
    bool known = false;
    const QList<QRegularExpression>& expressions = DateInputExpressions();
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        const DateInputFormat& format = kDateInputFormats[i];
        if (format.style != key)
            continue;
        known = true;
        const QRegularExpressionMatch match = expressions[i].match(text);
        if (!match.hasMatch())
            continue;
        const QDate date(FullYear(match.captured(format.yearGroup).toInt(), format.twoDigitYear),
                         format.monthGroup ? match.captured(format.monthGroup).toInt() : 1,
                         format.dayGroup ? match.captured(format.dayGroup).toInt() : 1);
        const QTime time = TimeFromCaptures(match, format.groups + 1);
        if (!date.isValid() || !time.isValid())
            throw failed();
        return NaiveDateTime(date, time);
    }
    if (!known)
        throw ESystemError(u"Desteklenmeyen tarih stili: %1"_s.arg(style));
    if (key == 0) {
        if (const std::optional<QDateTime> value = monthText())
            return *value;
        const QDateTime time = timeAlone(false);
        if (time.isValid())
            return time;
    }
    throw failed();
}

// True for text in the storage form (or another ISO date): only such text is formatted
// by a CONVERT style; other text ignores the style.
bool IsIsoDateText(const QString& text)
{
    return ParseStorageForm(text) || DateInputExpressions().first().match(text).hasMatch();
}

QString FormatDate(const QDateTime& value, int style)
{
    for (const DateOutputStyle& entry : kDateOutputStyles) {
        if (entry.style != style)
            continue;
        if (!entry.qtFormat)
            return DefaultDateText(value, style == 9 || style == 109);
        return value.toString(QString::fromUtf16(entry.qtFormat));
    }
    throw ESystemError(u"Desteklenmeyen tarih stili: %1"_s.arg(style));
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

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
    const qint64 days = da.daysTo(db);
    const qint64 hours = days * 24 + tb.hour() - ta.hour();
    const qint64 minutes = hours * 60 + tb.minute() - ta.minute();
    const qint64 seconds = minutes * 60 + tb.second() - ta.second();
    switch (part) {
    case DatePart::Year:
        return db.year() - da.year();
    case DatePart::Quarter:
        return (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
    case DatePart::Month:
        return (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
    case DatePart::Day:
        return days;
    case DatePart::Week: {
        // Weeks start on Sunday whatever the language settings say.
        const qint64 sunday = QDate(2000, 1, 2).toJulianDay();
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

// The Turkish Windows code page, for ASCII() and CHAR(): character n is the byte n.
const QString& CodePageTable()
{
    static const QString table = [] {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        return Cp1254ToString(bytes);
    }();
    return table;
}

} // namespace sqlfunctions

using namespace sqlfunctions;

namespace {

// ---------------------------------------------------------------------------------------
// PostgreSQL. The functions are plain SQL where possible so that the planner inlines them
// into the statement; with a literal type, style or part the CASE folds away entirely.

// The numbers in a type's parentheses: NUMERIC(18, 2).
constexpr char16_t kTypeFirstNumber[] = uR"(CAST(substring(t COLLATE "C" FROM '\(\s*(\d+)') AS integer))";
constexpr char16_t kTypeSecondNumber[] =
    uR"(CAST(substring(t COLLATE "C" FROM '\(\s*\d+\s*,\s*(\d+)') AS integer))";

QString SqlLiteral(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

// CASE over the base name of the type text `t`, one arm per type for which `value`
// gives an expression.
QString TypeCase(const std::function<QString(const SqlTypeInfo&)>& value, const QString& otherwise)
{
    QString sql = u"CASE public.kx_typebase(t)"_s;
    for (const SqlTypeInfo& info : kSqlTypes) {
        const QString item = value(info);
        if (!item.isEmpty())
            sql += u" WHEN %1 THEN %2"_s.arg(SqlLiteral(QString::fromUtf16(info.name)), item);
    }
    return sql + u" ELSE "_s + otherwise + u" END"_s;
}

QString IsoInputStyleList()
{
    QStringList list;
    for (const int style : kIsoInputStyles)
        list.append(QString::number(style));
    return list.join(u", "_s);
}

// kx_parse_datetime: text in a CONVERT style to a timestamp, by the same patterns as
// ParseDateTime. PL/pgSQL, as it tries the patterns one after another.
QString ParseDateTimeFunction()
{
    const auto build = [](const QString& match) { return u"public.kx_timestamp(%1)"_s.arg(match); };
    QString body;
    body += u"    IF style IS NULL OR style IN (%1) THEN\n"_s.arg(IsoInputStyleList());
    const auto branch = [&](int style) {
        QString sql;
        for (const DateInputFormat& format : kDateInputFormats) {
            if (format.style != style)
                continue;
            sql += u"        m := regexp_match(s, %1);\n"_s.arg(SqlLiteral(AnchoredDatePattern(format)));
            const QString year = format.twoDigitYear ? u"CAST(CAST(m[%1] AS integer) + CASE WHEN CAST(m[%1] "
                                                       u"AS integer) < 50 THEN 2000 ELSE 1900 "
                                                       u"END AS text)"_s.arg(format.yearGroup)
                                                     : u"m[%1]"_s.arg(format.yearGroup);
            const auto group = [](int index) { return index ? u"m[%1]"_s.arg(index) : u"'1'"_s; };
            const int t = format.groups + 1;
            sql += u"        IF m IS NOT NULL THEN RETURN %1; END IF;\n"_s.arg(
                build(u"%1, %2, %3, m[%4], m[%5], m[%6], m[%7]"_s
                          .arg(year, group(format.monthGroup), group(format.dayGroup))
                          .arg(t)
                          .arg(t + 1)
                          .arg(t + 2)
                          .arg(t + 3)));
        }
        return sql;
    };
    const QString timeAlone =
        u"        m := regexp_match(s, %1);\n"_s.arg(SqlLiteral(AnchoredTimePattern())) +
        u"        IF m IS NOT NULL THEN RETURN %1; END IF;\n"_s.arg(
            build(u"'1900', '1', '1', m[1], m[2], m[3], m[4]"_s));
    const QString monthText =
        u"        m := regexp_match(s, %1);\n"_s.arg(SqlLiteral(QString::fromUtf16(kMonthTextPattern))) +
        u"        IF m IS NOT NULL THEN RETURN public.kx_monthtext(m); END IF;\n"_s;
    body += branch(0) + monthText + timeAlone;
    QStringList monthStyles;
    for (const int style : kMonthTextStyles)
        monthStyles.append(QString::number(style));
    body += u"    ELSIF style IN (%1) THEN\n"_s.arg(monthStyles.join(u", "_s)) + monthText;
    QStringList timeStyles;
    for (const int style : kTimeInputStyles)
        timeStyles.append(QString::number(style));
    body += u"    ELSIF style IN (%1) THEN\n"_s.arg(timeStyles.join(u", "_s)) + timeAlone;
    QList<int> done;
    for (const DateInputFormat& format : kDateInputFormats) {
        if (format.style == 0 || done.contains(format.style))
            continue;
        done.append(format.style);
        body += u"    ELSIF style = %1 THEN\n"_s.arg(format.style) + branch(format.style);
    }
    body +=
        u"    ELSE\n        RAISE EXCEPTION 'Desteklenmeyen tarih stili: %', style USING ERRCODE = '22023';\n"
        "    END IF;\n"_s;
    return uR"(CREATE OR REPLACE FUNCTION public.kx_parse_datetime(v text, style integer) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    s text := btrim(v COLLATE "C");
    m text[];
BEGIN
    IF s IS NULL THEN
        RETURN NULL;
    END IF;
    IF s = '' THEN
        RETURN TIMESTAMP '1900-01-01';
    END IF;
)"_s + body +
           uR"(    RAISE EXCEPTION '''%'' tarihe çevrilemedi.', v USING ERRCODE = '22007';
END
$f$)"_s;
}

// ROUND, POWER and the string functions SQL Server has and PostgreSQL lacks or answers
// differently. Numbers and dates reach the string functions as text, as in SQL Server.
void NumberAndTextFunctions(QStringList& sql)
{
    // ROUND of a double at its 15 significant digits, half away from zero as numeric
    // rounds; a third argument other than 0 cuts the digits off instead.
    sql << uR"(CREATE OR REPLACE FUNCTION public.round(x double precision, places integer)
RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(round(CAST(x AS numeric), places) AS double precision)
$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.round(x double precision, places integer, cut integer)
RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(CASE WHEN cut <> 0 THEN trunc(CAST(x AS numeric), places)
                 ELSE round(CAST(x AS numeric), places) END AS double precision)
$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.round(x numeric, places integer, cut integer)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN cut <> 0 THEN trunc(x, places) ELSE round(x, places) END
$f$)"_s;
    // A decimal literal's ROUND may not grow an integer digit.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_round(x numeric, places integer, cut integer, digits integer)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_raise(CASE WHEN abs(public.round(x, places, cut)) >= power(CAST(10 AS numeric), digits)
                            THEN CAST(public.round(x, places, cut) AS text)
                                 || ' değeri ROUND sonucuna sığmıyor: aritmetik taşma.' END,
                       public.round(x, places, cut))
$f$)"_s;
    // POWER of a whole number stays whole, the fraction cut off. A name of its own: an
    // overload of power() would make power(?, 2) ambiguous.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_power(x integer, y numeric) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$SELECT CAST(trunc(power(CAST(x AS numeric), y)) AS integer)$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_power(x numeric, y numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$SELECT power(x, y)$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_power(x double precision, y double precision)
RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$SELECT power(x, y)$f$)"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.unicode(s text) RETURNS integer LANGUAGE sql IMMUTABLE "
           "PARALLEL SAFE AS $f$SELECT CASE WHEN length(s) = 0 THEN NULL ELSE ascii(s) END$f$"_s;
    {
        // Character n of the Turkish code page is its byte n; NUL cannot stand in a text.
        const QString table = CodePageTable().mid(1);
        sql << uR"(CREATE OR REPLACE FUNCTION public.kx_ascii(s text) RETURNS integer LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$
SELECT CASE
    WHEN length(s) = 0 THEN NULL
    WHEN ascii(s) < 128 THEN ascii(s)
    ELSE coalesce(nullif(position((left(s, 1) COLLATE "C") IN %1), 0), 63)
END
$f$)"_s.arg(SqlLiteral(table));
        sql << uR"(CREATE OR REPLACE FUNCTION public.kx_char(n integer) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT CASE WHEN n BETWEEN 1 AND 255 THEN substr(%1, n, 1) WHEN n = 0 THEN '' END$f$)"_s
                   .arg(SqlLiteral(table));
    }
    sql << u"CREATE OR REPLACE FUNCTION public.kx_nchar(n integer) RETURNS text LANGUAGE sql IMMUTABLE "
           "PARALLEL SAFE AS $f$SELECT CASE WHEN n BETWEEN 1 AND 65535 THEN chr(n) WHEN n = 0 THEN '' END$f$"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.space(n integer) RETURNS text LANGUAGE sql IMMUTABLE "
           "PARALLEL SAFE AS $f$SELECT CASE WHEN n >= 0 THEN repeat(' ', least(n, 8000)) END$f$"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.replicate(s text, n integer) RETURNS text LANGUAGE sql "
           "IMMUTABLE PARALLEL SAFE AS $f$SELECT CASE WHEN n >= 0 THEN repeat(s, n) END$f$"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.stuff(s text, start integer, n integer, r text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN start < 1 OR start > length(s) OR n < 0 THEN NULL
    ELSE left(s, start - 1) || coalesce(r, '') || substr(s, start + n)
END
$f$)"_s;
    // STR: right-justified; decimals give way first, then '*' fills the length.
    sql << uR"(CREATE OR REPLACE FUNCTION public.str(x double precision, len integer DEFAULT 10,
                                      decimals integer DEFAULT 0)
RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    d integer;
    t text;
BEGIN
    IF x IS NULL OR len IS NULL OR decimals IS NULL OR len <= 0 OR len > 8000 OR decimals < 0 THEN
        RETURN NULL;
    END IF;
    d := least(decimals, 16);
    LOOP
        t := CAST(round(CAST(x AS numeric), d) AS text);
        EXIT WHEN length(t) <= len OR d = 0;
        d := d - 1;
    END LOOP;
    IF length(t) > len THEN
        RETURN repeat('*', len);
    END IF;
    RETURN lpad(t, len);
END
$f$)"_s;
    // REPLACE finds its text as tr_ci compares. Searching is refused on the
    // nondeterministic collation, so it runs on lower-case copies under the Turkish ICU
    // collation; lower keeps the length, so positions carry over to the original.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_replace(s text, f text, r text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    rest text := s;
    low text := lower(s COLLATE "tr-x-icu");
    find text := lower(f COLLATE "tr-x-icu");
    result text := '';
    pos integer;
BEGIN
    IF s IS NULL OR f IS NULL OR r IS NULL THEN
        RETURN NULL;
    END IF;
    IF length(f) = 0 THEN
        RETURN s;
    END IF;
    LOOP
        -- Local variables take the caller's collation, which may be tr_ci.
        pos := strpos(low COLLATE "C", find COLLATE "C");
        EXIT WHEN pos = 0;
        result := result || left(rest, pos - 1) || r;
        rest := substr(rest, pos + length(find));
        low := substr(low, pos + length(find));
    END LOOP;
    RETURN result || rest;
END
$f$)"_s;
    // LEFT and RIGHT refuse a negative length.
    for (const QString& side : {u"left"_s, u"right"_s}) {
        sql << uR"(CREATE OR REPLACE FUNCTION public.kx_%1(s text, n integer) RETURNS text LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_raise(CASE WHEN n < 0 THEN '%2 işlevine geçersiz uzunluk verildi.' END, %1(s, greatest(n, 0)))
$f$)"_s.arg(side, side.toUpper());
    }
    // Numbers and dates as the string functions see them: a double at 15 digits, a
    // date in CONVERT's style 0.
    for (const QString& type : {u"integer"_s, u"bigint"_s, u"numeric"_s}) {
        sql << u"CREATE OR REPLACE FUNCTION public.kx_text(v %1) RETURNS text LANGUAGE sql IMMUTABLE "
               "PARALLEL SAFE AS $f$SELECT CAST(v AS text)$f$"_s.arg(type);
    }
    sql << u"CREATE OR REPLACE FUNCTION public.kx_text(v double precision) RETURNS text LANGUAGE sql "
           "IMMUTABLE PARALLEL SAFE AS $f$SELECT CAST(CAST(v AS numeric) AS text)$f$"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.kx_text(v timestamp) RETURNS text LANGUAGE sql STABLE "
           "PARALLEL SAFE AS $f$SELECT public.kx_datestyle(v, 0)$f$"_s;
    for (const QString& type :
         {u"integer"_s, u"bigint"_s, u"numeric"_s, u"double precision"_s, u"timestamp"_s}) {
        for (const QString& fn : {u"ltrim"_s, u"rtrim"_s, u"reverse"_s}) {
            sql << u"CREATE OR REPLACE FUNCTION public.%1(v %2) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE "
                   "AS $f$SELECT %1(public.kx_text(v))$f$"_s.arg(fn, type);
        }
        sql << u"CREATE OR REPLACE FUNCTION public.len(v %1) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE "
               "AS $f$SELECT public.len(public.kx_text(v))$f$"_s.arg(type);
        for (const QString& fn : {u"kx_left"_s, u"kx_right"_s}) {
            sql << u"CREATE OR REPLACE FUNCTION public.%1(v %2, n integer) RETURNS text LANGUAGE sql STABLE "
                   "PARALLEL SAFE AS $f$SELECT public.%1(public.kx_text(v), n)$f$"_s.arg(fn, type);
        }
    }
}

QStringList PostgresInstallStatements()
{
    QStringList sql;

    // Rewritten statements compare and order text columns with this collation.
    sql << u"CREATE COLLATION IF NOT EXISTS public.tr_ci (provider = icu, locale = 'tr-u-ks-level2', "
           "deterministic = false)"_s;

    // Raises an error from inside a SQL expression; NULL message gives NULL. Immutable so
    // that it does not keep the calling functions from being inlined: it is only reached
    // with a non-constant argument or when the error is certain anyway.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_raise(message text, sample anyelement) RETURNS anyelement
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
    IF message IS NOT NULL THEN
        RAISE EXCEPTION USING MESSAGE = message, ERRCODE = '22023';
    END IF;
    RETURN sample;
END
$f$)"_s;

    sql << u"CREATE OR REPLACE FUNCTION public.getdate() RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE "
           u"AS "
           "$f$SELECT CAST(statement_timestamp() AS timestamp(3))$f$"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.newid() RETURNS text LANGUAGE sql VOLATILE PARALLEL SAFE AS "
           "$f$SELECT upper(CAST(gen_random_uuid() AS text))$f$"_s;
    // rtrim trims spaces only, as LEN does.
    sql << u"CREATE OR REPLACE FUNCTION public.len(s text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL "
           u"SAFE AS "
           "$f$SELECT length(rtrim(s))$f$"_s;
    // Searching is refused on the nondeterministic tr_ci, so the search runs on lower-case
    // copies under the deterministic Turkish collation. Lower keeps the length, so the
    // position found is the position in the original text.
    sql << uR"(CREATE OR REPLACE FUNCTION public.charindex(needle text, haystack text,
                                            start integer DEFAULT 1)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN needle IS NULL OR haystack IS NULL THEN NULL
    WHEN length(needle) = 0 THEN 0
    ELSE coalesce(nullif(strpos(lower(substr(haystack, greatest(start, 1)) COLLATE "tr-x-icu"),
                                lower(needle COLLATE "tr-x-icu")), 0) + greatest(start, 1) - 1, 0)
END
$f$)"_s;

    // UPPER and LOWER by Turkish rules whatever the argument's collation; the result keeps
    // the argument's collation, so it still compares case-insensitively.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_upper(s text) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT upper(s COLLATE "tr-x-icu")$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_lower(s text) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT lower(s COLLATE "tr-x-icu")$f$)"_s;

    // SQL Server's LIKE pattern (already in upper case) as an anchored regular expression:
    // % and _, [set], [^set], ranges in Turkish alphabet order, an escape character. Immutable,
    // so a literal pattern is translated once when the statement is planned.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_like_regex(p text, e text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    alphabet constant text := 'AÂBCÇDEFGĞHIİÎJKLMNOÖPQRSŞTUÛÜVWXYZ';
    n integer := length(p);
    i integer := 1;
    j integer;
    head integer;
    finish integer;
    c text;
    lo text;
    hi text;
    k integer;
    letter text;
    negated boolean;
    members text;
    r text := '^';
BEGIN
    IF p IS NULL THEN
        RETURN NULL;
    END IF;
    IF e IS NOT NULL AND length(e) <> 1 THEN
        RAISE EXCEPTION 'ESCAPE ifadesi tek bir karakter olmalı.' USING ERRCODE = '22025';
    END IF;
    WHILE i <= n LOOP
        c := substr(p, i, 1);
        IF e IS NOT NULL AND c = e AND i < n THEN
            i := i + 1;
            c := substr(p, i, 1);
            r := r || CASE WHEN c ~ '^[\x01-\x7f]$' AND c !~ '^[A-Za-z0-9]$' THEN '\' || c ELSE c END;
        ELSIF c = '%' THEN
            r := r || '.*';
        ELSIF c = '_' THEN
            r := r || '.';
        ELSIF c = '[' THEN
            head := i + 1;
            negated := head <= n AND substr(p, head, 1) = '^';
            IF negated THEN
                head := head + 1;
            END IF;
            finish := head;
            WHILE finish <= n AND substr(p, finish, 1) <> ']' LOOP
                finish := finish + 1;
            END LOOP;
            IF finish > n OR finish = head THEN
                -- No set after all: the bracket stands for itself.
                r := r || '\[';
            ELSE
                members := '';
                j := head;
                WHILE j < finish LOOP
                    lo := substr(p, j, 1);
                    IF j + 2 < finish AND substr(p, j + 1, 1) = '-' THEN
                        hi := substr(p, j + 2, 1);
                        IF strpos(alphabet, lo) > 0 AND strpos(alphabet, hi) > 0 THEN
                            FOR k IN 1..length(alphabet) LOOP
                                letter := substr(alphabet, k, 1);
                                IF letter COLLATE "tr-x-icu" >= lo AND letter COLLATE "tr-x-icu" <= hi THEN
                                    members := members || letter;
                                END IF;
                            END LOOP;
                        ELSIF lo <= hi COLLATE "C" THEN
                            members := members || regexp_replace(lo, '([\\\]\[^-])', '\\\1') || '-'
                                               || regexp_replace(hi, '([\\\]\[^-])', '\\\1');
                        END IF;
                        j := j + 3;
                    ELSE
                        members := members || regexp_replace(lo, '([\\\]\[^-])', '\\\1');
                        j := j + 1;
                    END IF;
                END LOOP;
                IF members = '' THEN
                    r := r || CASE WHEN negated THEN '.' ELSE '(?!)' END;
                ELSE
                    r := r || '[' || CASE WHEN negated THEN '^' ELSE '' END || members || ']';
                END IF;
                i := finish;
            END IF;
        ELSE
            r := r || CASE WHEN c ~ '^[\x01-\x7f]$' AND c !~ '^[A-Za-z0-9]$' THEN '\' || c ELSE c END;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN r || '$';
END
$f$)"_s;
    // Patterns without a set take PostgreSQL's own LIKE, which needs no translation per row
    // when the pattern is only known at run time.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_like(t text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$
SELECT CASE WHEN strpos(p COLLATE "C", '[') = 0
    THEN upper(t COLLATE "tr-x-icu") LIKE upper(p COLLATE "tr-x-icu") ESCAPE ''
    ELSE upper(t COLLATE "tr-x-icu") ~ public.kx_like_regex(upper(p COLLATE "tr-x-icu"), NULL)
END
$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_like(t text, p text, e text) RETURNS boolean LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN strpos(p COLLATE "C", '[') = 0 AND length(e) = 1
    THEN upper(t COLLATE "tr-x-icu") LIKE upper(p COLLATE "tr-x-icu") ESCAPE upper(e COLLATE "tr-x-icu")
    ELSE upper(t COLLATE "tr-x-icu") ~ public.kx_like_regex(upper(p COLLATE "tr-x-icu"), upper(e COLLATE "tr-x-icu"))
END
$f$)"_s;

    // Date parts.
    QString parts = u"CASE lower(part)"_s;
    for (const DatePartName& entry : kDatePartNames)
        parts += u" WHEN %1 THEN %2"_s.arg(SqlLiteral(QString::fromUtf16(entry.name)),
                                           SqlLiteral(QString::fromUtf16(entry.canonical)));
    parts += u" END"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.kx_datepart(part text) RETURNS text LANGUAGE sql IMMUTABLE "
           "PARALLEL SAFE AS $f$SELECT %1$f$"_s.arg(parts);

    // The dates here are datetime values, which hold the years 1753 to 9999.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_inrange(d timestamp) RETURNS timestamp LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN d < TIMESTAMP '1753-01-01' OR d >= TIMESTAMP '10000-01-01'
            THEN public.kx_raise('DATEADD sonucu tarih aralığının dışında: ' || CAST(d AS text),
                                 CAST(NULL AS timestamp))
            ELSE d END
$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.dateadd(part text, n double precision, d timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_inrange(CASE public.kx_datepart(part)
    WHEN 'year' THEN d + make_interval(years => CAST(trunc(n) AS integer))
    WHEN 'quarter' THEN d + make_interval(months => 3 * CAST(trunc(n) AS integer))
    WHEN 'month' THEN d + make_interval(months => CAST(trunc(n) AS integer))
    WHEN 'day' THEN d + make_interval(days => CAST(trunc(n) AS integer))
    WHEN 'week' THEN d + make_interval(weeks => CAST(trunc(n) AS integer))
    WHEN 'hour' THEN d + make_interval(hours => CAST(trunc(n) AS integer))
    WHEN 'minute' THEN d + make_interval(mins => CAST(trunc(n) AS integer))
    WHEN 'second' THEN d + make_interval(secs => trunc(n))
    WHEN 'millisecond' THEN d + make_interval(secs => trunc(n) / 1000)
    ELSE public.kx_raise('Geçersiz tarih bölümü: ' || part, CAST(NULL AS timestamp))
END)
$f$)"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.dateadd(part text, n double precision, d text) RETURNS "
           u"timestamp "
           "LANGUAGE sql STABLE PARALLEL SAFE AS "
           "$f$SELECT public.dateadd(part, n, CAST(d AS timestamp))$f$"_s;

    // Boundaries crossed, counted on the wall-clock value: the epoch of a timestamp
    // without time zone is free of daylight-saving jumps. 2000-01-02 is a Sunday.
    sql << uR"(CREATE OR REPLACE FUNCTION public.datediff(part text, a timestamp, b timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(CASE public.kx_datepart(part)
    WHEN 'year' THEN extract(year FROM b) - extract(year FROM a)
    WHEN 'quarter' THEN (extract(year FROM b) * 4 + extract(quarter FROM b))
                        - (extract(year FROM a) * 4 + extract(quarter FROM a))
    WHEN 'month' THEN (extract(year FROM b) * 12 + extract(month FROM b))
                      - (extract(year FROM a) * 12 + extract(month FROM a))
    WHEN 'day' THEN CAST(b AS date) - CAST(a AS date)
    WHEN 'week' THEN floor((CAST(b AS date) - DATE '2000-01-02') / 7.0)
                     - floor((CAST(a AS date) - DATE '2000-01-02') / 7.0)
    WHEN 'hour' THEN floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600)
    WHEN 'minute' THEN floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60)
    WHEN 'second' THEN floor(extract(epoch FROM b)) - floor(extract(epoch FROM a))
    WHEN 'millisecond' THEN floor(extract(epoch FROM b) * 1000) - floor(extract(epoch FROM a) * 1000)
    ELSE public.kx_raise('Geçersiz tarih bölümü: ' || part, CAST(NULL AS numeric))
END AS integer)
$f$)"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.datediff(part text, a text, b text) RETURNS integer LANGUAGE "
           u"sql "
           "STABLE PARALLEL SAFE AS "
           "$f$SELECT public.datediff(part, CAST(a AS timestamp), CAST(b AS timestamp))$f$"_s;

    for (const QString& field : {u"year"_s, u"month"_s, u"day"_s}) {
        sql << u"CREATE OR REPLACE FUNCTION public.%1(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE "
               "PARALLEL SAFE AS $f$SELECT CAST(extract(%1 FROM d) AS integer)$f$"_s.arg(field);
        sql << u"CREATE OR REPLACE FUNCTION public.%1(d text) RETURNS integer LANGUAGE sql STABLE PARALLEL "
               u"SAFE "
               "AS $f$SELECT public.%1(CAST(d AS timestamp))$f$"_s.arg(field);
    }

    // CONVERT: the target type text, taken apart.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_typebase(t text) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT upper(substring(t COLLATE "C" FROM '^\s*(\w+)'))$f$)"_s;
    sql << u"CREATE OR REPLACE FUNCTION public.kx_typekind(t text) RETURNS text LANGUAGE sql IMMUTABLE "
           "PARALLEL SAFE AS $f$SELECT %1$f$"_s.arg(
               TypeCase([](const SqlTypeInfo& info) { return SqlLiteral(KindName(info.kind)); }, u"NULL"_s));
    {
        QStringList unlimited;
        for (const SqlTypeInfo& info : kSqlTypes) {
            if ((info.kind == TypeKind::Char || info.kind == TypeKind::FixedChar) && info.size < 0)
                unlimited.append(SqlLiteral(QString::fromUtf16(info.name)));
        }
        sql << uR"(CREATE OR REPLACE FUNCTION public.kx_charlen(t text) RETURNS integer LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$
SELECT CASE
    WHEN public.kx_typebase(t) IN (%1) OR (t COLLATE "C") ~* '\(\s*max\s*\)' THEN NULL
    ELSE coalesce(%2, 30)
END
$f$)"_s.arg(unlimited.join(u", "_s), kTypeFirstNumber);
    }
    sql << u"CREATE OR REPLACE FUNCTION public.kx_decprec(t text) RETURNS integer LANGUAGE sql IMMUTABLE "
           "PARALLEL SAFE AS $f$SELECT %1$f$"_s.arg(TypeCase(
               [](const SqlTypeInfo& info) {
                   if (info.kind != TypeKind::Decimal)
                       return QString();
                   return info.fixed ? QString::number(info.size)
                                     : u"coalesce(%1, %2)"_s.arg(kTypeFirstNumber).arg(info.size);
               },
               u"NULL"_s));
    sql << u"CREATE OR REPLACE FUNCTION public.kx_decscale(t text) RETURNS integer LANGUAGE sql IMMUTABLE "
           "PARALLEL SAFE AS $f$SELECT %1$f$"_s.arg(TypeCase(
               [](const SqlTypeInfo& info) {
                   if (info.kind != TypeKind::Decimal)
                       return QString();
                   return info.fixed ? QString::number(info.scale)
                                     : u"coalesce(%1, %2)"_s.arg(kTypeSecondNumber).arg(info.scale);
               },
               u"NULL"_s));
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_intcheck(t text, x numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN x < %1 OR x > %2
        THEN public.kx_raise(CAST(x AS text) || ' değeri ' || t || ' türüne sığmıyor.', CAST(NULL AS text))
    ELSE CAST(x AS text)
END
$f$)"_s.arg(TypeCase(
                [](const SqlTypeInfo& info) {
                    return info.kind == TypeKind::Integer ? QString::number(info.minimum) : QString();
                },
                u"NULL"_s),
            TypeCase(
                [](const SqlTypeInfo& info) {
                    return info.kind == TypeKind::Integer ? QString::number(info.maximum) : QString();
                },
                u"NULL"_s));
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_deccheck(t text, x numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN abs(x) >= power(CAST(10 AS numeric), public.kx_decprec(t) - public.kx_decscale(t))
        THEN public.kx_raise(CAST(x AS text) || ' değeri ' || t || ' türüne sığmıyor.', CAST(NULL AS text))
    ELSE CAST(x AS text)
END
$f$)"_s;
    // Character results: CHAR pads to its length, the others cut. `v` is used once so that
    // the planner still inlines this when `v` is an expression.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_fitchar(t text, v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT left(v || CASE public.kx_typekind(t)
                     WHEN 'fixedchar' THEN repeat(' ', public.kx_charlen(t))
                     ELSE '' END,
            coalesce(public.kx_charlen(t), 2147483647))
$f$)"_s;
    // The storage form, always with milliseconds.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_storage(d timestamp) RETURNS text LANGUAGE sql STABLE
PARALLEL SAFE AS $f$
SELECT to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
$f$)"_s;
    // SQL Server's default text, as DefaultDateText: day and hour padded with a blank.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_defaulttext(d timestamp, long boolean) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT to_char(d, 'Mon') || ' ' || lpad(to_char(d, 'FMDD'), 2) || ' ' || to_char(d, 'YYYY') || ' '
       || lpad(to_char(d, 'FMHH12'), 2) || to_char(d, CASE WHEN long THEN ':MI:SS:MS' ELSE ':MI' END)
       || to_char(d, 'AM')
$f$)"_s;
    // SQL Server's range of each date type, as DateRange.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_daterange(t text, d timestamp) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN d < CASE public.kx_typebase(t) WHEN 'DATETIME' THEN TIMESTAMP '1753-01-01'
                                         WHEN 'SMALLDATETIME' THEN TIMESTAMP '1900-01-01'
                                         ELSE TIMESTAMP '0001-01-01' END
      OR d >= CASE public.kx_typebase(t) WHEN 'SMALLDATETIME' THEN TIMESTAMP '2079-06-07'
                                          ELSE TIMESTAMP '10000-01-01' END
        THEN public.kx_raise('''' || public.kx_storage(d) || ''' değeri ' || t || ' türünün aralığı dışında.',
                             CAST(NULL AS timestamp))
    ELSE d
END
$f$)"_s;
    {
        QString styles = u"CASE style"_s;
        for (const DateOutputStyle& entry : kDateOutputStyles)
            styles += entry.pgFormat
                          ? u" WHEN %1 THEN to_char(d, %2)"_s.arg(entry.style)
                                .arg(SqlLiteral(QString::fromUtf16(entry.pgFormat)))
                          : u" WHEN %1 THEN public.kx_defaulttext(d, %2)"_s.arg(entry.style)
                                .arg(entry.style == 9 || entry.style == 109 ? u"true"_s : u"false"_s);
        styles += u" ELSE public.kx_raise('Desteklenmeyen tarih stili: ' || style, CAST(NULL AS text)) END"_s;
        sql << uR"(CREATE OR REPLACE FUNCTION public.kx_datestyle(d timestamp, style integer) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN d IS NULL THEN NULL
    WHEN coalesce(style, 0) = 0 THEN public.kx_defaulttext(d, false)
    ELSE %1
END
$f$)"_s.arg(styles);
    }
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_isodate(v text) RETURNS boolean LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT (v COLLATE "C") ~ %1$f$)"_s.arg(
        SqlLiteral(AnchoredDatePattern(kDateInputFormats[0])));
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_timestamp(y text, mo text, d text,
                                               h text, mi text, s text, f text)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT make_timestamp(CAST(y AS integer), CAST(mo AS integer), CAST(d AS integer),
                      coalesce(CAST(h AS integer), 0), coalesce(CAST(mi AS integer), 0),
                      coalesce(CAST(s AS integer), 0)
                          + coalesce(CAST('0.' || left(f, 3) AS double precision), 0))
$f$)"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_monthtext(m text[]) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN position(lower(m[1]) IN '%1') % 3 <> 1
         OR (m[9] IS NOT NULL AND CAST(m[4] AS integer) > 12)
        THEN public.kx_raise('''' || array_to_string(m, ' ') || ''' tarihe çevrilemedi.', CAST(NULL AS timestamp))
    ELSE make_timestamp(CAST(m[3] AS integer), (position(lower(m[1]) IN '%1') + 2) / 3, CAST(m[2] AS integer),
                        CASE WHEN m[9] IS NULL THEN coalesce(CAST(m[4] AS integer), 0)
                             ELSE CAST(m[4] AS integer) % 12 + CASE WHEN upper(m[9]) = 'PM' THEN 12 ELSE 0 END
                        END,
                        coalesce(CAST(m[5] AS integer), 0),
                        coalesce(CAST(m[6] AS integer), 0)
                            + CASE WHEN m[8] IS NULL THEN 0
                                   WHEN m[7] = ':' THEN CAST(m[8] AS integer) / 1000.0
                                   ELSE CAST('0.' || m[8] AS double precision) END)
END
$f$)"_s.arg(QString::fromUtf16(kMonthLetters));
    sql << ParseDateTimeFunction();
    // The storage form itself is read by a cast, which the planner can inline.
    sql << uR"(CREATE OR REPLACE FUNCTION public.kx_textdate(v text, style integer) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN coalesce(style, 0) IN (%1) AND public.kx_isodate(v) THEN CAST(v AS timestamp)
            ELSE public.kx_parse_datetime(v, style) END
$f$)"_s.arg(IsoInputStyleList());

    const QString unsupported =
        u"public.kx_raise('Desteklenmeyen veri türü: ' || coalesce(t, 'NULL'), CAST(NULL AS text))"_s;
    sql << uR"(CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v timestamp, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, public.kx_datestyle(v, style))
    WHEN 'fixedchar' THEN public.kx_fitchar(t, public.kx_datestyle(v, style))
    WHEN 'datetime' THEN public.kx_storage(public.kx_daterange(t, v))
    WHEN 'date' THEN public.kx_storage(date_trunc('day', v))
    WHEN 'integer' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    WHEN 'bit' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    WHEN 'float' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    WHEN 'decimal' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    ELSE %1
END
$f$)"_s.arg(unsupported);
    // Text holding a number or a date; an ISO date is formatted by the style, any other
    // text ignores it. kx_isodate has checked the form, so a plain cast reads it.
    sql << uR"(CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v text, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, CASE WHEN coalesce(style, 0) <> 0 AND public.kx_isodate(v)
        THEN public.kx_datestyle(CAST(v AS timestamp), style) ELSE v END)
    WHEN 'fixedchar' THEN public.kx_fitchar(t, CASE WHEN coalesce(style, 0) <> 0 AND public.kx_isodate(v)
        THEN public.kx_datestyle(CAST(v AS timestamp), style) ELSE v END)
    WHEN 'integer' THEN public.kx_intcheck(t,
        CASE WHEN length(btrim(v)) = 0 THEN 0 ELSE CAST(CAST(btrim(v) AS bigint) AS numeric) END)
    WHEN 'bit' THEN CASE
        WHEN v IS NULL THEN NULL
        WHEN lower(btrim(v COLLATE "C")) = 'true' THEN '1'
        WHEN lower(btrim(v COLLATE "C")) = 'false' THEN '0'
        WHEN length(btrim(v)) = 0 THEN '0'
        WHEN CAST(btrim(v) AS double precision) <> 0 THEN '1'
        ELSE '0' END
    WHEN 'float' THEN CAST(CASE WHEN length(btrim(v)) = 0 THEN 0
                                ELSE CAST(btrim(v) AS double precision) END AS text)
    WHEN 'decimal' THEN public.kx_deccheck(t, round(CAST(btrim(v) AS numeric), public.kx_decscale(t)))
    WHEN 'datetime' THEN public.kx_storage(public.kx_daterange(t, public.kx_textdate(v, style)))
    WHEN 'date' THEN public.kx_storage(public.kx_daterange(t, date_trunc('day', public.kx_textdate(v, style))))
    ELSE %1
END
$f$)"_s.arg(unsupported);
    // Numbers: a number becomes a date as days from 1900-01-01.
    sql << uR"(CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v numeric, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, CAST(v AS text))
    WHEN 'fixedchar' THEN public.kx_fitchar(t, CAST(v AS text))
    WHEN 'integer' THEN public.kx_intcheck(t, trunc(v))
    WHEN 'bit' THEN CASE WHEN v IS NULL THEN NULL WHEN v <> 0 THEN '1' ELSE '0' END
    WHEN 'float' THEN CAST(CAST(v AS double precision) AS text)
    WHEN 'decimal' THEN public.kx_deccheck(t, round(v, public.kx_decscale(t)))
    WHEN 'datetime' THEN public.kx_storage(public.kx_daterange(t,
        TIMESTAMP '1900-01-01' + CAST(v AS double precision) * INTERVAL '1 day'))
    WHEN 'date' THEN public.kx_storage(date_trunc('day',
        TIMESTAMP '1900-01-01' + CAST(v AS double precision) * INTERVAL '1 day'))
    ELSE %1
END
$f$)"_s.arg(unsupported);
    // A time of day becomes text as PostgreSQL writes it; it is no date or number.
    sql << uR"(CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v time, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, CAST(v AS text))
    WHEN 'fixedchar' THEN public.kx_fitchar(t, CAST(v AS text))
    ELSE public.kx_raise('Saat ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
END
$f$)"_s;
    // Other numeric types go through numeric; a double is taken at 15 digits there.
    for (const QString& type : {u"integer"_s, u"bigint"_s, u"double precision"_s}) {
        sql << u"CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v %1, style integer DEFAULT NULL) "
               "RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS "
               "$f$SELECT public.sqlconvert(t, CAST(v AS numeric), style)$f$"_s.arg(type);
    }
    NumberAndTextFunctions(sql);
    return sql;
}

[[noreturn]] void ThrowPostgres(const QSqlError& error, const QString& statement)
{
    throw EDatabaseError(EDatabaseError::Classify(error, SqlBackend::Postgres),
                         u"Veritabanı işlevleri kurulamadı: %1"_s.arg(error.text()), error.nativeErrorCode(),
                         statement);
}

QSqlQuery RunPostgres(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        ThrowPostgres(query.lastError(), statement);
    return query;
}

// The version recorded in the marker table; 0 when there is none yet.
int InstalledVersion(QSqlDatabase& db)
{
    QSqlQuery exists = RunPostgres(db, u"SELECT to_regclass('public.kavix_functions') IS NOT NULL"_s);
    if (!exists.next() || !exists.value(0).toBool())
        return 0;
    QSqlQuery version = RunPostgres(db, u"SELECT coalesce(max(version), 0) FROM public.kavix_functions"_s);
    return version.next() ? version.value(0).toInt() : 0;
}

void InstallPostgres(QSqlDatabase& db)
{
    // Nearly every connection finds the functions in place and takes no lock.
    if (InstalledVersion(db) >= kPostgresFunctionsVersion)
        return;
    if (!db.transaction())
        ThrowPostgres(db.lastError(), u"BEGIN"_s);
    try {
        RunPostgres(db, u"SELECT pg_advisory_xact_lock(%1)"_s.arg(kInstallLockKey));
        // IF NOT EXISTS would otherwise print a notice on every later run.
        RunPostgres(db, u"SET LOCAL client_min_messages TO warning"_s);
        RunPostgres(db, u"CREATE TABLE IF NOT EXISTS public.kavix_functions (version integer NOT NULL)"_s);
        // Another terminal may have installed while this one waited for the lock.
        if (InstalledVersion(db) < kPostgresFunctionsVersion) {
            // The search in charindex and the rewritten LIKE need the deterministic Turkish
            // ICU collation; initdb imports it when the server has ICU.
            QSqlQuery icu = RunPostgres(db, u"SELECT 1 FROM pg_collation WHERE collname = 'tr-x-icu'"_s);
            if (!icu.next())
                RunPostgres(
                    db,
                    u"CREATE COLLATION IF NOT EXISTS public.\"tr-x-icu\" (provider = icu, locale = 'tr')"_s);
            for (const QString& statement : PostgresInstallStatements())
                RunPostgres(db, statement);
            RunPostgres(db, u"DELETE FROM public.kavix_functions"_s);
            RunPostgres(db, u"INSERT INTO public.kavix_functions (version) VALUES (%1)"_s.arg(
                                kPostgresFunctionsVersion));
        }
        if (!db.commit())
            ThrowPostgres(db.lastError(), u"COMMIT"_s);
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace

std::optional<QDateTime> ParseDateLiteral(const QString& text)
{
    // The forms without a style first, then 'yyyy/mm/dd', then a time alone.
    for (const int style : {0, 111, 108}) {
        try {
            const QDateTime value = ParseDateTime(text, style);
            if (value.isValid())
                return value;
        } catch (const ESystemError&) {
        }
    }
    return std::nullopt;
}

void InstallSqlFunctions(QSqlDatabase& db, SqlBackend backend)
{
    if (!db.isOpen())
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed, u"Veritabanı bağlantısı açık değil."_s);
    if (backend == SqlBackend::Sqlite)
        InstallSqliteFunctions(db);
    else
        InstallPostgres(db);
}

QString StoredDateTimeText(const QDateTime& value, SqlBackend)
{
    // The same text serves both backends: PostgreSQL reads it as a timestamp without
    // time zone, whatever the session's time zone.
    if (!value.isValid())
        return {};
    return StorageText(value);
}
