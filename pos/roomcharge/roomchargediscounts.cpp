#include "roomchargediscounts.h"

#include "turkishtext.h"

#include <QStringView>
#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

bool ListHasItem(const QString& list, const QString& value)
{
    const QString wanted = value.trimmed();
    if (wanted.isEmpty())
        return false;
    for (QStringView item : QStringView(list).split(u',')) {
        item = item.trimmed();
        if (!item.isEmpty() && TurkishCompare(item.toString(), wanted) == 0)
            return true;
    }
    return false;
}

bool TimeInWindow(const QTime& t, const std::optional<QTime>& from, const std::optional<QTime>& to)
{
    const bool hasFrom = from && from->isValid();
    const bool hasTo = to && to->isValid();
    if (!hasFrom && !hasTo)
        return true;
    if (!t.isValid())
        return false;
    if (hasFrom && hasTo && *to < *from)
        return t >= *from || t <= *to;
    return (!hasFrom || t >= *from) && (!hasTo || t <= *to);
}

namespace {

// A blank list restricts nothing; otherwise the value must be one of its items.
bool ListAllows(const QString& list, const QString& value)
{
    return list.trimmed().isEmpty() || ListHasItem(list, value);
}

// 0 counts as an empty visit count.
bool Given(const std::optional<int>& count)
{
    return count && *count != 0;
}

// Priority order: ONCELIGI ascending, INDORAN descending, INDID ascending.
bool Before(const DiscountDefinition* a, const DiscountDefinition* b)
{
    return std::tuple(a->priority, -a->rate, a->id) < std::tuple(b->priority, -b->rate, b->id);
}

} // namespace

bool DefinitionMatches(const DiscountDefinition& def, const DiscountContext& context, const ProductKey& key)
{
    if ((def.from && context.billDate < *def.from) || (def.to && context.billDate > *def.to))
        return false;
    if (!TimeInWindow(context.openTime, def.timeFrom, def.timeTo))
        return false;
    if (!ListHasItem(def.salesGroups, key.salesGroup))
        return false;
    if (!ListAllows(def.departments, context.dept) || !ListAllows(def.guestTypes, context.guestType) ||
        !ListAllows(def.resGroups, context.resGroup) || !ListAllows(def.productGroups, key.group) ||
        !ListAllows(def.productCodes, key.code) || !ListAllows(def.agencies, context.agency) ||
        !ListAllows(def.sources, context.source) || !ListAllows(def.boards, context.board))
        return false;
    if (Given(def.visits) && context.visits != *def.visits)
        return false;
    return !Given(def.minVisits) || context.visits >= *def.minVisits;
}

LineDiscount FindLineDiscount(std::span<const DiscountDefinition> definitions, const DiscountContext& context,
                              const ProductKey& key)
{
    std::vector<const DiscountDefinition*> priority, cumulative;
    for (const DiscountDefinition& def : definitions) {
        if (DefinitionMatches(def, context, key))
            (def.priority != 0 ? priority : cumulative).push_back(&def);
    }
    if (priority.empty() && cumulative.empty())
        return {};
    std::sort(priority.begin(), priority.end(), Before);
    std::sort(cumulative.begin(), cumulative.end(), Before);

    double a = 0;
    QString text = u"#"_s;
    if (!priority.empty()) {
        a = priority.front()->rate / 100;
        text = QString::number(priority.front()->id) + u'#';
    }
    double b = 0;
    for (const DiscountDefinition* def : cumulative) {
        b = 1 - (100 - def->rate) * (1 - b) / 100;
        text += QString::number(def->id) + u'#';
    }
    const double r = 1 - (1 - a) * (1 - b);
    if (r == 0)
        return {};
    return {r, text};
}

bool IsAllInclusiveBoard(const QString& pan)
{
    // Turkish case rules, as the database compares: "AI" and "aı" are the same, "ai" is not.
    static const QString ai = TurkishFold(u"AI"_s);
    return TurkishFold(pan).contains(ai);
}

QString CutDiscountIds(const QString& text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    const qsizetype last = text.left(maxLength).lastIndexOf(u'#');
    return last < 0 ? QString() : text.left(last + 1);
}

namespace {

std::vector<TotalsLine> TotalsLinesOf(const std::vector<DraftLine>& lines)
{
    std::vector<TotalsLine> totals;
    totals.reserve(lines.size());
    for (const DraftLine& line : lines)
        totals.push_back({line.quantity, line.unitPrice, line.discount});
    return totals;
}

void Total(PricedDraft& draft, const BillBase& base, int decimals)
{
    const std::vector<TotalsLine> lines = TotalsLinesOf(draft.lines);
    draft.totals = ComputeBillTotals(lines, {draft.indOran, base.servisOran, decimals});
}

} // namespace

PricedDraft BasePrices(const BillBase& base, int decimals)
{
    PricedDraft draft;
    draft.lines.reserve(base.lines.size());
    for (const BaseLine& line : base.lines)
        draft.lines.push_back({line.counter, line.quantity, line.unitPrice, line.discount, line.indId, line.salesGroup});
    draft.indOran = base.indOran;
    draft.secIndId = base.secIndId;
    Total(draft, base, decimals);
    return draft;
}

PricedDraft PriceForPayer(const BillBase& base, std::span<const DiscountDefinition> definitions,
                          const PricingInputs& inputs)
{
    PricedDraft draft;
    draft.lines.reserve(base.lines.size());
    draft.indOran = inputs.payerIndOran.value_or(base.indOran);
    draft.secIndId = base.secIndId;
    const bool aiZero = inputs.allInclusive && TimeInWindow(inputs.context.openTime, inputs.aiFrom, inputs.aiTo);

    // Lines of one product share their discount, so each product is matched once.
    std::map<std::tuple<QString, QString, QString>, LineDiscount> found;
    for (const BaseLine& line : base.lines) {
        DraftLine out{line.counter, line.quantity, line.unitPrice, 0, QString(),
                      line.hasProduct ? line.product.salesGroup : line.salesGroup};
        if (const auto cost = inputs.costPrices.constFind(line.counter); cost != inputs.costPrices.cend())
            out.unitPrice = *cost;
        if (aiZero && line.ai)
            out.unitPrice = 0;
        if (line.hasProduct && !line.happyHour) {
            const auto key = std::tuple(line.product.code, line.product.group, line.product.salesGroup);
            auto it = found.find(key);
            if (it == found.end())
                it = found.emplace(key, FindLineDiscount(definitions, inputs.context, line.product)).first;
            if (it->second.fraction != 0) {
                out.discount = it->second.fraction;
                out.indId = CutDiscountIds(it->second.idText);
            }
        }
        draft.lines.push_back(std::move(out));
    }
    Total(draft, base, inputs.decimals);

    if (draft.secIndId == 0)
        return draft;
    if (MinorUnits(draft.totals.indtoplam, inputs.decimals) != 0) {
        // Discounts of the stay win over the one chosen on the bill.
        draft.manualRefused = true;
        draft.secIndId = 0;
        return draft;
    }
    if (!inputs.manual)
        return draft;
    const QString id = QString::number(inputs.manual->id);
    for (size_t i = 0; i < draft.lines.size(); ++i) {
        DraftLine& line = draft.lines[i];
        if (!base.lines[i].happyHour && ListHasItem(inputs.manual->salesGroups, line.salesGroup)) {
            line.indId = id;
            line.discount = inputs.manual->rate / 100;
        }
    }
    Total(draft, base, inputs.decimals);
    return draft;
}
