#include "tablemap.h"

#include "auditlog.h"
#include "possession.h"
#include "tabledefs.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typednumber.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kDeptParam = u"ADEPKODU"_s;
const QString kWaiterParam = u"AGARSONKODU"_s;

// The map's statement; `place` writes the placeholder of each parameter where it is used.
// The bill branch comes first, so the NULL columns of the table branch take its types.
template <typename Place> QString MapSql(bool byWaiter, bool onlyOccupied, Place place)
{
    QString sql = u"SELECT MASANO, KISI, GARSONKODU, ADISYONNO, TOPLAM, ASAATI, FISCOUNTER, MASASTATU, MARS "
                  u"FROM ADISYON WHERE DEPKODU = "_s +
                  place(kDeptParam) + u" AND MASANO NOT LIKE 'Z%'"_s;
    if (byWaiter)
        sql += u" AND GARSONKODU = "_s + place(kWaiterParam);
    if (!onlyOccupied) {
        sql +=
            u" UNION ALL SELECT M.MASANO, M.KISIS, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM MASALAR M "
            u"WHERE M.DEPART = "_s +
            place(kDeptParam) + u" AND NOT EXISTS (SELECT 1 FROM ADISYON A WHERE A.DEPKODU = "_s +
            place(kDeptParam) + u" AND A.MASANO = M.MASANO AND A.MASANO NOT LIKE 'Z%'"_s;
        if (byWaiter)
            sql += u" AND A.GARSONKODU = "_s + place(kWaiterParam);
        sql += u')';
    }
    return sql + u" ORDER BY MASANO"_s;
}

} // namespace

BoundSql TableMapQuery(const QString& dept, const QString& waiterOrEmpty, bool onlyOccupied)
{
    BoundSql bound;
    bound.sql = MapSql(!waiterOrEmpty.isEmpty(), onlyOccupied, [&](const QString& name) {
        bound.params.append(name == kDeptParam ? dept : waiterOrEmpty);
        return u"?"_s;
    });
    return bound;
}

QString TableMapCommandText(bool byWaiter, bool onlyOccupied)
{
    return MapSql(byWaiter, onlyOccupied, [](const QString& name) { return u':' + name; });
}

bool WaiterRestricted(bool ownTablesOnly, const QString& level)
{
    return ownTablesOnly && WaiterLevelRank(level) < 7;
}

QColor TableTileColor(const QVariant& counter, const QVariant& status, const QVariant& mars)
{
    if (counter.isNull())
        return QColor(0xDD, 0xDD, 0xFF);
    if (!status.isNull() && status.toInt() == 2)
        return QColor(0xFC, 0xC5, 0xCD);
    if (!mars.isNull() && mars.toInt() == 1)
        return QColor(0xB3, 0xFF, 0xCD);
    return QColor(0xFF, 0xFF, 0xDD);
}

bool WaiterOwnsTable(TSorvanaDB& db, const QString& dept, const QString& table, const QString& waiter)
{
    // A closed bill's table number begins with "Z", so an equal number is an open bill.
    return db.Scalar(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = ? AND MASANO = ? AND GARSONKODU = ?"_s,
                     {dept, table, waiter})
               .toInt() > 0;
}

TableCheck CheckTableNo(TSorvanaDB& db, const QString& dept, const QString& typed, bool onlyListed,
                        qint64 ownCounter)
{
    const QString table = typed.trimmed();
    if (table.isEmpty())
        return TableCheck::Empty;
    if (IsClosedTableNo(table))
        return TableCheck::StartsWithZ;
    if (db.Scalar(
              u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = ? AND MASANO = ? AND ISNULL(FISCOUNTER, 0) <> ?"_s,
              {dept, table, ownCounter})
            .toInt() > 0)
        return TableCheck::Occupied;
    if (onlyListed &&
        db.Scalar(u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = ? AND MASANO = ?"_s, {dept, table}).toInt() ==
            0)
        return TableCheck::NotDefined;
    return TableCheck::Ok;
}

bool IsClosedTableNo(const QString& table)
{
    const QString trimmed = table.trimmed();
    return !trimmed.isEmpty() && (trimmed.front() == u'Z' || trimmed.front() == u'z');
}

std::optional<int> CoversFromText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 1;
    const TypedNumber number = ReadNumberText(text);
    const schema::TableDef& bills = *schema::FindTable("ADISYON");
    const schema::ValueRange range = *schema::ColumnRange(bills, *schema::FindColumn(bills, "KISI"));
    if (!number.ok() || number.value != std::floor(number.value) || number.value < range.least ||
        number.value > range.largest)
        return std::nullopt;
    return int(number.value);
}

QString CoversRefusal()
{
    const schema::TableDef& bills = *schema::FindTable("ADISYON");
    const schema::ValueRange range = *schema::ColumnRange(bills, *schema::FindColumn(bills, "KISI"));
    return u"Kişi Sayısı %1 ile %2 arasında bir tam sayı olmalı."_s.arg(range.least).arg(range.largest);
}

QString StoredTableNo(TSorvanaDB& db, qint64 counter)
{
    return db.Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString();
}

bool DropUnsentBill(TSorvanaDB& db, qint64 counter, bool kitchenScreenMode)
{
    if (counter == 0)
        return false;
    TransactionScope scope(db);
    // The bill row stays locked until the decision is written, so an order another
    // terminal sends on this bill meanwhile waits for it and never loses its bill.
    if (db.ExecCount(u"UPDATE ADISYON SET DEPKODU = DEPKODU WHERE FISCOUNTER = ?"_s, {counter}) == 0)
        return false;
    const QString sent = kitchenScreenMode
                             ? u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s
                             : u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND SIP = 1"_s;
    if (db.Scalar(sent, {counter}).toInt() > 0)
        return false;
    db.Exec(u"DELETE FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter});
    db.Exec(u"DELETE FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter});
    scope.Commit();
    return true;
}

int HandOverBills(TSorvanaDB& db, const QString& dept, const QString& from, const QString& to)
{
    TransactionScope scope(db);
    const int moved = db.ExecCount(
        u"UPDATE ADISYON SET GARSONKODU = ? WHERE DEPKODU = ? AND GARSONKODU = ? AND MASANO NOT LIKE 'Z%'"_s,
        {to, dept, from});
    WriteAuditLog(u"ADISYON"_s, QString(), u"GARSONDEVRET"_s,
                  from + u" > "_s + to + u" Departman "_s + dept + u" Adisyon "_s + QString::number(moved));
    scope.Commit();
    return moved;
}

QString WaiterName(TSorvanaDB& db, const QString& code)
{
    const QVariant name = db.Scalar(u"SELECT GADI FROM GARSON WHERE GKODU = ?"_s, {code});
    return name.isValid() && !name.isNull() ? name.toString() : code;
}

namespace TableMapSettings {

namespace Keys {
// clang-format off
const Settings::Switch OnlyOccupiedTables{u"Masa"_s, u"Sadece Dolu Masalar Gorunsun"_s, u"0"_s};
// The key ends with a space, as sites have it stored.
const Settings::Switch WaiterCodeUnderTable{u"Masa"_s, u"Masa No Altında Garson Kodu "_s, u"0"_s};
const Settings::Text TableNoFixed{u"Adisyon"_s, u"Masa Numarasi Degistirilemesin"_s, u"0"_s};
const Settings::Switch OnlyListedTables{u"Gorunum"_s, u"Sadece Masa Listesindekiler Gorunsun"_s, u"0"_s};
// clang-format on
} // namespace Keys

bool OnlyOccupiedTables()
{
    return Settings::Value(Keys::OnlyOccupiedTables);
}
bool WaiterCodeUnderTable()
{
    return Settings::Value(Keys::WaiterCodeUnderTable);
}
bool TableNoFixed()
{
    return Settings::Value(Keys::TableNoFixed).trimmed() != u"0"_s;
}
bool OnlyListedTables()
{
    return Settings::Value(Keys::OnlyListedTables);
}

} // namespace TableMapSettings
