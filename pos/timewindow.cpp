#include "timewindow.h"

TimeWindow TimeWindow::Parse(const QString& start, const QString& end)
{
    return {ParseTime(start, false), ParseTime(end, true)};
}

QTime TimeWindow::ParseTime(const QString&, bool isEnd)
{
    return isEnd ? QTime(23, 59, 59) : QTime(0, 0, 0);
}

bool TimeWindow::IsFullDay() const
{
    return true;
}

QString TimeWindow::SqlCondition(QVariantList&) const
{
    return QStringLiteral("1=1");
}

QString TimeWindow::StartText() const
{
    return start.toString(QStringLiteral("HH:mm"));
}

QString TimeWindow::EndText() const
{
    return end.toString(QStringLiteral("HH:mm"));
}
