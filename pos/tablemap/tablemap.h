#pragma once

#include "departmentsetup.h"
#include "typedsettings.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>

class TSorvanaDB;

// The rules of the table map without its screen: the map's query, the tile colours, who
// may see and open which bill, the checks of the cover dialog, dropping a bill nothing of
// which reached the kitchen and handing a waiter's bills to another. Every value reaches
// SQL bound.

// The map of department `dept`: its open bills (MASANO not beginning with "Z"), then,
// unless `onlyOccupied`, its tables of MASALAR without such a bill, sorted by MASANO. With
// a waiter code, only that waiter's bills count, so the tables of other waiters' bills
// show as free. Columns MASANO, KISI, GARSONKODU, ADISYONNO, TOPLAM, ASAATI, FISCOUNTER,
// MASASTATU, MARS; a free table has NULL in all but the first two.
BoundSql TableMapQuery(const QString& dept, const QString& waiterOrEmpty, bool onlyOccupied);
// The same statement with the named parameters :ADEPKODU and :AGARSONKODU (the latter only
// with `byWaiter`), for the map's dataset.
QString TableMapCommandText(bool byWaiter, bool onlyOccupied);

// A waiter below level 7 is held to his own tables while the rule is on; "SEF" and any
// level from 7 up (compared as numbers) are not.
bool WaiterRestricted(bool ownTablesOnly, const QString& level);

// The tile colour of a map row: free (no FISCOUNTER) light blue, printed (MASASTATU 2)
// pink, march sent (MARS 1) light green, any other open bill light yellow.
QColor TableTileColor(const QVariant& counter, const QVariant& status, const QVariant& mars);

// Whether the department has an open bill on `table` whose waiter is `waiter`.
bool WaiterOwnsTable(TSorvanaDB& db, const QString& dept, const QString& table, const QString& waiter);

// The cover dialog's checks of a table number, blanks around it ignored, in order: empty
// (or only blanks), beginning with "Z" (the mark of a closed bill, in either case), an
// open bill of the department on it other than the bill `ownCounter` (0 for none), and
// with `onlyListed` no row of the department's table list.
enum class TableCheck
{
    Ok,
    Empty,
    StartsWithZ,
    Occupied,
    NotDefined
};
TableCheck CheckTableNo(TSorvanaDB& db, const QString& dept, const QString& table, bool onlyListed,
                        qint64 ownCounter);

// Whether a table number is a closed bill's: it begins with "Z" (or "z").
bool IsClosedTableNo(const QString& table);

// The covers typed in the cover dialog: 1 for an empty text, else a whole number within the
// bill's covers range; std::nullopt for anything else (CoversRefusal says why).
std::optional<int> CoversFromText(const QString& text);
QString CoversRefusal();

// The table number the database holds for bill `counter`; empty when the bill is gone.
QString StoredTableNo(TSorvanaDB& db, qint64 counter);

// Deletes bill `counter` and its lines in one transaction when none of its lines was
// sent to the kitchen, as the database holds them then: no line with SIP on, and in
// `kitchenScreenMode` no line at all. True when the bill was deleted; false when it was
// kept or is not in the database.
bool DropUnsentBill(TSorvanaDB& db, qint64 counter, bool kitchenScreenMode);

// Gives every open bill of department `dept` whose waiter is `from` to the waiter `to`,
// in one transaction with an audit row "GARSONDEVRET". Returns the number of bills moved.
int HandOverBills(TSorvanaDB& db, const QString& dept, const QString& from, const QString& to);

// The waiter's name (GADI); the code itself when there is no such waiter.
QString WaiterName(TSorvanaDB& db, const QString& code);

// The settings of the table map and the cover dialog.
namespace TableMapSettings {

namespace Keys {
extern const Settings::Switch OnlyOccupiedTables;
extern const Settings::Switch WaiterCodeUnderTable;
extern const Settings::Text TableNoFixed;
extern const Settings::Switch OnlyListedTables;
} // namespace Keys

// The map shows the open bills only, no free tables.
bool OnlyOccupiedTables();
// A tile's lower text is the bill's waiter code instead of its name or number.
bool WaiterCodeUnderTable();
// The cover dialog's table number cannot be changed (any stored text but "0").
bool TableNoFixed();
// A new bill needs a table of the department's table list.
bool OnlyListedTables();

} // namespace TableMapSettings
