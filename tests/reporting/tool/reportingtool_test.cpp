// The reporting tool's main window and its headless parts on both databases: the download
// from the master catalogue between two databases, the ribbon's rules, the catalogue and
// design windows offscreen and the master catalogue opened read-only.

#include "tfreportingtoolmain.h"

#include "appglobals.h"
#include "design/designtestsupport.h"
#include "dialogroutines.h"
#include "reportdownload.h"
#include "reportingfixture.h"
#include "reportrun.h"
#include "reportsettings.h"
#include "reporttooltabs.h"
#include "reportwindows.h"
#include "settings.h"
#include "tffilitre.h"
#include "tfrmdesign.h"
#include "tfrmtree.h"
#include "tcolumneditor.h"
#include "tgridview.h"
#include "widgettesthelpers.h"
#include "windowfit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ToolTabs, TheCatalogueShowsTheDesignTabOnlyAboveTheLevelLimit)
{
    const struct
    {
        int level;
        bool treeMain;
    } cases[] = {{0, false}, {4, false}, {5, true}, {9, true}};
    for (const auto& c : cases) {
        const ToolTabState state = InitialToolTabs(ToolRole::Catalogue, c.level, 4);
        EXPECT_EQ(state.Visible(ToolTab::TreeMain), c.treeMain) << c.level;
        for (ToolTab tab : {ToolTab::Rapor, ToolTab::Tasarim, ToolTab::GridTasarim, ToolTab::Servis,
                            ToolTab::AgacTasarim})
            EXPECT_FALSE(state.Visible(tab)) << c.level;
        EXPECT_EQ(state.page, 0);
    }
}

TEST(ToolTabs, TheDesignerStartsOnItsDesignTab)
{
    const ToolTabState state = InitialToolTabs(ToolRole::Designer, 0, 4);
    EXPECT_TRUE(state.Visible(ToolTab::Tasarim));
    EXPECT_TRUE(state.Visible(ToolTab::GridTasarim));
    EXPECT_FALSE(state.Visible(ToolTab::Rapor));
    EXPECT_FALSE(state.Visible(ToolTab::TreeMain));
    EXPECT_EQ(state.active, ToolTab::Tasarim);
    EXPECT_EQ(state.page, 1);
}

TEST(ToolTabs, PagesFollowTheTabsAndTheDesignTabWaitsForAnEdit)
{
    ToolTabState state = InitialToolTabs(ToolRole::Catalogue, 9, 4);
    const struct
    {
        ToolTab tab;
        int page;
    } pages[] = {{ToolTab::Tasarim, 1}, {ToolTab::Rapor, 0}, {ToolTab::GridTasarim, 1},
                 {ToolTab::Servis, 1},  {ToolTab::AgacTasarim, 0}, {ToolTab::TreeMain, 0}};
    for (const auto& c : pages) {
        ActivateToolTab(state, c.tab);
        EXPECT_EQ(state.page, c.page) << static_cast<int>(c.tab);
    }

    state.SetVisible(ToolTab::Rapor, true);
    ActivateToolTab(state, ToolTab::Rapor);
    const struct
    {
        bool loading, starting, editing, allowed;
    } changes[] = {
        {false, false, false, false},
        {false, true, false, true},
        {false, false, true, true},
        {true, false, false, true},
    };
    for (const auto& c : changes)
        EXPECT_EQ(ToolTabChangeAllowed(state, ToolTab::Tasarim, c.loading, c.starting, c.editing), c.allowed);
    EXPECT_TRUE(ToolTabChangeAllowed(state, ToolTab::AgacTasarim, false, false, false));
}

TEST(ToolTabs, ContextTabsFollowTheFocusForDesignersOnly)
{
    ToolTabState designer = InitialToolTabs(ToolRole::Catalogue, 9, 4);
    FocusToolContext(designer, ToolTab::AgacTasarim, true);
    EXPECT_TRUE(designer.Visible(ToolTab::AgacTasarim));
    FocusToolContext(designer, ToolTab::AgacTasarim, false);
    EXPECT_FALSE(designer.Visible(ToolTab::AgacTasarim));

    ToolTabState reader = InitialToolTabs(ToolRole::Catalogue, 1, 4);
    FocusToolContext(reader, ToolTab::AgacTasarim, true);
    EXPECT_FALSE(reader.Visible(ToolTab::AgacTasarim)) << "a user who only runs reports gets no tab";

    ToolTabState design = InitialToolTabs(ToolRole::Designer, 0, 4);
    FocusToolContext(design, ToolTab::GridTasarim, true);
    ActivateToolTab(design, ToolTab::GridTasarim);
    FocusToolContext(design, ToolTab::GridTasarim, false);
    EXPECT_EQ(design.active, ToolTab::Tasarim);
    EXPECT_FALSE(design.Visible(ToolTab::GridTasarim));
}

class ReportingToolTest : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mMasterString = ConnectionStringFor(u"KXM"_s + Catalog().mid(3));
        mMaster = std::make_unique<TSorvanaDB>(u"master"_s);
        mMaster->SetConnectionString(mMasterString);
        mPassword = qgetenv("PGPASSWORD");
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres) {
            mMaster->SetPassword(server->password);
            // The master catalogue's login comes from the service account's environment.
            qputenv("PGPASSWORD", server->password.toUtf8());
        }
        ASSERT_TRUE(TSrvReportDesigner::DBBakim(*mMaster));
        ModuleNo = 8;
    }

    void TearDown() override
    {
        if (TFReportingToolMain* window = TFReportingToolMain::CatalogueWindow())
            delete window;
        mMaster.reset();
        if (mPassword.isNull())
            qunsetenv("PGPASSWORD");
        else
            qputenv("PGPASSWORD", mPassword);
        ReportingFixture::TearDown();
    }

    static void AddReport(TSorvanaDB& db, const QString& guid, int module, const QString& title,
                          const QString& masterGuid = {}, const QByteArray& grid = {})
    {
        db.Exec(u"INSERT INTO RT_REPORTS ([GUID], MODULEID, TITLE, SQL, MASTERGUID, GRIDDESIGN, REPORTTYPE, ORDERNO) "
                u"VALUES (?, ?, ?, ?, ?, ?, 1, 0)"_s,
                {guid, module, title, u"SELECT KODU FROM STOK"_s, masterGuid.isEmpty() ? QVariant() : masterGuid,
                 grid.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(grid)});
    }

    QVariant Local(const QString& guid, const QString& column)
    {
        return SetupDb().Scalar(u"SELECT "_s + column + u" FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid});
    }
    int LocalCount() { return SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(); }

    QString Guid(char c) const { return u"{%1-AAAA-BBBB-CCCC-DDDDDDDDDDDD}"_s.arg(QString(8, QChar::fromLatin1(c))); }

    QString mMasterString;
    std::unique_ptr<TSorvanaDB> mMaster;
    QByteArray mPassword;
};

TEST_P(ReportingToolTest, ADownloadAddsTheMissingReportsAndKeepsTheSitesOwn)
{
    // Bytes no code page keeps: the stream is copied byte for byte.
    const QByteArray stream("\x00\x81\x8D\x8E\x8F\x90\x9D\x9E layout bytes", 22);
    AddReport(*mMaster, Guid('A'), 8, u"Satışlar"_s, Guid('M'), stream);
    AddReport(*mMaster, Guid('B'), 8, u"Merkezin Başlığı"_s, Guid('N'));
    AddReport(*mMaster, Guid('C'), 16, u"Başka Modül"_s);
    AddReport(*mMaster, Guid('E'), 8, u"Boş Tasarım"_s);
    // The site has B under its own title and an older master key, and one of its own.
    AddReport(SetupDb(), Guid('B'), 8, u"Sitenin Başlığı"_s, Guid('O'));
    AddReport(SetupDb(), Guid('F'), 8, u"Sitenin Raporu"_s);
    const int siteB = Local(Guid('B'), u"REPORTID"_s).toInt();

    const ReportDownload done = DownloadReports(*mMaster, SetupDb(), 8);
    EXPECT_EQ(done.inserted, 2);
    EXPECT_EQ(done.masterUpdated, 1);
    EXPECT_EQ(LocalCount(), 4);
    EXPECT_EQ(Local(Guid('A'), u"TITLE"_s).toString(), u"Satışlar"_s);
    EXPECT_EQ(Local(Guid('A'), u"MASTERGUID"_s).toString(), Guid('M'));
    EXPECT_EQ(Local(Guid('A'), u"GRIDDESIGN"_s).toByteArray(), stream);
    EXPECT_TRUE(Local(Guid('E'), u"GRIDDESIGN"_s).isNull()) << "an empty stream stays empty";
    EXPECT_FALSE(Local(Guid('C'), u"TITLE"_s).isValid()) << "another module's report stays on the server";
    EXPECT_EQ(Local(Guid('B'), u"TITLE"_s).toString(), u"Sitenin Başlığı"_s);
    EXPECT_EQ(Local(Guid('B'), u"MASTERGUID"_s).toString(), Guid('N'));
    EXPECT_EQ(Local(Guid('B'), u"REPORTID"_s).toInt(), siteB);
    EXPECT_NE(Local(Guid('A'), u"REPORTID"_s).toInt(), Local(Guid('F'), u"REPORTID"_s).toInt());

    // A second download finds nothing to do.
    const ReportDownload again = DownloadReports(*mMaster, SetupDb(), 8);
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.masterUpdated, 0);
}

TEST_P(ReportingToolTest, AFailedDownloadLeavesTheSitesCatalogueAsItWas)
{
    AddReport(*mMaster, Guid('A'), 8, u"Önce"_s);
    AddReport(*mMaster, Guid('D'), 8, u"Çakışan"_s);
    // The site keeps D under another module: its key refuses the copy.
    AddReport(SetupDb(), Guid('D'), 16, u"Yerel D"_s);
    EXPECT_THROW(DownloadReports(*mMaster, SetupDb(), 8), ESystemError);
    EXPECT_EQ(LocalCount(), 1);
    EXPECT_FALSE(Local(Guid('A'), u"TITLE"_s).isValid()) << "no half download";
    EXPECT_FALSE(SetupDb().InTransaction());

    // Through the window's routine the failure is shown and nothing is called a success.
    mDialogs.QueueConfirm(true);
    EXPECT_FALSE(TFReportingToolMain::DownloadReportsFromServer(*mMaster, SetupDb(), 8));
    EXPECT_EQ(mDialogs.Questions(), QStringList{QString::fromUtf16(kDownloadQuestion)});
    EXPECT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_EQ(LocalCount(), 1);
    // Declined: nothing is read.
    mDialogs.Clear();
    mDialogs.QueueConfirm(false);
    EXPECT_FALSE(TFReportingToolMain::DownloadReportsFromServer(*mMaster, SetupDb(), 8));
}

TEST_P(ReportingToolTest, TheCatalogueListsWhatTheGroupMaySeeAndRunsIt)
{
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    AddReport(SetupDb(), Guid('B'), 8, u"Gizli"_s);
    AddReport(SetupDb(), Guid('C'), 16, u"Başka Modül"_s);
    SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('MUDUR', 0, ?)"_s,
                   {Local(Guid('B'), u"REPORTID"_s)});
    TFReportingToolMain* window =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Raporlama Aracı"_s);
    EXPECT_EQ(TFReportingToolMain::ShowReports(Db(), 16, u"X"_s, nullptr, ReportCatalogue::Local), window)
        << "a second call brings up the same window";
    auto* tree = window->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"Satışlar"_s);
    tree->setCurrentItem(tree->topLevelItem(0));
    // A user at level 0 sees no ribbon and only runs reports.
    EXPECT_FALSE(window->findChild<QTabWidget*>(u"Ribbon"_s)->isVisible());
    window->findChild<QPushButton*>(u"btnRaporla"_s)->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportWindows)});
    // Commands for designers are refused.
    mDialogs.Clear();
    EXPECT_THROW(window->BakimYapClick(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{QString::fromUtf16(kNoReportAdministrationRight)});
    window->close();
    EXPECT_EQ(TFReportingToolMain::CatalogueWindow(), nullptr);
}

TEST_P(ReportingToolTest, TheDesignWindowOpensOnItsDesignTab)
{
    GrantAdministration();
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    TFReportingToolMain* catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->Tabs().Visible(ToolTab::TreeMain));
    auto* tree = catalogue->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->topLevelItem(0));
    bool shown = false;
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* design = qobject_cast<TFReportingToolMain*>(widget);
            if (!design || design->Role() != ToolRole::Designer)
                continue;
            shown = true;
            EXPECT_EQ(design->Tabs().active, ToolTab::Tasarim);
            EXPECT_EQ(design->Tabs().page, 1);
            EXPECT_FALSE(design->Tabs().Visible(ToolTab::Rapor));
            EXPECT_FALSE(design->Tabs().Visible(ToolTab::TreeMain));
            // The default output is the definition's.
            design->SetDefaultOutput(TSrvReportTypes::tsrvRTExcel);
        }
    });
    catalogue->RaporDuzenleClick();
    EXPECT_TRUE(shown);
}

TEST_P(ReportingToolTest, TheCatalogueDesignsTheSelectedReportInItsDesignFrame)
{
    GrantAdministration();
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    Db().Exec(u"CREATE TABLE STOK (KODU NVARCHAR(10))"_s);
    TFReportingToolMain* window =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_NE(window, nullptr);
    const auto closeWindow = qScopeGuard([window] { window->close(); });
    auto* tree = window->findChild<QTreeWidget*>(u"TTree"_s);
    auto* pages = window->findChild<QStackedWidget*>(u"PC"_s);
    auto* ribbon = window->findChild<QTabWidget*>(u"Ribbon"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(pages->currentIndex(), 0);

    // "Raporu Düzenle" of the tree opens the report on the design page.
    auto* edit = window->findChild<QAction*>(u"AEditReport"_s);
    ASSERT_NE(edit, nullptr);
    // The ribbon carries the frames' own commands.
    auto* reportBar = ribbon->widget(static_cast<int>(ToolTab::Rapor))->findChild<QToolBar*>(u"rTabTree"_s);
    auto* designBar =
        ribbon->widget(static_cast<int>(ToolTab::Tasarim))->findChild<QToolBar*>(u"rTabDesign"_s);
    ASSERT_NE(reportBar, nullptr);
    ASSERT_NE(designBar, nullptr);
    EXPECT_TRUE(reportBar->actions().contains(edit));
    EXPECT_TRUE(designBar->actions().contains(window->findChild<QAction*>(u"ASaveReport"_s)));
    edit->trigger();
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(pages->currentWidget()->objectName(), u"frmDesign1"_s);
    EXPECT_EQ(window->Tabs().active, ToolTab::Tasarim);
    EXPECT_TRUE(ribbon->isTabVisible(static_cast<int>(ToolTab::Tasarim)));
    auto* title = window->findChild<QLineEdit*>(u"txtReportTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Satışlar"_s);

    // Saving in the design frame renames the node in the tree and the row.
    title->selectAll();
    QTest::keyClicks(title, u"Stok Listesi"_s);
    window->findChild<QAction*>(u"ASaveReport"_s)->trigger();
    EXPECT_EQ(Local(Guid('A'), u"TITLE"_s).toString(), u"Stok Listesi"_s) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"Stok Listesi"_s);

    // "Rapor" goes back to the tree.
    window->ActivateTab(ToolTab::Rapor);
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_P(ReportingToolTest, TheCaptionBoxFollowsTheFocusedColumnAndRenamesIt)
{
    GrantAdministration();
    Db().Exec(u"CREATE TABLE STOK (KODU NVARCHAR(10), ADI NVARCHAR(20))"_s);
    auto definition = TSrvReportDesigner::CreateNewReport(8, u"Stok"_s);
    definition->Cnn = &Db();
    definition->CnnList = &SetupDb();
    definition->SetReportSql(u"SELECT KODU, ADI FROM STOK"_s);
    definition->SaveReport();
    definition->SetDesigned(false);
    bool shown = false;
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] {
        TFReportingToolMain* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* tool = qobject_cast<TFReportingToolMain*>(widget); tool && tool->Role() == ToolRole::Designer)
                window = tool;
        }
        ASSERT_NE(window, nullptr);
        shown = true;
        auto* box = window->findChild<QLineEdit*>(u"txtColumnCaption"_s);
        ASSERT_NE(box, nullptr);
        TfrmDesign* design = window->Design();
        EXPECT_EQ(box->text(), design->FocusedColumnCaption()) << "the first column after loading";
        design->AFocusNextColumn->trigger();
        const QString second = design->FocusedColumnCaption();
        EXPECT_EQ(box->text(), second);
        EXPECT_FALSE(design->ASaveReport->isEnabled());

        // Typing renames the focused column: the grid, the column editor and the chooser follow.
        box->setFocus();
        box->selectAll();
        for (const QChar c : u"Ürün Adı"_s)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(box->text(), u"Ürün Adı"_s);
        EXPECT_EQ(design->FocusedColumnCaption(), u"Ürün Adı"_s);
        EXPECT_EQ(design->View().columns[1].caption, u"Ürün Adı"_s);
        EXPECT_EQ(design->ColumnEditor()->Value(u"Başlık"_s), u"Ürün Adı"_s);
        auto* grid = window->findChild<TGridView*>(u"cxGrid1"_s);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->ColumnCaption(u"ADI"_s), u"Ürün Adı"_s);
        EXPECT_TRUE(design->ASaveReport->isEnabled()) << "the definition is designed";
        QStringList listed;
        WhenModalShown([&](QWidget* chooser) {
            if (auto* list = chooser->findChild<QListWidget*>(u"Columns"_s)) {
                for (int i = 0; i < list->count(); ++i)
                    listed << list->item(i)->text();
            }
            static_cast<QDialog*>(chooser)->reject();
        });
        design->CustomizationPopupShow();
        EXPECT_EQ(listed, (QStringList{design->View().columns[0].caption, u"Ürün Adı"_s}));

        design->AFocusPreColumn->trigger();
        EXPECT_EQ(box->text(), design->View().columns[0].caption);
        design->ASaveReport->trigger();
    });
    TFReportingToolMain::DesignReport(*definition, ReportCatalogue::Local);
    EXPECT_TRUE(shown);
    TSrvReportDesigner stored;
    stored.Cnn = &Db();
    stored.CnnList = &SetupDb();
    ASSERT_TRUE(stored.LoadReport(definition->ReportId, false));
    TSrvGridView view;
    LoadGridDesign(view, stored);
    const int adi = view.ColumnOfField(u"ADI"_s);
    ASSERT_GE(adi, 0);
    EXPECT_EQ(view.columns[adi].caption, u"Ürün Adı"_s);
}

TEST_P(ReportingToolTest, ADoubleClickOrEnterInTheTreeRunsTheReport)
{
    RecordingReportWindows windows;
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    AddReport(SetupDb(), Guid('B'), 8, u"Stoklar"_s);
    TFReportingToolMain* window =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_NE(window, nullptr);
    const auto closeWindow = qScopeGuard([window] { window->close(); });
    auto* tree = window->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    tree->setCurrentItem(tree->topLevelItem(1));
    Q_EMIT tree->itemDoubleClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(windows.shown, QStringList{Guid('B')});

    tree->setCurrentItem(tree->topLevelItem(0));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(tree, key);
    EXPECT_EQ(windows.shown, (QStringList{Guid('B'), Guid('A'), Guid('A')}));
    // The same path as the ribbon's "Raporla".
    window->findChild<QAction*>(u"ARaporla"_s)->trigger();
    EXPECT_EQ(windows.shown.size(), 4);
    EXPECT_EQ(windows.types.last(), windows.types.first());
}

TEST_P(ReportingToolTest, TheContextTabsFollowTheFocus)
{
    GrantAdministration();
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    TFReportingToolMain* window =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_NE(window, nullptr);
    const auto closeWindow = qScopeGuard([window] { window->close(); });
    QWidget* tree = window->findChild<QTreeWidget*>(u"TTree"_s);
    QWidget* grid = window->findChild<QWidget*>(u"cxGrid1"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(grid, nullptr);
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(tree, &in);
    EXPECT_TRUE(window->Tabs().Visible(ToolTab::AgacTasarim));
    QApplication::sendEvent(tree, &out);
    EXPECT_FALSE(window->Tabs().Visible(ToolTab::AgacTasarim));
    QApplication::sendEvent(grid, &in);
    EXPECT_TRUE(window->Tabs().Visible(ToolTab::GridTasarim));
    QApplication::sendEvent(grid, &out);
    EXPECT_FALSE(window->Tabs().Visible(ToolTab::GridTasarim));
}

TEST_P(ReportingToolTest, TheMasterCatalogueOpensReadOnlyForSites)
{
    AddReport(*mMaster, Guid('A'), 8, u"Merkez"_s);
    WriteConfig(u"Sistem"_s, u"Merkezi Rapor Sunucusu"_s, mMasterString);
    ASSERT_TRUE(SetNamedPassword(ReportSettings::UploadPasswordName(), u"4711"_s));
    OpenMasterCatalogue();
    TFReportingToolMain* window = TFReportingToolMain::CatalogueWindow();
    ASSERT_NE(window, nullptr) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_EQ(window->windowTitle(), u"Raporlama Aracı (Server Mod) (Salt Okunur)"_s);
    EXPECT_EQ(window->DatabaseName(), ReportCatalogue::Master);
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "a site's user is asked nothing";
    EXPECT_THROW(window->DBList->Exec(u"UPDATE RT_REPORTS SET TITLE = 'Yerelde'"_s), ESystemError);
    EXPECT_EQ(mMaster->Scalar(u"SELECT TITLE FROM RT_REPORTS"_s).toString(), u"Merkez"_s);
    delete window;

    // The maker's administrator with the upload password writes.
    GrantAdministration();
    mDialogs.QueueText(u"4711"_s);
    OpenMasterCatalogue();
    window = TFReportingToolMain::CatalogueWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Raporlama Aracı (Server Mod)"_s);
    window->DBList->Exec(u"UPDATE RT_REPORTS SET TITLE = 'Yeni'"_s);
    EXPECT_EQ(mMaster->Scalar(u"SELECT TITLE FROM RT_REPORTS"_s).toString(), u"Yeni"_s);
}

TEST_P(ReportingToolTest, TheQueryDialogsNewFormatOpensTheToolOnTheReportFile)
{
    GrantAdministration();
    Db().Exec(u"CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10))"_s);
    const QString path = QDir(TempPath()).filePath(u"SATIS.RPR"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT KODU FROM SATIS\r\n        SATIS LISTESI\r\nKodu\r\n----------\r\n{ [KODU    ]}\r\n");
    file.close();
    TFFilitre dialog;
    dialog.RaporAdi = path;
    dialog.RaporuOku();
    // No definition yet: one is made from the file and the tool's designer opens on it.
    bool designed = false;
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] { designed = true; });
    dialog.YeniRaporFormatiClick();
    EXPECT_TRUE(designed) << mDialogs.Texts().join(u'|').toStdString();

    // With a definition of the file the report runs through the tool.
    auto definition = TSrvReportDesigner::CreateNewReportFromRprFile(8, path);
    ASSERT_NE(definition, nullptr);
    definition->Cnn = &Db();
    definition->CnnList = &SetupDb();
    definition->SaveReport();
    mDialogs.Clear();
    dialog.YeniRaporFormatiClick();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportWindows)});
}

TEST_P(ReportingToolTest, TheToolsWindowsKeepTheirCommandsInReachAndConfirmASave)
{
    GrantAdministration();
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    TFReportingToolMain* catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_NE(catalogue, nullptr);
    const auto closeCatalogue = qScopeGuard([catalogue] { delete catalogue; });
    const QStringList problems = CommandsOutOfReach(*catalogue, QSize(1366, 768), true);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u" | "_s).toStdString();
    auto* tree = catalogue->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->topLevelItem(0));
    bool shown = false;
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] {
        TFReportingToolMain* design = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<TFReportingToolMain*>(widget); found && found->Role() == ToolRole::Designer)
                design = found;
        }
        ASSERT_NE(design, nullptr);
        shown = true;
        const QStringList problems = CommandsOutOfReach(*design, QSize(1366, 768), true);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u" | "_s).toStdString();
        // A changed design is saved, and the status line says so.
        design->findChild<QAction*>(u"ABestFitAllColumns"_s)->trigger();
        design->findChild<QAction*>(u"ASaveReport"_s)->trigger();
        auto* status = design->findChild<QStatusBar*>(u"SBar"_s);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->currentMessage(), u"Rapor kaydedildi: Satışlar"_s) << mDialogs.Texts().join(u'|').toStdString();
    });
    catalogue->RaporDuzenleClick();
    EXPECT_TRUE(shown);
}

// Each tab of `window`'s ribbon the user can bring to the front, laid out on `screen`:
// whatever keeps a command out of reach, by tab. A tab whose change the window refuses
// (the design tab before an edit) is left to the window that shows it.
QStringList TabsOutOfReach(TFReportingToolMain& window, QSize screen)
{
    QStringList problems;
    auto* ribbon = window.findChild<QTabWidget*>(u"Ribbon"_s);
    if (!ribbon)
        return {u"no ribbon"_s};
    for (const ToolTab tab : {ToolTab::Rapor, ToolTab::Tasarim, ToolTab::GridTasarim, ToolTab::Servis,
                              ToolTab::AgacTasarim, ToolTab::TreeMain}) {
        // The context tabs come with the focus of the tree or the design grid.
        if (tab == ToolTab::AgacTasarim || tab == ToolTab::GridTasarim)
            window.ContextFocus(tab, true);
        if (!window.Tabs().Visible(tab))
            continue;
        window.ActivateTab(tab);
        if (ribbon->currentIndex() != static_cast<int>(tab))
            continue;
        for (const QString& problem : CommandsOutOfReach(window, screen, true))
            problems << ribbon->tabText(static_cast<int>(tab)) + u": "_s + problem;
    }
    return problems;
}

TEST_P(ReportingToolTest, EveryTabOfTheCatalogueAndTheDesignerKeepsItsCommandsInReachOnBothScreens)
{
    GrantAdministration();
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    QPointer<TFReportingToolMain> catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_FALSE(catalogue.isNull());
    const auto closeCatalogue = qScopeGuard([&catalogue] { delete catalogue.data(); });
    auto* tree = catalogue->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->topLevelItem(0));
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        const QStringList problems = TabsOutOfReach(*catalogue, screen);
        EXPECT_TRUE(problems.isEmpty()) << screen.width() << ": " << problems.join(u" | "_s).toStdString();
    }
    // Every command of the catalogue's own tab is there to be pressed.
    catalogue->ActivateTab(ToolTab::TreeMain);
    for (const char16_t* name : {u"ARaporla", u"ARaporDuzenle", u"AYetkilendirme", u"AIndir"}) {
        auto* action = catalogue->findChild<QAction*>(QString::fromUtf16(name));
        ASSERT_NE(action, nullptr) << QString::fromUtf16(name).toStdString();
        EXPECT_TRUE(action->isEnabled()) << QString::fromUtf16(name).toStdString();
    }
    EXPECT_TRUE(catalogue->findChild<QPushButton*>(u"btnRaporla"_s)->isEnabled());

    bool shown = false;
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] {
        TFReportingToolMain* design = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<TFReportingToolMain*>(widget);
                found && found->Role() == ToolRole::Designer)
                design = found;
        }
        ASSERT_NE(design, nullptr);
        shown = true;
        for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
            const QStringList problems = TabsOutOfReach(*design, screen);
            EXPECT_TRUE(problems.isEmpty())
                << screen.width() << ": " << problems.join(u" | "_s).toStdString();
        }
    });
    catalogue->RaporDuzenleClick();
    EXPECT_TRUE(shown);
}

// Each command of the catalogue either does its work or says why not: one that needs a
// report says to choose one while none is chosen, the upkeep confirms in the status line and
// the download names the missing server.
TEST_P(ReportingToolTest, EveryCatalogueCommandDoesItsWorkOrSaysWhyNot)
{
    GrantAdministration();
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    QPointer<TFReportingToolMain> catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_FALSE(catalogue.isNull());
    const auto closeCatalogue = qScopeGuard([&catalogue] { delete catalogue.data(); });
    auto* tree = catalogue->findChild<QTreeWidget*>(u"TTree"_s);
    auto* status = catalogue->findChild<QStatusBar*>(u"SBar"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(status, nullptr);
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    const struct
    {
        const char16_t* command;
        QString status;
        QStringList shown;
    } cases[] = {
        {u"ARaporla", QString::fromUtf16(kChooseAReport), {}},
        {u"ANewButton", QString::fromUtf16(kChooseAReport), {}},
        {u"ARaporDuzenle", QString::fromUtf16(kChooseAReport), {}},
        {u"ABakimYap", QString::fromUtf16(kUpkeepDone), {}},
        {u"AIndir", QString(), {QString::fromUtf16(kNoMasterCatalogue)}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.command);
        SCOPED_TRACE(name.toStdString());
        status->clearMessage();
        mDialogs.Clear();
        auto* action = catalogue->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(status->currentMessage(), c.status);
        EXPECT_EQ(mDialogs.Texts(), c.shown);
    }
    // The bottom button is "Raporla" too.
    status->clearMessage();
    catalogue->findChild<QPushButton*>(u"btnRaporla"_s)->click();
    EXPECT_EQ(status->currentMessage(), QString::fromUtf16(kChooseAReport));
}

TEST_P(ReportingToolTest, TheCatalogueBelongsToTheModalWindowInFrontAndGoesWithIt)
{
    auto owner = std::make_unique<QDialog>();
    owner->setWindowModality(Qt::ApplicationModal);
    owner->show();
    QPointer<TFReportingToolMain> catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_FALSE(catalogue.isNull());
    EXPECT_TRUE(catalogue->isWindow());
    EXPECT_EQ(catalogue->parentWidget(), owner.get());
    owner.reset();
    EXPECT_TRUE(catalogue.isNull());
}

TEST_P(ReportingToolTest, TheQueryDialogFitsTheScreenAndSaysWhyANewFormatCannotBeMade)
{
    TFFilitre dialog;
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        const QStringList problems = CommandsOutOfReach(dialog, screen, false);
        EXPECT_TRUE(problems.isEmpty()) << screen.width() << ": " << problems.join(u" | "_s).toStdString();
    }
    dialog.YeniRaporFormatiClick();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Yeni rapor formatı için önce bir rapor dosyası açılmalı."_s});
}

KAVIX_BOTH_BACKENDS(ReportingToolTest);

} // namespace
