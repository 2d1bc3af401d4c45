#include "salestablemap.h"

#include "dialogroutines.h"
#include "formopener.h"
#include "formregistry.h"
#include "possession.h"
#include "tablemap.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfkisis.h"
#include "tfmain.h"
#include "tfsdm.h"
#include "ttilegrid.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

enum Page
{
    kTablePage = 0,
    kBillPage = 1,
    kProductPage = 2
};

} // namespace

SalesTableMap::SalesTableMap(TFMain& main) : mMain(main)
{
    mMain.DBCMasa->SetColorCallback([](const TDataSet& map, int row) {
        return TableTileColor(map.ValueAt(row, map.FieldByName(u"FISCOUNTER"_s)),
                              map.ValueAt(row, map.FieldByName(u"MASASTATU"_s)),
                              map.ValueAt(row, map.FieldByName(u"MARS"_s)));
    });
}

TSorvanaDB& SalesTableMap::Db()
{
    return FSDM->DB;
}

void SalesTableMap::MasaGoster()
{
    TDDSet& map = *mMain.tmasa;
    const bool byWaiter = WaiterRestricted(Pos.OwnTablesOnlyVisible, Pos.CurrentWaiterLevel);
    map.Close();
    if (!map.Connection())
        map.SetConnection(&Db());
    map.SetReadOnly(true);
    map.SetCommandText(TableMapCommandText(byWaiter, TableMapSettings::OnlyOccupiedTables()));
    map.ParamByName(u"ADEPKODU"_s) = Pos.CurrentDepartmentCode;
    if (byWaiter)
        map.ParamByName(u"AGARSONKODU"_s) = Pos.CurrentWaiterCode;
    mMain.DBCMasa->SetSecondaryField(TableMapSettings::WaiterCodeUnderTable() ? u"GARSONKODU"_s
                                                                              : u"ADISYONNO"_s);
    map.Open();
}

void SalesTableMap::MRChange()
{
    switch (mMain.MR->currentIndex()) {
    case kTablePage:
        MasaGoster();
        break;
    case kBillPage:
        mMain.MenuGoster();
        ResetPickers();
        break;
    case kProductPage:
        ShowLineCount();
        break;
    default:
        break;
    }
}

void SalesTableMap::ShowPage(int page)
{
    {
        // The page rule runs once, here, not again from the page control's signal.
        const QSignalBlocker blocker(mMain.MR);
        mMain.MR->setCurrentIndex(page);
    }
    MRChange();
}

void SalesTableMap::MRPageDuzenle()
{
    ShowPage(FDM && FDM->tAdisyon->Active() ? kBillPage : kTablePage);
}

void SalesTableMap::ShowLineCount()
{
    const TDDSet& lines = *FDM->tAdsSatir;
    mMain.lblSatirSayisi->setText(QString::number(lines.Active() ? lines.RecordCount() : 0) + u" Satır"_s);
}

void SalesTableMap::ResetPickers()
{
    mMain.dblkcbb1->SetKeyValue(0);
    mMain.dblkcbb2->SetKeyValue(0);
}

void SalesTableMap::DBCMasaClick(int row)
{
    TDDSet& map = *mMain.tmasa;
    if (!map.Active() || row < 0 || row >= map.RecordCount())
        return;
    if (map.RecNo() != row + 1)
        map.SetRecNo(row + 1);
    const QString table = map.FieldByName(u"MASANO"_s).AsString();
    const TField& counter = map.FieldByName(u"FISCOUNTER"_s);
    if (counter.IsNull()) {
        Pos.SelectedTableNo = table;
        MasaAc();
        return;
    }
    if (WaiterRestricted(Pos.OwnTablesOnlyEditable, Pos.CurrentWaiterLevel) &&
        !WaiterOwnsTable(Db(), Pos.CurrentDepartmentCode, table, Pos.CurrentWaiterCode))
        ShowError(u"Bu Masa Başka Garsona Ait!"_s);
    // A bill closed or dropped at another terminal meanwhile is not opened; the map is
    // read again without it.
    if (!FDM->OpenBill(QString(), counter.AsLargeInt()) ||
        IsClosedTableNo(FDM->tAdisyon->FieldByName(u"MASANO"_s).AsString())) {
        MasaGoster();
        FDM->CloseBill();
    }
    MRPageDuzenle();
}

bool SalesTableMap::ShowCoverDialog()
{
    return ShowModalForm(FormRegistry::Register<TFKisiS>(), {}, 0, &mMain) == QDialog::Accepted;
}

void SalesTableMap::MasaAc()
{
    Pos.SelectedCovers = 0;
    if (!ShowCoverDialog())
        return;
    FDM->CloseBill();
    // A bill another terminal opened on the table meanwhile is opened instead of a new one.
    if (!FDM->OpenOrCreateBill(Pos.NewBillTableNo)) {
        MRPageDuzenle();
        return;
    }
    TDDSet& bill = *FDM->tAdisyon;
    // Another waiter's bill opened meanwhile is his, for a waiter held to his own tables.
    if (FDM->BillCounter() != 0 && WaiterRestricted(Pos.OwnTablesOnlyEditable, Pos.CurrentWaiterLevel) &&
        bill.FieldByName(u"GARSONKODU"_s).AsString() != Pos.CurrentWaiterCode) {
        FDM->CloseBill();
        MRPageDuzenle();
        ShowError(u"Bu Masa Başka Garsona Ait!"_s);
    }
    if (FDM->BillCounter() == 0 && !bill.IsEmpty()) {
        // Held with the bill: nothing is written before its first product.
        bill.Edit();
        bill.FieldByName(u"KISI"_s).SetAsInteger(Pos.SelectedCovers);
        bill.FieldByName(u"ADISYONNO"_s).SetAsString(Pos.SelectedBillNo);
        bill.Post();
    }
    ShowPage(mMain.ScreenSettings().ProductTilesOnScreen ? kProductPage : kBillPage);
    ShowLineCount();
    ResetPickers();
    mMain.cbbAdet->setCurrentText(u"1"_s);
}

void SalesTableMap::btnYeniCekClick()
{
    Pos.SelectedTableNo.clear();
    MasaAc();
}

void SalesTableMap::dbtMasaNoClick()
{
    TDDSet& bill = *FDM->tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    Pos.SelectedTableNo = bill.FieldByName(u"MASANO"_s).AsString();
    Pos.SelectedCovers = bill.FieldByName(u"KISI"_s).AsInteger();
    // A cancelled dialog writes nothing: a held new bill stays unwritten, a written one
    // keeps its row and its unwritten lines as they are.
    if (!ShowCoverDialog())
        return;
    bill.Edit();
    bill.FieldByName(u"MASANO"_s).SetAsString(Pos.SelectedTableNo);
    bill.FieldByName(u"KISI"_s).SetAsInteger(Pos.SelectedCovers);
    bill.Post();
    FDM->PostBill();
}

void SalesTableMap::dbtxtMASANOClick()
{
    TDDSet& bill = *FDM->tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    Pos.SelectedTableNo = bill.FieldByName(u"MASANO"_s).AsString();
    Pos.SelectedCovers = bill.FieldByName(u"KISI"_s).AsInteger();
    if (!ShowCoverDialog() || Pos.SelectedCovers < 1)
        return;
    bill.Edit();
    bill.FieldByName(u"KISI"_s).SetAsInteger(Pos.SelectedCovers);
    bill.Post();
    FDM->PostBill();
}

void SalesTableMap::btnVazgecClick()
{
    mMain.dblkcbb2->hidePopup();
    mMain.dblkcbb2->SetKeyValue(0);
    const qint64 counter = FDM->BillCounter();
    if (counter != 0) {
        // Closed meanwhile (at this or another terminal): nothing of it is ours to drop.
        if (IsClosedTableNo(StoredTableNo(Db(), counter))) {
            FDM->CloseBill();
            MRPageDuzenle();
            return;
        }
        if (!mMain.ScreenSettings().KeepBillLinesOnBack)
            DropUnsentBill(Db(), counter, Pos.KitchenScreenMode);
    }
    // Unwritten lines and a bill never written go with the close.
    FDM->CloseBill();
    MRPageDuzenle();
}

void SalesTableMap::btnGarsonDevretClick()
{
    TDDSet& bill = *FDM->tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    // The waiter picker writes the chosen waiter into the open bill.
    const QString waiter = bill.FieldByName(u"GARSONKODU"_s).AsString();
    if (waiter.isEmpty() || waiter == Pos.CurrentWaiterCode)
        return;
    if (FDM->ShowPosMessage(u"Tüm adisyonlar "_s + WaiterName(Db(), waiter) +
                                u" isimli Garsona aktarılacaktır. Emin misiniz?"_s,
                            true, 20, 0x800000) != 1)
        return;
    // The open bill goes with the others: written with its new waiter, then left.
    FDM->PostBill();
    HandOverBills(Db(), Pos.CurrentDepartmentCode, Pos.CurrentWaiterCode, waiter);
    FDM->CloseBill();
    MRPageDuzenle();
}

void SalesTableMap::lblDeptClick()
{
    MasaGoster();
}
