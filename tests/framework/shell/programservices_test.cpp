#include "programservices.h"

#include "adminforms.h"
#include "appglobals.h"
#include "configtable.h"
#include "databasedictionary.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "editors.h"
#include "formregistry.h"
#include "guard.h"
#include "formhost.h"
#include "guidialogs.h"
#include "guiwaitindicator.h"
#include "languagedictionary.h"
#include "look.h"
#include "mainwindowformhost.h"
#include "programeditors.h"
#include "scanners.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "statusline.h"
#include "tformml.h"
#include "tfsdm.h"
#include "tlookandfeel.h"
#include "translate.h"
#include "waitindicator.h"
#include "widgettesthelpers.h"
#include "wiredservices.h"

#ifdef KAVIX_HAVE_SANE
#include "sanescanners.h"
#endif

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One service of the program's wiring as the user meets it: installed, with the real
// implementation in force, or not built yet, with what the user is told when asking for it.
struct WiredService
{
    QString name;
    ProgramServices::State state;
    // Installed: whether the implementation in force is the program's. Not built yet: asks
    // for the service; `message` is what the user must be told then (empty: nothing).
    std::function<bool()> check;
    QString message;
};

// Whether `ask` left the user without the "not in this version" message of a screen, the
// program's form being opened (or refused for want of a user) instead.
bool ScreenBuilt(const std::function<void()>& ask, const QString& formClass, const QString& notBuilt)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    dialogs.QueueModalForm(formClass, 0);
    ask();
    return !dialogs.Texts().contains(notBuilt) && FormRegistry::Find(formClass) != nullptr;
}

// Whether `ask` told the user `message` and nothing else.
bool OnlyTold(const std::function<void()>& ask, const QString& message)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    ask();
    return dialogs.Texts() == QStringList{message};
}

std::vector<WiredService> ProgramWiring()
{
    using State = ProgramServices::State;
    return {
        {u"Dialogs"_s, State::Installed, [] { return dynamic_cast<GuiDialogs*>(&CurrentDialogs()) != nullptr; }, {}},
        {u"WaitIndicator"_s, State::Installed,
         [] { return dynamic_cast<GuiWaitIndicator*>(&CurrentWaitIndicator()) != nullptr; }, {}},
        {u"Look"_s, State::Installed, [] { return dynamic_cast<TLookAndFeel*>(&CurrentLook()) != nullptr; }, {}},
        {u"StatusLine"_s, State::Installed,
         [] { return dynamic_cast<TLookAndFeel*>(&CurrentStatusLine()) != nullptr; }, {}},
        {u"FormHost"_s, State::Installed,
         [] { return dynamic_cast<MainWindowFormHost*>(&CurrentFormHost()) != nullptr; }, {}},
        // The editors are installed with the dictionary editor and the database choice; the
        // screens still to come tell the user so.
        {u"Editors.DictionaryEditor"_s, State::Installed,
         [] { return dynamic_cast<ProgramEditors*>(&CurrentEditors()) != nullptr; }, {}},
        {u"Editors.RightsEditor"_s, State::Installed,
         [] {
             // Without a system password nobody may open it.
             return ScreenBuilt([] { CurrentEditors().ShowRightsEditor(RightsEditorCondition(u"Masa Listesi"_s)); },
                                u"TFYetkiTDev"_s, QString::fromUtf16(kNoRightsEditor)) &&
                    !CurrentEditors().RightsEditorAllowed();
         },
         {}},
        {u"Editors.SettingsEditor"_s, State::Installed,
         [] {
             return ScreenBuilt([] { CurrentEditors().ShowSettingsEditor(ConfigEditorCondition(u"KAVIX"_s)); },
                                u"TFConfig"_s, QString::fromUtf16(kNoSettingsEditor));
         },
         {}},
        // The form list is opened by name from the list forms' design command.
        {u"Editors.FormList"_s, State::Installed,
         [] { return FormRegistry::Find(u"TFFormList"_s) != nullptr; }, {}},
        {u"Editors.DatabaseChoice"_s, State::Installed,
         [] { return dynamic_cast<ProgramEditors*>(&CurrentEditors()) != nullptr; }, {}},
        {u"LanguageDictionary"_s, State::Installed,
         [] { return dynamic_cast<DatabaseDictionary*>(&CurrentLanguageDictionary()) != nullptr; }, {}},
        // The list forms' record history opens the change-log viewer by name.
        {u"RecordHistory"_s, State::Installed, [] { return FormRegistry::Find(u"TFLog"_s) != nullptr; }, {}},
        // Scanning the documents of records: SANE when the program was built with it, else
        // the user learns that there is no scanner.
#ifdef KAVIX_HAVE_SANE
        {u"Scanners"_s, State::Installed, [] { return dynamic_cast<SaneScanners*>(&CurrentScanners()) != nullptr; }, {}},
#else
        {u"Scanners"_s, State::NotBuiltYet,
         [] { return CurrentScanners().Devices().isEmpty() && !RunGuarded([] { CurrentScanners().Acquire(u"x"_s, 100); }); },
         QString::fromUtf16(kNoScanner)},
#endif
    };
}

class ProgramWiringTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAppGlobals(); }
    void TearDown() override
    {
        ResetFrameworkState();
        ResetAppGlobals();
    }
};

TEST_F(ProgramWiringTest, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    const std::unique_ptr<ProgramServices> services =
        InstallProgramServices(ProgramServices::Display::Screen);
    const std::vector<WiredService> expected = ProgramWiring();

    // Every service the program wires is listed here, and nothing else.
    ExpectWiredServices(services->Services(), expected);

    for (const WiredService& service : expected) {
        SCOPED_TRACE(service.name.toStdString());
        if (service.state == ProgramServices::State::Installed) {
            EXPECT_TRUE(service.check());
            continue;
        }
        // What the user sees; the program's own dialogs are replaced for the test only.
        ScriptedDialogs dialogs;
        DialogsScope scope(dialogs);
        EXPECT_TRUE(service.check());
        if (service.message.isEmpty())
            EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
        else
            EXPECT_EQ(dialogs.Texts(), QStringList{service.message});
    }
}

TEST_F(ProgramWiringTest, EndingTheProgramRestoresTheDefaults)
{
    {
        const std::unique_ptr<ProgramServices> services =
        InstallProgramServices(ProgramServices::Display::Screen);
        ASSERT_NE(dynamic_cast<GuiDialogs*>(&CurrentDialogs()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<GuiDialogs*>(&CurrentDialogs()), nullptr);
    EXPECT_EQ(dynamic_cast<GuiWaitIndicator*>(&CurrentWaitIndicator()), nullptr);
    EXPECT_EQ(dynamic_cast<TLookAndFeel*>(&CurrentLook()), nullptr);
    EXPECT_EQ(dynamic_cast<TLookAndFeel*>(&CurrentStatusLine()), nullptr);
    EXPECT_EQ(dynamic_cast<MainWindowFormHost*>(&CurrentFormHost()), nullptr);
    EXPECT_EQ(dynamic_cast<ProgramEditors*>(&CurrentEditors()), nullptr);
    EXPECT_EQ(dynamic_cast<DatabaseDictionary*>(&CurrentLanguageDictionary()), nullptr);
    EXPECT_TRUE(CurrentScanners().Devices().isEmpty());
}

struct DisplayCase
{
    const char* name;
    QString platform;
    QString x11;
    QString wayland;
    ProgramServices::Display display;
};

TEST(ProgramDisplay, TellsWhetherWindowsCanBeSeen)
{
    using Display = ProgramServices::Display;
    const DisplayCase cases[] = {
        {"Offscreen", u"offscreen"_s, u":0"_s, u"wayland-0"_s, Display::None},
        {"Minimal", u"minimal"_s, {}, {}, Display::None},
        {"X11", u"xcb"_s, u":0"_s, {}, Display::Screen},
        {"X11WithoutDisplay", u"xcb"_s, {}, u"wayland-0"_s, Display::None},
        {"Wayland", u"wayland"_s, {}, u"wayland-0"_s, Display::Screen},
        {"WaylandWithoutDisplay", u"wayland-egl"_s, u":0"_s, {}, Display::None},
        {"FrameBuffer", u"linuxfb"_s, {}, {}, Display::Screen},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayOf(c.platform, c.x11, c.wayland), c.display);
    }
    // The tests themselves run on the offscreen platform.
    EXPECT_EQ(DisplayOfProcess(), Display::None);
}

// What standard error receives while `action` runs.
QString StandardErrorOf(const std::function<void()>& action)
{
    QTemporaryFile capture;
    if (!capture.open())
        return {};
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    action();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return QString::fromUtf8(capture.readAll());
}

TEST_F(ProgramWiringTest, WithoutADisplayMessagesGoToStandardErrorAndQuestionsAreRefused)
{
    const std::unique_ptr<ProgramServices> services =
        InstallProgramServices(ProgramServices::Display::None);
    EXPECT_EQ(dynamic_cast<GuiDialogs*>(&CurrentDialogs()), nullptr) << "no message box waits for an answer";
    EXPECT_EQ(dynamic_cast<GuiWaitIndicator*>(&CurrentWaitIndicator()), nullptr) << "no wait window without a screen";
    bool confirmed = true;
    const QString written = StandardErrorOf([&] {
        CurrentDialogs().Show(Dialogs::Kind::Error, u"Program başlatılamadı: Veritabanı dosyası bozuk."_s);
        confirmed = CurrentDialogs().Confirm(u"Yeni veritabanı oluşturulsun mu?"_s);
    });
    EXPECT_TRUE(written.contains(u"Program başlatılamadı: Veritabanı dosyası bozuk."_s))
        << written.toStdString();
    EXPECT_TRUE(written.contains(u"Yeni veritabanı oluşturulsun mu?"_s)) << written.toStdString();
    EXPECT_FALSE(confirmed) << "nobody can agree without a display";
    EXPECT_FALSE(CurrentDialogs().AskPassword(u"Şifre"_s, u"Sistem şifresi"_s).has_value());
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }));
}

// A form of the program, as its size is stored under its class name.
class TFMasaListesi : public TFormML
{
    Q_OBJECT
};

// The program's wiring on a real database.
class ProgramWiringDb : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE FORMLAR (FORMADI NVARCHAR(50) NOT NULL PRIMARY KEY, WSTATE INT, WIDTH INT, "
                  "HEIGHT INT, FLEFT INT, FTOP INT)"_s);
    }
    void TearDown() override
    {
        ResetFrameworkState();
        ConfigTest::TearDown();
    }

    QString StoredSize()
    {
        QSqlQuery query =
            Db().Exec(u"SELECT WSTATE, WIDTH, HEIGHT FROM FORMLAR WHERE FORMADI = ?"_s, {u"TFMasaListesi"_s});
        if (!query.next())
            return {};
        return u"%1|%2|%3"_s.arg(query.value(0).toInt()).arg(query.value(1).toInt()).arg(query.value(2).toInt());
    }
};

TEST_P(ProgramWiringDb, AFormsSizeIsStoredOnCloseWhenTheSettingsAskForIt)
{
    const std::unique_ptr<ProgramServices> services =
        InstallProgramServices(ProgramServices::Display::Screen);
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    struct Case
    {
        const char* name;
        QString maximised;
        QString autoSave;
        QSize size;
        QString stored;
    };
    const Case cases[] = {
        {"Off", u"0"_s, u"0"_s, {300, 200}, {}},
        {"On", u"0"_s, u"1"_s, {320, 240}, u"0|320|240"_s},
        {"KeptMaximised", u"1"_s, u"1"_s, {400, 300}, u"0|320|240"_s},
        {"OnAgain", u"0"_s, u"1"_s, {360, 280}, u"0|360|280"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteConfig(u"StdForm"_s, u"Form Boyutu Max Olsun"_s, c.maximised));
        ASSERT_TRUE(WriteConfig(u"StdForm"_s, u"Form Boyutlarını Otomatik Kaydet"_s, c.autoSave));
        auto* form = new TFMasaListesi;
        form->resize(c.size);
        form->show();
        form->close();
        FlushDeletes();
        EXPECT_EQ(StoredSize(), c.stored);
    }
    EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

KAVIX_BOTH_BACKENDS(ProgramWiringDb);

} // namespace

#include "programservices_test.moc"
