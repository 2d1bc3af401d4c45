#include "zstock.h"

#include "counters.h"
#include "textutils.h"
#include "tsorvanadb.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

enum class DepotSide
{
    Y, // products with STOK.POSTURU = '1', out of DEPART.DEPOY
    I, // every other product, out of DEPART.DEPOI
};

struct StockPostingContext
{
    qint64 zId = 0;
    QString dept;        // the bills' department
    QVariant depotId;    // CDEPOID; null when the department has no depot on this side
    QString user;        // DEPOFIS.YETKILI
    QString branchCode;  // GSKODU and CSKODU
    QString voucherDept; // SDEPART
};

const QString kTypes[] = {u"SATIS"_s, u"PERSONEL"_s, u"IKRAM"_s, u"ODENMEZ"_s, u"ZAYI"_s};

// The lines of one department, bill type and side of the Z's closed bills (cancelled open
// bills carry no stock); a bill without a department is under "". Parameters: ZRAPID,
// DEPKODU, TUR.
QString LinesOf(DepotSide side)
{
    const QString sideCondition = side == DepotSide::Y ? u"S.POSTURU = '1'"_s
                                                       : u"(S.POSTURU <> '1' OR S.POSTURU IS NULL)"_s;
    return u" FROM ADSSATIR L INNER JOIN ADISYON A ON L.FISCOUNTER = A.FISCOUNTER"
           u" INNER JOIN STOK S ON L.STOKID = S.STOKID"
           u" WHERE A.FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID = ?)"
           u" AND ISNULL(A.DEPKODU, '') = ? AND A.TUR = ? AND "_s +
           sideCondition;
}

const QString kNetPrice = u"L.BIRIMFIYAT * (1 - ISNULL(L.INDORAN, 0))"_s;

// DEPOFIS.YETKILI is nvarchar(15); a longer login name is cut, never a failed Z.
constexpr int kUserSize = 15;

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

// What one voucher carries before it is written: its lines' count, latest bill date and net total.
struct VoucherTotals
{
    int count = 0;
    QVariant date;
    double total = 0;
};

// Posts the voucher of one bill type and side from its totals; a draw of the "DEPOFIS"
// counter only when there are lines. Returns the voucher key, or 0 when there was nothing
// to post.
qint64 PostStockForBillType(TSorvanaDB& db, const StockPostingContext& context, const QString& type,
                            DepotSide side, const VoucherTotals& totals)
{
    if (totals.count == 0)
        return 0;
    const qint64 key = FreeVoucherKey(db);
    // Bill by bill, each bill's lines in their order: the order the set's bills are found
    // in, so the lines need no sort of their own.
    db.Exec(u"INSERT INTO DEPOFISISL (STOKID, MIKTAR, FMIKTAR, BFIYAT, SFIYAT, DEPOFISID, YETKILI) SELECT L.STOKID, "
            u"L.ADET, L.ADET, "_s +
                kNetPrice + u", "_s + kNetPrice + u", ?, A.MODANO"_s + LinesOf(side) +
                u" ORDER BY A.FISCOUNTER, L.COUNTER"_s,
            {key, context.zId, context.dept, type});
    db.Exec(u"INSERT INTO DEPOFIS (DEPOFISID, TARIH, ISLEM, CDEPOID, TTUTAR, YETKILI, GSKODU, CSKODU, SDEPART) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {key, totals.date, type, context.depotId, RoundToDecimals(totals.total, 2), context.user.left(kUserSize),
             context.branchCode, context.branchCode, context.voucherDept});
    return key;
}

// An empty depot is no depot: NULL, never a blank or 0.
QVariant DepotOrNull(const QVariant& depot)
{
    return depot.isNull() || depot.toString().trimmed().isEmpty() ? QVariant() : depot;
}

} // namespace

int PostStockMovements(TSorvanaDB& db, qint64 zId, const QString& dept, const QString& user,
                       const QString& branchCode, const std::function<void(const QString&)>& status)
{
    // Every department, type and side of the set's lines in one reading; the vouchers are
    // then written in the fixed order of types and sides.
    QMap<QString, QHash<QString, VoucherTotals>> groups; // department → type + side → totals
    const auto groupKey = [](const QString& type, DepotSide side) {
        return type + (side == DepotSide::Y ? u"|Y"_s : u"|I"_s);
    };
    db.ExecRead(u"SELECT ISNULL(A.DEPKODU, ''), A.TUR, CASE WHEN S.POSTURU = '1' THEN 1 ELSE 0 END, COUNT(*), MAX(A.TARIH), SUM("_s +
                    kNetPrice +
                    u" * L.ADET) FROM ADSSATIR L INNER JOIN ADISYON A ON L.FISCOUNTER = A.FISCOUNTER"
                    u" INNER JOIN STOK S ON L.STOKID = S.STOKID"
                    u" WHERE A.FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID = ?)"_s +
                    (dept.isEmpty() ? QString() : u" AND A.DEPKODU = ?"_s) +
                    u" GROUP BY ISNULL(A.DEPKODU, ''), A.TUR, CASE WHEN S.POSTURU = '1' THEN 1 ELSE 0 END"_s,
                dept.isEmpty() ? QVariantList{zId} : QVariantList{zId, dept}, [&](QSqlQuery& q) {
                    while (db.Next(q))
                        groups[q.value(0).toString()][groupKey(q.value(1).toString(),
                                                               q.value(2).toInt() == 1 ? DepotSide::Y : DepotSide::I)] =
                            {q.value(3).toInt(), q.value(4), q.value(5).toDouble()};
                });
    int vouchers = 0;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // Bound as '' (a null text would be bound as NULL and match no line).
        const QString code = it.key().isNull() ? u""_s : it.key();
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
                if (PostStockForBillType(db, context, type, side, it.value().value(groupKey(type, side))) != 0)
                    ++vouchers;
            }
        }
    }
    return vouchers;
}
