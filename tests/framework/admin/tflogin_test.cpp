/*
 * Drives the login window and the password change window with simulated keys and mouse clicks,
 * then checks which user, level, language and database end up set. Each test hands its typing to
 * WhenModalShown before it calls RunLogin or ShowPasswordChange, because those calls are busy with
 * the modal window until it closes. Messages and questions are recorded in mDialogs, so the answer
 * to a question has to be queued before the click or key that raises it. The login leaves its
 * result in globals such as Fsdm().User, UserLevel and LoginSucceeded, which the tests read once
 * the window is gone.
 */
#include "appglobals.h"
#include "dialogroutines.h"
#include "formopener.h"
#include "settings.h"
#include "startup.h"
#include "tflogin.h"
#include "tfsdm.h"
#include "tfsifred.h"
#include "userlogin.h"
#include "userloginfixture.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These texts are compared whole with what mDialogs recorded, so a change of wording in the
// program, even of the blank before a question mark, must be repeated here.
const QString kMustChange = u"Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız."_s;
const QString kChanged = u"Şifreniz başarı ile değiştirildi."_s;
const QString kLeave = u"Program Kapanacaktır ; Emin misiniz ?"_s;
const QString kConfirmChange = u"Şifreniz yeni şifre ile değiştirilecektir. Onaylıyor musunuz?"_s;
const QString kSameAsOld = u"Yeni şifre eskisiyle aynı olamaz."_s;

// Finds a descendant by object name and type. A control of another class counts as missing too.
// The process is then aborted after the name is reported, because the callers use the pointer
// without checking it.
template <class T> T* Child(QWidget* form, const QString& name)
{
    T* control = form->findChild<T*>(name);
    if (!control) {
        ADD_FAILURE() << name.toStdString();
        std::abort();
    }
    return control;
}

void Click(QWidget* form, const QString& name)
{
    QTest::mouseClick(Child<QPushButton>(form, name), Qt::LeftButton);
}

// Replaces the content of a field through key events instead of setText(), so that whatever the
// field does with typed letters also happens here. Selecting all and pressing Backspace first
// keeps old text from staying in front of the new.
void Type(QWidget* form, const QString& name, const QString& text)
{
    auto* edit = Child<QLineEdit>(form, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Makes `form` the active window, as the window system does for a window the user works in.
void Activate(QWidget* form)
{
    form->activateWindow();
    QApplication::setActiveWindow(form);
    // Activation can arrive later through the event loop, hence the wait. hasFocus() is true only
    // inside the active window, so focus checks depend on this.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
}

// The expected message depends on the system language, as the window's labels do, so the tests
// hold on Turkish and other systems alike.
QString WrongCredentials()
{
    return IsTurkishSystem() ? u"Kullanıcı Kodu veya Şifresi Hatalı !"_s : u"Wrong User Code or Password !"_s;
}

// The login window and the password change driven as a user does, on both backends.
class LoginForms : public UserLoginFixture
{
protected:
    // The framework's state is reset before the base fixture takes down its own part, the reverse
    // of the order in which they came into use.
    void TearDown() override
    {
        ResetFrameworkState();
        UserLoginFixture::TearDown();
    }
};

TEST_P(LoginForms, RightCodeAndPasswordLogIn)
{
    AddGroup(u"KASA"_s, 4);
    // The user is added with 1 and the group KASA with 4. The check for UserLevel 4 below shows
    // that the group's number is the one that counts.
    AddUser(u"AYSE"_s, u"KASA"_s, 1, HashPassword(u"Gizli1"_s));
    // Expectations inside the handler would be skipped silently if the window never appeared; this
    // flag turns that case into a failure.
    bool shown = false;
    WhenModalShown([&shown](QWidget* form) {
        shown = true;
        EXPECT_TRUE(form->inherits("TFLogin2"));
        EXPECT_EQ(form->windowTitle(), u"Login"_s);
        EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const bool turkish = IsTurkishSystem();
        EXPECT_EQ(Child<QLabel>(form, u"lblKodu"_s)->text(), turkish ? u"Kodu"_s : u"User"_s);
        EXPECT_EQ(Child<QLabel>(form, u"lblPwd"_s)->text(), turkish ? u"Şifre"_s : u"Password"_s);
        EXPECT_EQ(Child<QPushButton>(form, u"BtnOk"_s)->text(), turkish ? u"&Tamam"_s : u"&Ok"_s);
        EXPECT_EQ(Child<QPushButton>(form, u"btnCancel"_s)->text(), turkish ? u"&Vazgeç"_s : u"&Cancel"_s);
        // Letters of the code turn into upper case as they are typed; the password keeps its case.
        Type(form, u"EUserKodu"_s, u"ayse"_s);
        EXPECT_EQ(Child<QLineEdit>(form, u"EUserKodu"_s)->text(), u"AYSE"_s);
        Type(form, u"ESifre"_s, u"Gizli1"_s);
        EXPECT_EQ(Child<QLineEdit>(form, u"ESifre"_s)->text(), u"Gizli1"_s);
        EXPECT_EQ(Child<QLineEdit>(form, u"ESifre"_s)->echoMode(), QLineEdit::Password);
        Click(form, u"BtnOk"_s);
    });
    EXPECT_TRUE(RunLogin());
    EXPECT_TRUE(shown);
    EXPECT_EQ(mDialogs.shownForms, QStringList{u"TFLogin2"_s});
    EXPECT_EQ(Fsdm().User, u"AYSE"_s);
    EXPECT_EQ(Fsdm().UserG, u"KASA"_s);
    EXPECT_EQ(UserLevel, 4);
    EXPECT_TRUE(LoginSucceeded);
    // The recorded texts are printed on failure, since an unexpected message usually tells why the
    // login went wrong.
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
}

TEST_P(LoginForms, EnterInTheCodeOnlyAdvancesAndAWrongPasswordKeepsTheWindow)
{
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    WhenModalShown([this](QWidget* form) {
        Activate(form);
        auto* code = Child<QLineEdit>(form, u"EUserKodu"_s);
        auto* password = Child<QLineEdit>(form, u"ESifre"_s);
        Type(form, u"EUserKodu"_s, u"AYSE"_s);
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_TRUE(password->hasFocus());
        // No message here means that Enter in the code field only moved the focus and did not try
        // to log in with the empty password.
        EXPECT_TRUE(mDialogs.Messages().isEmpty());

        // Differs from the right password only in the case of the first letter, so the refusal
        // also shows that case matters.
        QTest::keyClicks(password, u"gizli1"_s);
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_EQ(mDialogs.Errors(), QStringList{WrongCredentials()});
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_TRUE(Fsdm().User.isEmpty());

        // Alt+F4 does not close it.
        QTest::keyClick(form, Qt::Key_F4, Qt::AltModifier);
        EXPECT_TRUE(form->isVisible());

        // The keys are added to whatever the field holds. This works because the failed attempt
        // emptied it; otherwise the text would be "gizli1Gizli1".
        QTest::keyClicks(password, u"Gizli1"_s);
        QTest::keyClick(password, Qt::Key_Return);
    });
    EXPECT_TRUE(RunLogin());
    EXPECT_EQ(Fsdm().User, u"AYSE"_s);
}

TEST_P(LoginForms, AnEmptyCodeIsAskedFor)
{
    WhenModalShown([this](QWidget* form) {
        // Clearing makes the test independent of any code the window may start with.
        Child<QLineEdit>(form, u"EUserKodu"_s)->clear();
        Click(form, u"BtnOk"_s);
        EXPECT_EQ(mDialogs.Errors(), QStringList{u"Kullanıcı Kodunu Giriniz"_s});
        EXPECT_TRUE(Child<QLineEdit>(form, u"EUserKodu"_s)->hasFocus());
        // The window has to be left for RunLogin to return, and leaving asks a question, so a yes
        // is queued before the click.
        mDialogs.QueueConfirm(true);
        Click(form, u"btnCancel"_s);
    });
    EXPECT_FALSE(RunLogin());
}

// Tries both ways out, the button and Escape. The first question is answered with no and the
// window stays; the second with yes, and RunLogin returns false. Both must ask the same question,
// which is why kLeave is expected twice.
TEST_P(LoginForms, CancelAsksBeforeTheProgramEnds)
{
    WhenModalShown([this](QWidget* form) {
        mDialogs.QueueConfirm(false);
        Click(form, u"btnCancel"_s);
        EXPECT_TRUE(form->isVisible());
        mDialogs.QueueConfirm(true);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunLogin());
    EXPECT_EQ(mDialogs.Questions(), (QStringList{kLeave, kLeave}));
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(UserLevel, 0);
}

// No user is added here and only the code S is typed, with the password left empty. OK then opens
// the password change on top of the login. Leaving that change keeps the login window open with
// nobody logged in, while posting a new password completes the login with level 7.
TEST_P(LoginForms, TheFirstSupervisorMustSetAPasswordBeforeTheLoginCompletes)
{
    WhenModalShown([this](QWidget* login) {
        Type(login, u"EUserKodu"_s, u"S"_s);
        // The change is left the first time: nobody is logged in.
        WhenModalShown(
            [](QWidget* change) {
                EXPECT_TRUE(change->inherits("TFSifreD"));
                Click(change, u"BtnVazgec"_s);
            },
            login);
        // The change window runs inside this click, so its handler must already be queued. When
        // the click returns, the change window is closed and the state of the login can be checked
        // directly.
        Click(login, u"BtnOk"_s);
        EXPECT_TRUE(login->isVisible());
        EXPECT_TRUE(Fsdm().User.isEmpty());
        EXPECT_FALSE(LoginSucceeded);

        WhenModalShown(
            [this](QWidget* change) {
                EXPECT_EQ(change->windowTitle(), u"Şifre Değiştirme"_s);
                auto* user = Child<QLineEdit>(change, u"EUser"_s);
                EXPECT_EQ(user->text(), u"S"_s);
                EXPECT_TRUE(user->isReadOnly());
                // The old password field EESifre is not filled in, and the change is still
                // accepted for this user.
                Type(change, u"EYSifre"_s, u"Yeni12"_s);
                Type(change, u"EYSifre2"_s, u"Yeni12"_s);
                mDialogs.QueueConfirm(true);
                Click(change, u"BtnPost"_s);
            },
            login);
        Click(login, u"BtnOk"_s);
    });
    EXPECT_TRUE(RunLogin());
    EXPECT_EQ(mDialogs.shownForms, (QStringList{u"TFLogin2"_s, u"TFSifreD"_s, u"TFSifreD"_s}));
    EXPECT_EQ(Fsdm().User, u"S"_s);
    EXPECT_EQ(UserLevel, 7);
    // The stored value is checked through UserPasswordMatches and not against the plain text, as
    // the tests store passwords in hashed form.
    EXPECT_TRUE(UserLogin::UserPasswordMatches(Stored(u"S"_s).toString(), false, u"Yeni12"_s));
    const QStringList texts = mDialogs.Texts();
    // One notice for each opening of the change window: the one that was left and the one that was
    // posted.
    EXPECT_EQ(texts.count(kMustChange), 2);
    EXPECT_TRUE(texts.contains(kChanged));
}

TEST_P(LoginForms, TheTemporaryPasswordIsReplacedByANewOneBeforeTheLoginCompletes)
{
    // The user's password below is the same as the one in this setting. That match makes the login
    // demand a change, whereas other tests log in directly with a password of their own.
    ASSERT_TRUE(SetPasswordSetting(u"Login"_s, u"Gecici Sifre"_s, u"Gecici1"_s));
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gecici1"_s));
    WhenModalShown([this](QWidget* login) {
        Type(login, u"EUserKodu"_s, u"AYSE"_s);
        Type(login, u"ESifre"_s, u"Gecici1"_s);
        WhenModalShown(
            [this](QWidget* change) {
                EXPECT_TRUE(change->inherits("TFSifreD"));
                auto* user = Child<QLineEdit>(change, u"EUser"_s);
                EXPECT_EQ(user->text(), u"AYSE"_s);
                EXPECT_TRUE(user->isReadOnly());
                EXPECT_FALSE(LoginSucceeded);
                Type(change, u"EESifre"_s, u"Gecici1"_s);
                // Keeping the temporary password is refused and the window stays.
                Type(change, u"EYSifre"_s, u"Gecici1"_s);
                Type(change, u"EYSifre2"_s, u"Gecici1"_s);
                Click(change, u"BtnPost"_s);
                EXPECT_EQ(mDialogs.Errors(), QStringList{kSameAsOld});
                // The refusal comes before the confirmation question, so no answer is queued for
                // this first attempt.
                EXPECT_TRUE(mDialogs.Questions().isEmpty());
                EXPECT_TRUE(change->isVisible());

                // Only the two new password fields are typed again; the old password entered above
                // is still in its field.
                Type(change, u"EYSifre"_s, u"Kalici12"_s);
                Type(change, u"EYSifre2"_s, u"Kalici12"_s);
                mDialogs.QueueConfirm(true);
                Click(change, u"BtnPost"_s);
            },
            login);
        Click(login, u"BtnOk"_s);
    });
    EXPECT_TRUE(RunLogin());
    EXPECT_EQ(mDialogs.shownForms, (QStringList{u"TFLogin2"_s, u"TFSifreD"_s}));
    EXPECT_EQ(Fsdm().User, u"AYSE"_s);
    EXPECT_TRUE(LoginSucceeded);
    const QString stored = Stored(u"AYSE"_s).toString();
    EXPECT_TRUE(UserLogin::UserPasswordMatches(stored, false, u"Kalici12"_s));
    // Checking that the temporary password no longer fits proves that it was replaced and not
    // merely accepted beside the new one.
    EXPECT_FALSE(UserLogin::UserPasswordMatches(stored, false, u"Gecici1"_s));
    const QStringList texts = mDialogs.Texts();
    EXPECT_EQ(texts.count(kMustChange), 1);
    EXPECT_TRUE(texts.contains(kChanged));
    EXPECT_EQ(mDialogs.Questions(), QStringList{kConfirmChange});
}

TEST_P(LoginForms, TheLanguageAndCompanyChoicesOfTheServerMode)
{
    // Server mode makes the language and company lists appear, so it must be set before the window
    // opens.
    SqlServerMode = true;
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    Fsdm().DBSetup.Exec(
        u"INSERT INTO LANGCODE (LANGCODE, LANGNAME) VALUES ('DE', 'Deutsch'), ('TR', 'Türkçe')"_s);
    // The company's database is the test database itself, reached through its own string.
    Fsdm().DBSetup.Exec(u"INSERT INTO SIRKETLER (SIRKETADI, SIRKETCS) VALUES ('Otel A', ?)"_s,
                        {Company().ConnectionString()});
    // Emptied so that the comparison at the end can succeed only if the login itself took the
    // string over from the chosen company.
    CompanyConnStr.clear();
    WhenModalShown([](QWidget* form) {
        Activate(form);
        auto* languages = Child<QComboBox>(form, u"DBLLang"_s);
        auto* companies = Child<QComboBox>(form, u"DBLSIRKET"_s);
        EXPECT_TRUE(languages->isVisible());
        EXPECT_TRUE(companies->isVisible());
        EXPECT_EQ(languages->count(), 2);
        ASSERT_EQ(companies->count(), 1);
        EXPECT_EQ(companies->itemText(0), u"Otel A"_s);
        // Leaving the code takes the user's language.
        Type(form, u"EUserKodu"_s, u"AYSE"_s);
        // Moving the focus away is what triggers the language lookup, and focus changes need the
        // active window, hence the Activate call above.
        Child<QLineEdit>(form, u"ESifre"_s)->setFocus();
        EXPECT_EQ(languages->currentData().toString(), u"DE"_s);
        companies->setCurrentIndex(0);
        Type(form, u"ESifre"_s, u"Gizli1"_s);
        Click(form, u"BtnOk"_s);
    });
    EXPECT_TRUE(RunLogin());
    EXPECT_EQ(LangCode, u"DE"_s);
    EXPECT_TRUE(TranslationActive);
    // The report folder carries the language code in lower case: DE gives RPR_de.
    EXPECT_EQ(RprFolderName, u"RPR_de"_s);
    EXPECT_EQ(CompanyConnStr, Company().ConnectionString());
}

TEST_P(LoginForms, ACompanyThatCannotBeOpenedIsToldAndTheDatabaseInUseStays)
{
    SqlServerMode = true;
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    const QString unreachable =
        u"Provider=QPSQL;Data Source=127.0.0.1:1;Initial Catalog=FIRMA;User ID=kavix;Cluster=kavix"_s;
    // Two different ways to fail: the first row has a well-formed connection string to a server
    // that cannot be reached, the second has text that is no connection string at all.
    Fsdm().DBSetup.Exec(u"INSERT INTO SIRKETLER (SIRKETADI, SIRKETCS) VALUES ('Kapalı Sunucu', ?), "
                        u"('Bozuk Kayıt', 'bozuk metin')"_s,
                        {unreachable});
    const QString inUse = CompanyConnStr;
    WhenModalShown([this, &inUse](QWidget* form) {
        Activate(form);
        auto* companies = Child<QComboBox>(form, u"DBLSIRKET"_s);
        ASSERT_EQ(companies->count(), 2);
        for (int index = 0; index < companies->count(); ++index) {
            SCOPED_TRACE(companies->itemText(index).toStdString());
            // Earlier messages are dropped in each round, so that the count of one error below
            // belongs to the company just tried.
            mDialogs.Clear();
            Type(form, u"EUserKodu"_s, u"AYSE"_s);
            Type(form, u"ESifre"_s, u"Gizli1"_s);
            companies->setCurrentIndex(index);
            Click(form, u"BtnOk"_s);
            EXPECT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u'\n').toStdString();
            EXPECT_TRUE(form->isVisible());
            EXPECT_FALSE(LoginSucceeded);
            EXPECT_EQ(CompanyConnStr, inUse);
            // The choice is cleared, so OK now logs in to the database in use.
            EXPECT_EQ(companies->currentIndex(), -1);
        }
        // With no company chosen, the same window can still log in. The code is left from the last
        // round, so only the password is typed again.
        mDialogs.Clear();
        Type(form, u"ESifre"_s, u"Gizli1"_s);
        Click(form, u"BtnOk"_s);
    });
    EXPECT_TRUE(RunLogin());
    EXPECT_EQ(Fsdm().User, u"AYSE"_s);
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(CompanyConnStr, inUse);
    EXPECT_TRUE(mDialogs.Errors().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
}

TEST_P(LoginForms, TheCompanyChoiceFollowsTheComputersSetting)
{
    // Written before the window opens. The value 0 hides the company list together with its label.
    ASSERT_TRUE(WriteStationConfig(u"LOGIN"_s, u"LOGINDE SIRKET SECIMI AKTIF"_s, u"0"_s));
    WhenModalShown([this](QWidget* form) {
        EXPECT_FALSE(Child<QComboBox>(form, u"DBLSIRKET"_s)->isVisible());
        EXPECT_FALSE(Child<QLabel>(form, u"lblSIRKET"_s)->isVisible());
        // Outside the server mode there is no language choice.
        EXPECT_FALSE(Child<QComboBox>(form, u"DBLLang"_s)->isVisible());
        mDialogs.QueueConfirm(true);
        Click(form, u"btnCancel"_s);
    });
    EXPECT_FALSE(RunLogin());
}

TEST_P(LoginForms, TheIdleTimerStopsWhileTheLoginShows)
{
    QMainWindow window;
    auto* timer = new QTimer(&window);
    timer->setObjectName(u"TimerIdle"_s);
    // 100000000 milliseconds are almost 28 hours, so the timer cannot fire during the test; only
    // whether it is running matters.
    timer->setInterval(100000000);
    timer->start();
    SetFormMainWindow(&window);
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    // Does one complete login. The handler is queued inside the lambda because the login runs
    // twice and each window needs its own.
    const auto login = [&timer] {
        WhenModalShown([&timer](QWidget* form) {
            EXPECT_FALSE(timer->isActive());
            Type(form, u"EUserKodu"_s, u"AYSE"_s);
            Type(form, u"ESifre"_s, u"Gizli1"_s);
            Click(form, u"BtnOk"_s);
        });
        return RunLogin();
    };
    EXPECT_TRUE(login());
    // Without the setting written below, the timer stays stopped after the login; with the value 1
    // the second login starts it again.
    EXPECT_FALSE(timer->isActive());

    ASSERT_TRUE(WriteConfig(u"Login"_s, u"Uzun Sure Kullanilmadiginda LOGIN ekrani gelsin"_s, u"1"_s));
    EXPECT_TRUE(login());
    EXPECT_TRUE(timer->isActive());
    // The main window is a local variable, so the global pointer to it is taken back before it is
    // destroyed.
    SetFormMainWindow(nullptr);
}

TEST_P(LoginForms, PasswordChangeOfTheLoggedInUser)
{
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    // The user is set directly, without a login. The window fills in this code but leaves it
    // editable, unlike the change demanded during a login, where the field is read-only.
    Fsdm().User = u"AYSE"_s;
    WhenModalShown([this](QWidget* form) {
        EXPECT_EQ(Child<QLineEdit>(form, u"EUser"_s)->text(), u"AYSE"_s);
        EXPECT_FALSE(Child<QLineEdit>(form, u"EUser"_s)->isReadOnly());
        EXPECT_EQ(Child<QPushButton>(form, u"BtnPost"_s)->text(), u"&Değiştir"_s);
        Activate(form);
        Type(form, u"EESifre"_s, u"Gizli1"_s);
        Type(form, u"EYSifre"_s, u"Yeni12"_s);
        // Yeni13 does not repeat Yeni12. The mismatch is reported before any confirmation, which
        // is why a single question is expected at the end.
        Type(form, u"EYSifre2"_s, u"Yeni13"_s);
        Click(form, u"BtnPost"_s);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(
            mDialogs.Errors(),
            QStringList{
                u"Girdiğiniz yeni şifre ile tekrar girilen yeni şifre uyuşmamaktadır! Lütfen düzeltiniz."_s});

        // Shift+Enter goes back a field, Enter forward.
        auto* repeat = Child<QLineEdit>(form, u"EYSifre2"_s);
        repeat->setFocus();
        QTest::keyClick(repeat, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_TRUE(Child<QLineEdit>(form, u"EYSifre"_s)->hasFocus());
        QTest::keyClick(Child<QLineEdit>(form, u"EYSifre"_s), Qt::Key_Return);
        EXPECT_TRUE(repeat->hasFocus());

        Type(form, u"EYSifre2"_s, u"Yeni12"_s);
        mDialogs.QueueConfirm(true);
        Click(form, u"BtnPost"_s);
    });
    EXPECT_TRUE(ShowPasswordChange());
    EXPECT_EQ(mDialogs.Questions(), QStringList{kConfirmChange});
    EXPECT_TRUE(mDialogs.Texts().contains(kChanged));
    EXPECT_TRUE(UserLogin::UserPasswordMatches(Stored(u"AYSE"_s).toString(), false, u"Yeni12"_s));
}

TEST_P(LoginForms, AWrongOldPasswordKeepsThePassword)
{
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    const QString before = Stored(u"AYSE"_s).toString();
    Fsdm().User = u"AYSE"_s;
    WhenModalShown([this](QWidget* form) {
        Activate(form);
        Type(form, u"EESifre"_s, u"gizli1"_s);
        Type(form, u"EYSifre"_s, u"Yeni12"_s);
        Type(form, u"EYSifre2"_s, u"Yeni12"_s);
        Click(form, u"BtnPost"_s);
        EXPECT_EQ(mDialogs.Errors(), QStringList{u"Eski şifreniz hatalı!"_s});
        EXPECT_TRUE(Child<QLineEdit>(form, u"EESifre"_s)->hasFocus());
        // Leaving the password change asks nothing, unlike leaving the login, so no answer is
        // queued.
        Click(form, u"BtnVazgec"_s);
    });
    EXPECT_FALSE(ShowPasswordChange());
    EXPECT_EQ(Stored(u"AYSE"_s).toString(), before);
}

// TEST_P only defines the tests; this line makes them run, once for each backend.
KAVIX_BOTH_BACKENDS(LoginForms);

} // namespace
