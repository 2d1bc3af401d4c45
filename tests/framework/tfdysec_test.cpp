/*
 * Drives the database selection dialog, the company list and the connection string editor through
 * their own widgets, and checks the messages, Database.Ini and the stored rows afterwards. The
 * fixture writes the settings, loads them and then lets a test show the form, so anything the form
 * should find must exist before ShowForm. Logins, message boxes and the company list's editor are
 * answered by scripted objects, so a click runs to its end without a person. The window tests take
 * one path for SQLite files and another for PostgreSQL schemas; the editor test at the end needs
 * no database.
 */
#include "tfdysec.h"

#include "appglobals.h"
#include "connectionparams.h"
#include "connectionstringeditor.h"
#include "databasechoice.h"
#include "dbtest.h"
#include "editors.h"
#include "inifile.h"
#include "programeditors.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "showingdialogs.h"
#include "startup.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfsirketler.h"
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

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The dialog with the login after a switch counted instead of shown.
class CountingDYSec : public TFDYSec
{
public:
    // Stays 0 when a switch was refused and becomes 1 after a completed one, which is how the
    // tests tell the two apart.
    int logins = 0;

protected:
    void RunLoginAgain() override { ++logins; }
};

// The company list with the connection editor answering as the test says.
class ScriptedSIRKETLER : public TFSIRKETLER
{
public:
    // No value plays an editor that was cancelled; a string plays the text the user accepted.
    std::optional<QString> answer;
    // Separates a command that stopped before the editor from one whose editor was opened and
    // cancelled: both store nothing, but only the second counts here.
    int asked = 0;

protected:
    std::optional<QString> AskConnectionString(const QString&) override
    {
        ++asked;
        return answer;
    }
};

// The database dialog on a site: the file page over SQLite files, the server page over
// the PostgreSQL test cluster.
class DYSecWindowTest : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be checked here before its connections are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The first three characters of the catalog name are replaced, so the setup database
        // shares the rest of the name with the test's own: a catalog KXAabc would give KXSabc.
        mSetupString = ConnectionStringFor(u"KXS"_s + Catalog().mid(3));
        // The hook captures the fixture, so mSetupString is read when the hook runs and not when
        // it is assigned here.
        Fsdm().DBSetup.BeforeConnect = [this](TSorvanaDB& c) { c.SetConnectionString(mSetupString); };
        // The login counts below depend on a user being logged in before the switch.
        Fsdm().User = u"ADMIN"_s;
        if (Backend() == SqlBackend::Postgres) {
            const ConnectionDescriptor server = *TestPostgresServer();
            // The value 1 makes the dialog open on its server page, and the 0 written in the other
            // branch on its file page.
            WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
            WriteDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, server.server);
            WriteDatabaseIni(u"SQL Server Params"_s, u"Login Name"_s, server.user);
            WriteDatabaseIni(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s, server.cluster);
            WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, Catalog());
        } else {
            WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"0"_s);
            // WriteFile opens files in this folder, and QFile does not create missing directories.
            QDir().mkpath(DbFolder());
        }
        // The databases switched to are empty: the caption takes today as the program date.
        WriteDatabaseIni(u"Otel"_s, u"Program Tarihi Gece Raporu Alınca Değişsin"_s, u"0"_s);
        // A known password in the store lets one test see that the dialog does not display it, and
        // another that a switch with an empty password field keeps it.
        WriteSqlPassword(u"Kayitli1"_s);
        // Comes after the writes above, because the form's fields are later compared with the
        // parameters loaded here.
        LoadConnectionParams();
        ConfigCacheClear();
    }

    // gtest runs this even when SetUp returned early, so the form and FSDM may both be null here.
    // The form goes first, while the scripted dialogs and the data module still exist.
    void TearDown() override
    {
        // The QPointer is null if the form has already been deleted, and deleting null does
        // nothing.
        delete mForm.data();
        ResetFrameworkState();
        if (FSDM)
            FSDM->DB.Close();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    QString DbFolder() const { return QDir(SitePath()).filePath(u"DB"_s); }

    // The ASSERT leaves this helper and not the calling test, which would go on without the file.
    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(DbFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Builds a new IniFile for each read, so a value the dialog has just written is not hidden by
    // an object kept from SetUp.
    QString Ini(const QString& section, const QString& key) const
    {
        return IniFile(DatabaseIniPath()).ReadString(section, key);
    }

    // The whole file is compared before and after an action, so a change to any key shows up, not
    // just to those a test thinks of.
    QByteArray DatabaseIniBytes() const
    {
        QFile file(DatabaseIniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Uses show() rather than a modal exec(), so control returns at once and the test can work the
    // widgets. The reference is good for as long as mForm is not null.
    CountingDYSec& ShowForm()
    {
        mForm = new CountingDYSec();
        mForm->show();
        return *mForm;
    }

    // The company database the list offers: a schema on the server, a file in DB/.
    QString OtherDatabase()
    {
        const QString name = u"KXO"_s + Catalog().mid(3);
        if (Backend() == SqlBackend::Postgres) {
            // Called for its effect, since the returned string is dropped: the schema has to exist
            // before the dialog lists the server. The name is returned in lower case because the
            // tests look it up in the list by exact match.
            ConnectionStringFor(name);
            return name.toLower();
        }
        // An empty file is enough, because SQLite opens a file of zero length as an empty
        // database.
        WriteFile(name + u".db"_s, {});
        return name + u".db"_s;
    }

    QString mSetupString;
    QPointer<CountingDYSec> mForm;
    // Declared before mScope, which takes a reference to it. Members are destroyed in reverse
    // order, so the scope ends before the object it refers to.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(DYSecWindowTest, OpensOnThePageOfDatabaseIniAndNeverShowsThePassword)
{
    // The file is written before the form is built, so the list can already hold it when the
    // window opens.
    if (Backend() == SqlBackend::Sqlite)
        WriteFile(u"SATIS.db"_s, {});
    CountingDYSec& form = ShowForm();
    EXPECT_EQ(form.windowTitle(), u"Database Operations"_s);
    EXPECT_EQ(form.PC->currentIndex(), Backend() == SqlBackend::Postgres ? 1 : 0);
    EXPECT_EQ(form.ESQLServerName->text(), SqlServerName);
    EXPECT_EQ(form.ESQLServerUser->text(), SqlLoginName);
    // SetUp stored a password, yet the field is empty: the dialog does not put the stored value
    // into the widget.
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

// Each row leaves out one thing and fills in what is checked before it, so the messages also fix
// the order of the checks: server, then login, then a chosen database.
TEST_P(DYSecWindowTest, ListingAndSelectingStopUntilTheServerPageIsFilled)
{
    const bool turkish = IsTurkishSystem();
    CountingDYSec& form = ShowForm();
    form.PC->setCurrentIndex(1);
    struct Case
    {
        const char* name;
        QString server;
        QString login;
        QPushButton* button;
        QString message;
        // Null means that the focus is not checked for this row.
        QWidget* focus;
    };
    // The rows hold pointers to the form's own widgets, so the table can be built only after
    // ShowForm.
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
    const QByteArray before = DatabaseIniBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded messages add up, so they are cleared for the comparison below to see just
        // this row's message.
        mDialogs.Clear();
        form.ESQLServerName->setText(c.server);
        form.ESQLServerUser->setText(c.login);
        c.button->click();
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
    // One comparison covers all the refused clicks above, because none of them may have written a
    // setting.
    EXPECT_EQ(DatabaseIniBytes(), before);
    EXPECT_EQ(form.logins, 0);
}

TEST_P(DYSecWindowTest, AServerThatRefusesIsShownAndTheListStaysClosed)
{
    CountingDYSec& form = ShowForm();
    form.PC->setCurrentIndex(1);
    QString expected;
    if (Backend() == SqlBackend::Postgres) {
        // The server is the reachable one from SetUp and the user is unknown to it, so the refusal
        // comes from the server itself.
        form.ESQLServerUser->setText(u"kx_yok_kullanici"_s);
        expected = u"Veritabanı sunucusu bağlantıyı reddetti"_s;
    } else {
        // Nothing is expected to listen on port 1 of the local machine, so this path gives the
        // message for an unreachable server, with the address in it.
        form.ESQLServerName->setText(u"127.0.0.1:1"_s);
        form.ESQLServerUser->setText(u"kavix"_s);
        expected = u"Veritabanı sunucusuna ulaşılamıyor: 127.0.0.1:1"_s;
    }
    QTest::keyClick(form.ESQLServerName, Qt::Key_Return); // Enter lists as the button does
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    // Only the start is compared, which leaves room for further detail after the fixed text.
    EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(expected)) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(form.ListOpen());
    EXPECT_EQ(form.dbg->rowCount(), 0);
    // Creating lists first, and stops there.
    mDialogs.Clear();
    form.EDBName->setText(u"YENI"_s);
    form.YSKur->click();
    EXPECT_EQ(mDialogs.Messages().size(), 1);
    // The progress bar still at 0 shows that the creation did not begin after the failed listing.
    EXPECT_EQ(form.PB->value(), 0);
    mDialogs.Clear();
    form.BtnPost->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Önce Databaseleri Seçiniz"_s});
}

TEST_P(DYSecWindowTest, TheNewNameTakesOnlyLettersDigitsAndUnderscoreTypedOrPasted)
{
    CountingDYSec& form = ShowForm();
    form.PC->setCurrentIndex(1);
    // The semicolon, quote, space and Ç are dropped, which leaves YeniDb_1. Letters therefore
    // means the plain Latin ones, not the Turkish ones.
    QTest::keyClicks(form.EDBName, u"Yeni;Db'_1 Ç"_s);
    EXPECT_EQ(form.EDBName->text(), u"YeniDb_1"_s);
    QApplication::clipboard()->setText(u"x\"; DROP SCHEMA public"_s);
    // Pasting does not pass through the key events, so it is tested separately. The text is
    // filtered rather than refused, and what remains is appended at the cursor.
    form.EDBName->paste();
    EXPECT_EQ(form.EDBName->text(), u"YeniDb_1xDROPSCHEMApublic"_s);
}

// Follows one switch to its end: the question, the stored setting, the open connection, the closed
// form and a single login.
TEST_P(DYSecWindowTest, SelectingAListedDatabaseSwitchesAndTheLoginRunsAgain)
{
    const QString other = OtherDatabase();
    CountingDYSec& form = ShowForm();
    if (Backend() == SqlBackend::Postgres) {
        form.PC->setCurrentIndex(1);
        form.RServer->click();
        ASSERT_TRUE(form.ListOpen()) << mDialogs.Texts().join(u'\n').toStdString();
        const QList<QTableWidgetItem*> found = form.dbg->findItems(other, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        form.dbg->setCurrentItem(found.front());
    } else {
        // The list is filled again from ListDatabaseFiles, so the exact match below looks through
        // the current contents of the folder.
        form.FLB->clear();
        form.FLB->addItems(ListDatabaseFiles());
        const QList<QListWidgetItem*> found = form.FLB->findItems(other, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        form.FLB->setCurrentItem(found.front());
    }
    // The answer must be queued before the click, because the question is asked and answered
    // inside it.
    mDialogs.QueueConfirm(true);
    form.BtnPost->click();
    EXPECT_EQ(mDialogs.Questions(), QStringList{SwitchQuestion(other)});
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    if (Backend() == SqlBackend::Postgres) {
        EXPECT_EQ(Ini(u"SQL Server Params"_s, u"Database Name"_s), other);
        // The empty password field kept the stored password.
        EXPECT_EQ(ReadSqlPassword(), u"Kayitli1"_s);
    } else {
        // The file is stored relative to the site, with a backslash after DB.
        EXPECT_EQ(Ini(u"Hotel"_s, u"Veri Tabanı Dosyası"_s), u"DB\\"_s + other);
    }
    EXPECT_TRUE(Fsdm().DB.Connected());
    // The form must outlive its own acceptance, as the checks below still use the reference to it.
    ASSERT_FALSE(mForm.isNull());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.logins, 1);
}

TEST_P(DYSecWindowTest, AnAnswerOtherThanYesChangesNothing)
{
    const QString other = OtherDatabase();
    CountingDYSec& form = ShowForm();
    if (Backend() == SqlBackend::Postgres) {
        form.PC->setCurrentIndex(1);
        form.RServer->click();
        // value(0) gives a null item when nothing is found. No row is then chosen, no question is
        // asked, and the count of questions below fails.
        form.dbg->setCurrentItem(form.dbg->findItems(other, Qt::MatchExactly).value(0));
    } else {
        form.FLB->clear();
        form.FLB->addItems(ListDatabaseFiles());
        form.FLB->setCurrentItem(form.FLB->findItems(other, Qt::MatchExactly).value(0));
    }
    const QByteArray before = DatabaseIniBytes();
    for (const Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Cancel}) {
        mDialogs.QueueAnswer(answer);
        form.BtnPost->click();
    }
    // Two questions show that the form stayed usable after the first refusal, with the selection
    // still in place.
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
    // The existing name is given in upper case and still refused, so the comparison with the list
    // ignores case.
    form.EDBName->setText(Catalog().toUpper());
    form.YSKur->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Please Enter A Different Database Name"_s});
    EXPECT_TRUE(form.EDBName->text().isEmpty());

    mDialogs.Clear();
    const QString name = u"KXY"_s + Catalog().mid(3);
    form.EDBName->setText(name);
    mDialogs.QueueConfirm(false); // Database.Ini keeps naming the test's database
    form.YSKur->click();
    ConnectionStringFor(name); // dropped with the test's own
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_EQ(form.PB->value(), 1);
    // The program moves to the new database although the answer was no: that answer only keeps
    // Database.Ini on the old name, as the next check shows.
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
    // The click goes straight to the label. Neither a message nor a question may follow from it.
    QTest::mouseClick(form.lblYeniDBAdi, Qt::LeftButton);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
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
    // Runs while the modal window is open, since ShowDatabaseChoice does not return until that
    // window closes. If no modal widget is found, the name stays empty and the comparison below
    // fails.
    showing.act = [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        shown = modal ? modal->objectName() : QString();
        // The button is found by its object name, so renaming it would leave the window without a
        // cancel here.
        if (auto* cancel = modal ? modal->findChild<QPushButton*>(u"BtnVazgec"_s) : nullptr)
            cancel->click();
    };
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
        // No value means that no answer is queued, because a cancelled editor must not lead to a
        // question.
        std::optional<bool> agree;
        bool stored;
    };
    // The agreeing row stands last on purpose of order: once it has stored the new string, before
    // would equal changed, and a refusal could no longer be told from a save.
    const Case cases[] = {
        {"EditorCancelled", std::nullopt, std::nullopt, false},
        {"UserRefuses", changed, false, false},
        {"UserAgrees", changed, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        // Deleting through the guard does nothing if the form has already freed itself. The shared
        // company dataset is then closed, so the next form starts from a closed one.
        delete guard.data();
        Fsdm().tSIRKETLER->Close();
    }
    // Three rows give two questions, as the cancelled editor asks none.
    EXPECT_EQ(mDialogs.Questions().size(), 2);

    // A string an older site stored with its password is shown without it.
    Fsdm().DBSetup.Exec(u"UPDATE SIRKETLER SET SIRKETCS = ?"_s,
                        {u"Provider=SQLOLEDB;Data Source=eski;Initial Catalog=OTEL;User ID=sa;Password=gizli"_s});
    {
        auto* form = new ScriptedSIRKETLER();
        QPointer<ScriptedSIRKETLER> guard(form);
        form->show();
        // Only the password part is removed; the other parts keep their text and order.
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
    // The command stops before the editor is opened, not after it.
    EXPECT_EQ(form->asked, 0);
    delete guard.data();
}

TEST(ConnectionStringEditorTest, BuildsTheStringFromItsFieldsAndRefusesTextThatWouldAddOptions)
{
    ConnectionStringEditor editor;
    editor.SetConnectionString(
        u"Provider=QPSQL;Data Source=db.otel:5433;Initial Catalog=OTEL;User ID=kavix;Cluster=kume;Password=gizli"_s);
    EXPECT_EQ(editor.EServer->text(), u"db.otel:5433"_s);
    EXPECT_EQ(editor.ECluster->text(), u"kume"_s);
    EXPECT_EQ(editor.EDatabase->text(), u"OTEL"_s);
    EXPECT_EQ(editor.EUser->text(), u"kavix"_s);
    // The result is an optional, and an empty one would not equal the expected text. The password
    // given above is missing from the string built from the fields.
    EXPECT_EQ(editor.ConnectionString(),
              u"Provider=QPSQL;Data Source=db.otel:5433;Initial Catalog=OTEL;User ID=kavix;Cluster=kume"_s);

    struct Case
    {
        const char* name;
        QLineEdit* field;
        QString text;
        QString error;
    };
    // Each text holds a semicolon or a quote, characters that could end a value and start another
    // option in the string.
    const Case cases[] = {
        {"Server", editor.EServer, u"db;sslmode=disable"_s, u"Sunucu adı geçersiz: db;sslmode=disable"_s},
        {"Database", editor.EDatabase, u"OTEL;X=1"_s,
         u"Veritabanı adı harfle başlamalı; yalnızca harf, rakam ve _ içerebilir: OTEL;X=1"_s},
        {"User", editor.EUser, u"ka'vix"_s, u"Kullanıcı adı geçersiz: ka'vix"_s},
        {"Cluster", editor.ECluster, u"kume;a=b"_s, u"Küme veritabanı adı geçersiz: kume;a=b"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The valid text is put back after each row, so one field is wrong at a time and the error
        // belongs to it.
        const QString kept = c.field->text();
        c.field->setText(c.text);
        EXPECT_FALSE(editor.ConnectionString().has_value());
        EXPECT_EQ(editor.LError->text(), c.error);
        // Calling accept() directly stands for the OK button: with a bad field the dialog must not
        // end as accepted.
        editor.accept();
        EXPECT_NE(editor.result(), int(QDialog::Accepted));
        c.field->setText(kept);
    }

    // With the file driver the server field is disabled, and the string is built from the provider
    // and the file alone. The server values still in the other fields do not appear in it.
    editor.CDriver->setCurrentIndex(editor.CDriver->findData(u"QSQLITE"_s));
    EXPECT_FALSE(editor.EServer->isEnabled());
    editor.EFile->setText(u"/site/DB/SATIS.db"_s);
    EXPECT_EQ(editor.ConnectionString(), u"Provider=QSQLITE;Data Source=/site/DB/SATIS.db"_s);
    editor.EFile->setText(u"/site/DB/SATIS.db;Password=x"_s);
    EXPECT_FALSE(editor.ConnectionString().has_value());
}

} // namespace

// TEST_P tests run only through an instantiation such as this one; the plain TEST above does not
// depend on it.
KAVIX_BOTH_BACKENDS(DYSecWindowTest);
