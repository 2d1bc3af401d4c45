#pragma once

#include <QString>
#include <QVariantHash>

class TSorvanaDB;

// The cash register's balance: the sum of TOPLAM over the rows of TPKASA that `condition`
// selects (a list's WHERE condition in the system's SQL, without the keyword; empty for
// every row), its :NAME parameters bound from `params`. Summed by the database, so it
// covers every row the condition selects, also beyond the rows a list shows under its
// row limit; 0 when none. Database errors reach the caller.
double CashBalance(TSorvanaDB& db, const QString& condition, const QVariantHash& params = {});
// "Kasa Bakiye : " and the balance in the currency form.
QString CashBalanceText(double balance);
