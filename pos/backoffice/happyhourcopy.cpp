#include "happyhourcopy.h"

#include "sqldialect.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

HappyHourRow NewHappyHourRow(const QString& department)
{
    HappyHourRow row;
    row.depart = department;
    return row;
}

int CopyProductsToHappyHour(TSorvanaDB& db)
{
    TransactionScope tx(db);
    // Another terminal copying at the same time waits here and then finds the rows.
    db.Dialect().LockTable(db, u"HHOUR"_s);
    // The table, not the list on screen: a filtered empty list must not copy twice.
    if (db.Scalar(u"SELECT COUNT(*) FROM HHOUR"_s).toInt() > 0)
        return 0;
    const int copied =
        db.ExecCount(u"INSERT INTO HHOUR (STOKID, DEPART) SELECT S.STOKID, D.KODU FROM DEPART D, STOK S "
                     u"WHERE D.TUR = ? AND S.TURU = ? ORDER BY D.KODU, S.STOKID"_s,
                     {u"B"_s, u"Mamul"_s});
    tx.Commit();
    return copied;
}
