/*
 * Builds the payment dialog and carries input between its widgets and OdemeAlController, which
 * holds the draft. The whole-total buttons, the card search and the customer list change the draft
 * and then redraw through ShowDraft. Typing a share goes through ShareEdited instead, which
 * refreshes only the amount due and the customer panel. Posting first hands over the fields that
 * differ from the draft, then asks the controller to settle. Without the data modules there is no
 * controller, and the handlers leave the draft alone.
 */
#include "tfodemeal.h"

#include "amountdue.h"
#include "cardtypeprompt.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "odemeal.h"
#include "tfdm.h"
#include "tfsdm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;
constexpr int kMessageSize = 20;

QPushButton* BigButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(FormFont(1.2, true));
    button->setMinimumSize(TouchSize(60), TouchSize(36));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The share edit keeps the focus while the buttons are used.
    button->setFocusPolicy(Qt::NoFocus);
    // A push button inside a dialog is auto-default unless told otherwise; turning that off keeps
    // Enter for the button the constructor makes the default.
    button->setAutoDefault(false);
    return button;
}

// Formats kuruş for a share field: 1250 becomes "12.50" and then "12,50", while 0 gives an empty
// field. TakeShares compares against this same text to see whether a field was edited, so a change
// of format also changes what counts as edited.
QString ShareText(qint64 kurus)
{
    return kurus == 0 ? QString() : QString::number(double(kurus) / 100.0, 'f', 2).replace(u'.', u',');
}

} // namespace

TFOdemeAl::TFOdemeAl(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FOdemeAl"_s);
    setWindowTitle(u"Ödeme Al"_s);
    // A single border without the title bar's buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Modal = true;
    // Both modules are dereferenced here, so both must exist. A null mController is what the
    // handlers test for afterwards.
    if (FDM && FSDM)
        mController = std::make_unique<OdemeAlController>(*FDM, FSDM->DB);

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(6), TouchSize(6), TouchSize(6), TouchSize(6));
    lblOdenecekTutar = AddAmountDue(Panel3, layout);
    auto* shares = new QGridLayout;
    // The button and edit parameters are references to the members, so one call fills both members
    // and places them on one grid row. The connected slot copies the edit pointer, because the
    // references end with the call.
    const auto addShare = [&](QPushButton*& button, QLineEdit*& edit, const QString& caption,
                              const QString& buttonName, const QString& editName, int row) {
        button = BigButton(caption, buttonName, Panel3);
        edit = new QLineEdit(Panel3);
        edit->setObjectName(editName);
        edit->setFont(FormFont(1.4, true));
        edit->setMinimumHeight(TouchSize(36));
        edit->setAlignment(Qt::AlignRight);
        shares->addWidget(button, row, 0);
        shares->addWidget(edit, row, 1);
        mShareEdits.append(edit);
        // textEdited fires for the user's typing but not for setText. ShowDraft can therefore fill
        // the fields without coming back here, and tbc1Change has to call ShareEdited itself.
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit] { RunGuarded([this, edit] { ShareEdited(edit); }); });
    };
    addShare(btnNakit, dbedtONAKIT, u"Nakit"_s, u"btnNakit"_s, u"dbedtONAKIT"_s, 0);
    addShare(btnKK, dbedtOKK, u"K.Kartı"_s, u"btnKK"_s, u"dbedtOKK"_s, 1);
    addShare(btnAcik, dbedtOAcik, u"Açık"_s, u"btnAcik"_s, u"dbedtOAcik"_s, 2);
    layout->addLayout(shares);
    connect(btnNakit, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnNakitClick(); }); });
    connect(btnKK, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnKKClick(); }); });
    connect(btnAcik, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnAcikClick(); }); });

    tbc1 = new QWidget(Panel3);
    tbc1->setObjectName(u"tbc1"_s);
    auto* digits = new QGridLayout(tbc1);
    digits->setContentsMargins(0, 0, 0, 0);
    digits->setSpacing(2);
    tbc1Keys = new QButtonGroup(tbc1);
    tbc1Keys->setObjectName(u"tbc1Keys"_s);
    // Keys are unchecked again after each press, which an exclusive group would refuse.
    tbc1Keys->setExclusive(false);
    const QStringList keys{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s,  u"6"_s,
                           u"7"_s, u"8"_s, u"9"_s, u"0"_s, u"Sil"_s};
    // Six keys to a row: "1" to "6" fill row 0, and "Sil" at index 10 lands in row 1, column 4.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QPushButton* key = TouchKey(keys[i], u"tbc1_"_s + keys[i], tbc1);
        key->setCheckable(true);
        tbc1Keys->addButton(key);
        digits->addWidget(key, int(i / 6), int(i % 6));
    }
    connect(tbc1Keys, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* key) { RunGuarded([this, key] { tbc1Change(key); }); });
    layout->addWidget(tbc1);

    pnlKartNo = new QWidget(Panel3);
    pnlKartNo->setObjectName(u"pnlKartNo"_s);
    auto* panel = new QGridLayout(pnlKartNo);
    panel->setContentsMargins(0, 0, 0, 0);
    lblKartNo = new QLabel(u"Kart No :"_s, pnlKartNo);
    lblKartNo->setObjectName(u"lblKartNo"_s);
    edtEKartNo = new QLineEdit(pnlKartNo);
    edtEKartNo->setObjectName(u"edtEKartNo"_s);
    edtEKartNo->setMinimumHeight(TouchSize(32));
    lblKartNo->setBuddy(edtEKartNo);
    cbCari = new QComboBox(pnlKartNo);
    cbCari->setObjectName(u"cbCari"_s);
    cbCari->setMinimumHeight(TouchSize(32));
    btnBul = BigButton(u"Bul"_s, u"btnBul"_s, pnlKartNo);
    btnSecimiSil = BigButton(u"Sil"_s, u"btnSecimiSil"_s, pnlKartNo);
    dbtxtUNVANI = new QLabel(pnlKartNo);
    dbtxtUNVANI->setObjectName(u"dbtxtUNVANI"_s);
    dbtxtUNVANI->setFont(FormFont(1.1, true));
    dbtxtUNVANI1 = new QLabel(pnlKartNo);
    dbtxtUNVANI1->setObjectName(u"dbtxtUNVANI1"_s);
    panel->addWidget(lblKartNo, 0, 0);
    panel->addWidget(edtEKartNo, 0, 1);
    panel->addWidget(cbCari, 1, 0, 1, 2);
    panel->addWidget(btnBul, 0, 2);
    panel->addWidget(btnSecimiSil, 1, 2);
    panel->addWidget(dbtxtUNVANI, 2, 0, 1, 2);
    panel->addWidget(dbtxtUNVANI1, 2, 2);
    layout->addWidget(pnlKartNo);
    connect(btnBul, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnBulClick(); }); });
    // A card reader acting as a keyboard ends the number with Enter.
    connect(edtEKartNo, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { btnBulClick(); }); });
    connect(btnSecimiSil, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnSecimiSilClick(); }); });
    // activated reports only a choice by the user, so the setCurrentIndex call in ShowDraft does
    // not select the customer a second time.
    connect(cbCari, &QComboBox::activated, this,
            [this](int index) { RunGuarded([this, index] { cbCariCloseUp(index); }); });

    DBCheckBox1 = new QCheckBox(u"Fişli"_s, Panel3);
    DBCheckBox1->setObjectName(u"DBCheckBox1"_s);
    layout->addWidget(DBCheckBox1);
    connect(DBCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (mController)
            mController->SetFisli(on);
    });

    BtnYaz = BtnPost;
    BtnYaz->setObjectName(u"BtnYaz"_s);
    BtnYaz->setText(u"&Yazdır"_s);
    BtnYaz->setDefault(true);
    BitBtn2 = BtnVazgec;
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setText(u"&Vazgeç"_s);
    resize(TouchSize(208), TouchSize(232));
}

// Defaulted here because the header only forward-declares OdemeAlController, and unique_ptr needs
// the complete type to delete it.
TFOdemeAl::~TFOdemeAl() = default;

void TFOdemeAl::FormShow()
{
    TFSimple::FormShow();
    // Taking the payment belongs to the waiter whatever the rights on forms say; the
    // operation right is checked at "&Yazdır".
    BtnYaz->setEnabled(mController != nullptr);
    if (!mController)
        return;
    // Must run before the mode, the customers and the draft are read below, so that they belong to
    // this showing of the dialog.
    mController->FormShow();
    // List mode swaps the card number field for the customer list; one of the two is shown, never
    // both.
    const bool listMode = mController->ListMode();
    cbCari->setVisible(listMode);
    lblKartNo->setVisible(!listMode);
    edtEKartNo->setVisible(!listMode);
    cbCari->clear();
    // The blank first row carries id 0, which cbCariCloseUp takes as "no customer" and ShowDraft
    // looks up when the draft has none.
    cbCari->addItem(QString(), qint64(0));
    for (const CardRow& row : mController->Customers())
        cbCari->addItem(row.caption, row.cariId);
    edtEKartNo->clear();
    {
        // setChecked emits toggled, which would send the value just read from the draft back
        // through SetFisli.
        const QSignalBlocker block(DBCheckBox1);
        DBCheckBox1->setChecked(mController->Draft().fisli);
    }
    const bool cashOnly = mController->CashOnly();
    // The casts give the list one element type. Disabling a share field does more than grey it
    // out: TakeShares skips it and FocusedShare no longer offers it to the digit strip.
    for (QWidget* control : {static_cast<QWidget*>(btnKK), static_cast<QWidget*>(btnAcik),
                             static_cast<QWidget*>(dbedtOKK), static_cast<QWidget*>(dbedtOAcik), pnlKartNo})
        control->setEnabled(!cashOnly);
    ShowDraft();
    // The digit strip writes to the focused share, so cash can be keyed in at once.
    dbedtONAKIT->setFocus();
}

// Overwrites the share fields with the draft, so text the controller did not accept is lost. That
// suits the buttons and searches but not typing, which is why ShareEdited avoids it.
void TFOdemeAl::ShowDraft()
{
    const OdemeAlDraft& draft = mController->Draft();
    dbedtONAKIT->setText(ShareText(draft.shares.cash));
    dbedtOKK->setText(ShareText(draft.shares.card));
    dbedtOAcik->setText(ShareText(draft.shares.open));
    pnlKartNo->setVisible(mController->CustomerPanelVisible());
    ShowAmountDue(lblOdenecekTutar, mController->Remaining());
    dbtxtUNVANI->setText(draft.musteriAdi);
    dbtxtUNVANI1->setText(draft.musteriId == 0 ? QString() : QString::number(draft.musteriId));
    // An empty number in the draft does not wipe the field, so a typed number survives a redraw.
    // Handlers that want it gone clear the field before calling ShowDraft.
    if (draft.kartNo != edtEKartNo->text() && !draft.kartNo.isEmpty())
        edtEKartNo->setText(draft.kartNo);
    // Without a customer the lookup uses id 0 and finds the blank row. A customer missing from the
    // list gives -1, which also falls back to that row.
    const int index = cbCari->findData(draft.kartCariId.value_or(0));
    cbCari->setCurrentIndex(index < 0 ? 0 : index);
}

void TFOdemeAl::btnNakitClick()
{
    if (!mController)
        return;
    mController->btnNakitClick();
    // Cleared before the redraw, so that ShowDraft can still put back a number the draft holds.
    edtEKartNo->clear();
    ShowDraft();
}

void TFOdemeAl::btnKKClick()
{
    if (!mController)
        return;
    mController->btnKKClick();
    edtEKartNo->clear();
    ShowDraft();
}

// Unlike the cash and card buttons, this keeps the card number field as it is, so a number already
// typed can still be searched for.
void TFOdemeAl::btnAcikClick()
{
    if (!mController)
        return;
    mController->btnAcikClick();
    ShowDraft();
}

void TFOdemeAl::btnBulClick()
{
    if (!mController)
        return;
    mController->btnBulClick(edtEKartNo->text());
    ShowDraft();
}

void TFOdemeAl::btnSecimiSilClick()
{
    if (!mController)
        return;
    mController->btnSecimiSilClick();
    edtEKartNo->clear();
    ShowDraft();
}

// An index without data also converts to 0, so it clears the customer just as the blank row does.
void TFOdemeAl::cbCariCloseUp(int index)
{
    if (!mController)
        return;
    const qint64 cariId = cbCari->itemData(index).toLongLong();
    if (cariId == 0)
        mController->btnSecimiSilClick();
    else
        mController->cbCariCloseUp(cariId);
    ShowDraft();
}

// The cast gives null when the focus is on something other than a line edit. The list never holds
// null, so contains() fails first and isEnabled() is not called on it. The card number field is a
// line edit too, and the list is what keeps it out.
QLineEdit* TFOdemeAl::FocusedShare() const
{
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    return mShareEdits.contains(edit) && edit->isEnabled() ? edit : nullptr;
}

void TFOdemeAl::tbc1Change(QAbstractButton* key)
{
    // No key stays chosen, so the same digit can be pressed again.
    key->setChecked(false);
    QLineEdit* edit = FocusedShare();
    if (!edit)
        return;
    // DigitStrip receives the key's caption, "Sil" included, so the captions are input as well as
    // labels.
    edit->setText(DigitStrip(edit->text(), key->text()));
    ShareEdited(edit);
}

// Runs on each keystroke and leaves the field's text alone. A redraw would turn a typed "1", held
// as 100, into "1,00" before the next digit could follow.
void TFOdemeAl::ShareEdited(QLineEdit* edit)
{
    if (!mController)
        return;
    // A field that is neither cash nor card counts as the open share, so a further share field
    // would need its own case here.
    const OdemeAlController::Share share = edit == dbedtONAKIT ? OdemeAlController::Share::Nakit
                                           : edit == dbedtOKK  ? OdemeAlController::Share::KKarti
                                                               : OdemeAlController::Share::Acik;
    // A half-typed amount is taken when it is whole; "&Yazdır" tells what is wrong with it.
    if (mController->SetShareText(share, edit->text()))
        return;
    // Reached only when the text was accepted; after a refusal the amount due stays at its last
    // value. The panel is refreshed as well, because its visibility is asked of the controller
    // anew after the share changes.
    ShowAmountDue(lblOdenecekTutar, mController->Remaining());
    pnlKartNo->setVisible(mController->CustomerPanelVisible());
}

bool TFOdemeAl::TakeShares()
{
    const SettlementShares& shares = mController->Draft().shares;
    // The held amounts are copied before the loop, so each field is compared with the draft as it
    // stood on entry, even if an earlier SetShareText call changes it.
    const std::tuple<QLineEdit*, OdemeAlController::Share, qint64> edits[] = {
        {dbedtONAKIT, OdemeAlController::Share::Nakit, shares.cash},
        {dbedtOKK, OdemeAlController::Share::KKarti, shares.card},
        {dbedtOAcik, OdemeAlController::Share::Acik, shares.open}};
    // With 1250 held, "12,50" is skipped, while "12,5" is handed over again because its text
    // differs. The loop stops at the first refusal; fields before it have already been handed
    // over.
    for (const auto& [edit, share, held] : edits) {
        // A field showing what the draft holds has nothing new to give.
        if (!edit->isEnabled() || edit->text() == ShareText(held))
            continue;
        if (const std::optional<QString> refusal = mController->SetShareText(share, edit->text())) {
            FDM->ShowPosMessage(*refusal, false, kMessageSize, kRed);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

// The dialog closes only when the controller reports the bill settled. A refused share returns
// before the redraw, so the wrong text stays in its field for correcting.
void TFOdemeAl::BtnPostClick()
{
    if (!mController || !TakeShares())
        return;
    DialogSettlementPrompts prompts(this);
    if (mController->BtnYazClick(prompts)) {
        done(QDialog::Accepted);
        return;
    }
    // Not settled: the dialog stays open and shows the draft as the controller left it.
    ShowDraft();
}

// A missing data module gives false just as a cancelled dialog does, so the caller cannot tell the
// two apart.
bool ShowTFOdemeAl(QWidget* parent)
{
    if (!FDM || !FSDM)
        return false;
    return ShowModalForm(FormRegistry::Register<TFOdemeAl>(), {}, 0, parent) == QDialog::Accepted;
}
