#pragma once

#include "printersink.h"

#include <QList>
#include <QString>

class QWidget;
class TDataSet;
class TFDM;
class TSorvanaDB;

// The bill's print step, shared by the sales screen and the payment screens: the order
// department, the bill number (FisNoVer), the printout on the department's bill printer with
// its VAT breakdown, the printed marks and the closing. Works on the data module's open bill,
// without the window.

// The settings of the bill's printout, one typed getter each.
namespace BillPrintSettings {

// "Siparis"/"Departman Secimini Sor": the order department is asked with TFDepSec.
bool AskOrderDepartment();
// "Adisyon"/"Adisyon Toplam 0 ise Yazdirma": a bill totalling 0 is not printed.
bool ZeroTotalNoPrint();
// "Adisyon"/`tur` + " ise Yazdirma": a bill of type `tur` is not printed.
bool NoPrintForType(const QString& tur);
// The section of department `code`'s bill settings: code + " Nolu Departman Adisyon".
QString DeptSection(const QString& code);
// "Adisyonu Yazdir" of department `code`: the bill is printed at all.
bool DeptPrintsBill(const QString& code);
// "Adisyonu Direkt Yazdir F.R." of department `code`: a laid-out bill goes straight to the
// printer instead of the preview.
bool DeptPrintsLayoutDirect(const QString& code);
// "Yazdir"/"Adisyon Cıktısında FR3 Kullan": the bill is a laid-out report, not the text
// template.
bool BillLayoutUsed();
// "Yazdir"/ComputerName() + " Odeme Al Icin Farkli Adisyon Dizayni Kullan": this computer
// prints the layout "Adisyon2.FR3".
bool OtherBillLayoutForComputer();
// "Yazdir"/"Odeme Al Icin Farkli Adisyon Dizayni Kullan": the text bill is "ADISYON2.RPF".
bool OtherBillTemplate();
// "Adisyon"/"Odalari Listeden Sec": "Çek Kapat" opens the POS payment screen rather than the
// room-charge screen.
bool RoomsFromList();
// Makes the rows of the settings above that choose the bill's design, each with its default,
// where they are missing, so that "Çalışma Paremetreleri" lists them from a site's first start
// instead of after its first bill. Rows that exist are left as they are.
void CreateSettingsRows();

} // namespace BillPrintSettings

// What the printout decision looks at.
struct PrintDecisionInput
{
    bool ciktiAl = true;          // the caller asks for a printout
    bool zeroTotalNoPrint = false; // BillPrintSettings::ZeroTotalNoPrint()
    bool totalIsZero = false;     // the bill's TOPLAM is 0 in whole kuruş
    bool typeNoPrint = false;     // BillPrintSettings::NoPrintForType(TUR)
};

// Whether the bill is printed.
bool ShouldPrintBill(const PrintDecisionInput& in);

// The department the orders go to: `current`, or the one chosen in TFDepSec when the
// setting asks; "Vazgeç" or no choice keeps `current`.
QString OrderDepartment(const QString& current, QWidget* parent = nullptr);

// Gives the open bill the next number of "ADISYONFISNO" + the current department while it
// has none (a numbered bill keeps its number) and the cashier; closes it ("Z" before MASANO, KSAATI now) unless a bill print is under way.
// Nothing for a closed bill. Posts the bill.
void FisNoVer(TFDM& dm);
// Closes the open bill ("Z" before MASANO) and posts it; nothing when it is closed already.
void AdisyonKapat2(TFDM& dm);

// Prints the open bill on the current department's bill printer, its lines ordered by
// person when `linesByPerson`, after writing the bill's held changes. The text bill goes out
// with the list output kind, the paper cut as kind 9. Marks nothing; a failure comes back
// with its reason (a failed paper cut is shown in red, not a failure). Success when the
// department prints no bills.
PrintResult PrintBill(TFDM& dm, bool linesByPerson);
// A bill's VAT (the sum of its printed VAT lines) and VAT base (its total less that VAT), in
// the currency's units rounded to 2 decimals.
struct BillVat
{
    double kdv = 0;
    double matrah = 0;
};
// The VAT of the stored bill `counter` from its stored lines; zeros when there is no bill.
BillVat StoredBillVat(TSorvanaDB& db, qint64 counter);
// In one transaction: MASALAR.STATU 2 for `table` of `dept`, MASASTATU 2, KDV and MATRAH on
// the bill and, with `linesPrinted`, YAZ on every line of the bill and the bill's YAZCOUNT
// raised by one.
void MarkBillPrinted(TSorvanaDB& db, qint64 counter, const QString& table, const QString& dept, bool linesPrinted);

// Whether the bill and its lines are read again after the printed marks: a caller that
// closes the bill right after has no use for them.
enum class AfterMarks { ReadAgain, LeaveStale };

// Numbering, printout (when `ciktiAl`), closing (`zBilgi` "Z") and the printed marks: the
// table's and the bill's status 2, and YAZ on the lines only when the printout ran (or the
// department skips it). A failed printout keeps the number but marks nothing and is shown in red.
void AdisyonYaz(TFDM& dm, const QString& zBilgi, bool ciktiAl, bool linesByPerson,
                AfterMarks after = AfterMarks::ReadAgain);
// Sends the orders, merges and totals the lines, decides the printout and runs AdisyonYaz,
// with BillPrintInProgress set meanwhile.
void AdisyonYazKaydet(TFDM& dm, const QString& zBilgi, bool ciktiAl, bool linesByPerson,
                      AfterMarks after = AfterMarks::ReadAgain);

// The VAT breakdown of bill `counter` into `vat` (columns KDVORAN, KDVTUTAR; one row per rate
// of the bill's prepared products): the bill's service and discount rates (percent) applied,
// line discounts not. Opens `vat`.
void OpenVatBreakdown(TDataSet& vat, qint64 counter, double serviceRate, double discountRate);

// The subtotal comment "Toplam:1.234,50", or "İnd:10,00 Toplam:90,00" with a discount.
QString SubtotalText(double total, double discountTotal);

// The order groups (STOK.HYERI above 0) of the bill's products, ascending.
QList<int> MarchPlaces(TSorvanaDB& db, qint64 counter);
