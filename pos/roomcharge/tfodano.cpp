/*
 * Builds the room-charge dialog in the constructor and carries text between its widgets and an
 * OdaNoController, which decides everything about the charge. Most buttons and the room and card
 * fields go through Run: it copies the two fields into the controller, calls one controller
 * method, then ShowDraft writes the controller's state back into the widgets. The share fields
 * take another path, ShareEdited, because the controller can refuse their text. The two charging
 * buttons first commit the shares, then call the controller with the settlement prompts. ShowDraft
 * holds mShowingDraft while it writes, so the signals it causes are ignored. ShowTFOdaNo opens the
 * dialog and runs the waiter login only after it has closed.
 */
#include "tfodano.h"

#include "cardtypeprompt.h"
#include "dialogaccountchooser.h"
#include "dialogroutines.h"
#include "formopener.h"
#include "formregistry.h"
#include "formstyle.h"
#include "guard.h"
#include "odano.h"
#include "possession.h"
#include "posodeme.h"
#include "roomchargesettings.h"
#include "signaturepad.h"
#include "signaturestore.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfmain.h"
#include "tfsdm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Design sizes that pass through TouchSize where they are used, except kBigScreenWidth and
// kKeySize, which are taken as plain pixels.
constexpr int kWidth = 640;
constexpr int kBigScreenWidth = 480;
constexpr int kHeight = 560;
constexpr int kRowHeight = 48;
constexpr int kKeySize = 64;
constexpr int kButtonWidth = 120;

// Without focus on tap, a share field being typed into does not emit editingFinished when one of
// these buttons is pressed, so the charge has to collect such text itself through
// CommitShareEdits. The parent owns the button.
QPushButton* BigButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(FormFont(1.2, true));
    button->setMinimumHeight(TouchSize(kRowHeight));
    // In a QDialog, Enter clicks an auto-default button; here Enter belongs to the fields.
    button->setAutoDefault(false);
    // The field being typed into keeps the focus while buttons are tapped.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(FormFont(1.0, true));
    return label;
}

// The label starts empty; its text comes from ShowDraft.
QLabel* Value(const QString& name, QWidget* parent, qreal size = 1.1)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(FormFont(size, true));
    return label;
}

QLineEdit* Field(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFont(FormFont(1.4, true));
    edit->setMinimumHeight(TouchSize(kRowHeight));
    return edit;
}

} // namespace

// The layout is built even without data modules; mController then stays null and the handlers
// return early. With them, the chooser and the signature store must exist before the controller
// that receives them. The controller is also declared after both in the class, so it is destroyed
// before them.
TFOdaNo::TFOdaNo(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FOdaNo"_s);
    setWindowTitle(u"Oda No "_s);
    Modal = true;
    mSignatures = std::make_unique<SignatureStore>();
    mChooser = std::make_unique<DialogAccountChooser>(this);
    mPrompts = std::make_unique<DialogSettlementPrompts>(this);
    if (FDM && FSDM)
        mController = std::make_unique<OdaNoController>(*FDM, FSDM->DB, *mChooser, *mSignatures);

    auto* body = new QHBoxLayout(Panel3);
    body->setContentsMargins(TouchSize(6), TouchSize(6), TouchSize(6), TouchSize(6));
    body->setSpacing(TouchSize(8));

    // The order of the addTab calls is a contract: the tab index is cast to OdaNoController::Page
    // and back, so a page inserted or moved here needs the same change in that enum.
    PC = new QTabWidget(Panel3);
    PC->setObjectName(u"PC"_s);
    PC->setFont(FormFont(1.0, true));
    body->addWidget(PC, 3);

    // "OdaSeç": the two fields, the message line and the keypad.
    auto* pageRoom = new QWidget(PC);
    pageRoom->setObjectName(u"tsOdaSec"_s);
    auto* roomLayout = new QVBoxLayout(pageRoom);
    auto* fields = new QGridLayout;
    lblOdaNo = Caption(u"Oda No"_s, pageRoom);
    lblOdaNo->setObjectName(u"lblOdaNo"_s);
    EOdaNO = Field(u"EOdaNO"_s, pageRoom);
    lblOdaNo->setBuddy(EOdaNO);
    lblKartNo = Caption(u"Kart No"_s, pageRoom);
    lblKartNo->setObjectName(u"lblKartNo"_s);
    EKartNo = Field(u"EKartNo"_s, pageRoom);
    // The card number is masked on screen, while text() still gives the real characters to the
    // controller.
    EKartNo->setEchoMode(QLineEdit::Password);
    lblKartNo->setBuddy(EKartNo);
    fields->addWidget(lblOdaNo, 0, 0);
    fields->addWidget(EOdaNO, 0, 1);
    fields->addWidget(lblKartNo, 1, 0);
    fields->addWidget(EKartNo, 1, 1);
    roomLayout->addLayout(fields);
    // Enter in either field looks the payer up (a card reader ends with Enter).
    EOdaNO->installEventFilter(this);
    EKartNo->installEventFilter(this);
    // textEdited fires for typing but not for setText, so ShowDraft rewriting the field does not
    // count as a new room number. The same holds for the card field below.
    connect(EOdaNO, &QLineEdit::textEdited, this, [this](const QString& text) {
        Run([this, text] {
            mController->RoomText = text;
            mController->RoomChanged();
        });
    });
    connect(EKartNo, &QLineEdit::textEdited, this, [this](const QString& text) {
        Run([this, text] {
            mController->CardText = text;
            mController->CardChanged();
        });
    });

    LMsg = Value(u"LMsg"_s, pageRoom, 1.2);
    LMsg->setStyleSheet(u"color: #B00000;"_s);
    LMsg->setWordWrap(true);
    roomLayout->addWidget(LMsg);
    lblMisafir = Value(u"lblMisafir"_s, pageRoom, 1.2);
    roomLayout->addWidget(lblMisafir);

    auto* keypad = new QGridLayout;
    keypad->setSpacing(TouchSize(4));
    // A finger's size at least; grown by half as well, four rows of keys would not leave the
    // big-screen mode's screen on a 768-pixel screen.
    const int keySize = std::max(kKeySize, TouchTarget());
    // The index gives the grid place: row i / 3, column i % 3. "T" at index 9 lands in row 3,
    // column 0 and "0" at index 10 in row 3, column 1, which leaves row 3, column 2 for "Sil".
    // Another key in this list would collide with it.
    const QStringList keys{u"7"_s, u"8"_s, u"9"_s, u"4"_s, u"5"_s, u"6"_s, u"1"_s, u"2"_s, u"3"_s, u"T"_s, u"0"_s};
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        QPushButton* button = BigButton(key, u"btnKey"_s + key, pageRoom);
        // Replaces the minimum height that BigButton set, so the keys stay square at their minimum
        // and follow keySize alone.
        button->setMinimumSize(keySize, keySize);
        button->setFont(FormFont(1.6, true));
        keypad->addWidget(button, i / 3, i % 3);
        connect(button, &QPushButton::clicked, this, [this, key] {
            // The controller is told whether the room field has the focus at the moment of the
            // tap. This works because the keys never take the focus themselves.
            Run([this, key] { mController->KeypadKey(key, EOdaNO->hasFocus()); });
        });
    }
    SpeedButton11 = BigButton(u"Sil"_s, u"SpeedButton11"_s, pageRoom);
    SpeedButton11->setMinimumSize(keySize, keySize);
    keypad->addWidget(SpeedButton11, 3, 2);
    connect(SpeedButton11, &QPushButton::clicked, this, [this] { Run([this] { mController->KeypadClear(); }); });
    roomLayout->addLayout(keypad);
    roomLayout->addStretch();
    PC->addTab(pageRoom, u"OdaSeç"_s);

    // "Detay Bilgi": the guest's labels.
    auto* pageDetail = new QWidget(PC);
    pageDetail->setObjectName(u"tsDetay"_s);
    auto* detail = new QGridLayout(pageDetail);
    // Each entry holds the address of a label member, so the loop below can create the label and
    // store it in that member. A new guest line needs a row here and a setText in ShowDraft.
    const std::pair<QLabel**, std::pair<QString, QString>> labels[] = {
        {&lblAdi, {u"lblAdi"_s, u"Adı Soyadı"_s}},      {&lblVip, {u"lblVip"_s, u"VIP"_s}},
        {&lblPansiyon, {u"lblPansiyon"_s, u"Pansiyon"_s}}, {&lblAcenta, {u"lblAcenta"_s, u"Acenta"_s}},
        {&lblRepeat, {u"lblRepeat"_s, u"Geliş"_s}},     {&lblKonaklama, {u"lblKonaklama"_s, u"Konaklama"_s}},
        {&lblCikis, {u"lblCikis"_s, u"Çıkış Saati"_s}}, {&lblTarih, {u"lblTarih"_s, u"Giriş / Çıkış"_s}},
        {&lblUyruk, {u"lblUyruk"_s, u"Uyruk"_s}},
    };
    int row = 0;
    for (const auto& [label, names] : labels) {
        detail->addWidget(Caption(names.second, pageDetail), row, 0);
        *label = Value(names.first, pageDetail);
        detail->addWidget(*label, row, 1);
        ++row;
    }
    // After the loop, row is one past the last line (9 after rows 0 to 8). This empty row takes
    // the spare height and keeps the lines together at the top.
    detail->setRowStretch(row, 1);
    PC->addTab(pageDetail, u"Detay Bilgi"_s);

    // "İmza": the signature pad.
    auto* pageSign = new QWidget(PC);
    pageSign->setObjectName(u"tsImza"_s);
    auto* sign = new QVBoxLayout(pageSign);
    Image1 = new SignaturePad(pageSign);
    Image1->setObjectName(u"Image1"_s);
    sign->addWidget(Image1, 1);
    auto* signButtons = new QHBoxLayout;
    Button1 = BigButton(u"Kaydet"_s, u"Button1"_s, pageSign);
    Button2 = BigButton(u"Temizle"_s, u"Button2"_s, pageSign);
    signButtons->addWidget(Button1);
    signButtons->addWidget(Button2);
    sign->addLayout(signButtons);
    connect(Button1, &QPushButton::clicked, this, [this] { Run([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Run([this] { Button2Click(); }); });
    PC->addTab(pageSign, u"İmza"_s);
    // Connected after the pages are added, because adding the first tab already emits
    // currentChanged. At that point ShowDraft would reach labels that are not created yet.
    connect(PC, &QTabWidget::currentChanged, this, [this](int index) { Run([this, index] { PCChange(index); }); });

    // The commands and the shares.
    auto* side = new QVBoxLayout;
    side->setSpacing(TouchSize(4));
    SBOK = BigButton(u"Oda Oku"_s, u"SBOK"_s, Panel3);
    side->addWidget(SBOK);
    connect(SBOK, &QPushButton::clicked, this, [this] { Run([this] { mController->SBOKClick(); }); });
    BitBtn1 = BigButton(u"İndirim"_s, u"BitBtn1"_s, Panel3);
    side->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Run([this] { mController->BitBtn1Click(this); }); });
    auto* discount = new QHBoxLayout;
    lblIndirim = Caption(u"İndirim"_s, Panel3);
    lblIndirim->setObjectName(u"lblIndirim"_s);
    LInd = Value(u"LInd"_s, Panel3, 1.3);
    LInd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    discount->addWidget(lblIndirim);
    discount->addWidget(LInd, 1);
    side->addLayout(discount);

    auto* shares = new QGridLayout;
    shares->setSpacing(TouchSize(4));
    using Share = OdaNoController::Share;
    // Adds one share line: a button that assigns the amount and a field for typing it. The field's
    // handler keeps the index into mShares instead of a reference, so it stays valid if the vector
    // moves its elements.
    const auto addShare = [&](Share share, QPushButton*& button, const QString& caption, const QString& buttonName,
                              QLineEdit*& edit, const QString& editName) {
        button = BigButton(caption, buttonName, Panel3);
        edit = Field(editName, Panel3);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Taken before push_back, so it is both the grid row and the position of the new entry:
        // Oda 0, Nakit 1, KKarti 2.
        const size_t index = mShares.size();
        shares->addWidget(button, int(index), 0);
        shares->addWidget(edit, int(index), 1);
        mShares.push_back({int(share), edit, {}});
        // Uses RunGuarded and not Run, since Run would end in ShowDraft, which overwrites a
        // refused text with the draft's value before the cashier can correct it.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, index] { RunGuarded([this, index] { ShareEdited(mShares[index]); }); });
    };
    mShares.reserve(3);
    addShare(Share::Oda, SBFolyo, u"Oda"_s, u"SBFolyo"_s, DBOACIK, u"DBOACIK"_s);
    addShare(Share::Nakit, BtnNakit, u"Nakit"_s, u"BtnNakit"_s, DBNAKIT, u"DBNAKIT"_s);
    addShare(Share::KKarti, btnKK, u"Kredi K."_s, u"btnKK"_s, DBOKK, u"DBOKK"_s);
    connect(SBFolyo, &QPushButton::clicked, this, [this] { Run([this] { mController->SBFolyoClick(); }); });
    connect(BtnNakit, &QPushButton::clicked, this, [this] { Run([this] { mController->BtnNakitClick(); }); });
    connect(btnKK, &QPushButton::clicked, this, [this] { Run([this] { mController->btnKKClick(); }); });
    side->addLayout(shares);
    auto* total = new QHBoxLayout;
    total->addWidget(Caption(u"Toplam"_s, Panel3));
    lblToplam = Value(u"lblToplam"_s, Panel3, 1.4);
    lblToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->addWidget(lblToplam, 1);
    side->addLayout(total);
    side->addStretch();
    body->addLayout(side, 2);

    // BtnYaz and BitBtn2 are the base dialog's own buttons under this screen's names. They get no
    // connection here; their work is in the overrides PostCheck and BtnVazgecClick.
    BtnYaz = BtnPost;
    BtnYaz->setObjectName(u"BtnYaz"_s);
    BtnYaz->setText(u"&Odaya İşle"_s);
    // A single & marks the shortcut letter and && shows one ampersand, so the button reads "Yazdır
    // & Çık".
    BtnYaz2 = new QPushButton(u"&Yazdır && Çık"_s, Panel44);
    BtnYaz2->setObjectName(u"BtnYaz2"_s);
    BtnYaz2->setAutoDefault(false);
    // Places the button just before Vazgeç. If the cancel button were not in this layout, indexOf
    // would give -1 and insertWidget would append at the end.
    if (auto* bar = qobject_cast<QBoxLayout*>(Panel44->layout()))
        bar->insertWidget(bar->indexOf(BtnVazgec), BtnYaz2);
    connect(BtnYaz2, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnYaz2Click(); }); });
    BitBtn2 = BtnVazgec;
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setText(u"&Vazgeç"_s);
    for (QPushButton* button : {BtnYaz, BtnYaz2, BitBtn2}) {
        button->setFixedSize(TouchSize(kButtonWidth), TouchSize(kRowHeight));
        button->setFont(FormFont(1.1, true));
    }
    // Both flags are cleared because a QDialog clicks its default button on Enter, and a charge is
    // to start from the button itself.
    BtnYaz->setDefault(false);
    BtnYaz->setAutoDefault(false);
    Panel1->setFixedHeight(TouchSize(kRowHeight) + 8);

    resize(TouchSize(kWidth), TouchSize(kHeight));
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
TFOdaNo::~TFOdaNo() = default;

// The common path for a cashier's action. mShowingDraft stops re-entry, for example when ShowDraft
// changes the tab and currentChanged calls back here. The fields are taken before the action
// because ShowDraft writes the controller's texts back afterwards, and anything typed but not
// taken would be lost. ShowDraft stands outside RunGuarded, so the widgets match the controller
// even when the action failed.
void TFOdaNo::Run(const std::function<void()>& action)
{
    if (!mController || mShowingDraft)
        return;
    RunGuarded([this, &action] {
        TakeFields();
        action();
    });
    ShowDraft();
}

// Needs a controller; the callers check for it. The shares are left out because their text can be
// refused and has to go through ShareEdited.
void TFOdaNo::TakeFields()
{
    mController->RoomText = EOdaNO->text();
    mController->CardText = EKartNo->text();
}

void TFOdaNo::FormShow()
{
    TFSimple::FormShow();
    // The design's height grown by half for the big-screen mode is more than a 768-pixel
    // screen holds: the screen takes the height its controls need.
    if (Pos.BigScreenMode)
        resize(kBigScreenWidth, minimumSizeHint().height());
    // Centring depends on the final size, so it follows the resize. On a 1024 x 768 area at the
    // origin, a 480 x 700 window gets (511, 383) - (239, 349) = (272, 34).
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    const bool roomVisible = RoomChargeSettings::RoomNoVisible();
    const bool cardVisible = RoomChargeSettings::CardNoVisible();
    lblOdaNo->setVisible(roomVisible);
    EOdaNO->setVisible(roomVisible);
    lblKartNo->setVisible(cardVisible);
    EKartNo->setVisible(cardVisible);
    // A share's button and field are hidden together. CommitShareEdits skips hidden fields, so
    // these settings also decide which texts are committed before a charge.
    BtnNakit->setVisible(RoomChargeSettings::CashButtonActive());
    DBNAKIT->setVisible(RoomChargeSettings::CashButtonActive());
    btnKK->setVisible(RoomChargeSettings::CardButtonActive());
    DBOKK->setVisible(RoomChargeSettings::CardButtonActive());
    BtnYaz2->setVisible(RoomChargeSettings::PrintAndExitActive());
    if (!mController)
        return;
    // Starts as false, so an exception caught inside the controller's FormShow closes the screen
    // just as a false result does.
    bool shown = false;
    RunGuarded([this, &shown] { shown = mController->FormShow(); });
    // The reject is queued so that it runs from the event loop after this handler has returned,
    // and not in the middle of showing the dialog.
    if (!shown) {
        // The bill could not be written (the message was shown): nothing to charge.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    ShowDraft();
    if (mController->FocusTarget() == OdaNoController::Focus::Room)
        EOdaNO->setFocus();
    else
        EKartNo->setFocus();
}

// Copies the controller's state into the widgets, never the other way. Text not yet taken by
// TakeFields or ShareEdited is overwritten here, so callers collect it first.
void TFOdaNo::ShowDraft()
{
    if (!mController)
        return;
    // Filling the controls must not count as the cashier's edits.
    mShowingDraft = true;
    const OdaNoController& c = *mController;
    EOdaNO->setText(c.RoomText);
    EKartNo->setText(c.CardText);
    LMsg->setText(c.Message());
    // A found room is told in green; red is for what stops the charge.
    LMsg->setStyleSheet(c.MessageIsGood() ? u"color: #006400;"_s : u"color: #B00000;"_s);
    LInd->setText(c.DiscountText());
    lblToplam->setText(ShareText(c.Total()));
    const GuestLabels& guest = c.Draft().payer.labels;
    // Falls back to the payer's musteriAdi when there is no guest name; the detail page's lblAdi
    // stays empty in that case.
    lblMisafir->setText(guest.name.isEmpty() ? c.Draft().payer.musteriAdi : guest.name);
    lblAdi->setText(guest.name);
    lblVip->setText(guest.vip);
    lblPansiyon->setText(guest.board);
    lblAcenta->setText(guest.agency);
    lblRepeat->setText(guest.repeat);
    lblKonaklama->setText(guest.status);
    lblCikis->setText(guest.checkOut);
    lblTarih->setText(guest.dates);
    lblUyruk->setText(guest.nationality);
    // The fields are filled with the same ShareText that ShareEdited compares against, so an
    // untouched field counts as unedited. The remembered refusal is dropped because the refused
    // text is no longer in the field.
    for (ShareControls& controls : mShares) {
        controls.edit->setText(ShareText(c.ShareValue(OdaNoController::Share(controls.share))));
        controls.refused = QString();
    }
    BtnYaz->setEnabled(c.CanCharge());
    BtnYaz2->setEnabled(c.CanPrintAndExit());
    const int page = int(c.CurrentPage());
    if (PC->currentIndex() != page) {
        PC->setCurrentIndex(page);
        // The page change above is not the cashier's, so PCChange skipped the pad; a blank
        // pad saved over the bill's signature would lose it.
        if (c.CurrentPage() == OdaNoController::Page::Imza)
            LoadSignature();
    }
    mShowingDraft = false;
}

// Returns true when the field and the controller agree, false when the text was refused. If "12x"
// is refused, it is kept in refused and the message is shown; a second call with "12x" returns
// false silently, while "12" is tried afresh. A null refused means no refusal, which differs from
// an empty text that was refused.
bool TFOdaNo::ShareEdited(ShareControls& controls)
{
    if (!mController || mShowingDraft)
        return true;
    const QString text = controls.edit->text();
    if (text == ShareText(mController->ShareValue(OdaNoController::Share(controls.share))))
        return true;
    // Enter both ends the field and presses a button: a refusal is shown once.
    if (!controls.refused.isNull() && text == controls.refused)
        return false;
    if (const std::optional<QString> refusal = mController->SetShareText(OdaNoController::Share(controls.share), text)) {
        // Stored before the message opens, so an editingFinished that arrives meanwhile finds this
        // text already refused.
        controls.refused = text;
        ShowMsg(*refusal);
        controls.edit->setFocus();
        controls.edit->selectAll();
        return false;
    }
    controls.refused = QString();
    // Shows the accepted amount in the controller's format, so the next call finds no difference
    // and returns at once.
    controls.edit->setText(ShareText(mController->ShareValue(OdaNoController::Share(controls.share))));
    return true;
}

// Catches share text that has not yet gone through editingFinished. It stops at the first refusal,
// leaving the focus on that field and later fields untried. Hidden fields are skipped, as the
// cashier could not correct them.
bool TFOdaNo::CommitShareEdits()
{
    for (ShareControls& controls : mShares) {
        if (controls.edit->isVisible() && !ShareEdited(controls))
            return false;
    }
    return true;
}

// Returns true only for a settled charge. A refused share returns before ShowDraft, so the wrong
// text stays in its field for correction. result starts as Stopped, so a failure inside the
// controller cannot pass for a settlement.
bool TFOdaNo::PostCheck()
{
    if (!mController || !CommitShareEdits())
        return false;
    TakeFields();
    OdaNoController::Result result = OdaNoController::Result::Stopped;
    // A system folio's error box (EAbort) keeps the screen open with the draft shown.
    const bool ran = RunGuarded([this, &result] { result = mController->BtnYazClick(*mPrompts); });
    if (ran && result == OdaNoController::Result::Settled)
        return true;
    ShowDraft();
    return false;
}

// Works like PostCheck but closes the dialog itself, and only when the controller sets loginAfter;
// otherwise the screen stays open with the refreshed draft.
void TFOdaNo::BtnYaz2Click()
{
    if (!mController || !CommitShareEdits())
        return;
    TakeFields();
    bool loginAfter = false;
    OdaNoController::Result result = OdaNoController::Result::Stopped;
    const bool ran = RunGuarded([this, &result, &loginAfter] { result = mController->BtnYaz2Click(*mPrompts, loginAfter); });
    ShowDraft();
    if (!ran || !loginAfter)
        return;
    // The next waiter logs in over the sales screen, so the screen closes either way.
    if (LoginAfterOut)
        *LoginAfterOut = true;
    // The dialog result carries only whether the bill was charged: Settled gives Accepted, which
    // ShowTFOdaNo returns as true. The login request travels separately through LoginAfterOut,
    // written above before the modal loop ends.
    done(result == OdaNoController::Result::Settled ? QDialog::Accepted : QDialog::Rejected);
}

// The controller is told of the cancel first, while the screen is still open; the base class then
// does its own cancel handling.
void TFOdaNo::BtnVazgecClick()
{
    if (mController)
        mController->BitBtn2Click();
    TFSimple::BtnVazgecClick();
}

// Reached through Run, so the controller exists and the change came from outside ShowDraft. The
// page is read back from the controller instead of trusting index: if SetPage leaves another page
// current, the ShowDraft that ends Run moves the tab to it.
void TFOdaNo::PCChange(int index)
{
    mController->SetPage(OdaNoController::Page(index));
    if (mController->CurrentPage() == OdaNoController::Page::Imza)
        LoadSignature();
}

// A counter of 0 means there is no bill to look up, and the pad is left as it is. With a bill but
// no stored picture the pad gets a null image, so strokes from before do not remain.
void TFOdaNo::LoadSignature()
{
    if (mController->BillCounter() == 0)
        return;
    const std::optional<QImage> stored = mSignatures->Load(mController->BillCounter());
    Image1->SetPicture(stored ? *stored : QImage());
}

// Saves the pad under the bill's counter in the store that the controller was also given. Without
// a bill nothing is saved.
void TFOdaNo::Button1Click()
{
    if (mController->BillCounter() != 0)
        mSignatures->Save(mController->BillCounter(), Image1->Picture());
}

// Removes the stored picture as well as the strokes; clearing only the pad would let LoadSignature
// bring the old signature back. The pad is cleared even without a bill.
void TFOdaNo::Button2Click()
{
    if (mController->BillCounter() != 0)
        mSignatures->Remove(mController->BillCounter());
    Image1->Clear();
}

// Handles both Enter keys, the main one and the number pad's. In the room field Enter does the
// same as "Oda Oku"; the card field has its own lookup. Run takes the field texts first, so the
// controller sees the complete number.
bool TFOdaNo::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == EKartNo || watched == EOdaNO) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EKartNo)
                Run([this] { mController->EKartNoEnter(); });
            else
                Run([this] { mController->SBOKClick(); });
            // Swallows the key, so it reaches neither the line edit nor the dialog's own Enter
            // handling.
            return true;
        }
    }
    return TFSimple::eventFilter(watched, event);
}

// Returns false without opening anything unless both data modules exist and tAdisyon is active and
// not empty.
bool ShowTFOdaNo(TFMain& screen)
{
    if (!FDM || !FSDM || !FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty())
        return false;
    bool loginAfter = false;
    // Hands the form a pointer to the local flag. The flag outlives the form's use of it because
    // ShowModalForm returns only after the dialog has ended.
    const auto assign = [&loginAfter](QDialog* opened) {
        if (auto* form = qobject_cast<TFOdaNo*>(opened))
            form->LoginAfterOut = &loginAfter;
    };
    const bool settled = ShowModalForm(FormRegistry::Register<TFOdaNo>(), assign, 0, &screen) == QDialog::Accepted;
    // Runs after the modal dialog has closed, so the login appears over the sales screen. It
    // follows a rejected result too, since the flag does not depend on settled.
    if (loginAfter)
        screen.WaiterLogin(false);
    return settled;
}
