#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The date bar's periods: the registry codes of a form and the period menu.

struct DateRange
{
    QDate from;
    QDate to;

    bool operator==(const DateRange& other) const = default;
};

// Codes: 1 today; 2 this month; 3 this year; 4 today to the end of this month. Any other
// code gives two invalid dates (the boxes show empty).
DateRange PeriodRange(int code, const QDate& today);
// Menu items by index: 0 "Bugün", 1 "Bu Hafta" (Monday to Sunday), 2 "Bu Ay", 3 "Geçen Ay",
// 4 "Bu Yıl"; another index gives two invalid dates.
DateRange MenuPeriodRange(int index, const QDate& today);
// The menu's texts in index order.
QStringList MenuPeriodCaptions();
// Both dates moved one day back ("Önceki Gün") or forward ("Sonraki Gün").
DateRange PreviousDay(const DateRange& range);
DateRange NextDay(const DateRange& range);
