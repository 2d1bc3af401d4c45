#pragma once

#include <QtGlobal>
#include <span>

class QVariant;

// The arithmetic of a bill's totals (AdisyonToplamHesapla): gross, line discounts, bill
// discount, service and total, each rounded to the currency's decimals. Pure; the bill
// module copies the result onto its header.

// One line of the bill; comment lines are never among them.
struct TotalsLine
{
    double quantity = 0;         // ADET
    double unitPrice = 0;        // BIRIMFIYAT
    double discountFraction = 0; // INDORAN of the line, a fraction (0.1 = 10 %)
};

// The header's rates and currency.
struct BillTotalsInput
{
    double indOran = 0;    // INDORAN, percent
    double servisOran = 0; // SERVISORAN, percent
    int decimals = 2;      // decimals of the bill's currency
};

// The header's new totals, each rounded to the input's decimals.
struct BillTotals
{
    double stoplam = 0;     // STOPLAM: Σ quantity × unit price
    double indtoplam = 0;   // INDTOPLAM: Σ quantity × unit price × line discount
    double indtutar = 0;    // INDTUTAR: the bill discount
    double servistutar = 0; // SERVISTUTAR: the service charge
    double toplam = 0;      // TOPLAM
};

// A stored number as the totals and prices read it: a double or integer directly, anything
// else through QVariant's general conversion; an empty value is 0.
double StoredNumber(const QVariant& value);

// `amount` in minor units of a currency with `decimals` decimals (kuruş for 2), rounded as
// RoundToDecimals does. Amounts are compared in these units, never as doubles.
qint64 MinorUnits(double amount, int decimals);

// The lines' sums in minor units: amounts and line discounts, each line's rounded before it
// is added, so the sums of a bill's lines can be kept and added to line by line.
struct LineSums
{
    qint64 gross = 0;
    qint64 lineDiscounts = 0;
};

// `sums` with `line` added, in a currency with `decimals` decimals.
void AddTotalsLine(LineSums& sums, const TotalsLine& line, int decimals);

// The totals of a bill whose lines add up to `sums`; as ComputeBillTotals below.
BillTotals TotalsOfLineSums(const LineSums& sums, const BillTotalsInput& input);

// The totals of a bill. Each line's amount and discount are rounded before they are added,
// so the gross is the sum of the amounts a bill prints. The bill discount is INDORAN % of
// the net (gross less line discounts) and the service SERVISORAN % of the net less that
// discount; a discount or service stored before is replaced, so a discount amount that
// disagrees with INDORAN (a fixed amount with INDORAN 0) gives way to the rate. The total
// is net less discount plus service.
BillTotals ComputeBillTotals(std::span<const TotalsLine> lines, const BillTotalsInput& input);
