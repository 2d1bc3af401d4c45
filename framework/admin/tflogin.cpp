/*
 * Collects user code, password, language and, in TFLogin2, a company, and takes them through the
 * login. OK runs UserLogin::CheckUser, then a forced password change where one is due, then
 * UserLogin::CompleteLogin, and only after that closes the form as accepted; TFLogin2 switches to
 * the chosen company before this path begins. The language and company boxes use index -1 for "no
 * choice made". The outcome reaches the callers through the global LoginSucceeded, which RunLogin
 * returns and ShowLogin turns into the end of the program when it is false.
 */
#include "tflogin.h"

#include "appglobals.h"
#include "databasechoice.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "formopener.h"
#include "guard.h"
#include "passwordthrottle.h"
#include "startup.h"
#include "tfsdm.h"
#include "tfsifred.h"
#include "translatecomponents.h"
#include "turkishtext.h"
#include "tuserddset.h"
#include "typedsettings.h"
#include "userlogin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // An auto-default button becomes the dialog's default while it has the focus; switching this
    // off leaves that role with BtnOk.
    button->setAutoDefault(false);
    return button;
}

// The sales screen's idle timer, when the main window has one.
QTimer* IdleTimer()
{
    QMainWindow* window = FormMainWindow();
    return window ? window->findChild<QTimer*>(u"TimerIdle"_s) : nullptr;
}

} // namespace

void SetUpperCaseInput(QLineEdit* edit)
{
    // textEdited comes only from the user's typing, not from setText, so the correction below does
    // not call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = TurkishUpper(text);
        if (upper == text)
            return;
        // setText puts the cursor at the end. Typing "c" between B and D of "ABD" leaves the
        // cursor at 3 in "ABcD"; without restoring it, the next letter would land after the D.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

TFLogin::TFLogin(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FLogin"_s);
    setWindowTitle(u"Login"_s);
    NoShowInWindowList = true;
    // CustomizeWindowHint switches off the default title bar buttons, and only the title is asked
    // for again, so there is no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    mBody = new QWidget(this);
    auto* grid = new QGridLayout(mBody);
    lblKodu = new QLabel(mBody);
    lblKodu->setObjectName(u"lblKodu"_s);
    EUserKodu = new QLineEdit(mBody);
    EUserKodu->setObjectName(u"EUserKodu"_s);
    EUserKodu->setMaxLength(15);
    SetUpperCaseInput(EUserKodu);
    lblPwd = new QLabel(mBody);
    lblPwd->setObjectName(u"lblPwd"_s);
    ESifre = new QLineEdit(mBody);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    ESifre->setMaxLength(UserLogin::kMaxUserPasswordLength);
    lblDil = new QLabel(mBody);
    lblDil->setObjectName(u"lblDil"_s);
    DBLLang = new QComboBox(mBody);
    DBLLang->setObjectName(u"DBLLang"_s);
    lblKodu->setBuddy(EUserKodu);
    lblPwd->setBuddy(ESifre);
    lblDil->setBuddy(DBLLang);
    grid->addWidget(lblKodu, 0, 0);
    grid->addWidget(EUserKodu, 0, 1);
    grid->addWidget(lblPwd, 1, 0);
    grid->addWidget(ESifre, 1, 1);
    grid->addWidget(lblDil, 2, 0);
    grid->addWidget(DBLLang, 2, 1);
    layout->addWidget(mBody);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = MakeButton(u"BtnOk"_s, QString(), this);
    BtnOk->setDefault(true);
    btnCancel = MakeButton(u"btnCancel"_s, QString(), this);
    buttons->addWidget(BtnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setTabOrder(EUserKodu, ESifre);
    setTabOrder(ESifre, DBLLang);
    setTabOrder(DBLLang, BtnOk);
    setTabOrder(BtnOk, btnCancel);

    connect(BtnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnCancelClick(); }); });
    // editingFinished comes when the focus leaves the field and also on Enter, so the user's
    // language is looked up either way.
    connect(EUserKodu, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { EUserKoduExit(); }); });
    connect(DBLLang, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { DBLLangPropertiesChange(); }); });
}

void TFLogin::FormCreate()
{
    TFormML::FormCreate();
    UserLogin::PrepareUserTable();
    // The captions follow the system, not DBLLang: at this point neither a user nor a language has
    // been chosen.
    const bool turkish = IsTurkishSystem();
    lblKodu->setText(turkish ? u"Kodu"_s : u"User"_s);
    lblPwd->setText(turkish ? u"Şifre"_s : u"Password"_s);
    lblDil->setText(turkish ? u"Dil"_s : u"Lang"_s);
    BtnOk->setText(turkish ? u"&Tamam"_s : u"&Ok"_s);
    btnCancel->setText(turkish ? u"&Vazgeç"_s : u"&Cancel"_s);
}

void TFLogin::FormShow()
{
    TFormML::FormShow();
    // The timer must not run out while the login is already open; FormClose decides whether it
    // runs again.
    if (QTimer* timer = IdleTimer())
        timer->stop();
    // setText does not emit textEdited, so the code from BeginLogin is shown as it came, without
    // the upper-case conversion.
    EUserKodu->setText(UserLogin::BeginLogin());
    EUserKodu->setFocus();
    ESifre->clear();
    const bool languages = SqlServerMode;
    lblDil->setVisible(languages);
    DBLLang->setVisible(languages);
    if (languages)
        LoadLanguages();
}

void TFLogin::LoadLanguages()
{
    // The first item added to an empty box becomes the current one. Without the blocker that would
    // run DBLLangPropertiesChange and set the program's language before anyone chose it.
    const QSignalBlocker blocker(DBLLang);
    DBLLang->clear();
    for (const UserLogin::ListItem& item : UserLogin::LanguageList())
        DBLLang->addItem(item.text, item.key);
    // Leaves the choice open until EUserKoduExit finds the user's own language or the user picks
    // one.
    DBLLang->setCurrentIndex(-1);
}

void TFLogin::FormClose(CloseAction& action)
{
    TFormML::FormClose(action);
    if (FSDM && FSDM->tUser)
        FSDM->tUser->Close();
    if (QTimer* timer = IdleTimer()) {
        // The timer runs on only when the settings ask for a login after idling; otherwise it
        // stays stopped.
        if (Settings::LoginAfterIdle())
            timer->start();
        else
            timer->stop();
    }
}

void TFLogin::keyPressEvent(QKeyEvent* event)
{
    // The window cannot be closed with Alt+F4: only the buttons leave it.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    if (IsEnter(event)) {
        // Enter is used up here and does not go on to the base handler, which could act on the
        // same key a second time.
        event->accept();
        // Enter in the code moves to the password; anywhere else it logs in.
        if (focusWidget() == EUserKodu)
            ESifre->setFocus();
        else
            RunGuarded([this] { BtnOkClick(); });
        return;
    }
    // Escape takes the same way as the cancel button, so it asks before the program is left.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        RunGuarded([this] { btnCancelClick(); });
        return;
    }
    TFormML::keyPressEvent(event);
}

void TFLogin::btnCancelClick()
{
    // Reset before the question, so the level is 0 even when the user answers no and the form
    // stays open.
    UserLevel = 0;
    if (Confirm(u"Program Kapanacaktır ; Emin misiniz ?"_s))
        done(QDialog::Rejected);
}

void TFLogin::EUserKoduExit()
{
    const QString language = UserLogin::UserLanguage(EUserKodu->text());
    if (language.isEmpty())
        return;
    // MatchFixedString ignores case, so "tr" finds an item with the key "TR". A language that is
    // not in the list leaves the present choice alone; a found one also runs
    // DBLLangPropertiesChange through the box's signal.
    const int index = DBLLang->findData(language, Qt::UserRole, Qt::MatchFixedString);
    if (index >= 0)
        DBLLang->setCurrentIndex(index);
}

void TFLogin::DBLLangPropertiesChange()
{
    if (DBLLang->currentIndex() < 0)
        return;
    const UserLogin::Language language = UserLogin::LanguageOfChoice(DBLLang->currentData().toString());
    // These globals change as soon as a language is chosen, not at OK.
    LangCode = language.langCode;
    TranslationActive = language.translationActive;
}

void TFLogin::BtnOkClick()
{
    // An attempt that fails further down must not leave a level from an earlier login.
    UserLevel = 0;
    // Enter in the code field only advances.
    if (focusWidget() == EUserKodu && !EUserKodu->text().trimmed().isEmpty()) {
        ESifre->setFocus();
        return;
    }
    const QString password = ESifre->text();
    const UserLogin::Check check = UserLogin::CheckUser(EUserKodu->text(), password, UserLoginThrottle());
    // The typed password is not kept beyond the check.
    ESifre->clear();
    switch (check.result) {
    case UserLogin::CheckResult::EmptyCode:
        EUserKodu->setFocus();
        return;
    // The form treats the three alike: it stays open with the cursor in the password field, which
    // has just been emptied.
    case UserLogin::CheckResult::Refused:
    case UserLogin::CheckResult::Closed:
    case UserLogin::CheckResult::Failed:
        ESifre->setFocus();
        return;
    case UserLogin::CheckResult::MustChangePassword:
        ShowMsg(u"Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız."_s);
        // The check has passed by now, so giving up the change must also take back the user
        // context before the form waits for another try.
        if (!ForcePasswordChange(check.userCode, this)) {
            UserLogin::ClearUserContext();
            ESifre->setFocus();
            return;
        }
        break;
    case UserLogin::CheckResult::Passed:
        break;
    }
    // Without a chosen language an empty string is passed. A false result keeps the form open,
    // back at the user code.
    if (!UserLogin::CompleteLogin(
            check.userCode, DBLLang->currentIndex() >= 0 ? DBLLang->currentData().toString() : QString())) {
        EUserKodu->setFocus();
        return;
    }
    // Translated only after a completed login, so a refused one leaves the main window's texts as
    // they were.
    if (QMainWindow* window = FormMainWindow())
        TranslateComponents(window);
    done(QDialog::Accepted);
}

TFLogin2::TFLogin2(QWidget* parent) : TFLogin(parent)
{
    setObjectName(u"FLogin2"_s);
    setWindowTitle(u"Login"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The base constructor has already laid out rows 0 to 2 of this grid, so the company goes into
    // row 3. The tab order is likewise cut open between DBLLang and BtnOk.
    auto* grid = static_cast<QGridLayout*>(mBody->layout());
    lblSIRKET = new QLabel(u"Şirket"_s, mBody);
    lblSIRKET->setObjectName(u"lblSIRKET"_s);
    DBLSIRKET = new QComboBox(mBody);
    DBLSIRKET->setObjectName(u"DBLSIRKET"_s);
    lblSIRKET->setBuddy(DBLSIRKET);
    grid->addWidget(lblSIRKET, 3, 0);
    grid->addWidget(DBLSIRKET, 3, 1);
    setTabOrder(DBLLang, DBLSIRKET);
    setTabOrder(DBLSIRKET, BtnOk);
    connect(DBLSIRKET, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { DBLLangPropertiesChange(); }); });
}

void TFLogin2::FormShow()
{
    // Without SQL Server the box stays empty at index -1, and OK then never switches the company.
    if (SqlServerMode)
        LoadCompanies();
    const bool choice = Settings::LoginCompanyChoice();
    lblSIRKET->setVisible(choice);
    DBLSIRKET->setVisible(choice);
    TFLogin::FormShow();
    activateWindow();
}

void TFLogin2::LoadCompanies()
{
    // Filling the box must not set off its change handler, as in LoadLanguages.
    const QSignalBlocker blocker(DBLSIRKET);
    DBLSIRKET->clear();
    mCompanies.clear();
    try {
        mCompanies = UserLogin::CompanyList();
    } catch (const EDatabaseError&) {
        // A site without its company list gets one holding the database in use; without it
        // the login goes on with that database.
        if (CreateCompaniesTable()) {
            try {
                mCompanies = UserLogin::CompanyList();
            } catch (const EDatabaseError& error) {
                ShowMsg(error.Message());
            }
        }
    }
    // The items go in unsorted, in the order of mCompanies, because BtnOkClick uses the box's
    // index directly as an index into that list.
    for (const UserLogin::ListItem& company : mCompanies)
        DBLSIRKET->addItem(company.text, company.key);
    DBLSIRKET->setCurrentIndex(-1);
}

void TFLogin2::BtnOkClick()
{
    // The switch comes before the base handler, so that the user is checked against the chosen
    // company's database. With the focus still in the code field, or with no code, nothing is
    // switched, since the base would only advance or ask for the code.
    if (focusWidget() != EUserKodu && !EUserKodu->text().trimmed().isEmpty()) {
        const int index = DBLSIRKET->currentIndex();
        // Index -1 fails this test and goes straight on with the database in use.
        if (index >= 0 && index < mCompanies.size() &&
            !UserLogin::SwitchCompany(mCompanies[index].connectionString)) {
            // The database in use is kept; the choice is cleared so that OK logs in to it.
            DBLSIRKET->setCurrentIndex(-1);
            DBLSIRKET->setFocus();
            return;
        }
    }
    TFLogin::BtnOkClick();
}

bool RunLogin(QWidget* parent)
{
    // The opener frees the form, so nothing is read from it afterwards; the result comes from the
    // global.
    QPointer<TFLogin2> form;
    ShowModalForm(form, 0, parent);
    return LoginSucceeded;
}

void ShowLogin(QWidget* parent)
{
    if (RunLogin(parent))
        return;
    // exit only tells the event loop to end and then returns. The exception is what stops the
    // caller from carrying on without a user.
    QCoreApplication::exit(0);
    throw EAbort();
}
