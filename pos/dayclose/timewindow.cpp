#include "timewindow.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QTime kDayStart(0, 0, 0);
const QTime kDayEnd(23, 59, 59);
// The sentinel start the time-window dialog has always used for "from the first second".
const QTime kSentinelStart(0, 0, 1);

// The closing time of day as fixed "HH:mm:ss" text, so text order is time order.
const QString kClosingTime = u"CONVERT(NVARCHAR(8),ADISYON.KSAATI,108)"_s;

} // namespace

TimeWindow TimeWindow::Parse(const QString& start, const QString& end)
{
    return {ParseTime(start, false), ParseTime(end, true)};
}

QTime TimeWindow::ParseTime(const QString& text, bool isEnd)
{
    static const QRegularExpression pattern(uR"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?$)"_s);
    const QTime fallback = isEnd ? kDayEnd : kDayStart;
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return fallback;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // An end typed to the minute covers the whole of that minute.
    const int second = match.hasCaptured(3) ? match.captured(3).toInt() : (isEnd ? 59 : 0);
    const QTime time(hour, minute, second);
    return time.isValid() ? time : fallback;
}

bool TimeWindow::IsFullDay() const
{
    return (start == kDayStart && end >= kDayEnd) || (start == kSentinelStart && end == kDayEnd);
}

QString TimeWindow::SqlCondition(QVariantList& binds) const
{
    if (IsFullDay())
        return u"1=1"_s;
    binds << start.toString(u"HH:mm:ss"_s) << end.toString(u"HH:mm:ss"_s);
    // A bill without a closing time is in every window; a window whose start is after its
    // end runs across midnight.
    const QString link = start <= end ? u" AND "_s : u" OR "_s;
    return u"(ADISYON.KSAATI IS NULL OR (%1 >= ?%2%1 <= ?))"_s.arg(kClosingTime, link);
}

QString TimeWindow::StartText() const
{
    return start.toString(u"HH:mm"_s);
}

QString TimeWindow::EndText() const
{
    return end.toString(u"HH:mm"_s);
}
