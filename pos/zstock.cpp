#include "zstock.h"

#include "counters.h"
#include "textutils.h"
#include "tsorvanadb.h"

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

qint64 PostStockForBillType(TSorvanaDB& db, const StockPostingContext& context, const QString& type,
                            DepotSide side)
{
    const QString lines = LinesOf(side);
    const QVariantList params{context.zId, context.dept, type};
    QVariant date;
    double total = 0;
    int count = 0;
    db.ExecRead(u"SELECT COUNT(*), MAX(A.TARIH), SUM("_s + kNetPrice + u" * L.ADET)"_s + lines, params,
                [&](QSqlQuery& q) {
                    if (!q.next())
                        return;
                    count = q.value(0).toInt();
                    date = q.value(1);
                    total = q.value(2).toDouble();
                });
    if (count == 0)
        return 0;
    const qint64 key = FreeVoucherKey(db);
    db.Exec(u"INSERT INTO DEPOFISISL (STOKID, MIKTAR, FMIKTAR, BFIYAT, SFIYAT, DEPOFISID, YETKILI) SELECT L.STOKID, "
            u"L.ADET, L.ADET, "_s +
                kNetPrice + u", "_s + kNetPrice + u", ?, A.MODANO"_s + lines + u" ORDER BY L.COUNTER"_s,
            {key, context.zId, context.dept, type});
    db.Exec(u"INSERT INTO DEPOFIS (DEPOFISID, TARIH, ISLEM, CDEPOID, TTUTAR, YETKILI, GSKODU, CSKODU, SDEPART) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {key, date, type, context.depotId, RoundToDecimals(total, 2), context.user, context.branchCode, context.branchCode,
             context.voucherDept});
    return key;
}

int PostStockMovements(TSorvanaDB& db, qint64 zId, const QString& dept, const QString& user,
                       const QString& branchCode, const std::function<void(const QString&)>& status)
{
    QStringList depts;
    if (dept.isEmpty()) {
        db.ExecRead(u"SELECT DISTINCT A.DEPKODU FROM ADISYON A WHERE A.FISCOUNTER IN (SELECT FISCOUNTER FROM "
                    u"ZRAPSET WHERE ZRAPID = ?) ORDER BY A.DEPKODU"_s,
                    {zId}, [&](QSqlQuery& q) {
                        while (q.next())
                            depts << q.value(0).toString();
                    });
    } else {
        depts << dept;
    }
    int vouchers = 0;
    for (const QString& code : depts) {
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
                // An empty depot is no depot: NULL, never a blank or 0.
                const QVariant& depot = side == DepotSide::Y ? depotY : depotI;
                context.depotId = depot.isNull() || depot.toString().trimmed().isEmpty() ? QVariant() : depot;
                if (PostStockForBillType(db, context, type, side) != 0)
                    ++vouchers;
            }
        }
    }
    return vouchers;
}
