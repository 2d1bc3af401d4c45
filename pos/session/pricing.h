#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

// How a bill line gets its unit price: the product card, the department's happy-hour
// rules, cost price for bills that are not sales, the product's currency and the
// department's own price list. Pure routines; LinePricingSource gathers their input from
// the database.

// The product columns pricing reads (STOK).
struct ProductPriceData
{
    qint64 stokId = 0;
    QString currency;     // SDOVIZ; empty for the local currency
    double salePrice = 0; // SFIYAT1, in the product's currency
    double cost = 0;      // MALIYET
    QString incomeGroup;  // GGRUP
    int course = 0;       // SERVIS
};

// One happy-hour row of a product in a department (HHOUR).
struct HappyHourRule
{
    double fixedPrice = 0; // HFIYAT; 0 for none
    double percent = 0;    // HORAN, the price as a percentage of the card price; 0 for none
    QString weekdays;      // GUNLER: the digits of the days it applies on, Monday = 1 … Sunday = 7
    QTime start;           // HBASSAAT, time of day
    QTime end;             // HBITSAAT, time of day; before start when the window crosses midnight
};

// What a line's price depends on besides the product and its rules.
struct PricingContext
{
    QString billType;                // TUR of the bill
    bool costPricing = false;        // "Fiyat" / billType + " Maliyet Uygula"
    bool deptHappyHour = false;      // happy-hour rules apply in the department
    bool manualHappyHour = false;    // the happy-hour button: every rule applies at any time
    bool deptPricesActive = false;   // department prices (UFIYAT) are used
    std::optional<double> deptPrice; // the department's price of the product, if it has one
    QString baseCurrency;            // BaseCurrency
    std::optional<double> rate;      // the product currency's rate; needed when NeedsExchangeRate
    QDateTime serverNow;             // the database's clock, read once by the caller
    int decimals = 2;                // decimals of money amounts, for comparisons
};

// The values a line takes from its product.
struct LinePrice
{
    double unitPrice = 0;   // BIRIMFIYAT
    bool happyHour = false; // HHOUR: a happy-hour rule changed the card price
    QString incomeGroup;    // GGRUP
    int course = 0;         // SERVIS
};

// The rule's window holds `now`: its weekday digit is in the rule's weekdays and the time
// lies between start and end, both included. A window whose end is before its start
// crosses midnight and counts for the weekday it starts on, so a Friday 22:00–02:00 rule
// matches on Saturday at 01:30. A rule without times or days never matches.
bool HappyHourRuleMatches(const HappyHourRule& rule, const QDateTime& now);

// The working price after the first rule that applies (every rule when `manual`): its
// fixed price when it has one, else its percentage of the price; a rule with neither
// leaves the price as it is.
double HappyHourUygula(double price, const std::vector<HappyHourRule>& rules, const QDateTime& now,
                       bool manual);

// The line needs the rate of the product's currency: it is not priced at cost and its
// currency is neither empty nor the base currency.
bool NeedsExchangeRate(const ProductPriceData& product, const PricingContext& context);

// The unit price, happy-hour flag, income group and course of a line of `product`.
// A needed rate that is missing or not above 0 refuses the line with
// "<kod> dövizi için geçerli kur yok; satır eklenmedi." (ShowError, so EAbort).
LinePrice PriceLine(const ProductPriceData& product, const std::vector<HappyHourRule>& rules,
                    const PricingContext& context);

// The message refusing a unit price above `limitText`.
QString UnitPriceLimitMessage(const QString& limitText);
// A unit price is taken when its absolute value, in minor units, is not above the limit.
bool UnitPriceAllowed(double price, double limit, int decimals);
// Refuses a unit price above "Adisyon" / "Max Birim Fiyat" with "Birim Fiyat Maximum Tutarı
// Aştı : " and the limit (ShowError, so EAbort).
void CheckUnitPrice(double price);

// The message refusing a product that does not exist.
QString UnknownProductMessage();
