#include "moneyfield.h"

#include "eabort.h"
#include "tfield.h"

#include <QString>

#include <cmath>

using namespace Qt::StringLiterals;

void MakeMoneyField(TField& field)
{
    field.SetCurrency(true);
    field.SetMinValue(-kLargestTypedAmount);
    field.SetMaxValue(kLargestTypedAmount);
    field.OnValidate = [previous = field.OnValidate](TField& money) {
        if (previous)
            previous(money);
        if (money.IsNull())
            return;
        const double value = money.AsFloat();
        const QString caption = money.DisplayLabel();
        if (!std::isfinite(value))
            throw ESystemError(u"%1 geçerli bir tutar değil."_s.arg(caption));
        // "-0" is a slip of the keyboard, not an amount: stored, it would print as "-0,00".
        if (value == 0 && std::signbit(value))
            throw ESystemError(u"%1 eksi sıfır olamaz."_s.arg(caption));
        // The typed text and its two-decimal form read as the same double only when it had
        // at most two decimals.
        if (QString::number(value, 'f', 2).toDouble() != value)
            throw ESystemError(u"%1 en fazla iki ondalık hane alabilir."_s.arg(caption));
    };
}
