#pragma once

#include "pricing.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

class TSorvanaDB;
struct BatchStatement;
struct PosSession;

// The database side of line pricing for one department: a product's pricing columns, the
// department's happy-hour rules (HHOUR) and price (UFIYAT) of it, read by key the first time a
// bill asks for the product, and the rates of foreign currencies. What was read is kept from
// bill to bill while the database's price counter (schema::kPriceChangeCounter, moved by every
// write of those tables) stands; each bill's first question reads the counter, and a moved or
// missing counter forgets everything. A product not kept is read together with the products
// this source priced lately, since a terminal sells much the same products bill after bill.
// Only products asked for are read, so the cost follows the bills, not the catalogue. A bill
// module keeps one while a bill is open and calls Refresh when it opens the next one.
class LinePricingSource
{
public:
    // Reads nothing yet; the first question about a product reads it.
    LinePricingSource(TSorvanaDB& db, const QString& dept);

    const QString& Department() const { return mDept; }
    // Starts a bill: its first question reads the price counter again; the rates are read
    // again too.
    void Refresh();

    // The product's pricing columns; std::nullopt when STOK has no such product, which is
    // asked again next time (a product entered meanwhile is found). Throws on database errors.
    std::optional<ProductPriceData> Product(qint64 stokId);
    // The department's happy-hour rules of the product, in the order they were entered; none
    // for a product STOK does not have. Valid until Refresh.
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

    // The price counter at which every product of `ids` was found in STOK since Refresh;
    // std::nullopt when one was not, or the database keeps no counter. While the counter
    // still reads this value no product was written since, so they all stand.
    std::optional<qint64> FoundAt(const QList<qint64>& ids) const;
    // The read of the price counter's value (one row, or none without a counter).
    static BatchStatement CounterRead();

private:
    struct ProductPricing
    {
        ProductPriceData product;
        std::vector<HappyHourRule> rules;
        std::optional<double> deptPrice;
        quint64 foundInBill = 0;
    };
    // The product's entry, read on first use; null when STOK has no such product.
    const ProductPricing* Find(qint64 stokId);
    // Reads the entries of `ids` (the first one asked for) in one statement.
    void Read(const std::vector<qint64>& ids);
    // Puts the product first among those priced lately.
    void Remember(qint64 stokId);
    // Once per bill: forgets the entries read when the price counter moved since.
    void CheckCounter();

    TSorvanaDB& mDb;
    QString mDept;
    // Node-based, so the rules handed out stay valid while other products are read.
    std::unordered_map<qint64, ProductPricing> mProducts;
    bool mBillRead = false; // a product was read since Refresh
    bool mCounterRead = false; // the price counter was read since Refresh
    quint64 mBill = 1; // counts Refresh calls: an entry found in this bill carries it
    std::optional<qint64> mCounter; // the price counter the entries were read at
    std::vector<qint64> mRecent; // products priced lately, the latest first
    QHash<QString, double> mRates;
    QDate mRateDate;
};
