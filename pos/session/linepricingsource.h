#pragma once

#include "pricing.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class TSorvanaDB;
struct PosSession;

// The database side of line pricing for one department: the products, the department's
// happy-hour rules (HHOUR) and prices (UFIYAT) and the rates of foreign currencies, each
// read once and kept, so adding a line costs no query. A bill module keeps one while a bill
// is open and calls Refresh when it opens the next one.
class LinePricingSource
{
public:
    // Reads nothing yet; the first question loads what it needs.
    LinePricingSource(TSorvanaDB& db, const QString& dept);

    const QString& Department() const { return mDept; }
    // Forgets everything read, so the next question reads the tables again.
    void Refresh();

    // The product's pricing columns; std::nullopt when STOK has no such product. A product
    // added after the products were loaded is read on its own. Throws on database errors.
    std::optional<ProductPriceData> Product(qint64 stokId);
    // The department's happy-hour rules of the product, in the order they were entered;
    // valid until Refresh.
    const std::vector<HappyHourRule>& Rules(qint64 stokId);
    // The department's own price of the product, the first entered when there are several.
    std::optional<double> DeptPrice(qint64 stokId);
    // The rate "KUR4" of `currency` at the program date; GetExchangeRate refuses (EAbort,
    // with its message) when there is none.
    double Rate(const QString& currency);

    // Everything PriceLine needs for `product` on a bill of type `billType`, with `now` the
    // database's clock read once by the caller.
    PricingContext Context(const ProductPriceData& product, const QString& billType,
                           const PosSession& session, const QDateTime& now);
    // The price of a line of `stokId` (callers skip the comment line -1 and the empty 0).
    // An unknown product is refused with "Bu Ürün Kodu Bulunmamaktadır. Esc ile
    // Vazgeçiniz."; a foreign currency without a usable rate refuses the line too (EAbort).
    LinePrice Price(qint64 stokId, const QString& billType, const PosSession& session, const QDateTime& now);

private:
    void LoadProducts();
    void LoadDepartment();

    TSorvanaDB& mDb;
    QString mDept;
    bool mProductsLoaded = false;
    bool mDepartmentLoaded = false;
    QHash<qint64, ProductPriceData> mProducts;
    QHash<qint64, std::vector<HappyHourRule>> mRules;
    QHash<qint64, double> mDeptPrices;
    QHash<QString, double> mRates;
    QDate mRateDate;
};
