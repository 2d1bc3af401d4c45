/*
 * Turns a bill snapshot and its payment shares into folio and account rows, with no database
 * access. AmountTerms sums the lines by group, Apportion spreads a share over those groups by net
 * weight, and the row builders pair the two lists by index and fill the rest from the posting
 * context. Splitting is done in whole kuruş and converted to lira only as a row is filled, so
 * parts add up to their share. Beside the rows stand the checks a payment passes first: parsing
 * and balancing the shares, the guest and staff limits, and a preview of the bill with unwritten
 * changes applied.
 */
#include "settlementrows.h"

#include "billtotals.h"
#include "textutils.h"
#include "typednumber.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

bool Covers(const SnapshotLine& line, LineFilter filter)
{
    switch (filter) {
    case LineFilter::All:
        return true;
    case LineFilter::Odenmez:
        return line.odenmez;
    case LineFilter::Payable:
        return !line.odenmez;
    }
    return true;
}

double Money(qint64 kurus)
{
    return static_cast<double>(kurus) / 100.0;
}

// `part` of `whole`, rounded to a kuruş, as a fraction of `share`; 0 when `whole` is 0.
qint64 ShareOf(qint64 share, qint64 part, qint64 whole)
{
    if (whole == 0)
        return 0;
    // The product is taken in long double so a large share times a large part cannot overflow
    // qint64. llround rounds halves away from zero, so a return splits as the mirror image of the
    // same sale.
    return std::llround(static_cast<long double>(share) * part / whole);
}

qint64 NetOf(const BillSnapshot& bill, LineFilter filter)
{
    qint64 net = 0;
    for (const GroupTerms& g : AmountTerms(bill, filter))
        net += g.net;
    return net;
}

// The part of `share` the lines of `filter` carry: the whole share for all lines; for the
// two halves the ODENMEZ part by net weight and the payable part the rest, so the two add up.
qint64 FilterShare(const BillSnapshot& bill, LineFilter filter, qint64 share)
{
    // A share of 10000 on a bill whose ODENMEZ lines make up one third of the net gives 3333 to
    // that half and 6667 to the payable one. Rounding both halves on their own could lose or add a
    // kuruş. With a net of 0 the payable half takes the whole share.
    if (filter == LineFilter::All)
        return share;
    const qint64 all = NetOf(bill, LineFilter::All);
    const qint64 odenmez = ShareOf(share, NetOf(bill, LineFilter::Odenmez), all);
    return filter == LineFilter::Odenmez ? odenmez : share - odenmez;
}

// The fields the folio rows have in common; callers overwrite what differs for their kind. The
// receipt number is copied from the snapshot, so the bill has to be numbered before rows are
// built.
FolioRow CommonRow(const BillSnapshot& bill, const PostingContext& ctx)
{
    FolioRow row;
    row.folioNo = ctx.folioNo;
    row.dept = bill.dept;
    row.dovizKodu = ctx.baseCurrency;
    row.tarih = ctx.programDate;
    row.adisyon = bill.counter;
    row.kisiNo = bill.fkisino.trimmed().isEmpty() ? u"1"_s : bill.fkisino;
    // The time of day on the first day of 1900, as a time written into a date column reads.
    const QTime time = bill.closeTime.isValid() ? bill.closeTime.time() : QTime::currentTime();
    row.saat = QDateTime(QDate(1900, 1, 1), QTime(time.hour(), time.minute(), time.second()));
    row.yetkili = ctx.deptName.left(10);
    row.eno = QString::number(bill.fisNo);
    return row;
}

// Keeps the order of `terms`, which lets callers match parts[i] with terms[i].
std::vector<qint64> NetWeights(const std::vector<GroupTerms>& terms)
{
    std::vector<qint64> weights;
    weights.reserve(terms.size());
    for (const GroupTerms& g : terms)
        weights.push_back(g.net);
    return weights;
}

double Ratio(qint64 share, qint64 total)
{
    return total == 0 ? 0.0 : static_cast<double>(share) / static_cast<double>(total);
}

// Revenue rows of `share` over the groups of `filter`, the line discounts scaled by `ratio`.
std::vector<FolioRow> RevenueRows(const BillSnapshot& bill, const PostingContext& ctx, LineFilter filter,
                                  qint64 share)
{
    const std::vector<GroupTerms> terms = AmountTerms(bill, filter);
    const std::vector<qint64> parts = Apportion(FilterShare(bill, filter, share), NetWeights(terms));
    // The ratio uses the unfiltered share, because each group's discount already covers only the
    // lines of `filter`; scaling by the filtered share would reduce it twice. Paying 4000 of a
    // 10000 bill carries 40% of each group's line discount.
    const double ratio = Ratio(share, bill.total);
    std::vector<FolioRow> rows;
    for (size_t i = 0; i < terms.size(); ++i) {
        FolioRow row = CommonRow(bill, ctx);
        row.group = terms[i].group;
        row.borc = Money(parts[i]);
        row.dovizTutar = row.borc;
        row.indTutar = RoundToDecimals(Money(terms[i].lineDiscount) * ratio, 2);
        // A gross of exactly 0 is marked "E" here, while GuestFolioRows leaves it blank.
        row.iade = terms[i].gross > 0 ? QString() : u"E"_s;
        rows.push_back(row);
    }
    return rows;
}

// For the refusal texts: 123450 reads "1234,5", without a thousands separator or trailing zeros.
QString PlainNumber(qint64 kurus)
{
    QLocale turkish(QLocale::Turkish);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(Money(kurus), 'f', QLocale::FloatingPointShortest);
}

} // namespace

// One entry per group, in the order the groups first appear; that order also decides which group
// takes the rounding remainder in Apportion. Lines without a group are left out, so these nets
// need not add up to the bill total and serve as weights only.
std::vector<GroupTerms> AmountTerms(const BillSnapshot& bill, LineFilter filter)
{
    std::vector<GroupTerms> terms;
    for (const SnapshotLine& line : bill.lines) {
        if (!line.hasGroup || !Covers(line, filter))
            continue;
        auto it = std::find_if(terms.begin(), terms.end(),
                               [&](const GroupTerms& g) { return g.group == line.group; });
        if (it == terms.end()) {
            terms.push_back(GroupTerms{line.group});
            // push_back may move the storage and invalidate `it`, so it is taken again.
            it = terms.end() - 1;
        }
        const double gross = line.quantity * line.unitPrice;
        // Rounded per line as the bill's totals are.
        const qint64 grossKurus = MinorUnits(gross, 2);
        // lineDiscount is a fraction and indOran a percentage. Two pieces at 10.00 with
        // lineDiscount 0.1 and indOran 5 give a net of 1800 kuruş, a line discount of 200, and 20
        // * (0.1 + 0.05) = 3.00 lira in grossWithBillDisc. The bill discount stays out of the net.
        const qint64 discount = MinorUnits(gross * line.lineDiscount, 2);
        it->net += grossKurus - discount;
        it->lineDiscount += discount;
        it->gross += gross;
        it->grossWithBillDisc += gross * (line.lineDiscount + bill.indOran / 100.0);
    }
    return terms;
}

// Each part but the last is rounded on its own and the last takes what remains: 1000 over weights
// 1, 1, 1 gives 333, 333, 334. Weights that sum to 0 give all zeros, so only then do the parts not
// add up to the share.
std::vector<qint64> Apportion(qint64 share, std::span<const qint64> weights)
{
    std::vector<qint64> parts(weights.size(), 0);
    const qint64 whole = std::accumulate(weights.begin(), weights.end(), qint64{0});
    if (whole == 0 || parts.empty())
        return parts;
    qint64 given = 0;
    for (size_t i = 0; i + 1 < weights.size(); ++i) {
        parts[i] = ShareOf(share, weights[i], whole);
        given += parts[i];
    }
    parts.back() = share - given;
    return parts;
}

std::vector<FolioRow> GuestFolioRows(const BillSnapshot& bill, const PostingContext& ctx)
{
    const std::vector<GroupTerms> terms = AmountTerms(bill, LineFilter::All);
    const std::vector<qint64> parts = Apportion(bill.stored.open, NetWeights(terms));
    const double ratio = Ratio(bill.stored.open, bill.total);
    std::vector<FolioRow> rows;
    for (size_t i = 0; i < terms.size(); ++i) {
        FolioRow row = CommonRow(bill, ctx);
        row.group = terms[i].group;
        row.borc = Money(parts[i]);
        const bool foreign = ctx.folioCurrency != ctx.baseCurrency && ctx.rate > 0;
        // borc stays in the base currency; only this amount is converted. At a rate of 35, a borc
        // of 350.00 becomes 10.00.
        row.dovizTutar = foreign ? RoundToDecimals(row.borc / ctx.rate, 2) : row.borc;
        row.dovizKodu = ctx.folioCurrency;
        // Unlike the revenue rows, the guest's discount includes the bill discount as well as the
        // line discounts.
        row.indTutar = RoundToDecimals(terms[i].grossWithBillDisc * ratio, 2);
        row.iade = terms[i].gross >= 0 ? QString() : u"E"_s;
        rows.push_back(row);
    }
    return rows;
}

// Revenue rows of the open share tied to the staff member's account. The person number is set to
// "1" whatever the bill carries.
std::vector<FolioRow> StaffFolioRows(const BillSnapshot& bill, const PostingContext& ctx, LineFilter filter)
{
    std::vector<FolioRow> rows = RevenueRows(bill, ctx, filter, bill.stored.open);
    for (FolioRow& row : rows) {
        row.cariId = ctx.cariId;
        row.kisiNo = u"1"_s;
    }
    return rows;
}

std::vector<FolioRow> CashRevenueRows(const BillSnapshot& bill, const PostingContext& ctx, qint64 share)
{
    return RevenueRows(bill, ctx, LineFilter::All, share);
}

// The counterpart of CashRevenueRows: the same share as one negative amount under the register's
// code, so revenue and payment cancel out on the folio.
FolioRow CashPaymentRow(const BillSnapshot& bill, const PostingContext& ctx, const QString& registerCode,
                        qint64 share)
{
    FolioRow row = CommonRow(bill, ctx);
    row.dept = registerCode;
    row.borc = -Money(share);
    row.dovizTutar = row.borc;
    // The sign comes from all lines of the snapshot, including those without a group, so one
    // payment row gets one return mark even when groups differ.
    double gross = 0;
    for (const SnapshotLine& line : bill.lines)
        gross += line.quantity * line.unitPrice;
    row.iade = gross > 0 ? QString() : u"E"_s;
    return row;
}

// Carries only the payable half of the open share. StaffFolioRows with the ODENMEZ filter yields
// the other half, and FilterShare makes the two meet exactly.
std::vector<AccountRow> StaffAccountRows(const BillSnapshot& bill, const PostingContext& ctx)
{
    const std::vector<GroupTerms> terms = AmountTerms(bill, LineFilter::Payable);
    const std::vector<qint64> parts =
        Apportion(FilterShare(bill, LineFilter::Payable, bill.stored.open), NetWeights(terms));
    std::vector<AccountRow> rows;
    for (size_t i = 0; i < terms.size(); ++i) {
        AccountRow row;
        row.cariId = ctx.cariId.value_or(0);
        row.group = terms[i].group;
        row.borc = Money(parts[i]);
        row.tarih = ctx.programDate;
        row.adisyonId = bill.counter;
        row.dept = bill.dept;
        row.kyapan = ctx.waiter;
        row.evrakNo = QString::number(bill.fisNo);
        rows.push_back(row);
    }
    return rows;
}

// Posts the open share as a single row without a group, against the customer passed in rather than
// the one in the context.
AccountRow OpenAccountRow(const BillSnapshot& bill, const PostingContext& ctx, qint64 cariId, int subeId)
{
    AccountRow row;
    row.cariId = cariId;
    row.borc = Money(bill.stored.open);
    row.islemNo = 17;
    row.islTur = u"ADISYON"_s;
    row.subeId = subeId;
    row.open = true;
    row.tarih = ctx.programDate;
    row.adisyonId = bill.counter;
    row.dept = bill.dept;
    row.kyapan = ctx.waiter;
    row.evrakNo = QString::number(bill.fisNo);
    return row;
}

// With limit 500 and max 1000, a balance of 700 passes, 1000 warns and anything above refuses.
// When both are equal, reaching them passes, since the balance is not over the limit.
LimitVerdict GuestLimit(qint64 balance, qint64 limit, qint64 max)
{
    if (balance > max)
        return LimitVerdict::Refuse;
    // Over the limit only warns at the maximum itself; between the two it passes silently.
    if (balance > limit && balance >= max)
        return LimitVerdict::Warn;
    return LimitVerdict::Pass;
}

// The checks run in order and the first that decides wins. With `accountOnly` there is no folio to
// fall back on, so passing the limit refuses instead of asking. Amounts equal to a bound are
// accepted.
StaffPlan PlanStaffPosting(qint64 a, qint64 b, qint64 c, qint64 f, qint64 fAgain, qint64 limit, qint64 upper,
                           bool accountOnly)
{
    const auto overUpper = [&](qint64 amount) {
        return StaffPlan{StaffPlan::Refuse,
                         u"Folyo Üst Sınırı Geçildi : "_s + PlainNumber(amount) + u'>' + PlainNumber(upper), 0};
    };
    if (accountOnly) {
        if (c + b > limit)
            return StaffPlan{StaffPlan::Refuse, u"Limit  Geçildi "_s, 0};
        return StaffPlan{StaffPlan::AccountRows, {}, 0};
    }
    if (f + a > upper)
        return overUpper(f + a);
    if (c + b <= limit)
        return StaffPlan{StaffPlan::AccountRows, {}, 0};
    if (fAgain + b + a > upper)
        return overUpper(fAgain + b + a);
    StaffPlan plan{StaffPlan::AskThenFolio, {}, 0};
    // Only the part of `b` above the limit counts while `c` is still within it: c = 80, b = 50,
    // limit = 100 gives 30. Once `c` is already over, at 120 say, all 50 count.
    plan.shortfall = c <= limit ? c + b - limit : b;
    return plan;
}

// Empty text is a share of 0, while nullopt means the text cannot be taken as an amount. A minus
// sign is not judged here; CheckShares decides on it against the total.
std::optional<qint64> ParseShare(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Read as every typed number is, without an exponent; an amount has whole kuruş ("0,250"
    // is 25). A comma, or a single point the rule reads as a decimal point, marks the decimals.
    const TypedNumber typed = ReadNumberText(t);
    // The bound keeps the value times 100 well inside qint64.
    if (!typed.ok() || t.contains(u'e', Qt::CaseInsensitive) || std::abs(typed.value) > 100'000'000'000.0)
        return std::nullopt;
    qsizetype mark = t.indexOf(u',');
    if (mark < 0 && t.count(u'.') == 1)
        mark = t.indexOf(u'.');
    if (mark >= 0) {
        qsizetype last = t.size() - 1;
        // Trailing zeros are dropped before decimals are counted, so "12,500" passes and "12,345"
        // is rejected rather than rounded.
        while (last > mark && t.at(last) == u'0')
            --last;
        if (last - mark > 2)
            return std::nullopt;
    }
    // Rounded, not cut: 0.29 * 100 is slightly below 29 in a double and would lose a kuruş.
    return qint64(std::llround(typed.value * 100));
}

// Returns the refusal text, or nothing when the shares balance. Shares must have the total's sign,
// so a return of -5000 takes negative ones. Matching the sum is not enough: cash 12000 with card
// -2000 on a total of 10000 is refused.
std::optional<QString> CheckShares(const SettlementShares& shares, qint64 total)
{
    const qint64 all[] = {shares.cash, shares.card, shares.ticket, shares.ticket2, shares.ticket3, shares.open};
    qint64 sum = 0;
    for (qint64 share : all) {
        if (share != 0 && (total >= 0 ? share < 0 : share > 0))
            return u"Ödeme payı eksi olamaz."_s;
        if (std::llabs(share) > std::llabs(total))
            return u"Ödeme payı adisyon toplamından büyük olamaz."_s;
        sum += share;
    }
    if (sum != total)
        return u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s;
    return std::nullopt;
}

// Clamped at 0 on the total's side: 12000 paid on 10000 leaves 0, and -2000 on a return of -5000
// leaves -3000.
qint64 RemainingToPay(const SettlementShares& shares, qint64 total)
{
    const qint64 paid = shares.cash + shares.card + shares.ticket + shares.ticket2 + shares.ticket3 + shares.open;
    const qint64 left = total - paid;
    return total >= 0 ? std::max<qint64>(left, 0) : std::min<qint64>(left, 0);
}

// Works on its own copy of the bill and writes nothing. The discount rate is replaced only when
// the pending changes hold one, and this must come before the totals are computed from it.
BillSnapshot OverlayPending(BillSnapshot bill, const PendingBillChanges& pending,
                            std::span<const CountedTotalsLine> allLines, int decimals, BillTotals* totals)
{
    bill.type = pending.tur;
    bill.fkisino = pending.fkisino;
    bill.modano = pending.modano;
    bill.mkno = pending.mkno;
    bill.musteriId = pending.musteriId;
    if (pending.indOran)
        bill.indOran = *pending.indOran;
    const auto changeOf = [&pending](qint64 counter) -> const PendingLineChange* {
        const auto it = std::find_if(pending.lines.begin(), pending.lines.end(),
                                     [counter](const PendingLineChange& c) { return c.counter == counter; });
        return it == pending.lines.end() ? nullptr : &*it;
    };
    // The same changes go into both line lists: the rows are weighted from bill.lines and the
    // total is computed from allLines, so changing one alone would split a new total by old
    // prices.
    for (SnapshotLine& line : bill.lines) {
        if (const PendingLineChange* change = changeOf(line.counter)) {
            line.unitPrice = change->unitPrice;
            line.lineDiscount = change->discount;
        }
    }
    // Comment and product-less lines count in the total as the bill module counts them.
    std::vector<TotalsLine> lines;
    lines.reserve(allLines.size());
    for (const CountedTotalsLine& counted : allLines) {
        TotalsLine line = counted.line;
        if (const PendingLineChange* change = changeOf(counted.counter)) {
            line.unitPrice = change->unitPrice;
            line.discountFraction = change->discount;
        }
        lines.push_back(line);
    }
    const BillTotals computed = ComputeBillTotals(lines, {bill.indOran, bill.servisOran, decimals});
    // Only the total is refreshed; the stored shares stay as they were read.
    bill.total = MinorUnits(computed.toplam, 2);
    if (totals)
        *totals = computed;
    return bill;
}
