#include "linepricingsource.h"

#include "appglobals.h"
#include "batchstatement.h"
#include "billtotals.h"
#include "businessroutines.h"
#include "dialogroutines.h"
#include "possession.h"
#include "tabledefs.h"
#include "tfield.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Products with their department price (the first entered; 0 for one without a price, NULL
// for none) and, one row each, their happy-hour rules in entry order. The price is a subquery
// of its own, so it is found by key for each product, never by joining the whole price list.
const QString kProductPricing =
    u"SELECT S.STOKID, S.SDOVIZ, S.SFIYAT1, S.MALIYET, S.GGRUP, S.SERVIS, "
    u"(SELECT ISNULL(U.FIYAT, 0) FROM UFIYAT U WHERE U.UFIYATID = (SELECT MIN(F.UFIYATID) FROM UFIYAT F WHERE "
    u"F.STOKID = S.STOKID AND F.DEPART = ?)), "
    u"H.HHOURID, H.HFIYAT, H.HORAN, H.GUNLER, H.HBASSAAT, H.HBITSAAT FROM STOK S "
    u"LEFT JOIN HHOUR H ON H.STOKID = S.STOKID AND H.DEPART = ? "
    u"WHERE S.STOKID IN (%1) ORDER BY S.STOKID, H.HHOURID"_s;
const QString kPriceCounter = u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"_s;
// Products priced lately that a bill's first question reads along.
constexpr std::size_t kRecentProducts = 64;
const QString kSaleBillType = u"SATIS"_s;
const QString kBillRateType = u"KUR4"_s;

// A stored whole number: an integer directly, anything else through QVariant's conversion.
int WholeNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return int(*static_cast<const qlonglong*>(value.constData()));
    return value.isNull() ? 0 : value.toInt();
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
    mCounterRead = false;
    mBillRead = false;
    ++mBill;
    mRates.clear();
    mRateDate = {};
}

void LinePricingSource::Read(const std::vector<qint64>& ids)
{
    // The key list comes in a few lengths, each a statement kept prepared: the first key
    // fills the places beyond the ids.
    qsizetype places = 1;
    while (places < qsizetype(ids.size()))
        places *= 2;
    QVariantList params{mDept, mDept};
    for (qsizetype i = 0; i < places; ++i)
        params.append(i < qsizetype(ids.size()) ? ids[size_t(i)] : ids.front());
    // Read on the connection's own handle, where the statement is kept prepared: the read
    // comes at every bill's first line.
    QList<BatchStatement> read{{kProductPricing.arg(QStringList(places, u"?"_s).join(u", "_s)), params, true}};
    mDb.ExecBatch(read);
    ProductPricing* entry = nullptr;
    qint64 current = 0;
    for (const QVariantList& row : std::as_const(read.front().rows)) {
        const qint64 stokId = row.at(0).toLongLong();
        if (!entry || stokId != current) {
            current = stokId;
            entry = &mProducts[stokId];
            *entry = ProductPricing();
            ProductPriceData& product = entry->product;
            product.stokId = stokId;
            product.currency = row.at(1).toString().trimmed();
            product.salePrice = StoredNumber(row.at(2));
            product.cost = StoredNumber(row.at(3));
            product.incomeGroup = row.at(4).toString();
            product.course = WholeNumber(row.at(5));
            if (!row.at(6).isNull())
                entry->deptPrice = StoredNumber(row.at(6));
        }
        if (row.at(7).isNull())
            continue;
        HappyHourRule rule;
        rule.fixedPrice = StoredNumber(row.at(8));
        rule.percent = StoredNumber(row.at(9));
        rule.weekdays = row.at(10).toString();
        rule.start = TimeOfDay(row.at(11));
        rule.end = TimeOfDay(row.at(12));
        entry->rules.push_back(rule);
    }
}

void LinePricingSource::Remember(qint64 stokId)
{
    const auto found = std::find(mRecent.begin(), mRecent.end(), stokId);
    if (found != mRecent.end())
        mRecent.erase(found);
    else if (mRecent.size() >= kRecentProducts)
        mRecent.pop_back();
    mRecent.insert(mRecent.begin(), stokId);
}

void LinePricingSource::CheckCounter()
{
    if (std::exchange(mCounterRead, true))
        return;
    // Read before any entry: a write committed between the two reads moves the counter past
    // the one kept, and the next bill reads again.
    QList<BatchStatement> read{CounterRead()};
    mDb.ExecBatch(read);
    const QVariantList& values = read.front().firstColumn;
    std::optional<qint64> counter;
    if (!values.isEmpty() && !values.front().isNull())
        counter = values.front().toLongLong();
    // Without a counter nothing kept is known to stand.
    if (!counter || counter != mCounter)
        mProducts.clear();
    mCounter = counter;
}

const LinePricingSource::ProductPricing* LinePricingSource::Find(qint64 stokId)
{
    CheckCounter();
    auto found = mProducts.find(stokId);
    if (found == mProducts.end()) {
        std::vector<qint64> ids{stokId};
        if (!std::exchange(mBillRead, true)) {
            for (const qint64 recent : mRecent) {
                if (recent != stokId && !mProducts.contains(recent))
                    ids.push_back(recent);
            }
        }
        Read(ids);
        found = mProducts.find(stokId);
        // An unknown product is not kept: one entered meanwhile is found on the next question.
        if (found == mProducts.end())
            return nullptr;
    }
    Remember(stokId);
    found->second.foundInBill = mBill;
    return &found->second;
}

std::optional<qint64> LinePricingSource::FoundAt(const QList<qint64>& ids) const
{
    if (!mCounterRead || !mCounter)
        return std::nullopt;
    for (const qint64 id : ids) {
        const auto found = mProducts.find(id);
        if (found == mProducts.end() || found->second.foundInBill != mBill)
            return std::nullopt;
    }
    return mCounter;
}

BatchStatement LinePricingSource::CounterRead()
{
    const std::string_view name = schema::kPriceChangeCounter;
    return {kPriceCounter, {QString::fromLatin1(name.data(), qsizetype(name.size()))}};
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
    // The entry is found once for the product, its rules and the context; it stays where it
    // is while the context is worked out.
    const ProductPricing* found = Find(stokId);
    if (!found)
        ShowError(UnknownProductMessage());
    const PricingContext context = Context(found->product, billType, session, now);
    return PriceLine(found->product, found->rules, context);
}
