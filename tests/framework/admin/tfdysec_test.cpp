/*
 * Drives the database dialog, the company list and the connection string editor the way a user
 * would, then compares messages, Database.Ini and table rows with what should have changed. The
 * windowed tests are parameterised by backend and branch where a PostgreSQL schema and an SQLite
 * file are chosen on different pages. Program-wide state such as the connections in Fsdm(),
 * CompanyDbName and the installed editors is shared by these tests, so fixtures prepare it before
 * a form is made and reset it afterwards. Answers to questions are queued before the click that
 * raises them, because the click runs the whole exchange before it returns.
 */
#include "tfdysec.h"

#include "appglobals.h"
#include "connectionparams.h"
#include "connectionstringeditor.h"
#include "databasechoice.h"
#include "databasechoicesite.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "editors.h"
#include "inifile.h"
#include "programeditors.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "showingdialogs.h"
#include "startup.h"
#include "tabledefs.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfsirketler.h"
#include "userlogin.h"
#include "widgettesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The dialog with the login after a switch counted instead of shown.
class CountingDYSec : public TFDYSec
{
public:
    // Tests expect 1 after a switch and 0 when the dialog refused or the user declined, so a login
    // started twice would show as well.
    int logins = 0;

protected:
    void RunLoginAgain() override { ++logins; }
};

// The company list with the connection editor answering as the test says.
class ScriptedSIRKETLER : public TFSIRKETLER
{
public:
    // An empty optional plays a cancelled editor; a value is the string the user accepted there.
    std::optional<QString> answer;
    // Tells an editor that was cancelled from one that was not opened: the table stays unchanged
    // in both cases.
    int asked = 0;

protected:
    // The string handed in is ignored, and the call is counted before the answer, so a cancelled
    // editor counts too.
    std::optional<QString> AskConnectionString(const QString&) override
    {
        ++asked;
        return answer;
    }
};

// The database dialog on a site, with the SQL password stored.
class DYSecWindowTest : public DatabaseChoiceSite
{
protected:
    // A skip or fatal failure in the base SetUp leaves only that function, so it has to be checked
    // here before anything is written to a site that may not be ready.
    void SetUp() override
    {
        DatabaseChoiceSite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A later test reads this value back to show that leaving the password field empty keeps
        // the stored password.
        WriteSqlPassword(u"Kayitli1"_s);
        LoadConnectionParams();
    }

    // The form goes first, while the framework state and the site it works on still exist. A test
    // without a form is fine, as deleting a null pointer does nothing.
    void TearDown() override
    {
        delete mForm.data();
        ResetFrameworkState();
        DatabaseChoiceSite::TearDown();
    }

    // Call it once per test: a second call would overwrite mForm and leave the first dialog
    // without anyone to delete it. The reference stays usable until TearDown unless the dialog is
    // deleted earlier.
    CountingDYSec& ShowForm()
    {
        mForm = new CountingDYSec();
        mForm->show();
        return *mForm;
    }

    // The company database the list offers: a schema on the server, a file in DB/.
    QString ListedDatabase()
    {
        // The spelling must be the one in the list, since tests look it up with Qt::MatchExactly:
        // lower case for a schema, a ".db" ending for a file.
        const QString name = OtherDatabase(u"KXO"_s);
        return Backend() == SqlBackend::Postgres ? name.toLower() : name + u".db"_s;
    }

    // Turns null by itself if the dialog is destroyed, so a test can check that it still exists
    // and TearDown cannot delete it twice.
    QPointer<CountingDYSec> mForm;
};

TEST_P(DYSecWindowTest, OpensOnThePageOfDatabaseIniAndNeverShowsThePassword)
{
    // The file has to be there before the form opens, because the form fills its list while
    // opening. An empty file is enough to be listed.
    if (Backend() == SqlBackend::Sqlite)
        WriteFile(u"SATIS.db"_s, {});
    CountingDYSec& form = ShowForm();
    EXPECT_EQ(form.windowTitle(), u"Database Operations"_s);
    // Page 0 holds the database files and page 1 the server fields; the other tests switch pages
    // by these indexes.
    EXPECT_EQ(form.PC->currentIndex(), Backend() == SqlBackend::Postgres ? 1 : 0);
    EXPECT_EQ(form.ESQLServerName->text(), SqlServerName);
    EXPECT_EQ(form.ESQLServerUser->text(), SqlLoginName);
    // SetUp stored a password, so an empty field here means the dialog did not load it into the
    // window.
    EXPECT_TRUE(form.ESQLServerPsd->text().isEmpty());
    EXPECT_EQ(form.ESQLServerPsd->echoMode(), QLineEdit::Password);
    if (Backend() == SqlBackend::Sqlite) {
        ASSERT_EQ(form.FLB->count(), 1);
        EXPECT_EQ(form.FLB->item(0)->text(), u"SATIS.db"_s);
        // No server is named yet: the server field takes the focus.
        EXPECT_EQ(form.focusWidget(), form.ESQLServerName);
    }
    EXPECT_EQ(form.BtnPost->text(), IsTurkishSystem() ? u"&Seç"_s : u"&Select"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
}

TEST_P(DYSecWindowTest, ListingAndSelectingStopUntilTheServerPageIsFilled)
{
    const bool turkish = IsTurkishSystem();
    CountingDYSec& form = ShowForm();
    // The page is set by hand, so the server checks run on the SQLite backend as well.
    form.PC->setCurrentIndex(1);
    // One row is the field contents, the button to press and the single message expected. A null
    // focus means that the focus is not checked for that row.
    struct Case
    {
        const char* name;
        QString server;
        QString login;
        QPushButton* button;
        QString message;
        QWidget* focus;
    };
    // Each row leaves out one thing: the server, the login, or, with both filled in, the list
    // itself. Listing and selecting word their messages differently, and only the listing ones
    // follow the system language.
    const Case cases[] = {
        {"ListWithoutServer", {}, u"kavix"_s, form.RServer,
         turkish ? u"Lütfen SQL Server Adını veya IP Adresini Giriniz"_s : u"Please Enter Server Name or IP Address"_s,
         form.ESQLServerName},
        {"ListWithoutLogin", u"127.0.0.1"_s, {}, form.RServer,
         turkish ? u"Lütfen SQL Server Kullanıcı Kodunu ve Şifresini Giriniz."_s
                 : u"Please Enter SQL User Name and Password"_s,
         form.ESQLServerUser},
        {"SelectWithoutServer", {}, u"kavix"_s, form.BtnPost, u"Önce Server Adını Yazınız"_s, nullptr},
        {"SelectWithoutLogin", u"127.0.0.1"_s, {}, form.BtnPost, u"Önce User Adını Yazınız"_s, nullptr},
        {"SelectWithoutList", u"127.0.0.1"_s, u"kavix"_s, form.BtnPost, u"Önce Databaseleri Seçiniz"_s, nullptr},
    };
    // Whole-file bytes are compared at the end, so a refused attempt may not even rewrite an entry
    // with different formatting.
    const QByteArray before = DatabaseIniBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        form.ESQLServerName->setText(c.server);
        form.ESQLServerUser->setText(c.login);
        c.button->click();
        // Comparing the full list also proves that the first missing field ends the attempt,
        // without a second message after it.
        EXPECT_EQ(mDialogs.Texts(), QStringList{c.message});
        EXPECT_TRUE(mDialogs.Questions().isEmpty());
        EXPECT_FALSE(form.ListOpen());
        if (c.focus) {
            EXPECT_EQ(form.focusWidget(), c.focus);
        }
        EXPECT_TRUE(form.isVisible());
    }
    // On the file page a file must be chosen.
    form.PC->setCurrentIndex(0);
    mDialogs.Clear();
    form.BtnPost->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Önce Databaseleri Seçiniz"_s});
    EXPECT_EQ(DatabaseIniBytes(), before);
    EXPECT_EQ(form.logins, 0);
}

TEST_P(DYSecWindowTest, AServerThatRefusesIsShownAndTheListStaysClosed)
{
    CountingDYSec& form = ShowForm();
    form.PC->setCurrentIndex(1);
    // Only the start of the message is fixed here. PostgreSQL is reached with an unknown user and
    // refuses the login; the SQLite run has no server, so it tries a local port where no
    // connection is expected to succeed.
    QString expected;
    if (Backend() == SqlBackend::Postgres) {
        form.ESQLServerUser->setText(u"kx_yok_kullanici"_s);
        expected = u"Veritabanı sunucusu bağlantıyı reddetti"_s;
    } else {
        form.ESQLServerName->setText(u"127.0.0.1:1"_s);
        form.ESQLServerUser->setText(u"kavix"_s);
        expected = u"Veritabanı sunucusuna ulaşılamıyor: 127.0.0.1:1"_s;
    }
    QTest::keyClick(form.ESQLServerName, Qt::Key_Return); // Enter lists as the button does
    // An assertion rather than an expectation, because the next line takes the first message and
    // an empty list has none.
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(expected)) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(form.ListOpen());
    EXPECT_EQ(form.dbg->rowCount(), 0);
    // Creating lists first, and stops there.
    mDialogs.Clear();
    form.EDBName->setText(u"YENI"_s);
    form.YSKur->click();
    EXPECT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(form.PB->value(), 0);
    mDialogs.Clear();
    // A failed listing counts as no listing: selecting gives the same message as when the list was
    // not asked for.
    form.BtnPost->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Önce Databaseleri Seçiniz"_s});
}

TEST_P(DYSecWindowTest, TheNewNameTakesOnlyLettersDigitsAndUnderscoreTypedOrPasted)
{
    CountingDYSec& form = ShowForm();
    form.PC->setCurrentIndex(1);
    // Typing "Yeni;Db'_1 Ç" loses the semicolon, the quote, the space and the Ç, which leaves
    // "YeniDb_1". A Turkish letter is therefore not accepted as a letter here.
    QTest::keyClicks(form.EDBName, u"Yeni;Db'_1 Ç"_s);
    EXPECT_EQ(form.EDBName->text(), u"YeniDb_1"_s);
    // Pasted text is filtered rather than rejected: quote, semicolon and spaces drop out, and the
    // remaining "xDROPSCHEMApublic" is added at the cursor, after the name typed before.
    QApplication::clipboard()->setText(u"x\"; DROP SCHEMA public"_s);
    form.EDBName->paste();
    EXPECT_EQ(form.EDBName->text(), u"YeniDb_1xDROPSCHEMApublic"_s);
}

TEST_P(DYSecWindowTest, SelectingAListedDatabaseSwitchesAndTheLoginRunsAgain)
{
    const QString other = ListedDatabase();
    CountingDYSec& form = ShowForm();
    if (Backend() == SqlBackend::Postgres) {
        form.PC->setCurrentIndex(1);
        form.RServer->click();
        ASSERT_TRUE(form.ListOpen()) << mDialogs.Texts().join(u'\n').toStdString();
        const QList<QTableWidgetItem*> found = form.dbg->findItems(other, Qt::MatchExactly);
        // The test must stop here if the name is missing, since the next line uses the first
        // match.
        ASSERT_EQ(found.size(), 1);
        form.dbg->setCurrentItem(found.front());
    } else {
        // Emptied before it is refilled, so that a file the dialog already listed cannot appear
        // twice and break the single match below.
        form.FLB->clear();
        form.FLB->addItems(ListDatabaseFiles());
        const QList<QListWidgetItem*> found = form.FLB->findItems(other, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        form.FLB->setCurrentItem(found.front());
    }
    mDialogs.QueueConfirm(true);
    form.BtnPost->click();
    EXPECT_EQ(mDialogs.Questions(), QStringList{SwitchQuestion(other)});
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    // The choice is stored in a different section for each backend: a schema by its bare name, a
    // file as a path with a backslash, so "X.db" becomes "DB\X.db".
    if (Backend() == SqlBackend::Postgres) {
        EXPECT_EQ(Ini(u"SQL Server Params"_s, u"Database Name"_s), other);
        // The empty password field kept the stored password.
        EXPECT_EQ(ReadSqlPassword(), u"Kayitli1"_s);
    } else {
        EXPECT_EQ(Ini(u"Hotel"_s, u"Veri Tabanı Dosyası"_s), u"DB\\"_s + other);
    }
    EXPECT_TRUE(Fsdm().DB.Connected());
    // Selecting closes the dialog, and the lines below still use the reference, so its existence
    // is checked first.
    ASSERT_FALSE(mForm.isNull());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.logins, 1);
}

TEST_P(DYSecWindowTest, AnAnswerOtherThanYesChangesNothing)
{
    const QString other = ListedDatabase();
    CountingDYSec& form = ShowForm();
    if (Backend() == SqlBackend::Postgres) {
        form.PC->setCurrentIndex(1);
        form.RServer->click();
        // If the name is not found, value(0) gives a null item and nothing is selected; the count
        // of two questions below would then fail.
        form.dbg->setCurrentItem(form.dbg->findItems(other, Qt::MatchExactly).value(0));
    } else {
        form.FLB->clear();
        form.FLB->addItems(ListDatabaseFiles());
        form.FLB->setCurrentItem(form.FLB->findItems(other, Qt::MatchExactly).value(0));
    }
    const QByteArray before = DatabaseIniBytes();
    // Both answers are tried on the same open dialog, which also shows that a refusal leaves the
    // selection in place for another attempt.
    for (const Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Cancel}) {
        mDialogs.QueueAnswer(answer);
        form.BtnPost->click();
    }
    // Two questions prove that both clicks got as far as asking, so the unchanged file is due to
    // the answers and not to an earlier stop.
    EXPECT_EQ(mDialogs.Questions().size(), 2);
    EXPECT_EQ(DatabaseIniBytes(), before);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.logins, 0);
}

TEST_P(DYSecWindowTest, CreatingRefusesAnEmptyOrListedNameAndThenMakesTheDatabase)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "the dialog creates databases on the server page only";
    CountingDYSec& form = ShowForm();
    form.PC->setCurrentIndex(1);
    form.YSKur->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Please Enter New Database Name"_s});
    EXPECT_TRUE(form.ListOpen()); // listed first
    EXPECT_EQ(form.focusWidget(), form.EDBName);

    mDialogs.Clear();
    // The catalog is already in the list, and its upper-case spelling is refused too, so the
    // comparison ignores letter case.
    form.EDBName->setText(Catalog().toUpper());
    form.YSKur->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Please Enter A Different Database Name"_s});
    EXPECT_TRUE(form.EDBName->text().isEmpty());

    mDialogs.Clear();
    // Only the first three characters of the test's catalog name are replaced, so the new name
    // stays tied to this test's own database.
    const QString name = u"KXY"_s + Catalog().mid(3);
    form.EDBName->setText(name);
    mDialogs.QueueConfirm(false); // Database.Ini keeps naming the test's database
    form.YSKur->click();
    ConnectionStringFor(name); // dropped with the test's own
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_EQ(form.PB->value(), 1);
    // Declining the question affects only what is stored: the running program has moved to the new
    // database, while Database.Ini still names the old one.
    EXPECT_EQ(CompanyDbName, name);
    EXPECT_EQ(Ini(u"SQL Server Params"_s, u"Database Name"_s), Catalog());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // A user was logged in: the login runs again in the new database.
    EXPECT_EQ(form.logins, 1);
}

TEST_P(DYSecWindowTest, TheNameLabelDecodesNothing)
{
    CountingDYSec& form = ShowForm();
    form.PC->setCurrentIndex(1);
    QTest::mouseClick(form.lblYeniDBAdi, Qt::LeftButton);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

// The first start of a site whose Database.Ini names no database: opening the program's
// connection shows the database dialog, the chosen database is switched to, the login runs
// on it, and the connection is opened once and kept.
class FirstStartTest : public DYSecWindowTest
{
protected:
    // Prepares the chosen database through a connection of its own, then takes away whatever names
    // a company database. The order matters: the tables must exist before the login needs them,
    // and the program's connection must be closed when a test opens it.
    void SetUp() override
    {
        DYSecWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Opening the connection asks the installed editors for a database, so they must be in
        // place before a test calls Open.
        SetEditors(&mEditors);
        mChosen = ListedDatabase();
        // The chosen database holds the login's tables and a user; the setup database the
        // language and company lists.
        TSorvanaDB chosen(u"CHOSEN"_s);
        chosen.SetConnectionString(Backend() == SqlBackend::Postgres ? ConnectionStringFor(mChosen)
                                                                     : FileDatabaseString(u"DB/"_s + mChosen));
        if (Backend() == SqlBackend::Postgres)
            chosen.SetPassword(TestPostgresServer()->password);
        std::vector<const schema::TableDef*> tables;
        for (const char* name : {"SAYACLAR", "CONFIG", "LOG", "USER", "SUBELER", "MESAJ"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, chosen);
        // The table gets the hash, while LogIn types the plain password; user code and password
        // must match the ones used there.
        chosen.Exec(u"INSERT INTO [USER] (KODU, ADI, YETKISI, SIFRESI, SIFRESIFRELI, YGRUBU, MUHONAY, SKODU) "
                    u"VALUES ('AYSE', 'Ayşe', 4, ?, 0, 0, 3, ',01,')"_s,
                    {HashPassword(u"Gizli1"_s)});
        chosen.Close();
        std::vector<const schema::TableDef*> setup;
        // These definitions are looked up for the setup database, so SAYACLAR is created there as
        // well as in the chosen database.
        for (const char* name : {"SAYACLAR", "LANGCODE", "LANGDICT", "SIRKETLER"})
            setup.push_back(schema::FindTable(name, schema::Database::Setup));
        CreateTablesOfForm(setup, Fsdm().DBSetup);

        // Nothing usable names the company database.
        Fsdm().DB.Close();
        Fsdm().User.clear();
        CompanyConnStr.clear();
        CompanyDbName.clear();
        WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
        WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, QString());
        LoadConnectionParams();
        // Installed last, so connections made during preparation are not counted. The callback
        // holds this fixture's pointer and is removed in TearDown.
        Fsdm().DB.AfterConnect = [this](TSorvanaDB&) { ++mConnects; };
    }

    void TearDown() override
    {
        // The editors and the callback both refer to this fixture, so they are taken out before it
        // is destroyed.
        SetEditors(nullptr);
        // SetUp may have returned early, so the data module is checked before it is used.
        if (FSDM)
            FSDM->DB.AfterConnect = nullptr;
        DYSecWindowTest::TearDown();
    }

    // Chooses the database on the page of the test's backend and selects it.
    void Choose(QWidget* dialog)
    {
        // A failed assertion leaves only this helper; the calling test carries on and fails later
        // on the windows it saw.
        auto* form = qobject_cast<TFDYSec*>(dialog);
        ASSERT_NE(form, nullptr);
        if (Backend() == SqlBackend::Postgres) {
            form->PC->setCurrentIndex(1);
            // The server list is empty until this click fills it, so it comes before the search.
            form->RServer->click();
            form->dbg->setCurrentItem(form->dbg->findItems(mChosen, Qt::MatchExactly).value(0));
        } else {
            form->PC->setCurrentIndex(0);
            form->FLB->setCurrentItem(form->FLB->findItems(mChosen, Qt::MatchExactly).value(0));
        }
        // Queued on mShowing and not on mDialogs, because this fixture's scope makes mShowing the
        // one that answers while the test runs.
        mShowing.QueueConfirm(true);
        form->BtnPost->click();
    }

    // The fields are found by object name, so renaming them in the login window makes findChild
    // return null here.
    void LogIn(QWidget* login)
    {
        login->findChild<QLineEdit*>(u"EUserKodu"_s)->setText(u"AYSE"_s);
        login->findChild<QLineEdit*>(u"ESifre"_s)->setText(u"Gizli1"_s);
        QTest::mouseClick(login->findChild<QPushButton*>(u"BtnOk"_s), Qt::LeftButton);
    }

    ProgramEditors mEditors;
    // Declared before the scope that refers to it: members are destroyed in reverse order, so the
    // scope ends while this object still exists.
    ShowingDialogs mShowing;
    DialogsScope mShowingScope{mShowing};
    QString mChosen;
    // Counts successful connects of the program's connection, which tells one opened once and kept
    // from one that was reopened.
    int mConnects = 0;
};

TEST_P(FirstStartTest, TheChosenDatabaseIsOpenedOnceAndTheLoginRunsOnIt)
{
    QStringList shown;
    // Runs once for each window shown: the first call picks the database, a later one logs in. A
    // call without a modal window adds an empty name, which makes the comparison of window names
    // fail visibly.
    mShowing.act = [this, &shown] {
        QWidget* modal = QApplication::activeModalWidget();
        shown.append(modal ? modal->objectName() : QString());
        if (shown.size() == 1)
            Choose(modal);
        else if (modal)
            LogIn(modal);
    };
    Fsdm().DB.Open();
    EXPECT_EQ(shown, (QStringList{u"FDYSEC"_s, u"FLOGIN2"_s}));
    EXPECT_TRUE(mShowing.Messages().isEmpty()) << mShowing.Texts().join(u'\n').toStdString();
    EXPECT_EQ(mConnects, 1);
    ASSERT_TRUE(Fsdm().DB.Connected());
    EXPECT_EQ(Fsdm().User, u"AYSE"_s);
    // The file ending is removed and case ignored, so "KXO1.db" and a connection that reports
    // "kxo1" count as the same database.
    EXPECT_EQ(DatabaseNameOfConnection(Fsdm().DB).compare(QString(mChosen).remove(u".db"_s), Qt::CaseInsensitive), 0);
    // This row was inserted only into the chosen database, so reading it shows where the
    // connection really leads.
    EXPECT_EQ(Fsdm().DB.Scalar(u"SELECT ADI FROM [USER] WHERE KODU = ?"_s, {u"AYSE"_s}).toString(), u"Ayşe"_s);
    // Later statements use the same connection.
    Fsdm().DB.EnsureOpen();
    EXPECT_EQ(mConnects, 1);
}

TEST_P(FirstStartTest, ADialogLeftWithoutAChoiceStopsTheOpen)
{
    int shown = 0;
    mShowing.act = [&shown] {
        ++shown;
        QWidget* modal = QApplication::activeModalWidget();
        auto* cancel = modal ? modal->findChild<QPushButton*>(u"BtnVazgec"_s) : nullptr;
        // Inside the lambda a failed assertion ends only the lambda, so the window would then stay
        // open with no click.
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    // Leaving the dialog must surface as an exception from Open; returning normally is reported as
    // a failure by the line after it.
    try {
        Fsdm().DB.Open();
        ADD_FAILURE() << "the connection opened without a database";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::NotConnected);
        EXPECT_EQ(error.Message(), u"Veritabanı seçilmedi."_s);
    }
    // Closing the dialog reads settings; that never opens it a second time.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Fsdm().DB.Connected());
    EXPECT_EQ(mConnects, 0);
    EXPECT_TRUE(Fsdm().User.isEmpty());
}

TEST_P(DYSecWindowTest, TheProgramsDatabaseChoiceOpensTheDialog)
{
    // The program's editors, as the program body installs them.
    struct InstalledEditors
    {
        ProgramEditors editors;
        InstalledEditors() { SetEditors(&editors); }
        ~InstalledEditors() { SetEditors(nullptr); }
    } installed;
    // The real window, cancelled.
    ShowingDialogs showing;
    DialogsScope showingScope(showing);
    QString shown;
    showing.act = [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        shown = modal ? modal->objectName() : QString();
        if (auto* cancel = modal ? modal->findChild<QPushButton*>(u"BtnVazgec"_s) : nullptr)
            cancel->click();
    };
    // The dialog's result comes back as a plain number, so the caller can tell a cancelled choice
    // from an accepted one.
    EXPECT_EQ(CurrentEditors().ShowDatabaseChoice(), int(QDialog::Rejected));
    EXPECT_EQ(shown, u"FDYSEC"_s);
    EXPECT_TRUE(showing.Messages().isEmpty()) << showing.Texts().join(u'\n').toStdString();
}

TEST_P(DYSecWindowTest, TheCompanyListStoresAConnectionOnlyAfterTheUserAgrees)
{
    CurrentDbName = Catalog();
    Fsdm().DB.Open();
    ASSERT_TRUE(CreateCompaniesTable());
    const QString changed = ConnectionStringFor(u"KXD"_s + Catalog().mid(3));
    struct Case
    {
        const char* name;
        std::optional<QString> edited;
        // Empty when no question is expected; nothing is queued then, so the queue holds no
        // leftover answer for the next row.
        std::optional<bool> agree;
        bool stored;
    };
    const Case cases[] = {
        {"EditorCancelled", std::nullopt, std::nullopt, false},
        {"UserRefuses", changed, false, false},
        {"UserAgrees", changed, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read from the table, not from the form, so the comparison afterwards is about what was
        // stored.
        const QString before = Fsdm().DBSetup.Scalar(u"SELECT SIRKETCS FROM SIRKETLER"_s).toString();
        auto* form = new ScriptedSIRKETLER();
        QPointer<ScriptedSIRKETLER> guard(form);
        form->show();
        EXPECT_EQ(form->MSIRKETCS->toPlainText(), before);
        form->answer = c.edited;
        if (c.agree)
            mDialogs.QueueConfirm(*c.agree);
        form->BalantSzdizesiTanmla1->trigger();
        EXPECT_EQ(form->asked, 1);
        const QString after = Fsdm().DBSetup.Scalar(u"SELECT SIRKETCS FROM SIRKETLER"_s).toString();
        EXPECT_EQ(after, c.stored ? changed : before);
        // A company of every module stays one.
        EXPECT_TRUE(Fsdm().DBSetup.Scalar(u"SELECT MODUL FROM SIRKETLER"_s).isNull());
        // The guard is null if the form has already gone, which keeps the delete harmless. The
        // dataset belongs to the shared data module and outlives the form, so it is closed for the
        // next form to read the table afresh.
        delete guard.data();
        Fsdm().tSIRKETLER->Close();
    }
    // Three rows but two questions: a cancelled editor ends the action before the user is asked.
    EXPECT_EQ(mDialogs.Questions().size(), 2);

    // A string an older site stored with its password is shown without it.
    Fsdm().DBSetup.Exec(u"UPDATE SIRKETLER SET SIRKETCS = ?"_s,
                        {u"Provider=SQLOLEDB;Data Source=eski;Initial Catalog=OTEL;User ID=sa;Password=gizli"_s});
    {
        auto* form = new ScriptedSIRKETLER();
        QPointer<ScriptedSIRKETLER> guard(form);
        form->show();
        EXPECT_EQ(form->MSIRKETCS->toPlainText(), u"Provider=SQLOLEDB;Data Source=eski;Initial Catalog=OTEL;User ID=sa"_s);
        EXPECT_EQ(form->Grid->Columns().size(), 1);
        delete guard.data();
        Fsdm().tSIRKETLER->Close();
    }

    // Without a company there is nothing to connect.
    Fsdm().DBSetup.Exec(u"DELETE FROM SIRKETLER"_s);
    mDialogs.Clear();
    auto* form = new ScriptedSIRKETLER();
    QPointer<ScriptedSIRKETLER> guard(form);
    form->show();
    form->BalantSzdizesiTanmla1->trigger();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Önce Şirket Kaydı Oluşturunuz"_s});
    EXPECT_EQ(form->asked, 0);
    delete guard.data();
}

// Companies are added, renamed and deleted on the company list, and the login offers what
// was saved.
TEST_P(DYSecWindowTest, TheCompanyListAddsEditsAndDeletesCompanies)
{
    CurrentDbName = Catalog();
    Fsdm().DB.Open();
    ASSERT_TRUE(CreateCompaniesTable());
    const QString second = ConnectionStringFor(u"KXD"_s + Catalog().mid(3));
    // Reads the table past the form, one "name|string|module" line per company in the order of
    // their ids. A null module is written as NULL to keep it apart from an empty one.
    const auto rows = [this] {
        QStringList found;
        QSqlQuery query =
            Fsdm().DBSetup.Exec(u"SELECT SIRKETADI, SIRKETCS, MODUL FROM SIRKETLER ORDER BY SIRKETID"_s);
        while (Fsdm().DBSetup.Next(query)) {
            found.append(query.value(0).toString() + u'|' + query.value(1).toString() + u'|' +
                         (query.value(2).isNull() ? u"NULL"_s : query.value(2).toString()));
        }
        return found;
    };
    // Kept as it was at the start, so every later comparison also proves that the first company
    // was left alone.
    const QString first = rows().value(0);
    auto* form = new ScriptedSIRKETLER();
    QPointer<ScriptedSIRKETLER> guard(form);
    form->show();
    // Navigator buttons are found by name, "Navigator" plus "Insert" for example. A disabled
    // button would swallow the click without a trace, so that is ruled out first.
    const auto click = [form](const QString& button) {
        auto* control = form->findChild<QToolButton*>(u"Navigator"_s + button);
        ASSERT_NE(control, nullptr) << button.toStdString();
        ASSERT_TRUE(control->isEnabled()) << button.toStdString();
        QTest::mouseClick(control, Qt::LeftButton);
    };

    // Typed key by key, Turkish letters too.
    const auto type = [form](const QString& text) {
        // The key code is the same for each letter; the text sent with the event is what the field
        // inserts, so letters such as Ş need no keyboard layout.
        for (const QChar letter : text)
            QTest::sendKeyEvent(QTest::Click, form->ESIRKETADI, Qt::Key_A, QString(letter), Qt::NoModifier);
    };

    // A new company: its name typed on the record page, its connection through the editor.
    click(u"Insert"_s);
    EXPECT_EQ(form->PC->currentWidget(), form->TSRecord);
    type(u"Şube İki"_s);
    form->answer = second;
    mDialogs.QueueConfirm(true);
    form->BalantSzdizesiTanmla1->trigger();
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Şube İki Adlı Şirketin Bağlantı Bilgisi Kaydedilsin mi ?"_s});
    // Agreeing saves the new record as a whole, name included, without a click on Post.
    EXPECT_EQ(rows(), (QStringList{first, u"Şube İki|"_s + second + u"|NULL"_s}));
    EXPECT_EQ(form->MSIRKETCS->toPlainText(), second);

    // Renamed and saved.
    click(u"Edit"_s);
    form->ESIRKETADI->selectAll();
    type(u"Şube 2"_s);
    QTest::keyClick(form->ESIRKETADI, Qt::Key_Return);
    click(u"Post"_s);
    EXPECT_EQ(rows(), (QStringList{first, u"Şube 2|"_s + second + u"|NULL"_s}));
    // Closed while the login's list is read, then opened again on the last row, so that the
    // deletions below hit the renamed company and not the first.
    Fsdm().tSIRKETLER->Close();
    const QList<UserLogin::ListItem> companies = UserLogin::CompanyList();
    ASSERT_EQ(companies.size(), 2);
    EXPECT_EQ(companies[1].text, u"Şube 2"_s);
    EXPECT_EQ(companies[1].connectionString, second);
    Fsdm().tSIRKETLER->Open();
    Fsdm().tSIRKETLER->Last();

    // Deleting asks; only a yes deletes.
    mDialogs.Clear();
    mDialogs.QueueConfirm(false);
    click(u"Delete"_s);
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Kayıt silinsin mi ?"_s});
    EXPECT_EQ(rows().size(), 2);
    mDialogs.QueueConfirm(true);
    click(u"Delete"_s);
    EXPECT_EQ(rows(), QStringList{first});
    delete guard.data();
}

// Loads a string into the editor, reads it back, and then spoils one field at a time. The password
// given at the start is missing from the string that comes back.
TEST(ConnectionStringEditorTest, BuildsTheStringFromItsFieldsAndRefusesTextThatWouldAddOptions)
{
    ConnectionStringEditor editor;
    editor.SetConnectionString(
        u"Provider=QPSQL;Data Source=db.otel:5433;Initial Catalog=OTEL;User ID=kavix;Cluster=kume;Password=gizli"_s);
    EXPECT_EQ(editor.EServer->text(), u"db.otel:5433"_s);
    EXPECT_EQ(editor.ECluster->text(), u"kume"_s);
    EXPECT_EQ(editor.EDatabase->text(), u"OTEL"_s);
    EXPECT_EQ(editor.EUser->text(), u"kavix"_s);
    EXPECT_EQ(editor.ConnectionString(),
              u"Provider=QPSQL;Data Source=db.otel:5433;Initial Catalog=OTEL;User ID=kavix;Cluster=kume"_s);

    struct Case
    {
        const char* name;
        QLineEdit* field;
        QString text;
        QString error;
    };
    // Most texts carry a semicolon, which separates options in the string: "kume;a=b" would
    // otherwise end the cluster name and add an option a. The user row tries a quote instead.
    const Case cases[] = {
        {"Server", editor.EServer, u"db;sslmode=disable"_s, u"Sunucu adı geçersiz: db;sslmode=disable"_s},
        {"Database", editor.EDatabase, u"OTEL;X=1"_s,
         u"Veritabanı adı harfle başlamalı; yalnızca harf, rakam ve _ içerebilir: OTEL;X=1"_s},
        {"User", editor.EUser, u"ka'vix"_s, u"Kullanıcı adı geçersiz: ka'vix"_s},
        {"Cluster", editor.ECluster, u"kume;a=b"_s, u"Küme veritabanı adı geçersiz: kume;a=b"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good text is put back after each row, so a refusal can come only from the field
        // under test.
        const QString kept = c.field->text();
        c.field->setText(c.text);
        EXPECT_FALSE(editor.ConnectionString().has_value());
        EXPECT_EQ(editor.LError->text(), c.error);
        // Accepting directly, without the button, must be refused too, so the check cannot be
        // passed by another way of closing.
        editor.accept();
        EXPECT_NE(editor.result(), int(QDialog::Accepted));
        c.field->setText(kept);
    }

    // Picked by the driver name stored with the entry, so the test does not depend on the order or
    // wording of the choices.
    editor.CDriver->setCurrentIndex(editor.CDriver->findData(u"QSQLITE"_s));
    EXPECT_FALSE(editor.EServer->isEnabled());
    editor.EFile->setText(u"/site/DB/SATIS.db"_s);
    // With a file driver the string has only provider and path; the server, database, user and
    // cluster still held by the other fields are left out.
    EXPECT_EQ(editor.ConnectionString(), u"Provider=QSQLITE;Data Source=/site/DB/SATIS.db"_s);
    editor.EFile->setText(u"/site/DB/SATIS.db;Password=x"_s);
    EXPECT_FALSE(editor.ConnectionString().has_value());
}

} // namespace

// Parameterised tests run only once they are instantiated for their fixture, so a new fixture with
// TEST_P needs its own line here.
KAVIX_BOTH_BACKENDS(DYSecWindowTest);
KAVIX_BOTH_BACKENDS(FirstStartTest);
