#pragma once

#include "departmentsetup.h"

#include <QColor>
#include <QString>
#include <QVariant>

class TSorvanaDB;

BoundSql TableMapQuery(const QString& dept, const QString& waiterOrEmpty, bool onlyOccupied);
bool WaiterRestricted(bool ownTablesOnly, const QString& level);
QColor TableTileColor(const QVariant& counter, const QVariant& status, const QVariant& mars);
bool WaiterOwnsTable(TSorvanaDB& db, const QString& dept, const QString& table, const QString& waiter);
enum class TableCheck { Ok, Empty, StartsWithZ, Occupied, NotDefined };
TableCheck CheckTableNo(TSorvanaDB& db, const QString& dept, const QString& table, bool onlyListed,
                        qint64 ownCounter);
bool DropUnsentBill(TSorvanaDB& db, qint64 counter, bool kitchenScreenMode);
int HandOverBills(TSorvanaDB& db, const QString& dept, const QString& from, const QString& to);
