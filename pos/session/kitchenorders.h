#pragma once

#include "orderrouting.h"
#include "printersink.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TDataSet;
class TSorvanaDB;

// Kitchen orders and line merging of an open bill: its unsent lines printed on the
// department's order printers through the text template "SIPARIS.RPF" or the layout
// "Siparis.fr3" and marked sent, and
// identical lines joined in the database. The working values come from Pos and
// PrintBillKeepAtTable.
namespace PosOrders {

// The bill the routines work on and what they ask of the data module holding it.
struct OrderBill
{
    TSorvanaDB* db = nullptr; // not owned
    qint64 counter = 0;       // ADISYON.FISCOUNTER
    // The bill row the slip prints from; null reads it from ADISYON by the counter.
    TDataSet* master = nullptr;
    // Writes the bill's pending changes; may be empty.
    std::function<void()> postBill;
    // Reads the bill's lines again after the database changed them; may be empty.
    std::function<void()> reopenLines;
};

// The lines of one print that went out (by COUNTER), or why the print failed.
struct OrderPrint
{
    PrintResult result;
    QList<qint64> lines;
};

// The slip's text template, its layout ("Siparis Ciktisi FR3 Aktif") and the paper cut that
// follows a laid-out slip.
inline constexpr char16_t kOrderTemplate[] = u"SIPARIS.RPF";
inline constexpr char16_t kOrderLayout[] = u"Siparis.fr3";
inline constexpr char16_t kPaperCutTemplate[] = u"SayfaKes.RPF";

// Posts the bill and sends its unsent lines for department `dept`: each order group's
// lines are printed on the group's printer and marked sent right after that print; a
// group without a printer or whose print fails keeps its lines unsent and the user is
// told. SendingOrders is set meanwhile and cleared in every case. Says whether the lines it
// marked sent reached nothing because nothing routes orders.
NothingReached SendKitchenOrders(const OrderBill& bill, const QString& dept);

// The printer of order group `group` of `dept`; std::nullopt when none is set.
std::optional<QString> GroupPrinterName(const QString& dept, int group);

// The bill's lines not yet sent (SIP 0; on a kitchen screen site also GONDERILDI 0) with
// their products' routing columns, in COUNTER order.
QList<OrderLine> UnsentOrderLines(const OrderBill& bill);

// Prints those of `lines` that are still unsent on `printer` as group `group`'s slip of
// department `dept` (ordered by course when UseSipYaziciField). No lines: nothing printed,
// nothing shown. With "Siparis Ciktisi FR3 Aktif" the slip is the layout kOrderLayout,
// ordered by course, with the group number as frDB3 (SIPGRUP) and CurrentPrinterName set to
// `printer`, followed by the paper cut when the department's "Kesme Komutu Gonder" is on.
OrderPrint PrintGroupOrders(const OrderBill& bill, const QString& dept, int group, const QString& printer,
                            const QList<qint64>& lines);
// The same for every order of the bill on group 1's printer (the text slip in line order); a
// laid-out slip carries no group number and is always followed by the paper cut.
OrderPrint PrintAllOrders(const OrderBill& bill, const QString& dept, const QString& printer,
                          const QList<qint64>& lines);

// In one transaction: SIP 1 on `orderLines`, GONDERILDI 1 on `screenLines`, both only
// while the line is still unsent.
void MarkLinesSent(const OrderBill& bill, const QList<qint64>& orderLines,
                   const QList<qint64>& screenLines = {});

// Joins identical lines of the bill into one line each (MergeOnlyUnprinted,
// MergeSameProducts, MergeAcrossPersons, MergeAcrossNotes), in one transaction, after the
// bill's pending changes are posted; nothing while PrintBillKeepAtTable. The lines are
// read again afterwards, also after a failure.
void MergeBillLines(const OrderBill& bill);

// Marks every line of the bill printed (YAZ) when MergeSameProducts is on and
// PrintBillKeepAtTable off, and reads the lines again.
void MarkLinesPrinted(const OrderBill& bill);

} // namespace PosOrders
