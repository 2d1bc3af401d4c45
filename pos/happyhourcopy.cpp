#include "happyhourcopy.h"

HappyHourRow NewHappyHourRow(const QString& department)
{
    HappyHourRow row;
    row.depart = department;
    return row;
}

int CopyProductsToHappyHour(TSorvanaDB& db)
{
    Q_UNUSED(db);
    return 0;
}
