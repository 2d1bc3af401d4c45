#include "dateperiods.h"

#include "textutils.h"

DateRange PeriodRange(int code, const QDate& today)
{
    switch (code) {
    case 1:
        return {today, today};
    case 2:
        return {FirstDayOfMonth(today), LastDayOfMonth(today)};
    case 3:
        return {FirstDayOfYear(today), LastDayOfYear(today)};
    case 4:
        return {today, LastDayOfMonth(today)};
    default:
        return {};
    }
}

DateRange MenuPeriodRange(int index, const QDate& today)
{
    switch (index) {
    case 0:
        return {today, today};
    case 1: {
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case 2:
        return {FirstDayOfMonth(today), LastDayOfMonth(today)};
    case 3: {
        const QDate previous = FirstDayOfMonth(today).addDays(-1);
        return {FirstDayOfMonth(previous), previous};
    }
    case 4:
        return {FirstDayOfYear(today), LastDayOfYear(today)};
    default:
        return {};
    }
}

QStringList MenuPeriodCaptions()
{
    return {QStringLiteral("Bugün"), QStringLiteral("Bu Hafta"), QStringLiteral("Bu Ay"), QStringLiteral("Geçen Ay"),
            QStringLiteral("Bu Yıl")};
}

DateRange PreviousDay(const DateRange& range)
{
    return {range.from.addDays(-1), range.to.addDays(-1)};
}

DateRange NextDay(const DateRange& range)
{
    return {range.from.addDays(1), range.to.addDays(1)};
}
