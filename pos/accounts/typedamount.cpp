/*
 * Converts between the text of a money box and a double. ParseShare alone decides whether a
 * non-empty unsigned text is accepted; the checks after it just choose the message for a refusal.
 */
#include "typedamount.h"

#include "settlementrows.h"
#include "typednumber.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

TypedAmount ParseTypedAmount(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {0.0, {}};
    if (typed.front() == u'-' || typed.front() == u'+')
        return {std::nullopt, u"Tutar işaretsiz yazılmalıdır."_s};
    // The amount arrives in hundredths: 1250 becomes 12.5.
    if (const std::optional<qint64> kurus = ParseShare(typed))
        return {double(*kurus) / 100.0, {}};
    if (const TypedNumber number = ReadNumberText(typed); number.fault == NumberTextFault::Ambiguous)
        return {std::nullopt, TypedNumberMessage(typed, number.fault, u"Tutar"_s)};
    static const QRegularExpression kDecimal(u"^\\d*[.,]\\d+$"_s);
    static const QRegularExpression kLong(u"^\\d{12,}([.,]\\d*)?$"_s);
    // Twelve digits begin at 100 billion. Tested before kDecimal, so "123456789012,345" is refused
    // for its size and not for its decimals.
    if (kLong.match(typed).hasMatch())
        return {std::nullopt, u"Tutar çok büyük."_s};
    if (kDecimal.match(typed).hasMatch())
        return {std::nullopt, u"Tutar en fazla iki ondalık hane alabilir."_s};
    return {std::nullopt, u"Tutar sayı olmalıdır."_s};
}

QString TypedAmountText(double value)
{
    if (value == 0.0)
        return {};
    // 1234.5 gives "1234,50".
    return QString::number(value, 'f', 2).replace(u'.', u',');
}
