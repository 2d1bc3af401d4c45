/*
 * Runs the order, bill and payment commands of the sales screen on the bill held by the global
 * data module FDM. The order and bill commands share one gate, which checks the operation right
 * and then the open bill; they then print or send, close the bill and have the main form set up
 * its page again. Taking payment makes its own checks and hands over to a payment command. The
 * last four methods pass the call to the free functions of the same name, adding the person column
 * setting where it is needed.
 */
#include "salesorders.h"

#include "billprinting.h"
#include "billtotals.h"
#include "dialogroutines.h"
#include "operationrights.h"
#include "posprinters.h"
#include "possession.h"
#include "salescommands.h"
#include "tddset.h"
#include "textreport.h"
#include "tfdm.h"
#include "tfmain.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;

// The open bill, as the operation rights log it.
BillReference OpenBillReference()
{
    // Without an open bill the reference stays empty, so a right can be checked before the bill
    // is.
    if (!FDM || !FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty())
        return {};
    return {QString::number(FDM->BillCounter()), FDM->tAdisyon->FieldByName(u"FISNO"_s).AsString()};
}

bool BillOpen()
{
    return FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

// The bill commands need `right` and an open bill; without a bill the screen goes back to
// the table map.
bool BillCommandReady(const QString& right, TFMain& main)
{
    // The right comes first: a refusal leaves the screen as it is, while a missing bill changes
    // the page.
    if (!CheckOperationRight(right, OpenBillReference()))
        return false;
    if (!BillOpen()) {
        main.MRPageDuzenle();
        return false;
    }
    return true;
}

} // namespace

SalesOrders::SalesOrders(TFMain& main) : mMain(main) {}

SalesOrders::~SalesOrders() = default;

void SalesOrders::AraHesapClick()
{
    if (!BillCommandReady(u"SIPARIS"_s, mMain))
        return;
    TFDM& dm = *FDM;
    TDDSet& bill = *dm.tAdisyon;
    TDDSet& lines = *dm.tAdsSatir;
    // Lines brought to nothing before they were printed or sent go; comment lines are not
    // among them, and the kitchen's record of a sent line stays.
    lines.DisableControls();
    try {
        lines.First();
        while (!lines.Eof()) {
            const bool printed = lines.FieldByName(u"YAZ"_s).AsBoolean();
            const bool sent = lines.FieldByName(u"SIP"_s).AsBoolean();
            // Delete is not followed by Next: the loop counts on the cursor then standing on the
            // line after the deleted one, which a Next would skip. The quantity is tested through
            // MinorUnits with 3 decimals, not as a raw double.
            if (!printed && !sent && MinorUnits(lines.FieldByName(u"ADET"_s).AsFloat(), 3) == 0)
                lines.Delete();
            else
                lines.Next();
        }
    } catch (...) {
        // A failing delete must not leave the screen's controls cut off from the lines.
        lines.EnableControls();
        throw;
    }
    lines.EnableControls();
    // The totals are taken after the empty lines have gone and before the subtotal line below
    // reads TOPLAM.
    dm.AdisyonToplamHesapla();
    // The lines count as sent either way; the waiter learns that no kitchen got them.
    const QString note =
        PosOrders::NothingReachedNote(dm.SendKitchenOrders(OrderDepartment(Pos.CurrentDepartmentCode, &mMain)));
    if (!note.isEmpty())
        ShowWarning(note);
    if (Pos.KitchenScreenMode)
        dm.MarkLinesPrinted();
    else
        dm.MergeBillLines();
    // "Adisyon Ara Toplam Yaz Aktif" "1" turns the subtotal line off.
    if (!mMain.ScreenSettings().SubtotalLineActive) {
        const double total = bill.FieldByName(u"TOPLAM"_s).AsFloat();
        // Both totals are compared through MinorUnits with 2 decimals, so a bill whose amount has
        // not changed since it was opened gets no further subtotal line.
        if (MinorUnits(total, 2) != MinorUnits(Pos.BillTotalAtOpen, 2)) {
            dm.AddCommentLine(SubtotalText(total, bill.FieldByName(u"INDTOPLAM"_s).AsFloat()));
            dm.PostBill();
        }
    }
    bill.Edit();
    bill.FieldByName(u"GARSONKODU"_s).SetAsString(Pos.CurrentWaiterCode);
    dm.PostBill();
    // Runs before CloseBill, while the connection and the counter can still be taken from the open
    // bill.
    bill.Connection()->Exec(u"UPDATE ADISYON SET MASASTATU=0 WHERE FISCOUNTER=?"_s, {dm.BillCounter()});
    dm.CloseBill();
    mMain.MRPageDuzenle();
}

void SalesOrders::btnAdisyonClick()
{
    if (!BillCommandReady(u"ADISYON"_s, mMain))
        return;
    TFDM& dm = *FDM;
    TDDSet& bill = *dm.tAdisyon;
    // In march mode a press with MARS at 0 gives the march slips and leaves the bill unprinted.
    // Once MARS is 1, the next press goes on to print the bill.
    if (Pos.MarchCommandActive && bill.FieldByName(u"MARS"_s).AsInteger() == 0) {
        MarchSlips();
        dm.CloseBill();
        mMain.MRPageDuzenle();
        return;
    }
    AdisyonYazKaydet(QString(), true);
    dm.CloseBill();
    mMain.MRPageDuzenle();
}

// Needs FDM and an open bill, which btnAdisyonClick has checked through BillCommandReady.
void SalesOrders::MarchSlips()
{
    TFDM& dm = *FDM;
    TDDSet& bill = *dm.tAdisyon;
    dm.PostBill();
    TSorvanaDB& db = *bill.Connection();
    // Counts only groups that have a printer. Of three groups, one without a printer and one
    // failing give tried 2 and failed 1, so the march is recorded; with failed 2 the method
    // returns and MARS is not touched.
    int tried = 0;
    int failed = 0;
    for (int place : MarchPlaces(db, dm.BillCounter())) {
        const QString printer =
            PosPrinters::OrderGroupPrinter(Pos.CurrentDepartmentCode, place, PrinterKeyScheme::Plain()).trimmed();
        if (printer.isEmpty())
            continue;
        ++tried;
        // Each slip starts from the first line, as the report before it may have moved the cursor.
        dm.tAdsSatir->First();
        RpfRunOptions options;
        options.outputKind = 9;
        const ReportResult printed = PrintReport(u"SIPARISMARS.RPF"_s, &bill, dm.tAdsSatir.get(), printer, options);
        if (!printed.ok) {
            ++failed;
            dm.ShowPosMessage(QString::number(place) + u" Nolu Grubun Mars Fişi Yazdırılamadı: "_s + printed.error,
                              false, 20, kRed);
        }
    }
    // The march counts as given unless no slip of it went out.
    if (tried > 0 && failed == tried)
        return;
    bill.Edit();
    bill.FieldByName(u"MARS"_s).SetAsInteger(1);
    dm.PostBill();
}

void SalesOrders::btnOdemeAlClick()
{
    if (!CheckOperationRight(u"CEK KAPAT"_s, OpenBillReference()))
        return;
    if (!FDM || !FDM->tAdisyon->Active()) {
        mMain.MRPageDuzenle();
        return;
    }
    TFDM& dm = *FDM;
    TDDSet& bill = *dm.tAdisyon;
    if (bill.IsEmpty())
        return;
    // Another terminal may have closed the bill since it was read.
    QString table = bill.FieldByName(u"MASANO"_s).AsString();
    // The stored table number wins over the one in the buffer; without a counter or a stored value
    // the buffer's is used. With 12 in the buffer and Z12 in the database, payment is refused.
    if (const qint64 counter = dm.BillCounter(); counter != 0) {
        const QVariant stored =
            bill.Connection()->Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"_s, {counter});
        if (!stored.isNull())
            table = stored.toString();
    }
    if (table.startsWith(u'Z', Qt::CaseInsensitive)) {
        dm.ShowPosMessage(u"Kapanmış Çekte Ödeme Alınamaz."_s, false, 20, kRed);
        dm.CloseBill();
        mMain.MRPageDuzenle();
        return;
    }
    Pos.BillHappyHour = false;
    dm.AdisyonToplamHesapla();
    SalesCommand screen = SalesCommand::OdaNo;
    // The integration mode is tested first, so the room list setting matters only when the mode is
    // 0.
    if (Pos.IntegrationMode.trimmed() != u"0"_s)
        screen = SalesCommand::OdemeAl;
    else if (BillPrintSettings::RoomsFromList())
        screen = SalesCommand::PosOdeme;
    CurrentSalesCommands().Run(mMain, screen);
}

void SalesOrders::AdisyonYazKaydet(const QString& zBilgi, bool ciktiAl)
{
    // The leading :: is needed: inside the class the bare name finds the member, which takes two
    // arguments and not four.
    if (FDM)
        ::AdisyonYazKaydet(*FDM, zBilgi, ciktiAl, mMain.ScreenSettings().PersonColumnVisible);
}

void SalesOrders::AdisyonYaz(const QString& zBilgi, bool ciktiAl)
{
    if (FDM)
        ::AdisyonYaz(*FDM, zBilgi, ciktiAl, mMain.ScreenSettings().PersonColumnVisible);
}

bool SalesOrders::PrintBill()
{
    // Without a data module there is no message either, since messages are shown through FDM.
    if (!FDM)
        return false;
    const PrintResult printed = ::PrintBill(*FDM, mMain.ScreenSettings().PersonColumnVisible);
    if (!printed.ok)
        FDM->ShowPosMessage(u"Adisyon yazdırılamadı: "_s + printed.error, false, 20, kRed);
    return printed.ok;
}

void SalesOrders::AdisyonKapat2()
{
    if (FDM)
        ::AdisyonKapat2(*FDM);
}
