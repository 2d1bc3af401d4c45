/*
 * Builds a customer list on the base form's dataset and hangs a second dataset, the customer's
 * movements, under it as detail. The link runs through KODU, so the current customer decides which
 * movements the detail grid, the bill button and the printout work on. Defaults and write guards
 * are attached to the datasets in the constructor, not to the widgets. The balance shown is asked
 * for by customer code, separately from the movement rows on screen.
 */
#include "tfmustc.h"

#include "businessroutines.h"
#include "classiclistoutput.h"
#include "customeraccounts.h"
#include "dialogroutines.h"
#include "formopener.h"
#include "guard.h"
#include "listfields.h"
#include "menureports.h"
#include "moneyfield.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tftadisyonl.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TFMustC::TFMustC(QWidget* parent) : TFStdAdo(parent)
{
    setObjectName(u"FMustC"_s);
    setWindowTitle(u"Müşteri Cari"_s);
    // Without a data module the movements dataset is built with a null database, so the form can
    // be constructed before FSDM exists.
    TSorvanaDB* db = FSDM ? &FSDM->DB : nullptr;

    tMust = &tDBG();
    tMust->Name = u"tMust"_s;
    tMust->eTableName = u"MUSTERI"_s;
    tMust->eOrder = u"UNVAN"_s;
    // MUSTERIID is numbered by the database, so it cannot be typed. It is added apart from
    // customerFields and is therefore not among the recordFields that get edits below.
    tMust->AddField(u"MUSTERIID"_s, ftAutoInc)->SetReadOnly(true);
    tMust->FieldByName(u"MUSTERIID"_s).SetDisplayLabel(u"Müşteri No"_s);
    static constexpr ListField customerFields[] = {
        {u"KODU", ftString, 25, u"Kodu"},          {u"UNVAN", ftString, 50, u"Ünvanı"},
        {u"ADRES1", ftString, 50, u"Adres"},       {u"ADRES2", ftString, 50, u"Adres 2"},
        {u"VD", ftString, 25, u"Vergi Dairesi"},   {u"VDNO", ftString, 25, u"Vergi No"},
        {u"TEL", ftString, 25, u"Telefon"},        {u"FAX", ftString, 25, u"Faks"},
        {u"EMAIL", ftString, 25, u"E-Posta"},      {u"GRUBU", ftString, 50, u"Grubu"},
        {u"TUR", ftString, 10, u"Türü"},           {u"KARTNO", ftString, 50, u"Kart No"},
        {u"HLIMITI", ftFloat, 0, u"Limit"},        {u"ODEME", ftFloat, 0, u"Ödeme"},
        {u"BAS", ftDateTime, 0, u"Başlangıç"},     {u"BITIS", ftDateTime, 0, u"Bitiş"},
        {u"INDORAN", ftInteger, 0, u"İndirim %"}, {u"NOTE", ftString, 100, u"Not"},
    };
    const QStringList recordFields = DeclareListFields(*tMust, customerFields);
    tMust->FieldByName(u"KODU"_s).SetRequired(true);
    MakeMoneyField(tMust->FieldByName(u"HLIMITI"_s));
    MakeMoneyField(tMust->FieldByName(u"ODEME"_s));
    tMust->OnNewRecord = [](TDataSet& customers) { FillNewCustomer(customers, QDate::currentDate()); };
    GuardCustomerWrites(*tMust);

    tMustIsl = std::make_unique<TDDSet>(db);
    tMustIsl->Name = u"tMustIsl"_s;
    tMustIsl->eTableName = u"MUSTISL"_s;
    // :KODU takes its value from the current customer through the master source set below: with
    // customer "A12" current, the rows with KODU "A12" are listed.
    tMustIsl->eMasterDetayFilter = u"KODU=:KODU"_s;
    tMustIsl->eOrder = u"TARIH"_s;
    static constexpr ListField movementFields[] = {
        {u"KODU", ftString, 25, u"Kodu"},    {u"TARIH", ftDateTime, 0, u"Tarih"},
        {u"DEPT", ftString, 50, u"Açıklama"}, {u"ACOUNTER", ftInteger, 0, u"Adisyon No"},
        {u"ENO", ftString, 15, u"Ödeme"},    {u"BORC", ftFloat, 0, u"Borç"},
        {u"ALACAK", ftFloat, 0, u"Alacak"},
    };
    DeclareListFields(*tMustIsl, movementFields);
    tMustIsl->AddField(u"COUNTER"_s, ftAutoInc)->SetReadOnly(true);
    // The key numbered by the table, not the customer's code the rows are listed by.
    tMustIsl->SetKeyFields(u"COUNTER"_s);
    MakeMoneyField(tMustIsl->FieldByName(u"BORC"_s));
    MakeMoneyField(tMustIsl->FieldByName(u"ALACAK"_s));
    // New movements are dated from GetProgramDate(), while the new customer above gets the
    // computer's own date; the two can differ.
    tMustIsl->OnNewRecord = [](TDataSet& movements) { FillNewMovement(movements, GetProgramDate()); };
    GuardMovementWrites(*tMustIsl);
    tMustIsl->SetMasterSource(dsDBG());
    dsMustIsl = std::make_unique<TDataSource>(tMustIsl.get());
    DBD()->SetDataSource(dsMustIsl.get());

    PlaceRecordEdits(Panel3(), dsDBG(), *tMust, recordFields);

    BtnDetay()->setText(u"&Cari"_s);
    btnAdisyon = new QPushButton(u"Adisyon"_s, GB1());
    btnAdisyon->setObjectName(u"btnAdisyon"_s);
    btnAdisyon->setAutoDefault(false);
    // Index 1 puts the button after the first item of the bottom row. With another kind of layout
    // the button stays a child of GB1 but is not placed.
    if (auto* bottom = qobject_cast<QHBoxLayout*>(GB1()->layout()))
        bottom->insertWidget(1, btnAdisyon);
    connect(btnAdisyon, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnAdisyonClick(); }); });
    connect(PrintRec(), &QPushButton::clicked, this, [this] { RunGuarded([this] { KayitYazdir(); }); });

    QMenu* reports = StdMenu()->addMenu(u"Raporlar"_s);
    AyrintiliAdisyonListesi1 = reports->addAction(u"Ayrıntılı Adisyon Listesi"_s);
    AyrintiliAdisyonListesi1->setObjectName(u"AyrintiliAdisyonListesi1"_s);
    connect(AyrintiliAdisyonListesi1, &QAction::triggered, this,
            [this] { RunGuarded([this] { AyrintiliAdisyonListesi1Click(); }); });
}

// The unique_ptr members are destroyed right after this body, while the grid belongs to the base
// form and goes later; without the reset it would still point at a freed source. dsMustIsl is
// declared after tMustIsl and so is destroyed before the dataset it refers to.
TFMustC::~TFMustC()
{
    // The grids let go of the data sources before they go.
    if (DBD())
        DBD()->SetDataSource(nullptr);
}

// Works on the movement that is current in the detail dataset and never opens that dataset itself.
// A null or zero ACOUNTER means there is no bill to show: 1042 asks for bill 1042, 0 does nothing.
void TFMustC::btnAdisyonClick()
{
    if (!tMustIsl->Active() || tMustIsl->IsEmpty())
        return;
    const TField& counter = tMustIsl->FieldByName(u"ACOUNTER"_s);
    if (counter.IsNull() || counter.AsLargeInt() == 0)
        return;
    ShowArchivedBill(counter.AsLargeInt(), this);
}

void TFMustC::KayitYazdir()
{
    if (!tMust->Active() || tMust->IsEmpty())
        AbortWithError(u"Yazdırılacak Kayıt Yok ! "_s);
    if (!Confirm(u"Kayıt Yazdırılacaktır. Emin misiniz ? "_s))
        return;
    // The movements may still be closed when the user prints from the list. They are opened for
    // the report and closed again by the scope guard, also when printing throws; a dataset that
    // was already open stays open.
    const bool closed = !tMustIsl->Active();
    if (closed)
        tMustIsl->Open();
    const auto close = qScopeGuard([this, closed] {
        if (closed)
            tMustIsl->Close();
    });
    // left(8) leaves "FMustC" whole, giving "FMustC.Rpf"; an object name longer than eight
    // characters would be cut, so renaming the form also changes the template looked for.
    CurrentClassicListOutput().PrintTextReport(objectName().left(8) + u".Rpf"_s, tMust, tMustIsl.get());
}

void TFMustC::AyrintiliAdisyonListesi1Click()
{
    RunMenuReport(u"TPACAL.RPR"_s, u"1.0"_s);
}

QString TFMustC::CariBakiye()
{
    // A closed list, an empty list and a customer with a blank code all give an empty code. The
    // balance is then 0.0, and neither the connection nor the database is touched.
    const QString code = tMust->Active() && !tMust->IsEmpty() ? tMust->FieldByName(u"KODU"_s).AsString() : QString();
    return CustomerBalanceText(code.isEmpty() ? 0.0 : CustomerBalance(*tMust->Connection(), code));
}

// The detail dataset is ignored: the balance comes from the customer's code, so it does not depend
// on which movements the grid holds.
QString TFMustC::DetailBalanceText(TDataSet&)
{
    return CariBakiye();
}

void ShowCustomerAccounts(QWidget* parent)
{
    QPointer<TFMustC> form;
    ShowModalForm(form, 0, parent);
}
