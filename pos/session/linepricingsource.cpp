#include "linepricingsource.h"

#include "appglobals.h"
#include "businessroutines.h"
#include "dialogroutines.h"
#include "possession.h"
#include "tfield.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A product with its department price (the first entered) and, one row each, its happy-hour
// rules in entry order; all three found by keys, so the read costs the same whatever the
// catalogue holds.
const QString kProductPricing =
    u"SELECT S.SDOVIZ, S.SFIYAT1, S.MALIYET, S.GGRUP, S.SERVIS, U.UFIYATID, U.FIYAT, H.HHOURID, H.HFIYAT, "
    u"H.HORAN, H.GUNLER, H.HBASSAAT, H.HBITSAAT FROM STOK S "
    u"LEFT JOIN UFIYAT U ON U.UFIYATID = (SELECT MIN(F.UFIYATID) FROM UFIYAT F WHERE F.STOKID = S.STOKID AND "
    u"F.DEPART = ?) "
    u"LEFT JOIN HHOUR H ON H.STOKID = S.STOKID AND H.DEPART = ? "
    u"WHERE S.STOKID = ? ORDER BY H.HHOURID"_s;
const QString kSaleBillType = u"SATIS"_s;
const QString kBillRateType = u"KUR4"_s;

QTime TimeOfDay(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Only the time of day counts; the stored date is the old zero date.
    return TField::Convert(value, ftDateTime).toDateTime().time();
}

} // namespace

LinePricingSource::LinePricingSource(TSorvanaDB& db, const QString& dept) : mDb(db), mDept(dept) {}

void LinePricingSource::Refresh()
{
    mProducts.clear();
    mRates.clear();
    mRateDate = {};
}

const LinePricingSource::ProductPricing* LinePricingSource::Find(qint64 stokId)
{
    if (const auto found = mProducts.find(stokId); found != mProducts.end())
        return &found->second;
    std::optional<ProductPricing> read;
    mDb.ExecRead(kProductPricing, {mDept, mDept, stokId}, [&](QSqlQuery& q) {
        while (mDb.Next(q)) {
            if (!read) {
                read.emplace();
                ProductPriceData& product = read->product;
                product.stokId = stokId;
                product.currency = q.value(0).toString().trimmed();
                product.salePrice = q.value(1).toDouble();
                product.cost = q.value(2).toDouble();
                product.incomeGroup = q.value(3).toString();
                product.course = q.value(4).toInt();
                if (!q.value(5).isNull())
                    read->deptPrice = q.value(6).toDouble();
            }
            if (q.value(7).isNull())
                continue;
            HappyHourRule rule;
            rule.fixedPrice = q.value(8).toDouble();
            rule.percent = q.value(9).toDouble();
            rule.weekdays = q.value(10).toString();
            rule.start = TimeOfDay(q.value(11));
            rule.end = TimeOfDay(q.value(12));
            read->rules.push_back(rule);
        }
    });
    // An unknown product is not kept: one entered meanwhile is found on the next question.
    if (!read)
        return nullptr;
    return &mProducts.emplace(stokId, std::move(*read)).first->second;
}

std::optional<ProductPriceData> LinePricingSource::Product(qint64 stokId)
{
    if (const ProductPricing* found = Find(stokId))
        return found->product;
    return std::nullopt;
}

const std::vector<HappyHourRule>& LinePricingSource::Rules(qint64 stokId)
{
    static const std::vector<HappyHourRule> kNone;
    const ProductPricing* found = Find(stokId);
    return found ? found->rules : kNone;
}

std::optional<double> LinePricingSource::DeptPrice(qint64 stokId)
{
    const ProductPricing* found = Find(stokId);
    return found ? found->deptPrice : std::nullopt;
}

double LinePricingSource::Rate(const QString& currency)
{
    if (const auto found = mRates.constFind(currency); found != mRates.cend())
        return *found;
    if (!mRateDate.isValid())
        mRateDate = GetProgramDate();
    const double rate = GetExchangeRate(currency, kBillRateType, mRateDate);
    mRates.insert(currency, rate);
    return rate;
}

PricingContext LinePricingSource::Context(const ProductPriceData& product, const QString& billType,
                                          const PosSession& session, const QDateTime& now)
{
    PricingContext context;
    context.billType = billType;
    // The cost switch is read past the cache; a sale never asks for it.
    context.costPricing =
        !billType.isEmpty() && billType != kSaleBillType && Settings::CostPricingForBillType(billType);
    context.deptHappyHour = Settings::DeptHappyHour(mDept);
    context.manualHappyHour = session.BillHappyHour;
    context.deptPricesActive = session.DeptPricesActive;
    if (context.deptPricesActive)
        context.deptPrice = DeptPrice(product.stokId);
    context.baseCurrency = BaseCurrency;
    context.serverNow = now;
    context.decimals = Settings::LocalCurrencyDecimals();
    if (NeedsExchangeRate(product, context))
        context.rate = Rate(product.currency);
    return context;
}

LinePrice LinePricingSource::Price(qint64 stokId, const QString& billType, const PosSession& session,
                                   const QDateTime& now)
{
    const std::optional<ProductPriceData> product = Product(stokId);
    if (!product)
        ShowError(UnknownProductMessage());
    const PricingContext context = Context(*product, billType, session, now);
    return PriceLine(*product, Rules(stokId), context);
}
