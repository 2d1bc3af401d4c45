#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

// Which order printer each unsent bill line goes to, decided from the line's product
// alone, so the routing is tested without a database or a printer.
namespace PosOrders {

// A bill line not yet sent, with what its product says about where it is prepared.
struct OrderLine
{
    qint64 counter = 0; // ADSSATIR.COUNTER
    // False for comment lines and lines whose product is gone from STOK.
    bool hasProduct = true;
    int hyeri = 0;     // STOK.HYERI: the product's order group
    QString sipYazici; // STOK.SIPYAZICI: its groups, each between commas (",1,3,")
    QString ek2;       // STOK.EK2: "EKRAN" shows the product on the kitchen screen only
    QString turu;      // STOK.TURU
};

// The switches the routing follows.
struct OrderSettings
{
    bool printsActive = false;      // OrderSlipsActive
    bool kitchenScreen = false;     // KitchenScreenMode
    bool useSipYaziciField = false; // UseSipYaziciField
    // "Siparis" / dept + " Nolu Dept Tum Siparisler 1. Yazicidan Ciksin".
    bool allToFirstPrinter = false;
};

// One print of an order group: its printer (empty when the group has none) and its lines.
struct GroupPrint
{
    int group = 0;
    QString printer;
    QList<qint64> lines;
};

struct OrderPlan
{
    // Every printable line goes to group 1's printer in one print.
    bool allOrders = false;
    // The groups with lines, 1 … 9 in order; a group without a printer keeps its lines unsent.
    std::vector<GroupPrint> groups;
    // Lines that need no print: marked sent (SIP) or taken by the kitchen screen (GONDERILDI)
    // at once.
    QList<qint64> sentNow;
    QList<qint64> screenNow;
    // Printed lines whose mark is GONDERILDI rather than SIP (kitchen screen mode).
    QSet<qint64> screenMarked;
};

// The order groups 1 … 9 of a line's product: those listed in SIPYAZICI when
// `useSipYaziciField`, else HYERI. Numbers outside 1 … 9 are no group.
QList<int> GroupsOfLine(const OrderLine& line, bool useSipYaziciField);

// The product is shown on the kitchen screen only (EK2 "EKRAN", any case).
bool ScreenOnlyProduct(const OrderLine& line);

// Whether a sent line is marked SIP (an order) rather than GONDERILDI: always, except on a
// kitchen screen site, where only prepared products ("Mamul") with an order group and not
// for the screen alone are orders.
bool MarksAsOrder(const OrderLine& line, bool kitchenScreen);

// Routes `unsent` (lines with SIP 0, and GONDERILDI 0 on a kitchen screen site).
// `printerOf(group)` is the group's printer, empty for none.
OrderPlan PlanOrders(const QList<OrderLine>& unsent, const OrderSettings& settings,
                     const std::function<QString(int)>& printerOf);

// Why a send reached nothing: its lines were marked sent, yet no printer and no kitchen
// screen got one, because nothing routes orders at this site.
enum class NothingReached
{
    No,          // something was reached, or nothing needed sending
    SlipsOff,    // order slips are off and there is no kitchen screen
    NoOrderGroup // slips are on but no product has an order group
};

// `anyProductHasGroup` is asked only when the answer depends on it.
NothingReached WhyNothingReached(const OrderPlan& plan, const OrderSettings& settings,
                                 const std::function<bool()>& anyProductHasGroup);
// What "Sipariş" tells the waiter, naming the setting to change; empty for No.
QString NothingReachedNote(NothingReached why);


// Follows the groups of a plan as they print: a line of several groups is complete only
// when every one of them has printed it.
class SentLineTracker
{
public:
    explicit SentLineTracker(const OrderPlan& plan);
    // `printed` lines of `group` went out; returns the lines complete now, in that order.
    QList<qint64> Printed(int group, const QList<qint64>& printed);

private:
    QHash<qint64, QSet<int>> mOpenGroups;
};

} // namespace PosOrders
