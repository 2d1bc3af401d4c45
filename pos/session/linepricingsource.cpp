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

const QString kProductColumns = u"SELECT STOKID, SDOVIZ, SFIYAT1, MALIYET, GGRUP, SERVIS FROM STOK"_s;
const QString kSaleBillType = u"SATIS"_s;
const QString kBillRateType = u"KUR4"_s;

ProductPriceData ReadProduct(const QSqlQuery& q)
{
    ProductPriceData product;
    product.stokId = q.value(0).toLongLong();
    product.currency = q.value(1).toString().trimmed();
    product.salePrice = q.value(2).toDouble();
    product.cost = q.value(3).toDouble();
    product.incomeGroup = q.value(4).toString();
    product.course = q.value(5).toInt();
    return product;
}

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
    mProductsLoaded = false;
    mDepartmentLoaded = false;
    mProducts.clear();
    mRules.clear();
    mDeptPrices.clear();
    mRates.clear();
    mRateDate = {};
}

void LinePricingSource::LoadProducts()
{
    if (mProductsLoaded)
        return;
    mDb.ExecRead(kProductColumns, QVariantList(), [&](QSqlQuery& q) {
        while (mDb.Next(q)) {
            const ProductPriceData product = ReadProduct(q);
            mProducts.insert(product.stokId, product);
        }
    });
    mProductsLoaded = true;
}

void LinePricingSource::LoadDepartment()
{
    if (mDepartmentLoaded)
        return;
    // Read at every bill's open, like the products: kept prepared, they cost one round trip each.
    mDb.ExecRead(u"SELECT STOKID, HFIYAT, HORAN, GUNLER, HBASSAAT, HBITSAAT FROM HHOUR WHERE DEPART = ? ORDER BY HHOURID"_s,
                 {mDept}, [&](QSqlQuery& rules) {
                     while (mDb.Next(rules)) {
                         HappyHourRule rule;
                         rule.fixedPrice = rules.value(1).toDouble();
                         rule.percent = rules.value(2).toDouble();
                         rule.weekdays = rules.value(3).toString();
                         rule.start = TimeOfDay(rules.value(4));
                         rule.end = TimeOfDay(rules.value(5));
                         mRules[rules.value(0).toLongLong()].push_back(rule);
                     }
                 });
    mDb.ExecRead(u"SELECT STOKID, FIYAT FROM UFIYAT WHERE DEPART = ? ORDER BY UFIYATID"_s, {mDept},
                 [&](QSqlQuery& prices) {
                     while (mDb.Next(prices)) {
                         const qint64 stokId = prices.value(0).toLongLong();
                         if (!mDeptPrices.contains(stokId))
                             mDeptPrices.insert(stokId, prices.value(1).toDouble());
                     }
                 });
    mDepartmentLoaded = true;
}

std::optional<ProductPriceData> LinePricingSource::Product(qint64 stokId)
{
    LoadProducts();
    if (const auto found = mProducts.constFind(stokId); found != mProducts.cend())
        return *found;
    // A product entered since the list was read.
    std::optional<ProductPriceData> product;
    mDb.ExecRead(kProductColumns + u" WHERE STOKID = ?"_s, {stokId}, [&](QSqlQuery& q) {
        if (mDb.Next(q))
            product = ReadProduct(q);
    });
    if (product)
        mProducts.insert(stokId, *product);
    return product;
}

const std::vector<HappyHourRule>& LinePricingSource::Rules(qint64 stokId)
{
    static const std::vector<HappyHourRule> kNone;
    LoadDepartment();
    const auto found = mRules.constFind(stokId);
    return found == mRules.cend() ? kNone : *found;
}

std::optional<double> LinePricingSource::DeptPrice(qint64 stokId)
{
    LoadDepartment();
    if (const auto found = mDeptPrices.constFind(stokId); found != mDeptPrices.cend())
        return *found;
    return std::nullopt;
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
