/*
 * Builds one SUM query from a caller's condition, binds its parameters and formats the result for
 * display.
 */
#include "cashbalance.h"

#include "tddset.h"
#include "textutils.h"
#include "tfield.h"

using namespace Qt::StringLiterals;

double CashBalance(TSorvanaDB& db, const QString& condition, const QVariantHash& params)
{
    TDDSet sum(&db);
    QString sql = u"SELECT SUM(TOPLAM) AS BAKIYE FROM [TPKASA]"_s;
    // The condition becomes part of the SQL as it stands, so values belong in `params`.
    if (!condition.trimmed().isEmpty())
        sql += u" WHERE "_s + condition;
    sum.SetCommandText(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        sum.ParamByName(it.key()) = it.value();
    sum.Open();
    return sum.FieldByName(u"BAKIYE"_s).AsFloat();
}

QString CashBalanceText(double balance)
{
    return u"Kasa Bakiye : "_s + CurrencyText(balance);
}
