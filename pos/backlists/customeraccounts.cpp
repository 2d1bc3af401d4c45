/*
 * Supplies the starting values of new customers and movements, attaches the handlers that refuse
 * certain writes, and reads balances. The handlers refuse through ShowError, which ends the action
 * before the dataset goes on. Attaching them replaces a handler already set for the same event.
 */
#include "customeraccounts.h"

#include "dialogroutines.h"
#include "tdataset.h"
#include "textutils.h"
#include "tfield.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

void FillNewCustomer(TDataSet& customers, const QDate& today)
{
    customers.FieldByName(u"TUR"_s).SetAsString(u"SATIS"_s);
    customers.FieldByName(u"BAS"_s).SetAsDateTime(today.startOfDay());
    // Counted in days: when a leap day lies between, the end falls one day before the same
    // calendar date.
    customers.FieldByName(u"BITIS"_s).SetAsDateTime(today.addDays(365).startOfDay());
}

void FillNewMovement(TDataSet& movements, const QDate& programDate)
{
    movements.FieldByName(u"TARIH"_s).SetAsDateTime(programDate.startOfDay());
    movements.FieldByName(u"DEPT"_s).SetAsString(u"KASA"_s);
    movements.FieldByName(u"ENO"_s).SetAsString(u"NAKIT"_s);
}

bool CustomerHasMovements(TSorvanaDB& db, const QString& code)
{
    return db.Scalar(u"SELECT COUNT(*) FROM MUSTISL WHERE KODU = ?"_s, {code}).toInt() > 0;
}

void GuardCustomerWrites(TDataSet& customers)
{
    customers.BeforeDelete = [](TDataSet& rows) {
        TSorvanaDB* db = rows.Connection();
        const QString code = rows.FieldByName(u"KODU"_s).AsString();
        // Without a connection or a code there is nothing to look up, and the delete goes on.
        if (db && !code.isEmpty() && CustomerHasMovements(*db, code))
            ShowError(QString::fromUtf16(kCustomerHasMovements));
    };
    customers.BeforePost = [](TDataSet& rows) {
        const TField& code = rows.FieldByName(u"KODU"_s);
        TSorvanaDB* db = rows.Connection();
        // Just a changed existing row can leave movements behind; a new row has no earlier code.
        if (rows.State() != dsEdit || !db || code.OldValue().isNull())
            return;
        const QString old = code.OldValue().toString();
        // The movements are filed under the old code, so changing "A1" to "A2" asks for "A1".
        // Comparing the codes first spares the query when the code was left alone.
        if (old != code.AsString() && CustomerHasMovements(*db, old))
            ShowError(QString::fromUtf16(kCustomerCodeHasMovements));
    };
}

void GuardMovementWrites(TDataSet& movements)
{
    movements.BeforeEdit = [](TDataSet&) { ShowError(QString::fromUtf16(kMovementNotChanged)); };
    movements.BeforeDelete = [](TDataSet&) { ShowError(QString::fromUtf16(kMovementNotDeleted)); };
}

double CustomerBalance(TSorvanaDB& db, const QString& code)
{
    // Each sum needs its own ISNULL, since one NULL would make the whole difference NULL. BORC 150
    // and ALACAK 100 give 50.
    return db.Scalar(u"SELECT ISNULL(SUM(BORC), 0) - ISNULL(SUM(ALACAK), 0) FROM MUSTISL WHERE KODU = ?"_s, {code})
        .toDouble();
}

QString CustomerBalanceText(double balance)
{
    return u"Borç Bakiye : "_s + CurrencyText(balance);
}
