#pragma once

#include <QString>
#include <QTime>

class TSorvanaDB;

// The values a new happy-hour price row starts with: the login department, 17:00 to
// 19:00 on every day of the week.
struct HappyHourRow
{
    QString depart;
    QTime start{17, 0};
    QTime end{19, 0};
    QString days = QStringLiteral("1234567");
};

HappyHourRow NewHappyHourRow(const QString& department);

// Fills an empty HHOUR with one row per finished product ("Mamul") for every outlet
// department (TUR 'B'), in department order, in one transaction. Returns the rows
// copied: 0 when HHOUR already had rows (the table is checked, not a filtered list).
// A database error rolls the copy back and propagates.
int CopyProductsToHappyHour(TSorvanaDB& db);
