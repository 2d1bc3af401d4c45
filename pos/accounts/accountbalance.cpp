/*
 * Sums an account's movements in the database, one query for each answer. The two balances share
 * one statement and differ only in their column pair.
 */
#include "accountbalance.h"

#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

namespace {

// `debit` and `credit` are fixed column names of this file, never input.
double Balance(TSorvanaDB& db, int cariId, const QString& debit, const QString& credit)
{
    // For account 5, a row with debit 100 adds 100 when 5 is CARIID and -100 when it is CARIID2.
    // The outer ISNULL turns the sum over no rows into 0.
    const QString sql = u"SELECT ISNULL(SUM(CASE WHEN CARIID = ? THEN 1 ELSE -1 END * "
                        u"(ISNULL(%1, 0) - ISNULL(%2, 0))), 0) FROM CARIISL WHERE CARIID = ? OR CARIID2 = ?"_s
                            .arg(debit, credit);
    return db.Scalar(sql, {cariId, cariId, cariId}).toDouble();
}

} // namespace

double CurrencyBalance(TSorvanaDB& db, int cariId)
{
    return Balance(db, cariId, u"DBORC"_s, u"DALACAK"_s);
}

double LocalBalance(TSorvanaDB& db, int cariId)
{
    return Balance(db, cariId, u"BORC"_s, u"ALACAK"_s);
}

bool HasMovements(TSorvanaDB& db, int cariId)
{
    return db.Scalar(u"SELECT COUNT(*) FROM CARIISL WHERE CARIID = ? OR CARIID2 = ?"_s, {cariId, cariId}).toInt() > 0;
}

double FolioDebit(TSorvanaDB& db, int cariId)
{
    return db.Scalar(u"SELECT ISNULL(SUM(BORC), 0) FROM FOLYOISL WHERE CARIID = ?"_s, {cariId}).toDouble();
}
