#include "tablemap.h"

BoundSql TableMapQuery(const QString&, const QString&, bool)
{
    return {};
}

bool WaiterRestricted(bool, const QString&)
{
    return false;
}

QColor TableTileColor(const QVariant&, const QVariant&, const QVariant&)
{
    return {};
}

bool WaiterOwnsTable(TSorvanaDB&, const QString&, const QString&, const QString&)
{
    return false;
}

TableCheck CheckTableNo(TSorvanaDB&, const QString&, const QString&, bool, qint64)
{
    return TableCheck::Ok;
}

bool DropUnsentBill(TSorvanaDB&, qint64, bool)
{
    return false;
}

int HandOverBills(TSorvanaDB&, const QString&, const QString&, const QString&)
{
    return 0;
}
