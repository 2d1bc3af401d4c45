/*
 * Shows bills and their lines as two read-only datasets, master and detail, that take their tables
 * from one chosen source. mSource is the state the rest follows: ApplySource turns it into table
 * names, a bill condition and a checked radio button without reading rows. SetSource adds the
 * closing and reopening once the form is visible; before that, showing the form does the reading.
 * OpenArchivedBill narrows the same form to a single bill and has to run before the form is shown.
 */
#include "tftadisyonl.h"

#include "billlist.h"
#include "formopener.h"
#include "guard.h"
#include "listfields.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "textutils.h"
#include "tfield.h"
#include "tfsdm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The bill columns every source has (TUMADS lists those of ADISYON; the archive has them all).
constexpr ListField kBillFields[] = {
    {u"FISCOUNTER", ftInteger, 0, u"Adisyon No"}, {u"DEPKODU", ftString, 15, u"Departman"},
    {u"MASANO", ftString, 11, u"Masa No"},        {u"FISNO", ftInteger, 0, u"Fiş No"},
    {u"ADISYONNO", ftString, 15, u"Adisyon"},     {u"TARIH", ftDateTime, 0, u"Tarih"},
    {u"ASAATI", ftDateTime, 0, u"Açılış"},        {u"KSAATI", ftDateTime, 0, u"Kapanış"},
    {u"GARSONKODU", ftString, 15, u"Garson"},     {u"KASIYER", ftString, 15, u"Kasiyer"},
    {u"KISI", ftInteger, 0, u"Kişi"},             {u"MUSTERIKODU", ftString, 30, u"Müşteri Kodu"},
    {u"MUSTERIADI", ftString, 100, u"Müşteri"},   {u"INDTOPLAM", ftFloat, 0, u"İndirim"},
    {u"SERVISTUTAR", ftFloat, 0, u"Servis"},      {u"TOPLAM", ftFloat, 0, u"Toplam"},
    {u"ONAKIT", ftFloat, 0, u"Nakit"},            {u"OKK", ftFloat, 0, u"Kredi Kartı"},
    {u"OACIK", ftFloat, 0, u"Açık"},
};

// The line columns asked for from whichever table the source names, so a column added here must
// exist in the line table of every source.
constexpr ListField kLineFields[] = {
    {u"COUNTER", ftInteger, 0, u"Sıra"},          {u"FISCOUNTER", ftInteger, 0, u"Adisyon No"},
    {u"STOKID", ftInteger, 0, u"Ürün No"},        {u"ACIKLAMA", ftString, 100, u"Ürün"},
    {u"ADET", ftFloat, 0, u"Adet"},               {u"BIRIMFIYAT", ftFloat, 0, u"Birim Fiyat"},
    {u"TUTAR", ftFloat, 0, u"Tutar"},             {u"GARSONKODU", ftString, 15, u"Garson"},
    {u"SAAT", ftDateTime, 0, u"Saat"},
};

} // namespace

TFTAdisyonL::TFTAdisyonL(QWidget* parent) : TFStdAdo(parent)
{
    setObjectName(u"FTAdisyonL"_s);
    setWindowTitle(u"Adisyon Listesi"_s);

    tADISYON = &tDBG();
    tADISYON->Name = u"tADISYON"_s;
    // The declared names also become the column list, "FISCOUNTER, DEPKODU, MASANO, ...", which
    // stays the same when the table changes with the source.
    tADISYON->eColumns = DeclareListFields(*tADISYON, kBillFields).join(u", "_s);
    // The stored table of a closed bill carries its closing mark: the list shows the guest's
    // table and the bill's state instead.
    tADISYON->FieldByName(u"MASANO"_s).SetVisible(false);
    // MASA and DURUM are added after eColumns was built, so they are not asked of the database.
    // Both are worked out from MASANO, which therefore has to stay declared although it is hidden.
    tADISYON->AddField(u"MASA"_s, ftString, 11, fkCalculated)->SetDisplayLabel(u"Masa"_s);
    tADISYON->AddField(u"DURUM"_s, ftString, 10, fkCalculated)->SetDisplayLabel(u"Durum"_s);
    tADISYON->OnCalcFields = [](TDataSet& bills) {
        const ShownBillTable shown = ShownBillTableOf(bills.FieldByName(u"MASANO"_s).AsString());
        bills.FieldByName(u"MASA"_s).SetAsString(shown.table);
        bills.FieldByName(u"DURUM"_s).SetAsString(shown.state);
    };
    for (const QString& money : {u"INDTOPLAM"_s, u"SERVISTUTAR"_s, u"TOPLAM"_s, u"ONAKIT"_s, u"OKK"_s, u"OACIK"_s})
        tADISYON->FieldByName(money).SetCurrency(true);
    // The latest bills first: the list holds only the first rows until it is filtered.
    tADISYON->eOrder = u"FISCOUNTER DESC"_s;
    tADISYON->SetReadOnly(true);

    tAdsSatir = std::make_unique<TDDSet>(FSDM ? &FSDM->DB : nullptr);
    tAdsSatir->Name = u"tAdsSatir"_s;
    tAdsSatir->eColumns = DeclareListFields(*tAdsSatir, kLineFields).join(u", "_s);
    // TTUTAR is calculated for display beside the stored TUTAR: 2.5 pieces at 40 give 100. The
    // total under the lines adds up TUTAR, not this field.
    tAdsSatir->AddField(u"TTUTAR"_s, ftFloat, 0, fkCalculated)->SetDisplayLabel(u"Adet x Fiyat"_s);
    for (const QString& money : {u"BIRIMFIYAT"_s, u"TUTAR"_s, u"TTUTAR"_s})
        tAdsSatir->FieldByName(money).SetCurrency(true);
    tAdsSatir->OnCalcFields = [](TDataSet& lines) {
        lines.FieldByName(u"TTUTAR"_s)
            .SetAsFloat(lines.FieldByName(u"ADET"_s).AsFloat() * lines.FieldByName(u"BIRIMFIYAT"_s).AsFloat());
    };
    // :FISCOUNTER comes from the current bill through the master source, so moving to another bill
    // selects other lines.
    tAdsSatir->eMasterDetayFilter = u"FISCOUNTER=:FISCOUNTER"_s;
    tAdsSatir->eOrder = u"COUNTER"_s;
    tAdsSatir->SetReadOnly(true);
    tAdsSatir->SetMasterSource(dsDBG());
    dsAdsSatir = std::make_unique<TDataSource>(tAdsSatir.get());
    SetDetailSource(dsAdsSatir.get());

    QWidget* listPage = Panel4()->parentWidget();
    RG = new QGroupBox(listPage);
    RG->setObjectName(u"RG"_s);
    auto* choices = new QHBoxLayout(RG);
    choices->setContentsMargins(4, 0, 4, 0);
    auto* group = new QButtonGroup(RG);
    const QStringList captions = BillListSourceCaptions();
    // Captions, button members and object names are matched by position, so all three lists must
    // keep the same order and BillListSourceCaptions() must give at least three entries.
    QRadioButton** buttons[] = {&rbSadeceAcik, &rbAcikGunluk, &rbGunlukArsiv};
    const char16_t* names[] = {u"rbSadeceAcik", u"rbAcikGunluk", u"rbGunlukArsiv"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(captions[i], RG);
        button->setObjectName(QString::fromUtf16(names[i]));
        group->addButton(button, i);
        choices->addWidget(button);
        *buttons[i] = button;
    }
    // The choices keep their own width; the row's rest stays empty.
    choices->addStretch(1);
    rbSadeceAcik->setChecked(true);
    // A row of its own under the tool buttons: beside them the list, its buttons
    // finger-sized, would be wider than a 1024-pixel screen.
    if (auto* page = qobject_cast<QVBoxLayout*>(listPage->layout()))
        page->insertWidget(page->indexOf(Panel4()) + 1, RG);
    // idClicked follows a click and not setChecked, so the button that ApplySource checks does not
    // lead back into RGClick.
    connect(group, &QButtonGroup::idClicked, this, [this] { RunGuarded([this] { RGClick(); }); });
    // Gives both datasets their tables for the default source, so the form can be shown without a
    // call to SetSource.
    ApplySource();
}

// tAdsSatir and dsAdsSatir are destroyed right after this body, before the base form and its
// detail grid.
TFTAdisyonL::~TFTAdisyonL()
{
    // The grid lets go of the lines before they go.
    SetDetailSource(nullptr);
}

// Prepares the next read and opens nothing; callers close open datasets first. It overwrites
// eFilter, so a condition of the caller's own must be set after this call.
void TFTAdisyonL::ApplySource()
{
    const BillListTables tables = BillListTablesOf(mSource);
    tADISYON->eTableName = tables.bills;
    tADISYON->eFilter = tables.billCondition;
    tAdsSatir->eTableName = tables.lines;
    const QSignalBlocker quiet(RG);
    // The source Arsiv has no button and matches none of these branches, so the checked button
    // stays as it was; OpenArchivedBill hides the box in that case.
    if (mSource == BillListSource::SadeceAcik)
        rbSadeceAcik->setChecked(true);
    else if (mSource == BillListSource::AcikGunluk)
        rbAcikGunluk->setChecked(true);
    else if (mSource == BillListSource::GunlukArsiv)
        rbGunlukArsiv->setChecked(true);
}

void TFTAdisyonL::SetSource(BillListSource source)
{
    if (!isVisible()) {
        // Showing reads the list.
        mSource = source;
        ApplySource();
        return;
    }
    // The lines close before the bills they depend on, and both are closed before their table
    // names change.
    tAdsSatir->Close();
    tADISYON->Close();
    // Parameters belong to the condition they were set for; ApplySource is about to replace that
    // condition with the source's own.
    tADISYON->eFilterParams.clear();
    mSource = source;
    ApplySource();
    tADISYON->SetCommandText(QString());
    Filitrele();
    // On the list page the lines stay closed, which spares a read the user does not see.
    if (ActivePage() == PageDetail)
        tAdsSatir->Open();
}

void TFTAdisyonL::RGClick()
{
    // Reads the buttons themselves and not the id clicked; open bills only is what remains when
    // neither of the other two is checked.
    const BillListSource chosen = rbGunlukArsiv->isChecked() ? BillListSource::GunlukArsiv
                                  : rbAcikGunluk->isChecked() ? BillListSource::AcikGunluk
                                                              : BillListSource::SadeceAcik;
    // A click on the button already checked also arrives here, and must not read the list again.
    if (chosen != mSource)
        SetSource(chosen);
}

void TFTAdisyonL::OpenArchivedBill(qint64 counter)
{
    mSource = BillListSource::Arsiv;
    ApplySource();
    // Replaces the condition ApplySource has just set, so the order matters. With counter 1042 the
    // list holds the bill whose FISCOUNTER is 1042; its lines still follow through their own
    // :FISCOUNTER.
    tADISYON->eFilter = u"FISCOUNTER = :ACOUNTER"_s;
    tADISYON->eFilterParams = {{u"ACOUNTER"_s, counter}};
    // Choosing another source would replace the single bill's condition, so the choice is taken
    // away.
    RG->setVisible(false);
}

void TFTAdisyonL::FormShow()
{
    // Whatever right the opener found, the list only shows bills.
    ReadOnlyOpen = true;
    // The base form shows the list with ReadOnlyOpen already set; set afterwards, the flag would
    // come too late for this showing.
    TFStdAdo::FormShow();
}

// Adds up TUTAR over the lines dataset handed in, so the total belongs to the current bill. FSDM
// must exist by then.
QString TFTAdisyonL::DetailBalanceText(TDataSet& detail)
{
    return CurrencyText(FSDM->BakiyeHesapla(detail, u"TUTAR"_s));
}

void ShowBillList(QWidget* parent)
{
    QPointer<TFTAdisyonL> form;
    ShowModalForm(form, 0, parent);
}

void ShowArchivedBill(qint64 counter, QWidget* parent)
{
    // Asked before the window is made, so an unknown counter opens no empty list; the null test
    // comes first because FSDM is dereferenced after it.
    if (!FSDM || !ArchivedBillExists(FSDM->DB, counter))
        return;
    // The counter is handed over in the callback because OpenArchivedBill has to run before the
    // form is shown, and the window is modal. The cast guards against the registry giving a dialog
    // of another type.
    ShowModalForm(
        FormRegistry::Register<TFTAdisyonL>(),
        [counter](QDialog* opened) {
            if (auto* list = qobject_cast<TFTAdisyonL*>(opened))
                list->OpenArchivedBill(counter);
        },
        0, parent);
}
