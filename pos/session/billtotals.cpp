#include "billtotals.h"

#include "textutils.h"

#include <QVariant>

#include <cmath>

namespace {

double PowerOfTen(int decimals)
{
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return scale;
}

// Exact for the decimal amount: an integer divided by a power of ten is the double nearest
// to it, the same double RoundToDecimals gives.
double FromMinorUnits(qint64 units, int decimals)
{
    return double(units) / PowerOfTen(decimals);
}

} // namespace

double StoredNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return *static_cast<const double*>(value.constData());
    case QMetaType::LongLong:
        return double(*static_cast<const qlonglong*>(value.constData()));
    case QMetaType::Int:
        return *static_cast<const int*>(value.constData());
    default:
        // An empty value is 0 whatever its type; the general conversion would say the same,
        // slowly, and a line's discount is mostly empty.
        return value.isNull() ? 0 : value.toDouble();
    }
}

qint64 MinorUnits(double amount, int decimals)
{
    if (!std::isfinite(amount))
        return 0;
    decimals = qBound(0, decimals, 9);
    const double scaled = amount * PowerOfTen(decimals);
    // Far from a half, the nearest whole unit is plain; near one (or for amounts whose
    // units cannot be told apart) the decimal rounding decides, half to even.
    const double distance = std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5);
    if (std::fabs(scaled) < 1e12 && distance > 1e-6)
        return std::llround(scaled);
    return std::llround(RoundToDecimals(amount, decimals) * PowerOfTen(decimals));
}

void AddTotalsLine(LineSums& sums, const TotalsLine& line, int decimals)
{
    decimals = qBound(0, decimals, 9);
    const double amount = line.quantity * line.unitPrice;
    sums.gross += MinorUnits(amount, decimals);
    sums.lineDiscounts += MinorUnits(amount * line.discountFraction, decimals);
}

BillTotals TotalsOfLineSums(const LineSums& sums, const BillTotalsInput& input)
{
    const int decimals = qBound(0, input.decimals, 9);
    const qint64 net = sums.gross - sums.lineDiscounts;

    // Discount and service are computed from the rounded parts, so the printed amounts add up.
    const qint64 discount = MinorUnits(input.indOran * FromMinorUnits(net, decimals) / 100, decimals);
    const qint64 service =
        MinorUnits(input.servisOran * FromMinorUnits(net - discount, decimals) / 100, decimals);

    BillTotals totals;
    totals.stoplam = FromMinorUnits(sums.gross, decimals);
    totals.indtoplam = FromMinorUnits(sums.lineDiscounts, decimals);
    totals.indtutar = FromMinorUnits(discount, decimals);
    totals.servistutar = FromMinorUnits(service, decimals);
    totals.toplam = FromMinorUnits(service + net - discount, decimals);
    return totals;
}

BillTotals ComputeBillTotals(std::span<const TotalsLine> lines, const BillTotalsInput& input)
{
    LineSums sums;
    for (const TotalsLine& line : lines)
        AddTotalsLine(sums, line, input.decimals);
    return TotalsOfLineSums(sums, input);
}
