#pragma once

#include "billtotals.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>
#include <optional>
#include <span>
#include <vector>

// The room charge's pricing for one payer, without a database: which automatic discount
// definitions (INDTANIM) apply to a line, all-inclusive zero prices, cost prices of an
// account and the bill's manual discount, worked out on the bill's lines as written.

// One discount definition (an INDTANIM row). Empty lists and missing bounds restrict nothing.
struct DiscountDefinition
{
    qint64 id = 0;          // INDID
    double rate = 0;        // INDORAN, percent
    int priority = 0;       // ONCELIGI; 0 (or NULL) adds up with the others
    std::optional<QDate> from, to;          // BASTARIH, SONTARIH
    std::optional<QTime> timeFrom, timeTo;  // SAAT1, SAAT2
    QString departments;   // DEPART
    QString guestTypes;    // MISGRUBU
    QString resGroups;     // REZGRUBU
    QString salesGroups;   // URUNGRUBU: must hold the line's sales group
    QString productGroups; // URUNGRUBU2
    QString productCodes;  // URUNKODLARI
    QString agencies;      // ACENTA
    QString sources;       // KAYNAK
    QString boards;        // PAN
    std::optional<int> visits, minVisits;   // GELISS, MINGELISS
};

// What a definition is matched against: the bill and the payer.
struct DiscountContext
{
    QDate billDate;  // TARIH
    QTime openTime;  // ASAATI
    QString dept, guestType, resGroup, agency, source, board;
    int visits = 0;
};

// The product of a line: STOK.KODU, STOK.GRUP, STOK.GGRUP.
struct ProductKey
{
    QString code, group, salesGroup;
};

// `value` is one of the comma-separated items of `list`: items trimmed, compared with
// Turkish case rules, `%` and `_` taken literally. An empty value is in no list.
bool ListHasItem(const QString& list, const QString& value);
// `t` lies in the time-of-day window, both ends included; a missing end leaves that side
// open, and an end before its start crosses midnight.
bool TimeInWindow(const QTime& t, const std::optional<QTime>& from, const std::optional<QTime>& to);
bool DefinitionMatches(const DiscountDefinition& def, const DiscountContext& context, const ProductKey& key);

// A line's automatic discount: the fraction (0.28 = 28 %) and the INDID text "p#c1#c2#".
struct LineDiscount
{
    double fraction = 0;
    QString idText;
};

// The first matching priority definition (ONCELIGI ascending, INDORAN descending, INDID
// ascending) combined with every matching cumulative one (ONCELIGI 0).
LineDiscount FindLineDiscount(std::span<const DiscountDefinition> definitions, const DiscountContext& context,
                              const ProductKey& key);
// The board type is all-inclusive: it contains "ai" in any case ("AI", "UAI").
bool IsAllInclusiveBoard(const QString& pan);
// `text` cut after the last whole "id#" that fits in `maxLength` characters.
QString CutDiscountIds(const QString& text, int maxLength = 200);

// One bill line as written (ADSSATIR ⋈ STOK).
struct BaseLine
{
    qint64 counter = 0, stokId = 0;
    double quantity = 0, unitPrice = 0;
    double discount = 0; // INDORAN, a fraction
    QString indId, salesGroup;
    bool happyHour = false;
    QDateTime soldAt;
    bool hasProduct = false; // the line's STOK row exists
    ProductKey product;
    bool ai = false; // STOK.AI
};

// The bill as written: the header values the room charge reads and every line.
struct BillBase
{
    qint64 counter = 0;
    QDate date;
    QTime openTime;
    QDateTime stamp; // KSAATI
    QString dept, tur, modano, adisyonNo;
    double indOran = 0, servisOran = 0; // percent
    qint64 secIndId = 0;
    double toplam = 0;
    std::vector<BaseLine> lines;
};

// A line of the draft: what the charge writes back onto ADSSATIR.
struct DraftLine
{
    qint64 counter = 0;
    double quantity = 0;
    double unitPrice = 0;
    double discount = 0; // fraction
    QString indId, salesGroup;
};

// What pricing for a payer needs beyond the bill and the definitions.
struct PricingInputs
{
    DiscountContext context;
    bool allInclusive = false; // a guest on an all-inclusive board
    QTime aiFrom{18, 0, 0}, aiTo{23, 59, 0};
    std::optional<double> payerIndOran; // the account's bill discount, percent
    QHash<qint64, double> costPrices;   // by line COUNTER; empty: no cost pricing
    std::optional<DiscountDefinition> manual; // the bill's SECINDID definition
    int decimals = 2;
};

// The draft's lines and totals for one payer. `manualRefused`: the bill's manual discount
// gave way to automatic ones (secIndId then 0).
struct PricedDraft
{
    std::vector<DraftLine> lines;
    BillTotals totals;
    double indOran = 0; // percent, the header's bill discount rate
    qint64 secIndId = 0;
    bool manualRefused = false;
};

PricedDraft PriceForPayer(const BillBase& base, std::span<const DiscountDefinition> definitions,
                          const PricingInputs& inputs);
// The lines as written and their totals: the draft of no payer.
PricedDraft BasePrices(const BillBase& base, int decimals);
