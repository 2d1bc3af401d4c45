/*
 * Sorts a bill's unsent lines into slips per order group, lines for the kitchen screen and lines
 * that count as sent at once, then follows which lines are finished as slips come out. Printer
 * names and the product check come in as callbacks. A SentLineTracker is built from the finished
 * plan and told of each print, and WhyNothingReached judges the same plan and settings.
 */
#include "orderrouting.h"

#include "printerkeys.h"
#include "turkishtext.h"

#include <map>

using namespace Qt::StringLiterals;

namespace PosOrders {

namespace {

bool IsOrderGroup(int group)
{
    return group >= PrinterKeys::kFirstOrderGroup && group <= PrinterKeys::kLastOrderGroup;
}

} // namespace

// Groups come back ascending, each at most once. With the field in use ",2,5," gives 2 and 5 if
// both are in range, and hyeri is ignored.
QList<int> GroupsOfLine(const OrderLine& line, bool useSipYaziciField)
{
    QList<int> groups;
    if (!useSipYaziciField) {
        if (IsOrderGroup(line.hyeri))
            groups.append(line.hyeri);
        return groups;
    }
    // Each number stands between commas, so group 1 is never found inside ",11,".
    for (int group = PrinterKeys::kFirstOrderGroup; group <= PrinterKeys::kLastOrderGroup; ++group) {
        if (line.sipYazici.contains(u',' + QString::number(group) + u','))
            groups.append(group);
    }
    return groups;
}

bool ScreenOnlyProduct(const OrderLine& line)
{
    return TurkishCompare(line.ek2.trimmed(), u"EKRAN"_s) == 0;
}

bool MarksAsOrder(const OrderLine& line, bool kitchenScreen)
{
    if (!kitchenScreen)
        return true;
    // hyeri counts here even when sipYazici does the routing: a line with sipYazici ",2," and
    // hyeri 0 can print for group 2 and still not mark as an order.
    return line.hasProduct && TurkishCompare(line.turu.trimmed(), u"Mamul"_s) == 0 && line.hyeri != 0 &&
           !ScreenOnlyProduct(line);
}

// A planned line lands in sentNow, in screenNow or in one or more groups; screenMarked only flags
// lines that also print. With slips off and a kitchen screen on, the plan stays empty.
OrderPlan PlanOrders(const QList<OrderLine>& unsent, const OrderSettings& settings,
                     const std::function<QString(int)>& printerOf)
{
    OrderPlan plan;
    if (!settings.printsActive) {
        // Without order slips a kitchen screen takes the lines as they are.
        if (!settings.kitchenScreen) {
            for (const OrderLine& line : unsent)
                plan.sentNow.append(line.counter);
        }
        return plan;
    }

    // Lines nothing has to print: the kitchen screen takes them, or they count as sent.
    const auto noPrint = [&plan, &settings](const OrderLine& line) {
        (settings.kitchenScreen ? plan.screenNow : plan.sentNow).append(line.counter);
    };
    const auto printable = [&settings](const OrderLine& line) {
        return line.hasProduct && !(settings.kitchenScreen && ScreenOnlyProduct(line));
    };

    std::map<int, GroupPrint> groups;
    // Asks for the printer on a group's first line only; a group without one stays in the plan
    // with an empty name.
    const auto addTo = [&groups, &printerOf](int group, qint64 counter) {
        auto [it, added] = groups.try_emplace(group);
        if (added) {
            it->second.group = group;
            it->second.printer = printerOf(group).trimmed();
        }
        it->second.lines.append(counter);
    };

    // Without a printer on the first group the setting has no effect and lines follow their own
    // groups.
    plan.allOrders =
        settings.allToFirstPrinter && !printerOf(PrinterKeys::kFirstOrderGroup).trimmed().isEmpty();
    for (const OrderLine& line : unsent) {
        if (!printable(line)) {
            noPrint(line);
            continue;
        }
        const QList<int> lineGroups = plan.allOrders ? QList<int>{PrinterKeys::kFirstOrderGroup}
                                                     : GroupsOfLine(line, settings.useSipYaziciField);
        if (lineGroups.isEmpty()) {
            noPrint(line);
            continue;
        }
        for (int group : lineGroups)
            addTo(group, line.counter);
        if (!MarksAsOrder(line, settings.kitchenScreen))
            plan.screenMarked.insert(line.counter);
    }
    for (auto& [group, print] : groups)
        plan.groups.push_back(std::move(print));
    return plan;
}

SentLineTracker::SentLineTracker(const OrderPlan& plan)
{
    for (const GroupPrint& print : plan.groups) {
        for (qint64 line : print.lines)
            mOpenGroups[line].insert(print.group);
    }
}

// Returns the lines for which this group was the last one open. A line in groups 2 and 5 is held
// back after 2 and returned after 5; reporting the same print again returns nothing.
QList<qint64> SentLineTracker::Printed(int group, const QList<qint64>& printed)
{
    QList<qint64> complete;
    for (qint64 line : printed) {
        const auto it = mOpenGroups.find(line);
        if (it == mOpenGroups.end() || !it->remove(group))
            continue;
        if (it->isEmpty()) {
            mOpenGroups.erase(it);
            complete.append(line);
        }
    }
    return complete;
}

NothingReached WhyNothingReached(const OrderPlan& plan, const OrderSettings& settings,
                                 const std::function<bool()>& anyProductHasGroup)
{
    if (settings.kitchenScreen || plan.sentNow.isEmpty() || !plan.groups.empty() || !plan.screenNow.isEmpty())
        return NothingReached::No;
    if (!settings.printsActive)
        return NothingReached::SlipsOff;
    // Asked last, so the callback runs only when slips are on and the plan holds nothing but lines
    // counted as sent.
    return anyProductHasGroup() ? NothingReached::No : NothingReached::NoOrderGroup;
}

QString NothingReachedNote(NothingReached why)
{
    switch (why) {
    case NothingReached::SlipsOff:
        return u"Siparişler hiçbir yazıcıya gitmedi: sipariş fişleri kapalı. Açmak için ayarlarda "
               u"\"Siparis\" bölümünün \"Siparis Cıktıları Verilsin\" değerini 1 yapın."_s;
    case NothingReached::NoOrderGroup:
        return u"Siparişler hiçbir yazıcıya gitmedi: hiçbir ürünün sipariş grubu yok. Ürün kartında "
               u"\"Sipariş Grubu\" seçin ve grubun yazıcısını tanımlayın."_s;
    case NothingReached::No:
        break;
    }
    return {};
}

} // namespace PosOrders
