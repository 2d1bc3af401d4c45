/*
 * Shows and edits one account voucher in a dialog, leaving the rules to AccountVoucher. Lookup,
 * text and check controls are bound to its datasets through data sources. Dates and amounts are
 * plain editors copied by hand: ShowVoucher brings the fields to the screen, while DTPChange,
 * DTP2Change and TakeAmount carry input back. An amount editor is marked as typed until its text
 * is parsed, so a refresh does not wipe unfinished input. The save buttons go through SaveTyped,
 * which takes pending text, saves, refreshes, and then reports the refusal or emits VoucherSaved.
 */
#include "tfcariisl2.h"

#include "accountsettings.h"
#include "accountvoucher.h"
#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "laidoutreports.h"
#include "possession.h"
#include "tdatasource.h"
#include "tdbcheckbox.h"
#include "tdbedit.h"
#include "tdblookupcombobox.h"
#include "tdbtext.h"
#include "tddset.h"
#include "tfsdm.h"
#include "typedamount.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kDateFormat = u"dd.MM.yyyy"_s;
// Dynamic properties of the amount editors: the first marks text not yet taken into the voucher,
// the second names the voucher field the editor stands for.
const char* const kTypedProperty = "typed";
const char* const kFieldProperty = "field";
constexpr int kDescriptionLength = 50;

} // namespace

TFCariIsl2::TFCariIsl2(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FCariIsl2"_s);
    setWindowTitle(u"Cari Tahsilat ve Ödeme"_s);
    Modal = true;
    // Without FSDM there is no database to work on. The dialog is still built, but mVoucher stays
    // null, which is why the handlers test it before use.
    if (FSDM)
        mVoucher = std::make_unique<AccountVoucher>(FSDM->DB, Pos.CurrentWaiterCode);

    auto* grid = new QGridLayout(Panel3);
    int row = 0;
    // A row of the grid: a caption and its control, and a second pair on the right.
    const auto addRow = [this, grid, &row](const QString& caption, QWidget* control, const QString& caption2 = {},
                                           QWidget* control2 = nullptr) {
        grid->addWidget(new QLabel(caption, Panel3), row, 0);
        // The control takes all three remaining columns only when nothing stands to its right. A
        // right-hand control without a caption, such as cbTamamlandi, is enough to narrow it to
        // one.
        grid->addWidget(control, row, 1, 1, control2 || !caption2.isEmpty() ? 1 : 3);
        if (!caption2.isEmpty())
            grid->addWidget(new QLabel(caption2, Panel3), row, 2);
        if (control2)
            grid->addWidget(control2, row, 3);
        ++row;
    };
    const auto named = [](auto* control, const QString& name) {
        control->setObjectName(name);
        return control;
    };

    cbIslem = named(new QComboBox(Panel3), u"cbIslem"_s);
    // The items must keep the order of VoucherKinds(), because the combo index goes to SetKind,
    // and comes back from Kind(), without any translation.
    for (const VoucherKind& kind : VoucherKinds())
        cbIslem->addItem(kind.Caption());
    txtCARIISLID = named(new TDBText(Panel3), u"txtCARIISLID"_s);
    addRow(u"İşlem Türü"_s, cbIslem, u"Ref No/ KayıtID :"_s, txtCARIISLID);
    DTP = named(new QDateEdit(Panel3), u"DTP"_s);
    DTP2 = named(new QDateEdit(Panel3), u"DTP2"_s);
    for (QDateEdit* picker : {DTP, DTP2}) {
        picker->setDisplayFormat(kDateFormat);
        picker->setCalendarPopup(true);
    }
    addRow(u"Tarih"_s, DTP, u"Vade"_s, DTP2);
    cbCari = named(new TDBLookupComboBox(Panel3), u"cbCari"_s);
    lblBakiye = named(new QLabel(Panel3), u"lblBakiye"_s);
    addRow(u"Hesap"_s, cbCari, u"Bakiye"_s, lblBakiye);
    cbCari2 = named(new TDBLookupComboBox(Panel3), u"cbCari2"_s);
    lblBakiye2 = named(new QLabel(Panel3), u"lblBakiye2"_s);
    addRow(u"Karşı Hesap"_s, cbCari2, u"Bakiye"_s, lblBakiye2);
    edACIKLAMA = named(new TDBEdit(Panel3), u"edACIKLAMA"_s);
    edACIKLAMA->setMaxLength(kDescriptionLength);
    addRow(u"Açıklama"_s, edACIKLAMA);
    edEVRAKNO = named(new TDBEdit(Panel3), u"edEVRAKNO"_s);
    txtISLTUR = named(new TDBText(Panel3), u"txtISLTUR"_s);
    addRow(u"Evrak No"_s, edEVRAKNO, u"Ödeme Şekli"_s, txtISLTUR);
    cbOzelKod = named(new TDBLookupComboBox(Panel3), u"cbOzelKod"_s);
    cbSube = named(new TDBLookupComboBox(Panel3), u"cbSube"_s);
    addRow(u"Özel Kod"_s, cbOzelKod, u"Şube"_s, cbSube);
    cbHesap = named(new TDBLookupComboBox(Panel3), u"cbHesap"_s);
    cbTamamlandi = named(new TDBCheckBox(u"Tamamlandı"_s, Panel3), u"cbTamamlandi"_s);
    addRow(u"Hesap Kodu"_s, cbHesap, {}, cbTamamlandi);

    // Builds the panel of one side and assigns its controls to the members passed by reference, so
    // debit and credit share one layout. The captures by reference hold only while the constructor
    // runs, so the slots connected inside capture `this` and `edit` by value.
    const auto side = [&](QGroupBox*& panel, const QString& title, const QString& suffix, QLineEdit*& currency,
                          TDBLookupComboBox*& code, QToolButton*& recalc, QLineEdit*& local, const QString& currencyField,
                          const QString& localField) {
        panel = new QGroupBox(title, Panel3);
        panel->setObjectName(u"pnl"_s + suffix);
        auto* layout = new QGridLayout(panel);
        currency = new QLineEdit(panel);
        currency->setObjectName(u"ed"_s + currencyField);
        currency->setProperty(kFieldProperty, currencyField);
        code = new TDBLookupComboBox(panel);
        code->setObjectName(u"cbDoviz"_s + suffix);
        recalc = new QToolButton(panel);
        recalc->setObjectName(u"btnDoviz"_s + suffix);
        recalc->setText(u"↻"_s);
        recalc->setToolTip(u"Seçili Döviz Tutarını TL ye Göre Yeniden Hesaplar"_s);
        local = new QLineEdit(panel);
        local->setObjectName(u"ed"_s + localField);
        local->setProperty(kFieldProperty, localField);
        layout->addWidget(new QLabel(u"Döviz Tutarı"_s, panel), 0, 0);
        layout->addWidget(currency, 0, 1);
        layout->addWidget(code, 0, 2);
        layout->addWidget(recalc, 0, 3);
        layout->addWidget(new QLabel(u"TL Tutarı"_s, panel), 1, 0);
        layout->addWidget(local, 1, 1);
        for (QLineEdit* edit : {currency, local}) {
            edit->setAlignment(Qt::AlignRight);
            mAmountEdits.append(edit);
            // textEdited fires for input by the user but not for setText, so filling the editor
            // from the voucher does not mark it as typed.
            connect(edit, &QLineEdit::textEdited, this, [edit] { edit->setProperty(kTypedProperty, true); });
            // An editor that was only passed through is left alone; otherwise its formatted
            // display text would be parsed and written back over the field.
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
                if (edit->property(kTypedProperty).toBool())
                    RunGuarded([this, edit] { TakeAmount(edit); });
            });
        }
        connect(recalc, &QToolButton::clicked, this, [this] {
            // Typed amounts go into the voucher first, so the currency amounts are worked out from
            // what is on the screen. A refused amount stops the recalculation.
            RunGuarded([this] {
                if (mVoucher && TakeTyped())
                    mVoucher->DovizHesapla();
            });
        });
        grid->addWidget(panel, row++, 0, 1, 4);
    };
    side(pnlBorc, u"Borç"_s, u"Borc"_s, edDBORC, cbDovizBorc, btnDovizBorc, edBORC, u"DBORC"_s, u"BORC"_s);
    side(pnlAlacak, u"Alacak"_s, u"Alacak"_s, edDALACAK, cbDovizAlacak, btnDovizAlacak, edALACAK, u"DALACAK"_s,
         u"ALACAK"_s);
    grid->setRowStretch(row, 1);

    BtnPost->setText(u"Kaydet"_s);
    BtnVazgec->setText(u"Vazgeç"_s);
    BitBtn1 = new QPushButton(u"Kaydet ve &Yeni"_s, Panel44);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    PrintRec = new QPushButton(u"Kaydet ve Ya&z"_s, Panel44);
    PrintRec->setObjectName(u"PrintRec"_s);
    auto* buttons = qobject_cast<QHBoxLayout*>(Panel44->layout());
    // Each button is inserted just before BtnVazgec, whose index is looked up again each time, so
    // the order becomes BitBtn1, PrintRec, BtnVazgec.
    for (QPushButton* button : {BitBtn1, PrintRec}) {
        // Click focus keeps the button out of the Tab order, and without autoDefault the Enter key
        // in an editor does not press it.
        button->setFocusPolicy(Qt::ClickFocus);
        button->setAutoDefault(false);
        button->setFixedHeight(BtnPost->height());
        buttons->insertWidget(buttons->indexOf(BtnVazgec), button);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    connect(PrintRec, &QPushButton::clicked, this, [this] { RunGuarded([this] { PrintRecClick(); }); });
    // activated answers only a choice made by the user, not an index set by the program.
    connect(cbIslem, &QComboBox::activated, this, [this](int index) { RunGuarded([this, index] { cbIslemChange(index); }); });
    connect(DTP, &QDateEdit::dateChanged, this, [this] { RunGuarded([this] { DTPChange(); }); });
    connect(DTP2, &QDateEdit::dateChanged, this, [this] { RunGuarded([this] { DTP2Change(); }); });

    if (mVoucher) {
        dsCARIISL = new TDataSource(&mVoucher->Voucher(), this);
        // Ties a combo to two sources: its own list source supplies the keys and the shown text,
        // and the shared dsCARIISL holds the chosen key. cbCari2, for example, looks up CARIID in
        // its list but stores it in CARIID2 of the voucher.
        const auto bind = [this](TDBLookupComboBox* combo, TDDSet& list, const QString& field, const QString& key,
                                 const QString& shown) {
            auto* source = new TDataSource(&list, this);
            mListSources.append(source);
            combo->SetListSource(source);
            combo->SetKeyField(key);
            combo->SetListField(shown);
            combo->SetDataSource(dsCARIISL);
            combo->SetDataField(field);
        };
        bind(cbCari, mVoucher->FirstAccounts(), u"CARIID"_s, u"CARIID"_s, u"UNVANI"_s);
        bind(cbCari2, mVoucher->CounterAccounts(), u"CARIID2"_s, u"CARIID"_s, u"UNVANI"_s);
        bind(cbOzelKod, mVoucher->SpecialCodes(), u"OZELKOD"_s, u"GRUPADI"_s, u"GRUPADI"_s);
        bind(cbSube, mVoucher->Branches(), u"SKODU"_s, u"SUBEKODU"_s, u"SUBEADI"_s);
        bind(cbHesap, mVoucher->LedgerAccounts(), u"CIHESAPID"_s, u"HESAPID"_s, u"HESAPADI"_s);
        // Both currency combos edit the same DOVIZ field, so a choice on either side holds for the
        // whole voucher.
        bind(cbDovizBorc, mVoucher->Currencies(), u"DOVIZ"_s, u"KODU"_s, u"KODU"_s);
        bind(cbDovizAlacak, mVoucher->Currencies(), u"DOVIZ"_s, u"KODU"_s, u"KODU"_s);
        for (TDBEdit* edit : {edACIKLAMA, edEVRAKNO}) {
            edit->SetDataSource(dsCARIISL);
            // The field name is the object name without its first two letters: edACIKLAMA gives
            // ACIKLAMA. Renaming either editor would therefore break its binding.
            edit->SetDataField(edit->objectName().mid(2));
        }
        txtCARIISLID->SetDataSource(dsCARIISL);
        txtCARIISLID->SetDataField(u"CARIISLID"_s);
        txtISLTUR->SetDataSource(dsCARIISL);
        txtISLTUR->SetDataField(u"ISLTUR"_s);
        cbTamamlandi->SetDataSource(dsCARIISL);
        cbTamamlandi->SetDataField(u"TAMAMLANDI"_s);
        // The changed field is passed on so that its amount editor is refreshed even if marked as
        // typed. The two dataset signals below pass null and so leave typed text in place.
        connect(dsCARIISL, &TDataSource::RecordChanged, this, [this](TField* field) { ShowVoucher(field); });
        connect(dsCARIISL, &TDataSource::DataSetChanged, this, [this] { ShowVoucher(nullptr); });
        connect(dsCARIISL, &TDataSource::DataSetScrolled, this, [this] { ShowVoucher(nullptr); });
    }
    resize(TouchSize(640), TouchSize(560));
}

TFCariIsl2::~TFCariIsl2()
{
    // The controls let go of the sources before the voucher's datasets go.
    for (auto* combo : findChildren<TDBLookupComboBox*>()) {
        combo->SetDataSource(nullptr);
        combo->SetListSource(nullptr);
    }
    // The sources are children of the dialog, and Qt deletes children only after the members are
    // gone, mVoucher and its datasets among them. Detaching them here keeps them from pointing to
    // a destroyed dataset in between.
    for (TDataSource* source : std::as_const(mListSources))
        source->SetDataSet(nullptr);
    if (dsCARIISL)
        dsCARIISL->SetDataSet(nullptr);
}

void TFCariIsl2::FormShow()
{
    TFSimple::FormShow();
    // Every save follows the rights the base dialog gave "Kaydet".
    const bool canSave = BtnPost->isEnabled();
    BitBtn1->setEnabled(canSave);
    PrintRec->setEnabled(canSave);
    for (QLineEdit* edit : std::as_const(mAmountEdits))
        edit->setEnabled(canSave);
    // The branch is chosen only by a user without a branch of his own.
    cbSube->setEnabled(mVoucher && mVoucher->BranchChoosable());
    if (!mVoucher)
        return;
    // Open has to come before the refresh, because ShowVoucher returns at once while the voucher
    // dataset is not active.
    mVoucher->Open(mVoucherId);
    ShowVoucher(nullptr);
    cbIslem->setFocus();
}

void TFCariIsl2::FormClose(CloseAction& action)
{
    TFSimple::FormClose(action);
    // Cancelled here as well as in BtnVazgecClick, so that closing the dialog by another route
    // also drops unsaved edits.
    if (mVoucher)
        mVoucher->Cancel();
}

// Needs a voucher: ShowVoucher calls it only after testing mVoucher.
void TFCariIsl2::ShowSides()
{
    const VoucherKind& kind = mVoucher->KindRow();
    pnlBorc->setVisible(kind.ShowsDebit());
    pnlAlacak->setVisible(kind.ShowsCredit());
}

// Copies the voucher to the hand-filled controls. `changed` is the field that caused the call, or
// null for a general refresh; it matters only to the amount editors, as the rest is rewritten
// either way.
void TFCariIsl2::ShowVoucher(const TField* changed)
{
    if (!mVoucher || !mVoucher->Voucher().Active())
        return;
    TDDSet& voucher = mVoucher->Voucher();
    const QSignalBlocker kindQuiet(cbIslem);
    cbIslem->setCurrentIndex(mVoucher->Kind());
    ShowSides();
    lblBakiye->setText(mVoucher->FirstBalance());
    lblBakiye2->setText(mVoucher->CounterBalance());
    for (const auto& [picker, name] : {std::pair{DTP, u"TARIH"_s}, std::pair{DTP2, u"VADE"_s}}) {
        const TField& field = voucher.FieldByName(name);
        // Without the blocker, setDate would emit dateChanged and the handler would write the
        // shown date back, so a null date displayed as today would become a stored one.
        const QSignalBlocker quiet(picker);
        picker->setDate(field.IsNull() ? QDate::currentDate() : field.AsDateTime().date());
    }
    // If ALACAK holds typed text, a change of DOVIZ leaves that text alone, while a change of the
    // ALACAK field itself replaces it and clears the mark.
    for (QLineEdit* edit : std::as_const(mAmountEdits)) {
        const QString name = edit->property(kFieldProperty).toString();
        // Text the user is still typing, or that was refused, stays as typed.
        if (edit->property(kTypedProperty).toBool() && (!changed || changed->FieldName() != name))
            continue;
        edit->setText(TypedAmountText(voucher.FieldByName(name).AsFloat()));
        edit->setProperty(kTypedProperty, false);
    }
}

// Parses the text of one amount editor and puts the value into its voucher field. When the text
// cannot be parsed, the field, the text and the typed mark stay as they are, the editor gets the
// focus, and false tells the caller to stop.
bool TFCariIsl2::TakeAmount(QLineEdit* edit)
{
    const TypedAmount amount = ParseTypedAmount(edit->text());
    if (!amount.value) {
        ShowMsg(amount.error);
        edit->setFocus();
        return false;
    }
    TDDSet& voucher = mVoucher->Voucher();
    voucher.Edit();
    voucher.FieldByName(edit->property(kFieldProperty).toString()).SetAsFloat(*amount.value);
    // Cleared before the refresh, since ShowVoucher(nullptr) passes over editors still marked as
    // typed and would not show the formatted value.
    edit->setProperty(kTypedProperty, false);
    ShowVoucher(nullptr);
    return true;
}

// Takes the text still pending in the editors, so that a save or recalculation uses what is on the
// screen. It stops at the first editor that refuses; those taken before it have already been
// written to the voucher's fields.
bool TFCariIsl2::TakeTyped()
{
    for (TDBEdit* edit : {edACIKLAMA, edEVRAKNO}) {
        if (edit->Modified() && !edit->UpdateRecord())
            return false;
    }
    for (QLineEdit* edit : std::as_const(mAmountEdits)) {
        if (edit->property(kTypedProperty).toBool() && !TakeAmount(edit))
            return false;
    }
    return true;
}

void TFCariIsl2::ShowRefusal(VoucherField field, const QString& message)
{
    if (!message.isEmpty())
        ShowMsg(message);
    // Stays null for VoucherField::None, which leaves the focus where it is.
    QWidget* control = nullptr;
    switch (field) {
    case VoucherField::Date:
        control = DTP;
        break;
    case VoucherField::FirstAccount:
        control = cbCari;
        break;
    case VoucherField::CounterAccount:
        control = cbCari2;
        break;
    case VoucherField::Branch:
        control = cbSube;
        break;
    case VoucherField::DebitAmount:
        control = edDBORC;
        break;
    case VoucherField::CreditAmount:
        control = edDALACAK;
        break;
    case VoucherField::DebitLocal:
        control = edBORC;
        break;
    case VoucherField::CreditLocal:
        control = edALACAK;
        break;
    case VoucherField::None:
        break;
    }
    if (control)
        control->setFocus();
}

// The common path of the three save buttons. True means that the voucher was written; the caller
// then closes, prints or stays open for the next one. False leaves the dialog open, with any
// refusal already shown.
bool TFCariIsl2::SaveTyped(bool andNew)
{
    if (!mVoucher || !TakeTyped())
        return false;
    const std::optional<VoucherRefusal> refused = andNew ? mVoucher->SaveAndNew() : mVoucher->Save();
    // After SaveAndNew the dataset stands on the new voucher, and this brings it to the screen. On
    // a refusal it runs first, so the focus is moved on a screen that is already up to date.
    ShowVoucher(nullptr);
    if (refused) {
        ShowRefusal(refused->focus, refused->message);
        return false;
    }
    // The key comes from LastSavedId and not from the current row, which after SaveAndNew already
    // belongs to the next voucher.
    Q_EMIT VoucherSaved(mVoucher->LastSavedId());
    return true;
}

void TFCariIsl2::BtnPostClick()
{
    if (SaveTyped(false))
        done(ResultSaved);
}

void TFCariIsl2::BitBtn1Click()
{
    // The dialog stays open, and the focus goes to the first account because the kind is carried
    // over to the new voucher.
    if (SaveTyped(true))
        cbCari->setFocus();
}

void TFCariIsl2::PrintRecClick()
{
    if (!SaveTyped(false))
        return;
    // PrintRows reads the last saved voucher, so it can only follow a successful save. `printed`
    // owns the rows and has to outlive the report call, which receives a bare pointer.
    const std::unique_ptr<TDataSet> printed = mVoucher->PrintRows();
    ShowFastReport(AccountSettings::OldVoucherPrint() ? u"CISLEM.fr3"_s : u"CISLEM.FR3"_s, printed.get());
    done(ResultSaved);
}

void TFCariIsl2::BtnVazgecClick()
{
    if (mVoucher)
        mVoucher->Cancel();
    done(QDialog::Rejected);
}

void TFCariIsl2::cbIslemChange(int index)
{
    if (!mVoucher)
        return;
    // A new kind changes the account filters and the payment form and can clear the amounts of a
    // hidden side, so the whole screen is refreshed and not only the panels.
    mVoucher->SetKind(index);
    ShowVoucher(nullptr);
}

void TFCariIsl2::DTPChange()
{
    // In browse state no voucher is being edited, so the picker's date is not written to a field.
    if (!mVoucher || mVoucher->Voucher().State() == dsBrowse)
        return;
    // The picker has no time part, so the field gets midnight: choosing 5 May stores 5 May 00:00.
    mVoucher->Voucher().FieldByName(u"TARIH"_s).SetAsDateTime(DTP->date().startOfDay());
}

void TFCariIsl2::DTP2Change()
{
    // The due date follows the same rule as DTPChange and is written independently, so changing
    // one picker does not move the other here.
    if (!mVoucher || mVoucher->Voucher().State() == dsBrowse)
        return;
    mVoucher->Voucher().FieldByName(u"VADE"_s).SetAsDateTime(DTP2->date().startOfDay());
}
