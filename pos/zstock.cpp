#include "zstock.h"

#include "counters.h"
#include "textutils.h"
#include "tsorvanadb.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kTypes[] = {u"SATIS"_s, u"PERSONEL"_s, u"IKRAM"_s, u"ODENMEZ"_s, u"ZAYI"_s};

// The lines of one department, bill type and side of the Z's closed bills (cancelled open
// bills carry no stock). Parameters: ZRAPID, DEPKODU, TUR.
QString LinesOf(DepotSide side)
{
    const QString sideCondition = side == DepotSide::Y ? u"S.POSTURU = '1'"_s
                                                       : u"(S.POSTURU <> '1' OR S.POSTURU IS NULL)"_s;
    return u" FROM ADSSATIR L INNER JOIN ADISYON A ON L.FISCOUNTER = A.FISCOUNTER"
           u" INNER JOIN STOK S ON L.STOKID = S.STOKID"
           u" WHERE A.FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID = ?)"
           u" AND A.DEPKODU = ? AND A.TUR = ? AND "_s +
           sideCondition;
}

const QString kNetPrice = u"L.BIRIMFIYAT * (1 - ISNULL(L.INDORAN, 0))"_s;

// A key of the "DEPOFIS" counter that no voucher holds, whatever its date: a voucher
// written by hand or by another program never collides with the Z's.
qint64 FreeVoucherKey(TSorvanaDB& db)
{
    for (;;) {
        const qint64 key = NextCounter(u"DEPOFIS"_s, &db);
        if (db.Scalar(u"SELECT COUNT(*) FROM DEPOFIS WHERE DEPOFISID = ?"_s, {key}).toInt() == 0)
            return key;
    }
}

} // namespace

namespace {

// What one voucher carries before it is written: its lines' count, latest bill date and net total.
struct VoucherTotals
{
    int count = 0;
    QVariant date;
    double total = 0;
};

qint64 WriteVoucher(TSorvanaDB& db, const StockPostingContext& context, const QString& type, DepotSide side,
                    const VoucherTotals& totals)
{
    if (totals.count == 0)
        return 0;
    const qint64 key = FreeVoucherKey(db);
    db.Exec(u"INSERT INTO DEPOFISISL (STOKID, MIKTAR, FMIKTAR, BFIYAT, SFIYAT, DEPOFISID, YETKILI) SELECT L.STOKID, "
            u"L.ADET, L.ADET, "_s +
                kNetPrice + u", "_s + kNetPrice + u", ?, A.MODANO"_s + LinesOf(side) + u" ORDER BY L.COUNTER"_s,
            {key, context.zId, context.dept, type});
    db.Exec(u"INSERT INTO DEPOFIS (DEPOFISID, TARIH, ISLEM, CDEPOID, TTUTAR, YETKILI, GSKODU, CSKODU, SDEPART) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {key, totals.date, type, context.depotId, RoundToDecimals(totals.total, 2), context.user,
             context.branchCode, context.branchCode, context.voucherDept});
    return key;
}

// An empty depot is no depot: NULL, never a blank or 0.
QVariant DepotOrNull(const QVariant& depot)
{
    return depot.isNull() || depot.toString().trimmed().isEmpty() ? QVariant() : depot;
}

} // namespace

qint64 PostStockForBillType(TSorvanaDB& db, const StockPostingContext& context, const QString& type,
                            DepotSide side)
{
    VoucherTotals totals;
    db.ExecRead(u"SELECT COUNT(*), MAX(A.TARIH), SUM("_s + kNetPrice + u" * L.ADET)"_s + LinesOf(side),
                {context.zId, context.dept, type}, [&](QSqlQuery& q) {
                    if (q.next())
                        totals = {q.value(0).toInt(), q.value(1), q.value(2).toDouble()};
                });
    return WriteVoucher(db, context, type, side, totals);
}

int PostStockMovements(TSorvanaDB& db, qint64 zId, const QString& dept, const QString& user,
                       const QString& branchCode, const std::function<void(const QString&)>& status)
{
    // Every department, type and side of the set's lines in one reading; the vouchers are
    // then written in the fixed order of types and sides.
    QMap<QString, QHash<QString, VoucherTotals>> groups; // department → type + side → totals
    const auto groupKey = [](const QString& type, DepotSide side) {
        return type + (side == DepotSide::Y ? u"|Y"_s : u"|I"_s);
    };
    db.ExecRead(u"SELECT A.DEPKODU, A.TUR, CASE WHEN S.POSTURU = '1' THEN 1 ELSE 0 END, COUNT(*), MAX(A.TARIH), SUM("_s +
                    kNetPrice +
                    u" * L.ADET) FROM ADSSATIR L INNER JOIN ADISYON A ON L.FISCOUNTER = A.FISCOUNTER"
                    u" INNER JOIN STOK S ON L.STOKID = S.STOKID"
                    u" WHERE A.FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID = ?)"_s +
                    (dept.isEmpty() ? QString() : u" AND A.DEPKODU = ?"_s) +
                    u" GROUP BY A.DEPKODU, A.TUR, CASE WHEN S.POSTURU = '1' THEN 1 ELSE 0 END"_s,
                dept.isEmpty() ? QVariantList{zId} : QVariantList{zId, dept}, [&](QSqlQuery& q) {
                    while (db.Next(q))
                        groups[q.value(0).toString()][groupKey(q.value(1).toString(),
                                                               q.value(2).toInt() == 1 ? DepotSide::Y : DepotSide::I)] =
                            {q.value(3).toInt(), q.value(4), q.value(5).toDouble()};
                });
    int vouchers = 0;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString& code = it.key();
        QVariant depotY, depotI;
        db.ExecRead(u"SELECT DEPOY, DEPOI FROM DEPART WHERE KODU = ?"_s, {code}, [&](QSqlQuery& q) {
            if (q.next()) {
                depotY = q.value(0);
                depotI = q.value(1);
            }
        });
        StockPostingContext context{zId, code, {}, user, branchCode, code};
        for (const QString& type : kTypes) {
            if (status)
                status(type + u"  "_s + u" Fişleri İşleniyor"_s);
            for (const DepotSide side : {DepotSide::Y, DepotSide::I}) {
                context.depotId = DepotOrNull(side == DepotSide::Y ? depotY : depotI);
                if (WriteVoucher(db, context, type, side, it.value().value(groupKey(type, side))) != 0)
                    ++vouchers;
            }
        }
    }
    return vouchers;
}
