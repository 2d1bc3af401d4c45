#include "pricing.h"

#include "billtotals.h"
#include "dialogroutines.h"
#include "typedsettings.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSaleBillType = u"SATIS"_s;

} // namespace

bool HappyHourRuleMatches(const HappyHourRule& rule, const QDateTime& now)
{
    if (!now.isValid() || !rule.start.isValid() || !rule.end.isValid())
        return false;
    const QTime time = now.time();
    QDate day = now.date();
    if (rule.end < rule.start) {
        // Across midnight: after the start on its own day, or up to the end on the next.
        if (time < rule.start) {
            if (time > rule.end)
                return false;
            day = day.addDays(-1);
        }
    } else if (time < rule.start || time > rule.end) {
        return false;
    }
    // QDate counts Monday as 1 and Sunday as 7, whatever the server's first weekday.
    return rule.weekdays.contains(QChar(u'0' + day.dayOfWeek()));
}

double HappyHourUygula(double price, const std::vector<HappyHourRule>& rules, const QDateTime& now,
                       bool manual)
{
    for (const HappyHourRule& rule : rules) {
        if (!manual && !HappyHourRuleMatches(rule, now))
            continue;
        // Only the first rule that applies counts, even when it changes nothing. A stored 0
        // means the rule has no such price.
        if (rule.fixedPrice != 0)
            return rule.fixedPrice;
        if (rule.percent != 0)
            return rule.percent * price / 100;
        return price;
    }
    return price;
}

bool NeedsExchangeRate(const ProductPriceData& product, const PricingContext& context)
{
    const bool atCost =
        !context.billType.isEmpty() && context.billType != kSaleBillType && context.costPricing;
    if (atCost || product.currency.trimmed().isEmpty())
        return false;
    return product.currency.trimmed().compare(context.baseCurrency.trimmed(), Qt::CaseInsensitive) != 0;
}

LinePrice PriceLine(const ProductPriceData& product, const std::vector<HappyHourRule>& rules,
                    const PricingContext& context)
{
    double price = product.salePrice;
    if (context.deptHappyHour)
        price = HappyHourUygula(price, rules, context.serverNow, context.manualHappyHour);

    LinePrice line;
    line.happyHour = MinorUnits(price, context.decimals) != MinorUnits(product.salePrice, context.decimals);
    line.incomeGroup = product.incomeGroup;
    line.course = product.course;

    if (!context.billType.isEmpty() && context.billType != kSaleBillType && context.costPricing) {
        // Cost is kept in the local currency and never follows a department price.
        line.unitPrice = product.cost;
        return line;
    }

    double factor = 1;
    if (NeedsExchangeRate(product, context)) {
        if (!context.rate || !(*context.rate > 0))
            ShowError(product.currency.trimmed() + u" dövizi için geçerli kur yok; satır eklenmedi."_s);
        factor = *context.rate;
    }

    // A department price is in the product's currency too; a happy-hour price wins over it.
    if (context.deptPricesActive && !line.happyHour && context.deptPrice && *context.deptPrice != 0)
        line.unitPrice = factor * *context.deptPrice;
    else
        line.unitPrice = factor * price;
    return line;
}

QString UnitPriceLimitMessage(const QString& limitText)
{
    return u"Birim Fiyat Maximum Tutarı Aştı : "_s + limitText;
}

bool UnitPriceAllowed(double price, double limit, int decimals)
{
    return MinorUnits(std::fabs(price), decimals) <= MinorUnits(limit, decimals);
}

void CheckUnitPrice(double price)
{
    if (!UnitPriceAllowed(price, Settings::MaxUnitPrice(), Settings::LocalCurrencyDecimals()))
        ShowError(UnitPriceLimitMessage(Settings::MaxUnitPriceText()));
}

QString UnknownProductMessage()
{
    return u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s;
}
