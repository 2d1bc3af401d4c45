/*
 * Turns the base list form into a card form: the base dataset reads CARI, and two detail datasets
 * on the same connection, movements and folio rows, follow its current row through CARIID. The
 * constructor creates the datasets and their sources first, because the pages built next bind to
 * them, and attaches the dataset events last. It opens neither detail; the page or print that
 * needs one does so, and a payment re-reads only those already open. Button handlers run inside
 * RunGuarded, and commands that need a card stop when CurrentCardId gives 0.
 */
#include "tfpkart.h"

#include "accountbalance.h"
#include "dialogroutines.h"
#include "fielddisplay.h"
#include "formopener.h"
#include "guard.h"
#include "laidoutreports.h"
#include "listfields.h"
#include "movementrules.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tdbtext.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfielddatalink.h"
#include "tfpodemeal.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The columns of a movement the card form may change: its texts. Amounts, accounts and
// dates are the voucher's, changed only through it, so every balance stays one.
const QStringList kMovementTexts{u"ACIKLAMA"_s, u"EVRAKNO"_s, u"OZELKOD"_s};

// Joins the movement rules to the dataset events: an empty optional means there is no objection
// and nothing happens, a filled one carries the text to show.
void Refuse(const std::optional<QString>& refusal)
{
    if (refusal)
        ShowError(*refusal);
}

} // namespace

TFPKart::TFPKart(QWidget* parent) : TFStdAdo(parent)
{
    setObjectName(u"FPKart"_s);
    setWindowTitle(u"Personel Kart"_s);
    TDDSet& cards = tDBG();
    cards.eTableName = u"CARI"_s;
    // The same TIP value is written into each new record by OnNewRecord, so a card added here also
    // matches this filter.
    cards.eFilter = u"TIP='CARI' "_s;
    cards.eOrder = u"UNVANI"_s;
    // The card's number is shown read-only, as on its record page.
    HideKeyColumnsOnOpen(cards, {{u"CARIID"_s, u"Cari ID"_s}});

    tCARIISLEM = std::make_unique<TDDSet>(cards.Connection());
    tCARIISLEM->Name = u"TCARIISLEM"_s;
    tCARIISLEM->eTableName = u"CARIISL"_s;
    tCARIISLEM->eMasterDetayFilter = u"CARIID=:CARIID"_s;
    // CARIISLID breaks ties within a date: of two movements on the same TARIH with ids 7 and 9, 9
    // is listed first.
    tCARIISLEM->eOrder = u"TARIH DESC, CARIISLID DESC"_s;
    // Inserting is left out on purpose: rows can be edited or deleted here, within the limits set
    // in HookEvents, while new movements come from the payment dialogs.
    tCARIISLEM->eAllowedUpdateKinds = TUpdateKinds(ukModify | ukDelete);
    tCARIISLEM->SetMasterSource(dsDBG());
    dsCARIISLEM = new TDataSource(tCARIISLEM.get(), this);
    DBD()->SetDataSource(dsCARIISLEM);

    tPersFolyo = std::make_unique<TDDSet>(cards.Connection());
    tPersFolyo->Name = u"tPersFolyo"_s;
    tPersFolyo->eTableName = u"PERSFOLYO"_s;
    tPersFolyo->eColumns = u"TARIH, SAAT, UNVANI, KARTNO, DEPT, DEPADI, ENO, NOTE, FOLYONO, BORC, ADISYON, GGADI, "
                           u"CARIID, FOLYOODA"_s;
    tPersFolyo->eMasterDetayFilter = u"CARIID=:CARIID"_s;
    tPersFolyo->eOrder = u"TARIH"_s;
    tPersFolyo->SetReadOnly(true);
    HideKeyColumnsOnOpen(*tPersFolyo);
    tPersFolyo->SetMasterSource(dsDBG());
    dsPersFolyo = new TDataSource(tPersFolyo.get(), this);

    BuildRecordPage();
    BuildFolioPage();
    AddListButtons();
    HookEvents();
}

// The two detail datasets are members, so they are destroyed before the base class and before the
// child widgets and data sources that refer to them. Hence every tie is cut here, while both sides
// still exist.
TFPKart::~TFPKart()
{
    // The grids and controls let go of the card form's own sources before they go.
    DBD()->SetDataSource(nullptr);
    if (DBGFolyo)
        DBGFolyo->SetDataSource(nullptr);
    // The links are children of the form and outlive this destructor body. Disconnecting them
    // keeps a late data or state signal from running the display lambda on a box during teardown.
    for (TFieldDataLink* link : std::as_const(mChoiceLinks))
        link->disconnect(this);
    tCARIISLEM->SetMasterSource(nullptr);
    tPersFolyo->SetMasterSource(nullptr);
}

// Makes a plain combo box data-aware through a TFieldDataLink: the link's signals refresh the box,
// and a user's choice is written back through the link. Entry 0 is blank and stands for an empty
// field. The link belongs to the form, not to the box, and is kept in mChoiceLinks for the
// destructor.
QComboBox* TFPKart::ChoiceBox(const QString& field, const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(u"cb"_s + field);
    box->addItem(QString());
    box->addItems(items);
    auto* link = new TFieldDataLink(this);
    link->SetDataSource(dsDBG());
    link->SetFieldName(field);
    mChoiceLinks.append(link);
    const auto show = [box, link] {
        // Adding an entry or moving the index below would otherwise emit change signals, although
        // the user chose nothing.
        const QSignalBlocker quiet(box);
        const QString value = link->Value().toString();
        // The match is exact and case-sensitive. For CGRUBU the blank is 0 and ORTAK is 4; an
        // unlisted text gives -1, is appended after DIGER and shown at index 6. It then stays in
        // the list for the cards visited later.
        int index = box->findText(value);
        if (index < 0 && !value.isEmpty()) {
            // A value of an older card stays shown as it is.
            box->addItem(value);
            index = box->count() - 1;
        }
        box->setCurrentIndex(std::max(index, 0));
        box->setEnabled(link->CanModify() || link->DataSet() == nullptr);
    };
    connect(link, &TFieldDataLink::DataChanged, this, show);
    connect(link, &TFieldDataLink::StateChanged, this, show);
    // Qt emits activated only for a choice by the user, never for setCurrentIndex, so showing a
    // record cannot write to it.
    connect(box, &QComboBox::activated, this, [this, box, link](int) {
        RunGuarded([box, link] { link->Write(box->currentText()); });
    });
    return box;
}

// Hides the base form's own record widgets and lays out fixed fields in their place. `row` is the
// next free grid row throughout; the last widget of a line advances it, so a new line must do the
// same or it will overlap the next one.
void TFPKart::BuildRecordPage()
{
    RDBD()->setVisible(false);
    SCB()->setVisible(false);
    PAltToplam()->setVisible(false);
    mRecordArea = new QWidget(Panel3());
    mRecordArea->setObjectName(u"KartRecordArea"_s);
    auto* grid = new QGridLayout(mRecordArea);
    int row = 0;
    const auto edit = [this](const QString& field, QWidget* parent) {
        auto* box = new TDBEdit(parent);
        box->setObjectName(u"ed"_s + field);
        box->SetDataSource(dsDBG());
        box->SetDataField(field);
        return box;
    };
    const auto text = [this](const QString& field) {
        auto* shown = new TDBText(mRecordArea);
        shown->setObjectName(u"txt"_s + field);
        shown->SetDataSource(dsDBG());
        shown->SetDataField(field);
        return shown;
    };
    txtCARIID = text(u"CARIID"_s);
    txtTIP = text(u"TIP"_s);
    grid->addWidget(new QLabel(u"Cari ID"_s, mRecordArea), row, 0);
    grid->addWidget(txtCARIID, row, 1);
    grid->addWidget(new QLabel(u"Tip"_s, mRecordArea), row, 2);
    grid->addWidget(txtTIP, row++, 3);
    grid->addWidget(new QLabel(u"Ünvan"_s, mRecordArea), row, 0);
    grid->addWidget(edit(u"UNVANI"_s, mRecordArea), row++, 1, 1, 3);
    // Each entry is one grid line with two caption and field pairs. A null field leaves its half
    // empty, as beside GOREVI.
    const struct
    {
        const char16_t* caption;
        const char16_t* field;
    } pairs[][2] = {
        {{u"Adres 1", u"ADRES1"}, {u"Adres 2", u"ADRES2"}},
        {{u"Şehir", u"SEHIR"}, {u"Posta Kodu", u"PKODU"}},
        {{u"Ülke", u"ULKE"}, {u"Vergi Dairesi", u"VD"}},
        {{u"Vergi No", u"VDNO"}, {u"Yetkili", u"YETKILI"}},
        {{u"Tel 1", u"TEL1"}, {u"Tel 2", u"TEL2"}},
        {{u"Fax", u"FAX"}, {u"GSM", u"GSM"}},
        {{u"E-Mail", u"EMAIL"}, {u"Web", u"WEB"}},
        {{u"Görevi", u"GOREVI"}, {nullptr, nullptr}},
    };
    for (const auto& pair : pairs) {
        for (int column = 0; column < 2; ++column) {
            if (!pair[column].field)
                continue;
            // Pair 0 uses grid columns 0 and 1, pair 1 uses columns 2 and 3: the caption sits at
            // column * 2 and its editor one further.
            grid->addWidget(new QLabel(QString::fromUtf16(pair[column].caption), mRecordArea), row, column * 2);
            grid->addWidget(edit(QString::fromUtf16(pair[column].field), mRecordArea), row, column * 2 + 1);
        }
        ++row;
    }
    cbCGRUBU = ChoiceBox(u"CGRUBU"_s, {u"ALICI"_s, u"SATICI"_s, u"PERSONEL"_s, u"ORTAK"_s, u"DIGER"_s}, mRecordArea);
    grid->addWidget(new QLabel(u"Cari Grubu"_s, mRecordArea), row, 0);
    grid->addWidget(cbCGRUBU, row++, 1);

    gbKartBilgi = new QGroupBox(u"Kart Bilgi"_s, mRecordArea);
    gbKartBilgi->setObjectName(u"gbKartBilgi"_s);
    auto* card = new QGridLayout(gbKartBilgi);
    edKARTNO = edit(u"KARTNO"_s, gbKartBilgi);
    SpeedButton1 = new QToolButton(gbKartBilgi);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"Oku"_s);
    auto* cardNo = new QHBoxLayout;
    cardNo->addWidget(edKARTNO, 1);
    cardNo->addWidget(SpeedButton1);
    card->addWidget(new QLabel(u"Kart No"_s, gbKartBilgi), 0, 0);
    card->addLayout(cardNo, 0, 1);
    card->addWidget(new QLabel(u"Kredi Limiti"_s, gbKartBilgi), 0, 2);
    card->addWidget(edit(u"KLIMITI"_s, gbKartBilgi), 0, 3);
    card->addWidget(new QLabel(u"Aşım  %"_s, gbKartBilgi), 1, 0);
    card->addWidget(edit(u"ASIMORAN"_s, gbKartBilgi), 1, 1);
    cbKARTTURU = ChoiceBox(u"KARTTURU"_s, {u"PERSONEL"_s, u"ODENMEZ"_s, u"ZAYI"_s, u"IKRAM"_s, u"UYE"_s}, gbKartBilgi);
    card->addWidget(new QLabel(u"Kart Türü"_s, gbKartBilgi), 1, 2);
    card->addWidget(cbKARTTURU, 1, 3);
    grid->addWidget(gbKartBilgi, row++, 0, 1, 4);
    // The empty row after the last group takes the spare height, so the fields stay together at
    // the top.
    grid->setRowStretch(row, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { RunGuarded([this] { SpeedButton1Click(); }); });

    // The panel the record page centres takes the size the card's controls need.
    Panel3()->resize(mRecordArea->sizeHint().expandedTo(Panel3()->size()));
    // No layout of the panel manages this area, so its geometry is set by hand now and again by
    // eventFilter whenever the panel is resized.
    mRecordArea->setGeometry(Panel3()->rect());
    Panel3()->installEventFilter(this);
}

void TFPKart::BuildFolioPage()
{
    TSF = new QWidget;
    TSF->setObjectName(u"TSF"_s);
    auto* layout = new QVBoxLayout(TSF);
    layout->setContentsMargins(0, 0, 0, 0);
    DBGFolyo = new TDBGrid(TSF);
    DBGFolyo->setObjectName(u"DBGFolyo"_s);
    DBGFolyo->SetDataSource(dsPersFolyo);
    layout->addWidget(DBGFolyo, 1);
    auto* bar = new QHBoxLayout;
    FolyoBakiye = new QLabel(TSF);
    FolyoBakiye->setObjectName(u"FolyoBakiye"_s);
    FolyoKapat = new QPushButton(u"&Kapat"_s, TSF);
    FolyoKapat->setObjectName(u"FolyoKapat"_s);
    bar->addWidget(FolyoBakiye, 1);
    bar->addWidget(FolyoKapat);
    layout->addLayout(bar);
    // The page was created without a parent; adding it to the stacked widget gives it one, which
    // then owns it.
    PC()->addWidget(TSF);
    connect(FolyoKapat, &QPushButton::clicked, this, [this] { RunGuarded([this] { FolyoKapatClick(); }); });
}

void TFPKart::AddListButtons()
{
    // "Seç" shows the folio outside the select mode.
    SelectRec()->setText(u"Folyo"_s);
    // Drops the connections the base form made with this form as receiver. Without this, one click
    // would run the base handler as well as the new one. BtnDetay is treated the same way below.
    SelectRec()->disconnect(this);
    connect(SelectRec(), &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (SecModu)
                SelectRecClick();
            else
                FolyoClick();
        });
    });
    BtnDetay()->disconnect(this);
    connect(BtnDetay(), &QPushButton::clicked, this, [this] { RunGuarded([this] { ShowMovements(); }); });

    // The card's own commands take a row of their own under the list's tool buttons: beside
    // them, finger-sized, the row would be wider than a 1024-pixel screen.
    QWidget* listPage = Panel4()->parentWidget();
    auto* row = new QWidget(listPage);
    row->setObjectName(u"PanelKart"_s);
    auto* bar = new QHBoxLayout(row);
    bar->setContentsMargins(2, 0, 2, 2);
    bar->addStretch(1);
    if (auto* page = qobject_cast<QVBoxLayout*>(listPage->layout()))
        page->insertWidget(page->indexOf(Panel4()) + 1, row);
    const auto button = [this, row, bar](const QString& name, const QString& caption, void (TFPKart::*handler)()) {
        auto* added = new QPushButton(caption, row);
        added->setObjectName(name);
        // A click leaves the keyboard focus where it was, for example in the list.
        added->setFocusPolicy(Qt::NoFocus);
        // The stretch was added first and must stay last. With only the stretch the count is 1, so
        // the first button goes to index 0; the second goes to index 1. The buttons thus stand at
        // the left in the order they are created.
        bar->insertWidget(bar->count() - 1, added);
        connect(added, &QPushButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        return added;
    };
    BitBtn14 = button(u"BitBtn14"_s, u"Ödeme"_s, &TFPKart::BitBtn14Click);
    BitBtn13 = button(u"BitBtn13"_s, u"Hızlı Ödeme"_s, &TFPKart::BitBtn13Click);
    BitBtn11 = button(u"BitBtn11"_s, u"Folyo Ya&z"_s, &TFPKart::BitBtn11Click);
    BitBtn12 = button(u"BitBtn12"_s, u"Cari Ya&z"_s, &TFPKart::BitBtn12Click);
}

void TFPKart::HookEvents()
{
    TDDSet& cards = tDBG();
    cards.OnNewRecord = [](TDataSet& card) {
        card.FieldByName(u"TIP"_s).SetAsString(u"CARI"_s);
        card.FieldByName(u"CGRUBU"_s).SetAsString(u"PERSONEL"_s);
    };
    // ADISOYADI has no editor on the record page; each post refills it from UNVANI, passed through
    // CutToSize of the target field.
    cards.BeforePost = [](TDataSet& card) {
        TField& name = card.FieldByName(u"ADISOYADI"_s);
        name.SetAsString(name.CutToSize(card.FieldByName(u"UNVANI"_s).AsString()));
    };
    cards.BeforeDelete = [](TDataSet& card) {
        TSorvanaDB* db = card.Connection();
        if (db && HasMovements(*db, card.FieldByName(u"CARIID"_s).AsInteger()))
            ShowError(u"İşlemleri Var Silinemez"_s);
    };
    // The flag tells the shared rule which change is asked for: false for an edit, true for a
    // deletion.
    tCARIISLEM->BeforeEdit = [](TDataSet& movements) { Refuse(MovementChangeRefusal(movements, false)); };
    tCARIISLEM->BeforeDelete = [](TDataSet& movements) { Refuse(MovementChangeRefusal(movements, true)); };
    // Works as a list of permitted columns: on each open every field not named in kMovementTexts
    // becomes read-only, including a column added to the table later.
    tCARIISLEM->AfterOpen = [](TDataSet& movements) {
        for (TField* field : movements.Fields())
            field->SetReadOnly(!kMovementTexts.contains(field->FieldName(), Qt::CaseInsensitive));
    };
    HideKeyColumnsOnOpen(*tCARIISLEM);
}

// Gives 0 when there is no stored card to work on: the list is closed or empty, or a new record is
// still being inserted. Callers must test for 0 before using the id. The const_cast is needed
// because tDBG() is called here from a const method.
int TFPKart::CurrentCardId() const
{
    TDDSet& cards = const_cast<TFPKart*>(this)->tDBG();
    if (!cards.Active() || cards.IsEmpty() || cards.State() == dsInsert)
        return 0;
    return cards.FieldByName(u"CARIID"_s).AsInteger();
}

void TFPKart::ShowMovements()
{
    // A failure of the base form's step leaves the page to the movements all the same.
    RunGuarded([this] { BtnDetayClick(); });
    tCARIISLEM->Open();
}

void TFPKart::FolyoClick()
{
    const int card = CurrentCardId();
    if (card == 0)
        return;
    PC()->setCurrentWidget(TSF);
    tPersFolyo->Open();
    // The total comes from FolioDebit for this card id, not from adding up the grid's rows. It is
    // shown with two decimals in the display locale, so 12.5 appears with 50 after the separator.
    FolyoBakiye->setText(DisplayLocale().toString(FolioDebit(*tDBG().Connection(), card), 'f', 2));
    SetTitleText(windowTitle() + u" - Folyo"_s);
}

void TFPKart::FolyoKapatClick()
{
    // Closed before the list returns, so the folio does not keep following the current card while
    // its page is hidden; FolyoClick opens it again.
    tPersFolyo->Close();
    SetActivePage(PageList);
    PCChange();
}

void TFPKart::SpeedButton1Click()
{
    ShowMsg(u"Lütfen Kartı Okutunuz..."_s);
    // Focus is set after the message, and the old number is selected so that the next input
    // replaces it.
    edKARTNO->setFocus();
    edKARTNO->selectAll();
}

// The report gets both details, so both are opened for it whatever page is showing. Afterwards
// each returns to its earlier state: printed from the folio page with the movements closed, only
// the movements are closed again.
void TFPKart::PrintCard(const QString& layout)
{
    if (CurrentCardId() == 0)
        return;
    const bool movementsOpen = tCARIISLEM->Active();
    const bool folioOpen = tPersFolyo->Active();
    tCARIISLEM->Open();
    tPersFolyo->Open();
    // A scope guard, so the closing also happens when the report leaves by an exception.
    const auto closeAgain = qScopeGuard([&] {
        if (!movementsOpen)
            tCARIISLEM->Close();
        if (!folioOpen)
            tPersFolyo->Close();
    });
    ShowFastReportEx(layout, &tDBG(), tCARIISLEM.get(), false, false, nullptr, nullptr, nullptr, tPersFolyo.get());
}

void TFPKart::BitBtn11Click()
{
    PrintCard(u"PersFolyo.FR3"_s);
}

void TFPKart::BitBtn12Click()
{
    PrintCard(u"Perscari.FR3"_s);
}

void TFPKart::RefreshCard()
{
    for (TDDSet* rows : {tCARIISLEM.get(), tPersFolyo.get()}) {
        // A closed dataset is skipped; it reads its rows when it is next opened.
        if (rows->Active())
            rows->Requery();
    }
}

void TFPKart::BitBtn13Click()
{
    const int card = CurrentCardId();
    if (card == 0)
        return;
    if (ShowQuickPayment(card, this))
        RefreshCard();
}

void TFPKart::BitBtn14Click()
{
    // Passing -1 asks for a new voucher. No current card is needed, unlike the quick payment,
    // which is given the card's id.
    if (FDM && FDM->OpenAccountVoucher(-1))
        RefreshCard();
}

bool TFPKart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel3() && event->type() == QEvent::Resize && mRecordArea)
        mRecordArea->setGeometry(Panel3()->rect());
    // The resize is only observed; the event still goes through the base filter, whose answer
    // decides whether the panel receives it.
    return TFStdAdo::eventFilter(watched, event);
}

void ShowStaffCards(QWidget* parent)
{
    FormOpenOptions options;
    options.sender = parent;
    options.ownWindow = true;
    ShowForm(FormRegistry::Register<TFPKart>(), {}, 0, options);
}
