#include "sqlfunctions.h"

#include "edatabaseerror.h"
#include "sqldialect.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace sqlfunctions {

// ---------------------------------------------------------------------------------------
// Dates as text, read and written by the SQLite functions and the rewriter. The
// PostgreSQL functions (postgres/*.sql) spell out the same styles and patterns in SQL, so
// that both backends accept and produce the same texts: a change here needs the same
// change there.

// CONVERT styles from a date to text, as Qt formats. Null formats mark SQL Server's
// default text 'mon dd yyyy hh:miAM' (0, 100) and its long form 'mon dd yyyy
// hh:mi:ss:mmmAM' (9, 109), built by DefaultDateText.
struct DateOutputStyle
{
    int style;
    const char16_t* qtFormat;
};

constexpr DateOutputStyle kDateOutputStyles[] = {
    {0, nullptr},
    {100, nullptr},
    {9, nullptr},
    {109, nullptr},
    {1, u"MM/dd/yy"},
    {101, u"MM/dd/yyyy"},
    {2, u"yy.MM.dd"},
    {102, u"yyyy.MM.dd"},
    {3, u"dd/MM/yy"},
    {103, u"dd/MM/yyyy"},
    {4, u"dd.MM.yy"},
    {104, u"dd.MM.yyyy"},
    {5, u"dd-MM-yy"},
    {105, u"dd-MM-yyyy"},
    {8, u"HH:mm:ss"},
    {24, u"HH:mm:ss"},
    {108, u"HH:mm:ss"},
    {10, u"MM-dd-yy"},
    {110, u"MM-dd-yyyy"},
    {11, u"yy/MM/dd"},
    {111, u"yyyy/MM/dd"},
    {12, u"yyMMdd"},
    {112, u"yyyyMMdd"},
    {14, u"HH:mm:ss:zzz"},
    {114, u"HH:mm:ss:zzz"},
    {20, u"yyyy-MM-dd HH:mm:ss"},
    {120, u"yyyy-MM-dd HH:mm:ss"},
    {21, u"yyyy-MM-dd HH:mm:ss.zzz"},
    {25, u"yyyy-MM-dd HH:mm:ss.zzz"},
    {121, u"yyyy-MM-dd HH:mm:ss.zzz"},
    {23, u"yyyy-MM-dd"},
};

// Text read as a date: the date part (its groups' order given by the indexes; a month or
// day index of 0 means January or the first), then an optional time. Style 0 stands for
// "no style" and the ISO styles; there a time alone is also read, on 1900-01-01. Without a
// style the order is SQL Server's under us_english: a four-digit year first is year, month,
// day; otherwise month, day, year.
struct DateInputFormat
{
    int style;
    const char16_t* datePattern;
    int yearGroup;
    int monthGroup;
    int dayGroup;
    int groups = 3; // capture groups of the date part; the time's follow
};

constexpr DateInputFormat kDateInputFormats[] = {
    {0, uR"((\d{4})-(\d{1,2})-(\d{1,2}))", 1, 2, 3},
    {0, uR"((\d{4})(\d{2})(\d{2}))", 1, 2, 3},
    {0, uR"((\d{4})/(\d{1,2})/(\d{1,2}))", 1, 2, 3},
    {0, uR"((\d{4})\.(\d{1,2})\.(\d{1,2}))", 1, 2, 3},
    {0, uR"((\d{2})(\d{2})(\d{2}))", 1, 2, 3},
    {0, uR"((\d{4}))", 1, 0, 0, 1},
    {0, uR"((\d{1,2})/(\d{1,2})/(\d{4}|\d{2}))", 3, 1, 2},
    {0, uR"((\d{1,2})-(\d{1,2})-(\d{4}|\d{2}))", 3, 1, 2},
    {0, uR"((\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2}))", 3, 1, 2},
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

// Six groups: hour, minute, second, the fraction's separator, the fraction, AM or PM (with
// or without a blank before it). An hour alone needs AM or PM ('4PM'). After a colon the
// fraction counts milliseconds (':5' is 5 ms), after a dot it is a decimal fraction, as in
// SQL Server. A zone offset (as PostgreSQL prints a timestamp with time zone) is accepted
// and ignored: the wall-clock time counts.
constexpr char16_t kTimePattern[] = uR"((\d{1,2})(?::(\d{2})(?::(\d{2})(?:([.:])(\d{1,9}))?)?)?\s*([AaPp][Mm])?)"
                                    uR"((?:\s*(?:Z|[+-]\d{2}(?::?\d{2})?))?)";

// SQL Server's default text read back: 'Dec 14 2026 12:00AM', 'Dec 14 2026 12:00:00:000AM'
// (styles 0, 100, 9, 109). Month name, day and year, then the time's groups.
constexpr char16_t kMonthTextPattern[] = uR"(([A-Za-z]{3})[A-Za-z]*\s+(\d{1,2}),?\s+(\d{4}))";
constexpr int kMonthTextStyles[] = {9, 100, 109};
constexpr char16_t kMonthLetters[] = u"janfebmaraprmayjunjulaugsepoctnovdec";

QString AnchoredDatePattern(const char16_t* datePattern)
{
    return u"^\\s*"_s + QString::fromUtf16(datePattern) + u"(?:(?:\\s+|T)"_s + QString::fromUtf16(kTimePattern) +
           u")?\\s*$"_s;
}

QString AnchoredTimePattern()
{
    return u"^\\s*"_s + QString::fromUtf16(kTimePattern) + u"\\s*$"_s;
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
    // Written digit by digit: every date bound to a statement goes through here.
    const int year = date.year();
    if (year >= 0 && year <= 9999 && date.isValid() && time.isValid()) {
        char16_t text[] = u"0000-00-00 00:00:00.000";
        const auto put = [&text](int at, int width, int number) {
            for (int i = at + width - 1; i >= at; --i, number /= 10)
                text[i] = char16_t(u'0' + number % 10);
        };
        put(0, 4, year);
        put(5, 2, date.month());
        put(8, 2, date.day());
        put(11, 2, time.hour());
        put(14, 2, time.minute());
        put(17, 2, time.second());
        put(20, 3, time.msec());
        return QString(reinterpret_cast<const QChar*>(text), 23);
    }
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
            list.append(QRegularExpression(AnchoredDatePattern(format.datePattern)));
        return list;
    }();
    return expressions;
}

// The time of kTimePattern's groups from `first` on: midnight when there is none, an
// invalid time when the groups hold none (an hour alone without AM or PM, 13PM).
QTime TimeFromCaptures(const QRegularExpressionMatch& match, int first)
{
    if (!match.hasCaptured(first))
        return QTime(0, 0);
    int hour = match.captured(first).toInt();
    const QString half = match.captured(first + 5).toUpper();
    if (half.isEmpty() ? !match.hasCaptured(first + 1) : hour > 12)
        return QTime();
    if (!half.isEmpty())
        hour = hour % 12 + (half == u"PM" ? 12 : 0);
    const QString fraction = match.captured(first + 4);
    const bool thousandths = match.captured(first + 3) == u":";
    if (thousandths && fraction.size() > 3)
        return QTime();
    const int msec = fraction.isEmpty() ? 0
                     : thousandths      ? fraction.toInt()
                                        : fraction.left(3).leftJustified(3, u'0').toInt();
    return QTime(hour, match.captured(first + 1).toInt(), match.captured(first + 2).toInt(), msec);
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

// A year as written: two digits 00-49 are 2000-2049, 50-99 are 1950-1999.
int FullYear(const QString& digits)
{
    const int year = digits.toInt();
    if (digits.size() > 2)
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
        thread_local const QRegularExpression expression(AnchoredDatePattern(kMonthTextPattern));
        const QRegularExpressionMatch match = expression.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        const qsizetype letters = QStringView(kMonthLetters).indexOf(match.captured(1).toLower());
        const QDate date(match.captured(3).toInt(), int(letters / 3) + 1, match.captured(2).toInt());
        const QTime time = TimeFromCaptures(match, 4);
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
        const QDate date(FullYear(match.captured(format.yearGroup)),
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

} // namespace sqlfunctions

using namespace sqlfunctions;

std::optional<QDateTime> ParseDateLiteral(const QString& text, int style)
{
    try {
        const QDateTime value = ParseDateTime(text, style);
        if (value.isValid())
            return value;
    } catch (const ESystemError&) {
    }
    return std::nullopt;
}

bool ReadsDateStyle(int style)
{
    if (Contains(kIsoInputStyles, style) || Contains(kTimeInputStyles, style) || Contains(kMonthTextStyles, style))
        return true;
    return std::any_of(std::begin(kDateInputFormats), std::end(kDateInputFormats),
                       [style](const DateInputFormat& format) { return format.style == style; });
}

void InstallSqlFunctions(QSqlDatabase& db, SqlBackend backend)
{
    if (!db.isOpen())
        throw EDatabaseError(EDatabaseError::Kind::ConnectionFailed, u"Veritabanı bağlantısı açık değil."_s);
    DialectFor(backend).InstallSqlFunctions(db);
}

QString StoredDateTimeText(const QDateTime& value, SqlBackend backend)
{
    return DialectFor(backend).StoredDateTimeText(value);
}
