// The sales screen's main menu offscreen, on both backends: the items as the menu bar shows
// them, the guard and right each item asks before it runs (refused: nothing runs; passed: an
// audit row), the items the point of sale's commands build, and the screen's lists after the
// back-office windows.

#include "accountvoucherform.h"
#include "appglobals.h"
#include "businessroutines.h"
#include "captionchecks.h"
#include "chartform.h"
#include "classiclistoutput.h"
#include "dialogroutines.h"
#include "englishcaptions.h"
#include "formstyle.h"
#include "handcountedreports.h"
#include "laidoutreports.h"
#include "loginfixture.h"
#include "menucommands.h"
#include "operationrights.h"
#include "posdataset.h"
#include "reportingservices.h"
#include "rights.h"
#include "possalescommands.h"
#include "showingdialogs.h"
#include "shippedtemplates.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "templateeditor.h"
#include "textreportwindow.h"
#include "tffilitre.h"
#include "tfmain.h"
#include "tfpkart.h"
#include "tfsalonmasa.h"
#include "tfxrapfilitre.h"
#include "tfxraporu.h"
#include "ttilegrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kSystemPassword = u"sys-42"_s;
const QString kNamedPassword = u"isim-7"_s;
const QString kNoRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;

// Records the menu items that reached the commands, and runs nothing.
class RecordingCommands : public SalesCommands
{
public:
    void RunMenu(TFMain&, MenuItem item) override
    {
        ran.push_back(item);
        held.push_back(PasswordHeld());
    }
    std::vector<MenuItem> ran;
    // Whether each ran with the rights of who passed its guard.
    std::vector<bool> held;
};

// Records the layouts run and the datasets they were given.
class RecordingLaidOutReports : public LaidOutReports
{
public:
    PrintResult ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2, bool mailExport,
                                 bool printDirect, TDataSet*, TDataSet*, TDataSet*, TDataSet*) override
    {
        runs.append(fr3File);
        first = dataSet1;
        second = dataSet2;
        mailed = mailExport;
        direct = printDirect;
        return PrintResult::Success();
    }
    QStringList runs;
    TDataSet* first = nullptr;
    TDataSet* second = nullptr;
    bool mailed = true;
    bool direct = true;
};

class RecordingTemplateEditor : public TemplateEditor
{
public:
    PrintResult OpenForEditing(const QString& path) override
    {
        opened.append(path);
        return PrintResult::Success();
    }
    QStringList opened;
};

class MenuCommandsTest : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("GARSONGRUPYETKI"), schema::FindTable("MUSTISL")}, Main());
        Pos.CurrentWaiterGroupId = 1;
        ASSERT_TRUE(SetSystemPassword(kSystemPassword));
    }

    void TearDown() override
    {
        SetSalesCommands(nullptr);
        SetLaidOutReports(nullptr);
        SetTemplateEditor(nullptr);
        mWindow.reset();
        FMain = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LoginTest::TearDown();
    }

    TFMain& Window()
    {
        if (!mWindow) {
            mWindow = std::make_unique<TFMain>();
            FMain = mWindow.get();
        }
        return *mWindow;
    }

    // The menu bar's action named `name`.
    QAction* Item(const QString& name)
    {
        auto* action = Window().MM->findChild<QAction*>(name);
        if (!action) {
            ADD_FAILURE() << "no menu item " << name.toStdString();
            std::abort();
        }
        return action;
    }

    void SetRight(const QString& op, int value)
    {
        Main().Exec(u"DELETE FROM GARSONGRUPYETKI WHERE GGRUPID = 1 AND ISLEMADI = ?"_s, {op});
        Main().Exec(u"INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (1, ?, ?)"_s, {op, value});
    }

    // The captions of a menu's items, a submenu as "caption›".
    static QStringList Captions(const QMenu* menu)
    {
        QStringList captions;
        for (const QAction* action : menu->actions())
            captions.append(action->menu() ? action->text() + u'›' : action->text());
        return captions;
    }

    std::unique_ptr<TFMain> mWindow;
};

// Every right the menu checks is one "Tüm Yetkileri Aktar" can give a group.
TEST(MenuRights, EveryRightOfTheMenuIsAKnownOperationName)
{
    const std::span<const QStringView> known = KnownOperationNames();
    for (const MenuRow& row : MenuRows()) {
        SCOPED_TRACE(row.Caption().toStdString());
        QStringList rights;
        if (row.guard == MenuGuard::Right)
            rights.append(row.GuardName());
        if (!row.right.isEmpty())
            rights.append(row.Right());
        for (const QString& right : std::as_const(rights))
            EXPECT_NE(std::ranges::find(known, QStringView(right)), known.end()) << right.toStdString();
    }
    EXPECT_EQ(MenuRowOf(MenuItem::UrunKartveGruplari).Right(), u"URUN KART VE GRUPLARI"_s);
    EXPECT_EQ(MenuRowOf(MenuItem::SalonMasaveGarson).Right(), u"SALON MASA VE GARSON"_s);
}

TEST_P(MenuCommandsTest, TheMenuBarShowsEveryItemInItsMenu)
{
    TFMain& w = Window();
    QStringList bar;
    for (const QAction* action : w.MM->actions())
        bar.append(action->text());
    EXPECT_EQ(bar, (QStringList{u"Sistem"_s, u"Raporlar"_s, u"Çıkış"_s}));

    EXPECT_EQ(Captions(w.MM->findChild<QMenu*>(u"Sistem1"_s)),
              (QStringList{u"Departman Seç"_s, u"Ayarlar›"_s, u"Ürün Kart ve Grupları"_s,
                           u"Departmansal Fiyat Listesi"_s, u"Salon Masa ve Garson"_s, u"Genel Tablolar"_s,
                           u"Adisyon Arşivi"_s, u"Personel ve Üye Kart"_s, u"Cari İşlem"_s,
                           u"Happy Hour Fiyat Tanımlama"_s, u"Kasa"_s, u"Gider Kaydı"_s, u"Cari Kartlar"_s,
                           u"Ödeme Tahsilat Planı"_s, u"Rapor Tasarım"_s, u"Program Tarihi Değiştir"_s}));
    EXPECT_EQ(Captions(w.MM->findChild<QMenu*>(u"Ayarlar1"_s)),
              (QStringList{u"Çalışma Paremetreleri"_s, u"Terminal Özellikleri"_s, u"Yazıcı Tanımları"_s,
                           u"Adisyon Tasarımı"_s, u"Sipariş Tasarımı"_s, u"Fatura Tasarımı"_s,
                           u"Adisyon Başlığı Tasarımı"_s, u"Adisyon İçeriği Tasarımı"_s,
                           u"Adisyon Dosyası Düzelt"_s}));
    EXPECT_EQ(Captions(w.MM->findChild<QMenu*>(u"Raporlar1"_s)),
              (QStringList{u"XRaporu"_s, u"Genel X Raporu"_s, u"Genel İşlem Raporu"_s, u"Eski X Raporları"_s,
                           u"Açık Adisyonlar"_s, u"Günlük Adisyon Listesi"_s, u"Eski Tarihli Adisyon Listesi"_s,
                           u"Günlük Departman Gelirleri"_s, u"Eski Günlere Ait Dept Gelirleri "_s,
                           u"Garson Analizi"_s, u"Garson Prim Analizi"_s, u"Kaptan Order Takibi"_s,
                           u"Tahsilat Analizi"_s, u"Ürün Satış Analizi"_s, u"Departman Satış Analizi"_s,
                           u"Cari Borç Alacak Listesi"_s}));
    EXPECT_EQ(Item(u"Kapat1"_s), w.Kapat1);
}

// The guard of each guarded item; every other item runs without a question.
struct GuardCase
{
    const char* objectName;
    MenuItem item;
    MenuGuard guard;
    QString name;  // the named password or the right
    QString right = {}; // the right asked after the guard
};

const QString kProductsRight = u"URUN KART VE GRUPLARI"_s;
const QString kHallsRight = u"SALON MASA VE GARSON"_s;

const GuardCase kGuarded[] = {
    {"YaziciTanimlari1", MenuItem::YaziciTanimlari, MenuGuard::SystemPassword, {}},
    {"SiparisTasarimi1", MenuItem::SiparisTasarimi, MenuGuard::SystemPassword, {}},
    {"AdisyonBasligiTasarimi1", MenuItem::AdisyonBasligiTasarimi, MenuGuard::SystemPassword, {}},
    {"AdisyonIcerigiTasarimi1", MenuItem::AdisyonIcerigiTasarimi, MenuGuard::SystemPassword, {}},
    {"AdisyonDosyasDzelt1", MenuItem::AdisyonDosyasiDuzelt, MenuGuard::SystemPassword, {}},
    {"RaporTasarim1", MenuItem::RaporTasarim, MenuGuard::SystemPassword, {}},
    {"ProgramTarihiDegistir1", MenuItem::ProgramTarihiDegistir, MenuGuard::SystemPassword, {}},
    {"UrunKartveGruplari1", MenuItem::UrunKartveGruplari, MenuGuard::NamedPassword, u"Urun Kartlari Listesi"_s,
     kProductsRight},
    {"SalonMasaveGarson1", MenuItem::SalonMasaveGarson, MenuGuard::None, {}, kHallsRight},
    {"GenelTablolar1", MenuItem::GenelTablolar, MenuGuard::SystemPassword, {}},
    {"AdisyonArsivi1", MenuItem::AdisyonArsivi, MenuGuard::NamedPassword, u"Adisyon Arsivi Giris"_s},
    {"HappyHourFiyatTanmlama1", MenuItem::HappyHourFiyatTanimlama, MenuGuard::NamedPassword,
     u"Happy Hour Fiyat Listesi"_s},
    {"Kasa1", MenuItem::Kasa, MenuGuard::NamedPassword, u"Kasa Bolumu"_s},
    {"CariKartlar1", MenuItem::CariKartlar, MenuGuard::NamedPassword, u"Cari Kartlar Listesi"_s},
    {"OdemeTahsilatPlani1", MenuItem::OdemeTahsilatPlani, MenuGuard::NamedPassword, u"Odeme Tahsilat Listesi"_s},
    {"DeaprtmansalFiyatListesi1", MenuItem::DepartmansalFiyatListesi, MenuGuard::Right,
     u"DEPARTMANSAL FIYAT LISTESI"_s},
    {"GiderKaydi1", MenuItem::GiderKaydi, MenuGuard::Right, u"GIDER KAYDI"_s},
};

TEST_P(MenuCommandsTest, ARefusedGuardRunsNothingAndAPassedOneIsAudited)
{
    RecordingCommands commands;
    SetSalesCommands(&commands);
    SetRightsHolders(RightsHolders::Waiters);
    const auto restore = qScopeGuard([] { SetRightsHolders(RightsHolders::FrameworkUsers); });
    for (const GuardCase& c : kGuarded) {
        SCOPED_TRACE(c.objectName);
        QAction* action = Item(QString::fromLatin1(c.objectName));
        const QString caption = action->text().trimmed();
        Dialogs().Clear();
        commands.ran.clear();
        commands.held.clear();
        Main().Exec(u"DELETE FROM LOG"_s);

        // Refused: a wrong password, or a right the group lacks and nobody overrides; an
        // item with only a right of its own: a wrong system password in its place.
        switch (c.guard) {
        case MenuGuard::SystemPassword:
            Dialogs().QueueText(u"yanlış"_s);
            break;
        case MenuGuard::NamedPassword:
            ASSERT_TRUE(SetNamedPassword(c.name, kNamedPassword));
            Dialogs().QueueText(u"yanlış"_s);
            break;
        case MenuGuard::Right:
            SetRight(c.name, 0);
            Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, QDialog::Rejected);
            break;
        case MenuGuard::None:
            ASSERT_FALSE(c.right.isEmpty());
            SetRight(c.right, 0);
            Dialogs().QueueText(u"yanlış"_s);
            break;
        }
        action->trigger();
        EXPECT_TRUE(commands.ran.empty());
        EXPECT_EQ(Dialogs().Texts(), QStringList{kNoRight});
        EXPECT_TRUE(AuditRows().isEmpty());

        // Passed: the item runs and the use is audited.
        Dialogs().Clear();
        switch (c.guard) {
        case MenuGuard::SystemPassword:
            Dialogs().QueueText(kSystemPassword);
            break;
        case MenuGuard::NamedPassword:
            Dialogs().QueueText(kNamedPassword);
            break;
        case MenuGuard::Right:
            SetRight(c.name, 1);
            break;
        case MenuGuard::None:
            break;
        }
        if (!c.right.isEmpty())
            SetRight(c.right, 1);
        action->trigger();
        EXPECT_EQ(commands.ran, std::vector<MenuItem>{c.item});
        // What it opens is the holder's to change, for as long as it runs.
        EXPECT_EQ(commands.held, std::vector<bool>{true});
        EXPECT_FALSE(PasswordHeld());
        EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
        EXPECT_EQ(AuditRows(), (QList<QStringList>{{u"MENU"_s, u"MENU"_s, QString(), caption}}));
    }
}

// A named password that is not set asks nothing: "Kasa" opens at once.
TEST_P(MenuCommandsTest, AnEmptyNamedPasswordAsksNothing)
{
    RecordingCommands commands;
    SetSalesCommands(&commands);
    Item(u"Kasa1"_s)->trigger();
    EXPECT_EQ(commands.ran, std::vector<MenuItem>{MenuItem::Kasa});
    EXPECT_TRUE(Dialogs().Prompts().isEmpty());
}

// The product window and the hall and staff window need the waiter group's right, or the
// system password in its place; no supervisor can lend the right, and an unset system
// password refuses with its own message. The right's row is recorded refused the first
// time, so the back office can grant it.
TEST_P(MenuCommandsTest, TheBackOfficeWindowsNeedTheirRightOrTheSystemPassword)
{
    RecordingCommands commands;
    SetSalesCommands(&commands);
    const struct
    {
        const char* objectName;
        MenuItem item;
        QString right;
    } cases[] = {
        {"UrunKartveGruplari1", MenuItem::UrunKartveGruplari, kProductsRight},
        {"SalonMasaveGarson1", MenuItem::SalonMasaveGarson, kHallsRight},
    };
    const QString notSet = u"Sistem şifresi henüz belirlenmedi."_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectName);
        QAction* action = Item(QString::fromLatin1(c.objectName));
        const QList<QStringList> passed{{u"MENU"_s, u"MENU"_s, QString(), action->text().trimmed()}};
        const auto reset = [&] {
            Dialogs().Clear();
            commands.ran.clear();
            Main().Exec(u"DELETE FROM LOG"_s);
        };

        // No row for the right yet: the system password is asked, and the right is recorded
        // refused for the group.
        reset();
        Main().Exec(u"DELETE FROM GARSONGRUPYETKI"_s);
        Dialogs().QueueText(kSystemPassword);
        action->trigger();
        EXPECT_EQ(commands.ran, std::vector<MenuItem>{c.item});
        EXPECT_EQ(Dialogs().Prompts().size(), 1);
        EXPECT_EQ(AuditRows(), passed);
        EXPECT_EQ(GroupRightValue(Main(), 1, c.right), std::optional<int>(0));

        // Refused and a wrong password: nothing opens, and no supervisor is asked.
        reset();
        Dialogs().QueueText(u"yanlış"_s);
        action->trigger();
        EXPECT_TRUE(commands.ran.empty());
        EXPECT_EQ(Dialogs().Texts(), QStringList{kNoRight});
        EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
        EXPECT_TRUE(AuditRows().isEmpty());

        // The right held: it opens without a question.
        reset();
        SetRight(c.right, 1);
        action->trigger();
        EXPECT_EQ(commands.ran, std::vector<MenuItem>{c.item});
        EXPECT_TRUE(Dialogs().Prompts().isEmpty());
        EXPECT_EQ(AuditRows(), passed);

        // Another group's right is not this waiter's.
        reset();
        Pos.CurrentWaiterGroupId = 2;
        Dialogs().QueueText(u"yanlış"_s);
        action->trigger();
        EXPECT_TRUE(commands.ran.empty());
        EXPECT_EQ(Dialogs().Prompts().size(), 1);
        Pos.CurrentWaiterGroupId = 1;

        // Without the right and before the site has a system password: refused with its message.
        reset();
        SetRight(c.right, 0);
        ASSERT_TRUE(SetSystemPassword(QString()));
        action->trigger();
        EXPECT_TRUE(commands.ran.empty());
        EXPECT_TRUE(Dialogs().Prompts().isEmpty());
        EXPECT_EQ(Dialogs().Texts(), QStringList{notSet});
        EXPECT_TRUE(AuditRows().isEmpty());
        ASSERT_TRUE(SetSystemPassword(kSystemPassword));
    }
}

// The product window's named password, when set, comes first: a wrong one asks nothing more,
// and the right is asked only after it passed.
TEST_P(MenuCommandsTest, TheProductWindowAsksItsNamedPasswordBeforeTheRight)
{
    RecordingCommands commands;
    SetSalesCommands(&commands);
    ASSERT_TRUE(SetNamedPassword(u"Urun Kartlari Listesi"_s, kNamedPassword));
    SetRight(kProductsRight, 0);
    QAction* action = Item(u"UrunKartveGruplari1"_s);

    Dialogs().QueueText(u"yanlış"_s);
    action->trigger();
    EXPECT_TRUE(commands.ran.empty());
    EXPECT_EQ(Dialogs().Prompts().size(), 1);
    EXPECT_EQ(Dialogs().Texts(), QStringList{kNoRight});

    // The named password, then the system password for the missing right.
    Dialogs().Clear();
    Dialogs().QueueText(kNamedPassword);
    Dialogs().QueueText(kSystemPassword);
    action->trigger();
    EXPECT_EQ(commands.ran, std::vector<MenuItem>{MenuItem::UrunKartveGruplari});
    EXPECT_EQ(Dialogs().Prompts().size(), 2);

    // The named password passed and the system password wrong: nothing opens.
    Dialogs().Clear();
    commands.ran.clear();
    Dialogs().QueueText(kNamedPassword);
    Dialogs().QueueText(u"yanlış"_s);
    action->trigger();
    EXPECT_TRUE(commands.ran.empty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{kNoRight});

    // With the right, only the named password.
    Dialogs().Clear();
    SetRight(kProductsRight, 1);
    Dialogs().QueueText(kNamedPassword);
    action->trigger();
    EXPECT_EQ(commands.ran, std::vector<MenuItem>{MenuItem::UrunKartveGruplari});
    EXPECT_EQ(Dialogs().Prompts().size(), 1);
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

TEST_P(MenuCommandsTest, UnguardedItemsRunWithoutAQuestionOrAnAuditRow)
{
    RecordingCommands commands;
    SetSalesCommands(&commands);
    SetRightsHolders(RightsHolders::Waiters);
    const auto restore = qScopeGuard([] { SetRightsHolders(RightsHolders::FrameworkUsers); });
    for (const MenuRow& row : MenuRows()) {
        const bool guarded =
            std::ranges::find(kGuarded, row.item, &GuardCase::item) != std::end(kGuarded);
        if (guarded || row.item == MenuItem::Cikis)
            continue;
        SCOPED_TRACE(row.ObjectName().toStdString());
        commands.ran.clear();
        Item(row.ObjectName())->trigger();
        EXPECT_EQ(commands.ran, std::vector<MenuItem>{row.item});
    }
    EXPECT_TRUE(Dialogs().Prompts().isEmpty());
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(AuditRows().isEmpty());
    // Nothing passed, so nothing runs with more than the waiter's own rights.
    EXPECT_TRUE(std::ranges::none_of(commands.held, [](bool held) { return held; }));
}

// The items the point of sale's commands build, through the menu.
class PosMenuTest : public MenuCommandsTest
{
protected:
    void SetUp() override
    {
        MenuCommandsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetSalesCommands(&mCommands);
    }

    PosSalesCommands mCommands;
};

TEST_P(PosMenuTest, GiderKaydiPostsTheExpenseAfterItsRight)
{
    SetRight(u"GIDER KAYDI"_s, 1);
    Dialogs().QueueText(u"Kira"_s);
    Dialogs().QueueText(u"150"_s);
    Item(u"GiderKaydi1"_s)->trigger();

    const QString today = GetProgramDate().toString(u"dd.MM.yyyy"_s);
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"150  Gider Miktarı "_s + today + u" Tarihli Kasaya İşlenmiştir.  "_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTISL WHERE KODU = 'GIDER' AND DEPT = 'Kira' AND ALACAK = -150"_s), 1);
    const QList<QStringList> audit = AuditRows();
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit[0], (QStringList{u"MENU"_s, u"MENU"_s, QString(), u"Gider Kaydı"_s}));
    EXPECT_EQ(audit[1], (QStringList{u"GIDER"_s, u"MUSTISL"_s, QString(), u"Kira 150"_s}));
}

TEST_P(PosMenuTest, DepartmanSecMakesEveryLaterLoginWaitForTheDepartment)
{
    Window();
    QList<bool> changeMode;
    const auto login = [&changeMode] { changeMode.append(Pos.DepartmentChangeMode); };
    Dialogs().QueueModalForm(u"TFTSLogin"_s, QDialog::Rejected, login);
    Item(u"DepartmanSe1"_s)->trigger();
    EXPECT_TRUE(Pos.AskDepartmentAtLogin);

    // "Programdan Çık" later in the run: the login still waits for the department.
    Dialogs().QueueModalForm(u"TFTSLogin"_s, QDialog::Rejected, login);
    Window().btn2->click();
    EXPECT_EQ(changeMode, (QList<bool>{true, true}));
    EXPECT_EQ(Dialogs().FormsShown(), (QStringList{u"TFTSLogin"_s, u"TFTSLogin"_s}));
}

// The layouts run on the open bill and its lines, on screen, and leave the user level as
// the login set it.
TEST_P(PosMenuTest, TheBillLayoutsRunOnTheBillWithoutChangingTheUserLevel)
{
    RecordingLaidOutReports reports;
    SetLaidOutReports(&reports);
    for (const int level : {1, 9}) {
        SCOPED_TRACE(level);
        UserLevel = level;
        reports.runs.clear();
        Item(u"AdisyonTasarimi1"_s)->trigger();
        Item(u"FaturaTasarm1"_s)->trigger();
        EXPECT_EQ(reports.runs, (QStringList{u"ADISYON.FR3"_s, u"AdsFatura.FR3"_s}));
        EXPECT_EQ(reports.first, Fdm().tAdisyon.get());
        EXPECT_EQ(reports.second, Fdm().tAdsSatir.get());
        EXPECT_FALSE(reports.mailed);
        EXPECT_FALSE(reports.direct);
        EXPECT_EQ(UserLevel, level);
    }
}

TEST_P(PosMenuTest, TheTemplateItemsOpenTheirTemplateBehindTheSystemPassword)
{
    RecordingTemplateEditor editor;
    SetTemplateEditor(&editor);
    QDir(SitePath()).mkpath(u"Tsr"_s);
    for (const char* name : {"Siparis.Rpf", "ADISBAS.Rpf"}) {
        QFile file(SitePath() + u"/Tsr/"_s + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (int i = 0; i < 3; ++i)
        Dialogs().QueueText(kSystemPassword);
    Item(u"SiparisTasarimi1"_s)->trigger();
    Item(u"AdisyonBasligiTasarimi1"_s)->trigger();
    Item(u"AdisyonIcerigiTasarimi1"_s)->trigger();

    ASSERT_EQ(editor.opened.size(), 2);
    EXPECT_TRUE(editor.opened[0].endsWith(u"/Tsr/Siparis.Rpf"_s)) << editor.opened[0].toStdString();
    EXPECT_TRUE(editor.opened[1].endsWith(u"/Tsr/ADISBAS.Rpf"_s)) << editor.opened[1].toStdString();
    ASSERT_EQ(Dialogs().Texts().size(), 1);
    EXPECT_TRUE(Dialogs().Texts()[0].endsWith(u"/Tsr/ADISSON.Rpf Form Dosyasi Bulunamadi"_s))
        << Dialogs().Texts()[0].toStdString();
}

TEST_P(PosMenuTest, YaziciTanimlariOpensThePrinterForm)
{
    // Without a rights row the form opens by the user level.
    UserLevel = 1;
    Dialogs().QueueText(kSystemPassword);
    Dialogs().QueueModalForm(u"TFYazici"_s, QDialog::Rejected);
    Item(u"YaziciTanimlari1"_s)->trigger();
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFYazici"_s}) << Dialogs().Texts().join(u'\n').toStdString();
}

// The settings editors ask the system password themselves.
TEST_P(PosMenuTest, TheSettingsEditorsAskTheSystemPassword)
{
    Dialogs().QueueText(u"yanlış"_s);
    Item(u"CalismaParemetreleri1"_s)->trigger();
    EXPECT_EQ(Dialogs().Texts(), QStringList{kNoRight});

    Dialogs().Clear();
    Dialogs().QueueText(kSystemPassword);
    Item(u"TerminalOzellikleri1"_s)->trigger();
    EXPECT_EQ(Dialogs().Prompts().size(), 1);
    EXPECT_FALSE(Dialogs().Texts().contains(kNoRight));
}

// "Adisyon Dosyası Düzelt" adds the columns the bill lines define and the table lacks.
TEST_P(PosMenuTest, AdisyonDosyasiDuzeltAddsTheMissingColumns)
{
    DropBillViews();
    Main().Exec(u"ALTER TABLE ADSSATIR DROP COLUMN ZAYII"_s);
    Main().ForgetSchema();
    auto hasZayii = [this] {
        for (const TableColumn& column : Main().Dialect().Columns(Main(), u"ADSSATIR"_s)) {
            if (column.name.compare(u"ZAYII"_s, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    ASSERT_FALSE(hasZayii());
    Dialogs().QueueText(kSystemPassword);
    Item(u"AdisyonDosyasDzelt1"_s)->trigger();
    Main().ForgetSchema();
    EXPECT_TRUE(hasZayii());
}

// The widget of class T on screen or held by an opener; the test stops without one.
template <class T>
T* FindOpen()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* found = qobject_cast<T*>(widget))
            return found;
    }
    ADD_FAILURE() << "no open " << T::staticMetaObject.className();
    std::abort();
}

TEST_P(PosMenuTest, TheXReportItemsAskTheTimeWindowThenShowTheReport)
{
    Pos.CurrentDepartmentName = u"Restoran"_s;
    const struct
    {
        const char* item;
        bool general;
    } cases[] = {{"XRaporu1", false}, {"GenelXRaporu1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Dialogs().Clear();
        Dialogs().QueueModalForm(u"TFXRapFilitre"_s, QDialog::Accepted, [] {
            auto* window = FindOpen<TFXRapFilitre>();
            window->SetTimes(u"22:00"_s, u"02:00"_s);
            window->accept();
        });
        XReportRequest shown;
        Dialogs().QueueModalForm(u"TFXRaporu"_s, QDialog::Rejected,
                                 [&shown] { shown = FindOpen<TFXRaporu>()->Request; });
        Item(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(Dialogs().FormsShown(), (QStringList{u"TFXRapFilitre"_s, u"TFXRaporu"_s}));
        EXPECT_EQ(shown.general, c.general);
        EXPECT_EQ(shown.dept, u"01"_s);
        EXPECT_EQ(shown.window.start, QTime(22, 0, 0));
        EXPECT_EQ(shown.window.end, QTime(2, 0, 59));

        // Cancelled at the time window: no report, and nothing left set for the next one.
        Dialogs().Clear();
        Dialogs().QueueModalForm(u"TFXRapFilitre"_s, QDialog::Rejected);
        Item(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFXRapFilitre"_s});
        EXPECT_FALSE(Pos.GeneralXReport);
    }
}

// The price lists and the program date open their windows once their guards passed.
TEST_P(PosMenuTest, ThePriceListsAndTheProgramDateOpenTheirWindows)
{
    UserLevel = 1;
    SetRight(u"DEPARTMANSAL FIYAT LISTESI"_s, 1);
    Dialogs().QueueModalForm(u"TFDepFiyat"_s, QDialog::Rejected);
    Item(u"DeaprtmansalFiyatListesi1"_s)->trigger();
    Dialogs().QueueModalForm(u"TFHHour"_s, QDialog::Rejected);
    Item(u"HappyHourFiyatTanmlama1"_s)->trigger();
    Dialogs().QueueText(kSystemPassword);
    Dialogs().QueueModalForm(u"TFPrgTarih"_s, QDialog::Rejected);
    Item(u"ProgramTarihiDegistir1"_s)->trigger();
    EXPECT_EQ(Dialogs().FormsShown(), (QStringList{u"TFDepFiyat"_s, u"TFHHour"_s, u"TFPrgTarih"_s}));
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

// The back-office lists open their windows once their guards passed; the general tables
// editor is the administrator's, behind the system password.
TEST_P(PosMenuTest, TheBackOfficeListsOpenTheirWindows)
{
    UserLevel = 1;
    Dialogs().QueueText(u"yanlış"_s);
    Item(u"GenelTablolar1"_s)->trigger();
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{kNoRight});

    Dialogs().Clear();
    Dialogs().QueueText(kSystemPassword);
    Dialogs().QueueModalForm(u"TFTableEdit"_s, QDialog::Rejected);
    Item(u"GenelTablolar1"_s)->trigger();
    Dialogs().QueueModalForm(u"TFTAdisyonL"_s, QDialog::Rejected);
    Item(u"AdisyonArsivi1"_s)->trigger();
    Dialogs().QueueModalForm(u"TFTPKasa"_s, QDialog::Rejected);
    Item(u"Kasa1"_s)->trigger();
    Dialogs().QueueModalForm(u"TFMustC"_s, QDialog::Rejected);
    Item(u"CariKartlar1"_s)->trigger();
    EXPECT_EQ(Dialogs().FormsShown(),
              (QStringList{u"TFTableEdit"_s, u"TFTAdisyonL"_s, u"TFTPKasa"_s, u"TFMustC"_s}));
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

// The payment plan opens once its named password passed; the report designer behind the
// system password is the one the list forms open.
TEST_P(PosMenuTest, ThePaymentPlanAndTheReportDesignerOpen)
{
    // The point of sale's rights are the waiters'; the list form opens on the password held.
    SetRightsHolders(RightsHolders::Waiters);
    const auto restore = qScopeGuard([] { SetRightsHolders(RightsHolders::FrameworkUsers); });
    Dialogs().QueueModalForm(u"TFPlan"_s, QDialog::Rejected);
    Item(u"OdemeTahsilatPlani1"_s)->trigger();
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFPlan"_s});
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();

    Dialogs().QueueText(kSystemPassword);
    Item(u"RaporTasarim1"_s)->trigger();
    EXPECT_EQ(Dialogs().Texts(), QStringList{QString::fromUtf16(kNoClassicReportDesigner)});
}

// The screen's lists after the two back-office windows, on a menu of one group with one
// product and a hall with two tables.
class PosMenuListsTest : public PosMenuTest
{
protected:
    void SetUp() override
    {
        PosMenuTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("STOKGRUP"), schema::FindTable("MASALAR")}, Main());
        AddDepartment(u"01"_s, u"Restoran"_s, 1);
        AddGroup(u"10"_s, u"Çorbalar"_s);
        AddMenuProduct(1, u"Mercimek"_s, u"10"_s);
        AddTable(u"1"_s);
        AddTable(u"2"_s);
        Window().DepAyarlari();
        Window().MenuGoster();
        Fdm().tLUrun->Open();
        Fdm().tUrun->Open();
    }

    void AddGroup(const QString& code, const QString& name)
    {
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES (?, ?, 'URUN')"_s, {code, name});
    }
    void AddMenuProduct(int id, const QString& name, const QString& group)
    {
        Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, GRUP, TURU, SFIYAT1, SDEPART, SDOVIZ) "
                    u"VALUES (?, ?, ?, ?, 'Mamul', 5, '01', 'TL')"_s,
                    {id, u"K%1"_s.arg(id), name, group});
    }
    void AddTable(const QString& no)
    {
        Main().Exec(u"INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('01', ?, 4)"_s, {no});
    }

    static QStringList Entries(const QComboBox* box)
    {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries.append(box->itemText(i));
        return entries;
    }
    // The bill page's group and product pickers.
    QStringList Groups() { return Entries(Window().dblkcbb1); }
    QStringList Products()
    {
        QStringList products = Entries(Window().dblkcbb2);
        products.sort();
        return products;
    }
    QStringList Tables()
    {
        QStringList captions;
        for (int row = 0; row < Window().tmasa->RecordCount(); ++row)
            captions.append(Window().DBCMasa->CaptionText(row));
        return captions;
    }
};

// A group and products added in the product window are on the screen once it closes: the
// group on the group picker, a product of the group in hand on the product picker, and every
// new product in the lists the bill lines name their products by.
TEST_P(PosMenuListsTest, TheProductWindowsAdditionsAreOnTheScreenAfterIt)
{
    ASSERT_EQ(Groups(), QStringList{u"Çorbalar"_s});
    ASSERT_EQ(Products(), QStringList{u"Mercimek"_s});
    SetRight(kProductsRight, 1);
    Dialogs().QueueModalForm(u"TFUrunGiris"_s, QDialog::Rejected, [this] {
        AddGroup(u"20"_s, u"İçecekler"_s);
        AddMenuProduct(2, u"Ezogelin"_s, u"10"_s);
        AddMenuProduct(3, u"Kola"_s, u"20"_s);
    });

    Item(u"UrunKartveGruplari1"_s)->trigger();

    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFUrunGiris"_s});
    EXPECT_EQ(Groups(), (QStringList{u"Çorbalar"_s, u"İçecekler"_s}));
    EXPECT_EQ(Products(), (QStringList{u"Ezogelin"_s, u"Mercimek"_s}));
    for (TDDSet* list : {Fdm().tLUrun.get(), Fdm().tUrun.get()}) {
        SCOPED_TRACE(list->Name.toStdString());
        EXPECT_TRUE(list->Locate(u"STOKID"_s, 2));
        EXPECT_TRUE(list->Locate(u"STOKID"_s, 3));
    }
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

// A table added in the hall and staff window is on the table map once it closes.
TEST_P(PosMenuListsTest, TheHallWindowsTablesAreOnTheMapAfterIt)
{
    ASSERT_EQ(Tables(), (QStringList{u"1"_s, u"2"_s}));
    SetRight(kHallsRight, 1);
    Dialogs().QueueModalForm(u"TFSalonMasa"_s, QDialog::Rejected, [this] { AddTable(u"3"_s); });

    Item(u"SalonMasaveGarson1"_s)->trigger();

    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFSalonMasa"_s});
    EXPECT_EQ(Tables(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(AuditRows(), (QList<QStringList>{{u"MENU"_s, u"MENU"_s, QString(), u"Salon Masa ve Garson"_s}}));
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

// The real windows, shown modally from the menu: a product entered in the product window and
// a table entered in the hall window are on the screen once each is closed with "Kapat".
TEST_P(PosMenuListsTest, TheRealWindowsOpenFromTheMenuAndTheScreenShowsWhatWasEntered)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"RECETE", "OZELLIK", "URUNISL", "URUNARSV", "GELIRGRUP", "GARSONGRUP"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, Main());
    SetRight(kProductsRight, 1);
    SetRight(kHallsRight, 1);
    ShowingDialogs showing;
    DialogsScope scope(showing);
    QStringList shown;
    // Whatever happens in a step, the modal window is closed so that the test goes on.
    const auto step = [&shown](const std::function<void(QWidget*)>& enter) {
        return [&shown, enter] {
            QWidget* form = QApplication::activeModalWidget();
            if (!form) {
                ADD_FAILURE() << "no modal window";
                return;
            }
            shown.append(QString::fromLatin1(form->metaObject()->className()));
            enter(form);
            if (auto* close = form->findChild<QPushButton*>(u"btnKapat"_s))
                close->click();
            if (form->isVisible())
                qobject_cast<QDialog*>(form)->reject();
        };
    };

    showing.act = step([](QWidget*) {
        TDDSet& cards = *FDM->tUrunKart;
        ASSERT_TRUE(cards.Active());
        ASSERT_EQ(FDM->tSGrup->FieldByName(u"KODU"_s).AsString(), u"10"_s);
        cards.Append();
        cards.FieldByName(u"ADI"_s).SetAsString(u"Ezogelin"_s);
        cards.FieldByName(u"SFIYAT1"_s).SetAsFloat(6);
        cards.FieldByName(u"SDEPART"_s).SetAsString(u"01"_s);
        cards.Post();
    });
    Item(u"UrunKartveGruplari1"_s)->trigger();
    EXPECT_EQ(Products(), (QStringList{u"Ezogelin"_s, u"Mercimek"_s}));
    EXPECT_TRUE(Fdm().tLUrun->Locate(u"ADI"_s, u"Ezogelin"_s));

    showing.act = step([](QWidget* form) {
        TPosDataSet& masa = *qobject_cast<TFSalonMasa*>(form)->tMasa;
        ASSERT_TRUE(masa.Active());
        masa.Append();
        masa.FieldByName(u"MASANO"_s).SetAsString(u"3"_s);
        masa.Post();
    });
    Item(u"SalonMasaveGarson1"_s)->trigger();
    EXPECT_EQ(Tables(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    EXPECT_EQ(shown, (QStringList{u"TFUrunGiris"_s, u"TFSalonMasa"_s}));
    EXPECT_TRUE(showing.Texts().isEmpty()) << showing.Texts().join(u'\n').toStdString();
}

// Every window the main menu opens, with a row in each list, on the sales screen's computer
// (forms fitted for fingers, in the usual and the big-screen mode) at 1366 x 768 and
// 1024 x 768.
class PosMenuWindowsTest : public PosMenuListsTest
{
protected:
    void SetUp() override
    {
        PosMenuListsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (const schema::TableSet set : {schema::TableSet::Framework, schema::TableSet::Pos})
            tables.insert(tables.end(), schema::Tables(set).begin(), schema::Tables(set).end());
        CreateTablesOfForm(tables, Main());
        for (const QString& right : {kProductsRight, u"DEPARTMANSAL FIYAT LISTESI"_s})
            SetRight(right, 1);
        // The rights on forms are not what is looked at here.
        mRightsWere = RightsActive;
        RightsActive = false;
        Main().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TOPLAM) VALUES (7, '01', '1', 45.5)"_s);
        Main().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR) VALUES (7, 'Çay', 1, 45.5, 45.5)"_s);
        Main().Exec(u"INSERT INTO MUSTERI (KODU, UNVAN, TUR) VALUES ('M1', 'Ayşe Işık', 'SATIS')"_s);
        Main().Exec(u"INSERT INTO MUSTISL (KODU, DEPT, ENO, BORC, ALACAK) VALUES ('M1', 'KASA', 'NAKIT', 10, 0)"_s);
        Main().Exec(u"INSERT INTO TPKASA (OS, CARI, TOPLAM) VALUES ('NAKIT', 'KASA', 20)"_s);
        Main().Exec(u"INSERT INTO CARI (CARIID, KODU, UNVANI, TIP, KARTNO) VALUES (1, 'P1', 'Ömer Çelik', 'CARI', '100')"_s);
        Main().Exec(u"INSERT INTO PLAN (KKODU, BORC, ACIKLAMA) VALUES ('P1', 50, 'Kira')"_s);
    }

    void TearDown() override
    {
        TouchScreenForms = false;
        ::BigScreenMode = false;
        RightsActive = mRightsWere;
        PosMenuListsTest::TearDown();
    }

    bool mRightsWere = false;

    // The faults of `window` and of each page its buttons `pages` lead to, in turn, on a
    // screen of `screen` (a window larger than the screen is made to fit, as the window
    // system does; the offscreen screen is smaller, so a maximised window takes the screen's
    // size by hand), each as "window/page: fault". A window its controls keep larger than the
    // screen is a fault too.
    static QStringList WindowFaults(QWidget* window, const QStringList& pages, QSize screen)
    {
        if (window->isMaximized()) {
            window->setWindowState(Qt::WindowNoState);
            window->resize(screen);
        } else if (window->width() > screen.width() || window->height() > screen.height()) {
            window->resize(window->size().boundedTo(screen));
        }
        QApplication::processEvents();
        QStringList faults;
        if (window->width() > screen.width() || window->height() > screen.height())
            faults << window->objectName() + u": %1 x %2, larger than the screen"_s.arg(window->width()).arg(window->height());
        const auto note = [&faults, window](const QString& page) {
            QStringList found = CaptionFaults(window);
            // A control kept hidden (the title bar's help button) shows nothing.
            for (const QString& english : EnglishCaptions({window})) {
                const QWidget* control = window->findChild<QWidget*>(english.section(u": "_s, 0, 0));
                if (!control || control->isVisible())
                    found << english;
            }
            for (const QString& fault : std::as_const(found))
                faults << window->objectName() + page + u": "_s + fault;
        };
        note({});
        for (const QString& page : pages) {
            auto* button = window->findChild<QAbstractButton*>(page);
            if (!button || !button->isVisible() || !button->isEnabled()) {
                faults << window->objectName() + u": no button "_s + page;
                continue;
            }
            button->click();
            QApplication::processEvents();
            note(u"/"_s + page);
        }
        return faults;
    }
};

// No window of the menu shows a placeholder, a list heading that is a raw key column's name,
// a cut caption or one of Qt's English words, on any page its buttons lead to, and none is
// kept larger than the screen by its controls.
TEST_P(PosMenuWindowsTest, EveryWindowOfTheMenuReadsWholeAndInTurkish)
{
    ShowingDialogs showing;
    DialogsScope scope(showing);
    const struct
    {
        const char* item;
        bool systemPassword;
        QStringList pages;
    } windows[] = {
        {"UrunKartveGruplari1", false, {}},
        {"DeaprtmansalFiyatListesi1", false, {}},
        {"GenelTablolar1", true, {}},
        {"AdisyonArsivi1", false, {u"BtnDetay"_s}},
        {"HappyHourFiyatTanmlama1", false, {}},
        {"Kasa1", false, {}},
        {"CariKartlar1", false, {u"BtnDetay"_s}},
        {"OdemeTahsilatPlani1", false, {}},
        {"ProgramTarihiDegistir1", true, {}},
        {"XRaporu1", false, {}},
    };
    TouchScreenForms = true;
    for (const bool big : {false, true}) {
        ::BigScreenMode = big;
        Pos.BigScreenMode = big;
        for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
            const std::string mode = (big ? "big screen " : "") + std::to_string(screen.width());
            SCOPED_TRACE(mode);
            QStringList faults;
            for (const auto& w : windows) {
                SCOPED_TRACE(w.item);
                if (w.systemPassword)
                    showing.QueueText(kSystemPassword);
                bool shown = false;
                showing.act = [&] {
                    QWidget* form = QApplication::activeModalWidget();
                    if (!form)
                        return;
                    shown = true;
                    faults << WindowFaults(form, w.pages, screen);
                    qobject_cast<QDialog*>(form)->reject();
                };
                Item(QString::fromLatin1(w.item))->trigger();
                QApplication::processEvents();
                EXPECT_TRUE(shown);
            }
            // The staff cards open beside the screen.
            Item(u"PersonelKart1"_s)->trigger();
            auto* cards = Window().findChild<TFPKart*>();
            EXPECT_NE(cards, nullptr);
            if (cards) {
                faults << WindowFaults(cards, {u"BtnDetay"_s}, screen);
                delete cards;
            }
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            EXPECT_TRUE(showing.Texts().isEmpty()) << showing.Texts().join(u'\n').toStdString();
            showing.Clear();
        }
    }
}

// A refused window leaves the screen's lists as they were.
TEST_P(PosMenuListsTest, ARefusedWindowOpensNothing)
{
    SetRight(kHallsRight, 0);
    SetRight(kProductsRight, 0);
    for (const char* name : {"SalonMasaveGarson1", "UrunKartveGruplari1"}) {
        SCOPED_TRACE(name);
        Dialogs().QueueText(u"yanlış"_s);
        Item(QString::fromLatin1(name))->trigger();
    }
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), (QStringList{kNoRight, kNoRight}));
}

TEST_P(PosMenuTest, CariIslemOpensANewAccountVoucher)
{
    UserLevel = 1;
    Item(u"demeAl1"_s)->trigger();
    EXPECT_EQ(Dialogs().Texts(), QStringList{QString::fromUtf16(kNoAccountVoucher)});
}

// The staff and member cards open beside the sales screen, not modally.
TEST_P(PosMenuTest, PersonelveUyeKartOpensTheCardsBesideTheScreen)
{
    CreateTables({"CARI", "CARIISL", "PERSFOLYO", "FORMLAR"});
    // A user who may list the cards.
    UserLevel = 1;
    Item(u"PersonelKart1"_s)->trigger();
    auto* cards = Window().findChild<TFPKart*>();
    ASSERT_NE(cards, nullptr) << Dialogs().Texts().join(u'|').toStdString();
    EXPECT_TRUE(cards->isVisible());
    EXPECT_FALSE(cards->isModal());
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    delete cards;
}

// Records what the text report window was given.
class RecordingTextWindow : public TextReportWindow
{
public:
    PrintResult ShowTextReport(const QString& caption, const QStringList& lines) override
    {
        captions.append(caption);
        shown = lines;
        return PrintResult::Success();
    }
    QStringList captions;
    QStringList shown;
};

// Records the rows a report sends to the chart output, each as RowText.
class RecordingChart : public ChartForm
{
public:
    PrintResult ShowChart(TDataSet& data, const QString&) override
    {
        for (data.First(); !data.Eof(); data.Next())
            rows.append(RowText(data));
        return PrintResult::Success();
    }
    QList<QStringList> rows;
};

// The list reports of "Raporlar" on a site with a day of sales, with the program's reporting
// services and the shipped report files.
class PosMenuReportsTest : public PosMenuTest
{
protected:
    void SetUp() override
    {
        PosMenuTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDayOfSales(Main());
        // The rights group of the logged-in user, which the list right is asked of.
        Fsdm().UserG = u"KASA"_s;
        ASSERT_EQ(InstallShippedTemplates(), QString());
        mReporting = InstallReportingServices();
        SetChartForm(&mChart);
    }

    void TearDown() override
    {
        SetChartForm(nullptr);
        mReporting.reset();
        PosMenuTest::TearDown();
    }

    // Gives (or takes) the user's group the list right of report `file`.
    void GrantList(const QString& file, bool list)
    {
        const QString key = RightsFormKey(file);
        Main().Exec(u"DELETE FROM USERD WHERE KODU = ? AND FORM = ?"_s, {Fsdm().UserG, key});
        Main().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES (?, ?, ?, 0)"_s, {Fsdm().UserG, key, list});
        RightsCacheClear();
    }

    // Runs the menu item of report `file` and, in the query dialog it opens, the condition
    // `condition` to the chart output; returns the report file the dialog was opened on.
    QString RunFromMenu(const QString& file, const RprConditionRow& condition = {})
    {
        const auto row = std::ranges::find_if(MenuRows(), [&file](const MenuRow& r) { return r.File() == file; });
        if (row == MenuRows().end()) {
            ADD_FAILURE() << "no menu item runs " << file.toStdString();
            return {};
        }
        QString opened;
        Dialogs().QueueModalForm(u"TFFilitre"_s, 0, [&opened, &condition] {
            auto* dialog = dynamic_cast<TFFilitre*>(CurrentQueryDialog());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->RaporAdi;
            if (!condition.field.isEmpty()) {
                auto* field = dialog->findChild<QComboBox*>(u"TableCB0"_s);
                ASSERT_GE(field->findText(condition.field), 0) << condition.field.toStdString();
                field->setCurrentIndex(field->findText(condition.field));
                dialog->findChild<QLineEdit*>(u"EDeger0"_s)->setText(condition.first);
                dialog->findChild<QLineEdit*>(u"Edeger0s"_s)->setText(condition.second);
            }
            dialog->findChild<QRadioButton*>(u"RGCiktiTuru%1"_s.arg(int(RprOutput::Chart)))->click();
            dialog->findChild<QPushButton*>(u"Raporla"_s)->click();
        });
        Item(row->ObjectName())->trigger();
        return opened;
    }

    std::unique_ptr<ReportingServices> mReporting;
    RecordingChart mChart;
};

TEST_P(PosMenuReportsTest, EveryListReportOpensTheQueryDialogOnItsFileWithTheFiguresCountedByHand)
{
    QStringList run;
    for (const HandCountedReport& c : HandCountedReports()) {
        if (std::ranges::none_of(MenuRows(), [&c](const MenuRow& row) { return row.File() == c.file; }))
            continue;
        SCOPED_TRACE(c.file.toStdString());
        GrantList(c.file, true);
        Dialogs().Clear();
        mChart.rows.clear();
        EXPECT_EQ(RunFromMenu(c.file, c.condition), c.file);
        EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFFilitre"_s});
        EXPECT_EQ(mChart.rows, c.rows);
        EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
        run.append(c.file);
    }
    // All thirteen list reports of the menu.
    int reports = 0;
    for (const MenuRow& row : MenuRows()) {
        if (row.File().endsWith(u".RPR"_s, Qt::CaseInsensitive)) {
            ++reports;
            EXPECT_TRUE(run.contains(row.File())) << row.File().toStdString();
        }
    }
    EXPECT_EQ(reports, 13);
}

// The list right limits the menu's reports unless the site turns that off; the report
// password is asked before the dialog opens.
TEST_P(PosMenuReportsTest, TheListRightAndTheReportPasswordGuardTheMenuReports)
{
    GrantList(u"TPGarson.RPR"_s, false);
    EXPECT_TRUE(RunFromMenu(u"TPGarson.RPR"_s).isEmpty());
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"TPGarson.RPR raporunu almaya yetkili degilsiniz."_s});

    SetConfig(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s);
    Dialogs().Clear();
    mChart.rows.clear();
    EXPECT_EQ(RunFromMenu(u"TPGarson.RPR"_s), u"TPGarson.RPR"_s);
    EXPECT_EQ(mChart.rows.size(), 2);

    ASSERT_TRUE(SetNamedPassword(u"Raporlama Şifresi"_s, u"77"_s));
    Dialogs().Clear();
    Dialogs().QueueText(u"78"_s);
    EXPECT_TRUE(RunFromMenu(u"TPGarson.RPR"_s).isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{kNoRight});
    Dialogs().Clear();
    Dialogs().QueueText(u"77"_s);
    EXPECT_EQ(RunFromMenu(u"TPGarson.RPR"_s), u"TPGarson.RPR"_s);
}

// "Eski X Raporları": a stored Z report, after the old-Z password (the system password
// while that is unset), in the text report window; an older Windows-1254 file reads too.
TEST_P(PosMenuTest, EskiXRaporlariShowsAStoredZReportInTheTextWindow)
{
    RecordingTextWindow window;
    SetTextReportWindow(&window);
    const QString path = AppSubFolder(u"ZRAP"_s) + u"0120261213230000.ZRP"_s;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // "Z RAPORU\r\nÇiğ köfte  12,50\r\n" in Windows-1254.
        file.write("Z RAPORU\r\n\xC7i\xF0 k\xF6" "fte  12,50\r\n");
    }
    const auto pick = [&path] { FindOpen<QFileDialog>()->selectFile(path); };

    // A wrong password opens nothing.
    Dialogs().QueueText(u"yanlış"_s);
    Item(u"EskiXRaporlari1"_s)->trigger();
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    EXPECT_TRUE(window.captions.isEmpty());

    // The file dialog left: nothing shown.
    Dialogs().QueueText(kSystemPassword);
    Dialogs().QueueModalForm(u"QFileDialog"_s, QDialog::Rejected);
    Item(u"EskiXRaporlari1"_s)->trigger();
    EXPECT_TRUE(window.captions.isEmpty());

    Dialogs().QueueText(kSystemPassword);
    Dialogs().QueueModalForm(u"QFileDialog"_s, QDialog::Accepted, pick);
    Item(u"EskiXRaporlari1"_s)->trigger();
    EXPECT_EQ(window.captions, QStringList{u"0120261213230000.ZRP"_s});
    EXPECT_EQ(window.shown, (QStringList{u"Z RAPORU"_s, u"Çiğ köfte  12,50"_s}));
    SetTextReportWindow(nullptr);
}

KAVIX_BOTH_BACKENDS(MenuCommandsTest);
KAVIX_BOTH_BACKENDS(PosMenuTest);
KAVIX_BOTH_BACKENDS(PosMenuListsTest);
KAVIX_BOTH_BACKENDS(PosMenuWindowsTest);
KAVIX_BOTH_BACKENDS(PosMenuReportsTest);

} // namespace
