/*
 * Runs the waiter login form: a PIN is looked up, the departments it opens are listed, and a PIN
 * with an accepted department becomes the current working values. GarsonLogin does the lookup and
 * fills tdepart, which feeds the drop-down and, through dsdepart, the department picker; both put
 * their choice into EDepKodu. BtnOkClick reads only ESifre and EDepKodu, looks the PIN up afresh
 * and alone sets mCompleted to true. A change of the PIN text drops the list, and FormShow resets
 * everything, so one form can be shown repeatedly.
 */
#include "tftslogin.h"

#include "dialogroutines.h"
#include "formopener.h"
#include "guard.h"
#include "passwordthrottle.h"
#include "possession.h"
#include "scalewidget.h"
#include "tdatasource.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfdepartsec.h"
#include "tfdm.h"
#include "tfgarsonsifre.h"
#include "tfsdm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDesignWidth = 232;
constexpr int kDesignHeight = 286;
// Target width of big screen mode. From the design size the factor is 480 / 232, about 2.07, which
// takes the height from 286 to 592.
constexpr int kBigScreenWidth = 480;

const QString kAskPin = u"Şifrenizi girip Login'e basınız."_s;
const QString kNoPinYet = u"Garson şifresi yok: Şifre Tanımla ile tanımlayınız."_s;
const QString kCardRefused = u"Kart Onaylanmadı..."_s;
const QString kCardAccepted = u"Kart Onaylandı. Departman Seçiniz. Grs: "_s;
const QString kPinRefused = u"Şifre Onaylanmadı..."_s;
const QString kDepartmentRefused = u"Bu terminalde geçersiz departman..."_s;

bool IsEnter(const QKeyEvent* event)
{
    // Qt reports the main Enter key and the keypad one as different codes, and both must work
    // here.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // An auto-default button in a dialog would take Enter for itself; here keyPressEvent and
    // eventFilter decide what Enter does.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFTSLogin::TFTSLogin(QWidget* parent) : TFormML(parent), mThrottle(&WaiterLoginThrottle())
{
    setObjectName(u"FTSLogin"_s);
    setWindowTitle(u"Sorvana POS"_s);
    setWindowFlag(Qt::FramelessWindowHint);

    // Without the FSDM module the form can still be built and shown; the handlers that need the
    // database test FSDM themselves.
    tdepart = std::make_unique<TDDSet>(FSDM ? &FSDM->DB : nullptr);
    tdepart->Name = u"tdepart"_s;
    tdepart->eTableName = u"DEPART"_s;
    tdepart->eOrder = u"ADI"_s;
    dsdepart = std::make_unique<TDataSource>(tdepart.get());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* boxes = new QGridLayout;
    boxes->setSpacing(3);
    Label1 = new QLabel(u"Kasiyer"_s, this);
    Label1->setObjectName(u"Label1"_s);
    ESifre = new QLineEdit(this);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    ESifre->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    Label1->setBuddy(ESifre);
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(ESifre, 0, 1, 1, 2);
    Label2 = new QLabel(u"Depart"_s, this);
    Label2->setObjectName(u"Label2"_s);
    EDepKodu = new QLineEdit(this);
    EDepKodu->setObjectName(u"EDepKodu"_s);
    EDepKodu->setMaxLength(5);
    EDepKodu->setFixedWidth(40);
    Label2->setBuddy(EDepKodu);
    DBDepKodu = new TDBLookupComboBox(this);
    DBDepKodu->setObjectName(u"DBDepKodu"_s);
    DBDepKodu->SetKeyField(u"KODU"_s);
    DBDepKodu->SetListField(u"ADI"_s);
    DBDepKodu->SetDropDownRows(12);
    DBDepKodu->SetListSource(dsdepart.get());
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(EDepKodu, 1, 1);
    boxes->addWidget(DBDepKodu, 1, 2);
    boxes->setColumnStretch(2, 1);
    layout->addLayout(boxes);

    auto* middle = new QHBoxLayout;
    auto* pad = new QGridLayout;
    pad->setSpacing(2);
    // Order is position, three to a row: "0" has index 9 and lands in row 3, column 0, "Sil" in
    // column 2. The caption is also the text PadKeyClick types, so changing one changes the input.
    const QStringList captions{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                               u"7"_s, u"8"_s, u"9"_s, u"0"_s, u"00"_s, u"Sil"_s};
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QPushButton* key = MakeButton(u"btn"_s + captions[i], captions[i], this);
        // The box being typed into keeps the focus while the pad is used.
        key->setFocusPolicy(Qt::NoFocus);
        key->setMinimumSize(36, 30);
        pad->addWidget(key, int(i / 3), int(i % 3));
        connect(key, &QPushButton::clicked, this, [this, key] { RunGuarded([this, key] { PadKeyClick(key); }); });
        PadKeys.append(key);
    }
    middle->addLayout(pad);
    auto* commands = new QVBoxLayout;
    commands->setSpacing(2);
    BtnLogin = MakeButton(u"BtnLogin"_s, u"Login"_s, this);
    BtnDepartSec = MakeButton(u"BtnDepartSec"_s, u"Depart Seç"_s, this);
    BtnOk = MakeButton(u"BtnOk"_s, u"&Tamam"_s, this);
    BtnCikis = MakeButton(u"BtnCikis"_s, u"&Çıkış"_s, this);
    for (QPushButton* button : {BtnLogin, BtnDepartSec, BtnOk, BtnCikis}) {
        button->setMinimumHeight(30);
        commands->addWidget(button);
    }
    middle->addLayout(commands);
    layout->addLayout(middle);

    btnGarsonSifre = MakeButton(u"btnGarsonSifre"_s, u"Şifre Tanımla"_s, this);
    layout->addWidget(btnGarsonSifre);
    LMsg = new QLabel(this);
    LMsg->setObjectName(u"LMsg"_s);
    LMsg->setWordWrap(true);
    LMsg->setAlignment(Qt::AlignCenter);
    layout->addWidget(LMsg, 1);

    // Enter follows this chain too, since it moves on with focusNextChild: from EDepKodu to the
    // drop-down, then to "&Tamam". Reordering it changes how the keyboard leads through the login.
    setTabOrder(ESifre, EDepKodu);
    setTabOrder(EDepKodu, DBDepKodu);
    setTabOrder(DBDepKodu, BtnOk);
    setTabOrder(BtnOk, BtnLogin);
    setTabOrder(BtnLogin, BtnDepartSec);
    setTabOrder(BtnDepartSec, BtnCikis);
    setTabOrder(BtnCikis, btnGarsonSifre);

    // The filter sees Enter before the box does, which lets it start the lookup from the PIN box
    // instead of just moving the focus.
    for (QWidget* box : {static_cast<QWidget*>(ESifre), static_cast<QWidget*>(EDepKodu),
                         static_cast<QWidget*>(DBDepKodu)})
        box->installEventFilter(this);

    connect(BtnLogin, &QPushButton::clicked, this, [this] { RunGuarded([this] { GarsonLogin(); }); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnOkClick(); }); });
    connect(BtnDepartSec, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnDepartSecClick(); }); });
    connect(BtnCikis, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnCikisClick(); }); });
    connect(btnGarsonSifre, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnGarsonSifreClick(); }); });
    // BtnOkClick does not ask the drop-down, so a choice counts only once its code is copied into
    // EDepKodu.
    connect(DBDepKodu, &TDBLookupComboBox::CloseUp, this,
            [this] { EDepKodu->setText(DBDepKodu->KeyValue().toString()); });
    // The departments listed belong to the PIN looked up; another PIN has its own.
    connect(ESifre, &QLineEdit::textChanged, this, [this] { ClearDepartmentList(); });

    resize(kDesignWidth, kDesignHeight);
}

// Defined here, where TDDSet and TDataSource are complete types; the header only declares them,
// and unique_ptr needs the full type to delete its object.
TFTSLogin::~TFTSLogin() = default;

void TFTSLogin::SetThrottle(PasswordThrottle& throttle)
{
    mThrottle = &throttle;
}

// Brings the form back to its starting state on each show: size and place, working values, boxes,
// list and message. Only the group, the department code, the waiter code and the bill's happy hour
// are reset in Pos; the rest is overwritten by WaiterLoginService::Complete.
void TFTSLogin::FormShow()
{
    TFormML::FormShow();
    // Once enlarged, the form is 480 wide and the test fails, so a second show does not scale it
    // again.
    if (Pos.BigScreenMode && width() < kBigScreenWidth) {
        // Taken before ScaleWidget, so that the new height comes from the unscaled one even if
        // scaling resizes the form; adding 0.5 rounds to the nearest pixel.
        const int designHeight = height();
        const double factor = double(kBigScreenWidth) / width();
        ScaleWidget(this, factor);
        resize(kBigScreenWidth, int(designHeight * factor + 0.5));
    }
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    Pos.CurrentDepartmentCode.clear();
    Pos.CurrentWaiterCode.clear();
    Pos.CurrentWaiterGroupId = 0;
    Pos.BillHappyHour = false;
    mCompleted = false;
    mListed = false;
    ESifre->clear();
    EDepKodu->clear();
    SetPinAccepted(false);
    // Clearing ESifre closes the list only if its text really changed, so with an empty box the
    // list has to be closed here.
    tdepart->Close();
    DBDepKodu->SetKeyValue(QVariant());
    // The button's visibility is also the permission to leave: reject() asks the button, not the
    // setting.
    BtnCikis->setVisible(LoginSettings::ExitButtonVisible());
    ESifre->setFocus();
    ShowFirstMessage();
    // Last, so that a database failure here still leaves the PIN box and the exit usable.
    if (FSDM)
        WaiterLoginService::SeedDepartmentsIfEmpty(FSDM->DB);
}

// Tells a site without waiter PINs to define one first. It runs again after the PIN form, because
// the first PIN may just have been set. Without FSDM the same "no PIN yet" text appears.
void TFTSLogin::ShowFirstMessage()
{
    const bool anyPin = FSDM && WaiterLoginService(FSDM->DB).AnyWaiterPassword();
    ShowMessage(anyPin ? kAskPin : kNoPinYet, false);
}

void TFTSLogin::ShowMessage(const QString& text, bool accepted)
{
    LMsg->setText(text);
    LMsg->setStyleSheet(accepted ? u"QLabel { color: #008000; font-weight: bold; }"_s
                                 : u"QLabel { color: #FF0000; font-weight: bold; }"_s);
}

void TFTSLogin::SetPinAccepted(bool accepted)
{
    // A style sheet is replaced as a whole, so the asterisk rule (character 42) is repeated in
    // both texts; leaving it out would bring back the platform's own password character.
    ESifre->setStyleSheet(accepted ? u"QLineEdit { lineedit-password-character: 42; background: #A4FFD1; }"_s
                                   : u"QLineEdit { lineedit-password-character: 42; }"_s);
}

void TFTSLogin::PadKeyClick(QPushButton* key)
{
    // The pad keys take no focus, so the box in use is still the focused widget. With the focus on
    // the drop-down or a command button, the digits go to the PIN.
    QLineEdit* box = focusWidget() == EDepKodu ? EDepKodu : ESifre;
    if (key->text() == u"Sil"_s)
        box->clear();
    else
        box->insert(key->text());
    box->setFocus();
}

// Runs on each change of the PIN text as well as from RefusePin. It leaves EDepKodu alone, so a
// department typed before the PIN survives the typing.
void TFTSLogin::ClearDepartmentList()
{
    DBDepKodu->hidePopup();
    tdepart->Close();
    DBDepKodu->SetKeyValue(QVariant());
}

void TFTSLogin::RefusePin(const QString& message)
{
    // A department put in or chosen for the earlier waiter goes with his list.
    ClearDepartmentList();
    EDepKodu->clear();
    ESifre->clear();
    ESifre->setFocus();
    SetPinAccepted(false);
    ShowMessage(message, false);
    // Comes last because the throttle may wait: the boxes are already cleared and the list closed
    // by then.
    NoteWrongLoginPin(*mThrottle);
}

// Checks the PIN and opens the list filtered to the waiter's departments; the only place that sets
// mListed. An empty PIN finds nobody and is refused and counted like a wrong one.
void TFTSLogin::GarsonLogin()
{
    if (!FSDM)
        return;
    WaiterLoginService service(FSDM->DB);
    const auto [result, waiter] = service.Lookup(ESifre->text());
    if (result != LookupResult::Found) {
        RefusePin(kCardRefused);
        return;
    }
    mThrottle->Succeeded();
    const QStringList allowed = service.AllowedDepartments(*waiter);
    FilterDepartmentList(*tdepart, allowed);
    tdepart->Open();
    mListed = true;
    // Puts the list on the automatic department, so the picker, which uses the same data set, has
    // that row current. This only positions the list; whether the code is also entered is decided
    // by Prefill.
    const QString automatic = service.AutomaticDepartment();
    if (!automatic.isEmpty())
        tdepart->Locate(u"KODU"_s, automatic);
    if (service.Prefill(*waiter))
        EDepKodu->setText(automatic);
    ShowMessage(kCardAccepted + waiter->name, true);
    SetPinAccepted(true);
    DBDepKodu->setFocus();
    // Any code in the box will do, whether filled in just now or typed earlier. BtnOkClick calls
    // back here only when the department is empty, so the two cannot loop. While a department
    // change is under way the waiter must confirm himself.
    if (!Pos.DepartmentChangeMode && !EDepKodu->text().trimmed().isEmpty()) {
        BtnOkClick();
        return;
    }
    DBDepKodu->showPopup();
}

// Acts on what is filled in: a PIN alone starts the lookup, a department alone sends the focus to
// the PIN box, and nothing at all sends it to the department box. Only with both is the login
// checked and completed.
void TFTSLogin::BtnOkClick()
{
    if (!FSDM)
        return;
    const QString pin = ESifre->text();
    const QString dept = EDepKodu->text().trimmed();
    if (!pin.isEmpty() && dept.isEmpty()) {
        GarsonLogin();
        return;
    }
    if (dept.isEmpty()) {
        EDepKodu->setFocus();
        return;
    }
    if (pin.isEmpty()) {
        ESifre->setFocus();
        return;
    }
    // The earlier lookup is not reused: the PIN or the waiter's record may have changed since, so
    // waiter and departments are both read again.
    WaiterLoginService service(FSDM->DB);
    const auto [result, waiter] = service.Lookup(pin);
    if (result != LookupResult::Found) {
        RefusePin(kPinRefused);
        return;
    }
    // The list is the one of the waiter this PIN names now, not of an earlier lookup.
    const QStringList allowed = service.AllowedDepartments(*waiter);
    // Codes must match whole, so "1" is refused where "01" is allowed. Without a successful lookup
    // since the form was shown, even an allowed code is refused. Clearing the PIN also drops the
    // list, while the refused code stays in its box for correction; the throttle is not told.
    if (!mListed || !allowed.contains(dept)) {
        ESifre->clear();
        SetPinAccepted(false);
        EDepKodu->setFocus();
        ShowMessage(kDepartmentRefused, false);
        return;
    }
    mThrottle->Succeeded();
    service.Complete(*waiter, dept, service.DepartmentName(dept));
    // The department list of the FDM module gets the same limit as the one shown here.
    if (FDM)
        FilterDepartmentList(*FDM->tDepart, allowed);
    // Set only after Complete has returned, so an exception there does not leave the form
    // reporting a finished login.
    mCompleted = true;
    DBDepKodu->hidePopup();
    accept();
}

void TFTSLogin::BtnDepartSecClick()
{
    GarsonLogin();
    // GarsonLogin may already have completed the login and closed the form. After a refused PIN
    // mListed can still be true from an earlier lookup; the closed tdepart is what shows the
    // refusal.
    if (mCompleted || !mListed || !tdepart->Active() || !isVisible())
        return;
    DBDepKodu->hidePopup();
    QPointer<TFDepartSec> picker;
    const FormAssign assign = [this, &picker](QDialog* form) {
        picker = qobject_cast<TFDepartSec*>(form);
        if (picker)
            picker->SetList(dsdepart.get());
    };
    if (ShowModalForm(FormRegistry::Register<TFDepartSec>(), assign, 0, this) != QDialog::Accepted)
        return;
    // The picker works on tdepart through dsdepart, so the chosen department is simply its current
    // row. The code is only entered; "&Tamam" must still confirm it.
    if (!tdepart->Active() || tdepart->IsEmpty())
        return;
    const QString code = tdepart->FieldByName(u"KODU"_s).AsString().trimmed();
    DBDepKodu->SetKeyValue(code);
    EDepKodu->setText(code);
}

void TFTSLogin::BtnCikisClick()
{
    mCompleted = false;
    // Calls done() directly, because reject() is overridden to come back here and would recurse.
    done(QDialog::Rejected);
}

// Opens the PIN form once the system password is given, then refreshes the message and returns the
// focus to the PIN box.
void TFTSLogin::btnGarsonSifreClick()
{
    // A new site has no system password yet: choosing it is the first step.
    const bool allowed = SystemPasswordSet() ? AskSystemPassword() : AskFirstSystemPassword();
    if (!allowed)
        return;
    QPointer<TFGarsonSifre> form;
    ShowModalForm(form, 0, this);
    ShowFirstMessage();
    ESifre->setFocus();
}

void TFTSLogin::reject()
{
    // Leaving the login ends the program: only where the terminal offers the exit.
    if (BtnCikis->isVisibleTo(this))
        BtnCikisClick();
}

void TFTSLogin::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button or moves on. For the three input boxes eventFilter has
    // already consumed it.
    if (IsEnter(event)) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    // Esc would end the program by accident; "&Çıkış" is the way out.
    if (event->key() == Qt::Key_Escape)
        return;
    TFormML::keyPressEvent(event);
}

bool TFTSLogin::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first, since only a key event may be cast to QKeyEvent. Input that ends
    // with Enter in the PIN box starts the lookup without a button.
    if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == ESifre)
            RunGuarded([this] { GarsonLogin(); });
        else if (watched == EDepKodu || watched == DBDepKodu)
            focusNextChild();
        else
            return TFormML::eventFilter(watched, event);
        return true;
    }
    return TFormML::eventFilter(watched, event);
}
