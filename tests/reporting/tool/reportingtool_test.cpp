// The reporting tool's main window and its headless parts on both databases: the download
// from the master catalogue between two databases, the ribbon's rules, the catalogue and
// design windows offscreen and the master catalogue opened read-only.

#include "tfreportingtoolmain.h"

#include "appglobals.h"
#include "columnsettings.h"
#include "design/designtestsupport.h"
#include "dialogroutines.h"
#include "laidoutroutines.h"
#include "reportdesignactions.h"
#include "reportdownload.h"
#include "reportingfixture.h"
#include "reportpreview.h"
#include "reportrun.h"
#include "reportsettings.h"
#include "reporttooltabs.h"
#include "reporttreestore.h"
#include "reportwindows.h"
#include "rights.h"
#include "settings.h"
#include "tcolumneditor.h"
#include "tffilitre.h"
#include "tfpagesettings.h"
#include "tfrmdesign.h"
#include "tfrmtree.h"
#include "tgridview.h"
#include "ttreelist.h"
#include "widgettesthelpers.h"
#include "windowfit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The limit handed in is 4 and it is exclusive: level 4 still has no design tab, level 5 has one.
// The other five tabs start hidden at each level tried, since they appear later through an edit or
// the focus.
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

// The role decides here and not the level: at level 0 a designer window still has both design
// tabs, and it starts on page 1, the design page.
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
    // Two pages serve six tabs. The report, tree design and main tabs share page 0 with the tree,
    // and the other three share page 1 with the design frame.
    for (const auto& c : pages) {
        ActivateToolTab(state, c.tab);
        EXPECT_EQ(state.page, c.page) << static_cast<int>(c.tab);
    }

    state.SetVisible(ToolTab::Rapor, true);
    ActivateToolTab(state, ToolTab::Rapor);
    // Going from the report tab to the design tab needs one of three reasons: loading, starting or
    // editing. With none the change is refused; the other rows set one flag each to show that a
    // single one is enough.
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
    // The tree design tab stays on the tree's page, so it needs none of the three reasons.
    EXPECT_TRUE(ToolTabChangeAllowed(state, ToolTab::AgacTasarim, false, false, false));
}

TEST(ToolTabs, ContextTabsFollowTheFocusForDesignersOnly)
{
    ToolTabState designer = InitialToolTabs(ToolRole::Catalogue, 9, 4);
    // The last argument says whether the focus came or went, and the tab is shown and hidden with
    // it.
    FocusToolContext(designer, ToolTab::AgacTasarim, true);
    EXPECT_TRUE(designer.Visible(ToolTab::AgacTasarim));
    FocusToolContext(designer, ToolTab::AgacTasarim, false);
    EXPECT_FALSE(designer.Visible(ToolTab::AgacTasarim));

    ToolTabState reader = InitialToolTabs(ToolRole::Catalogue, 1, 4);
    FocusToolContext(reader, ToolTab::AgacTasarim, true);
    EXPECT_FALSE(reader.Visible(ToolTab::AgacTasarim)) << "a user who only runs reports gets no tab";

    ToolTabState design = InitialToolTabs(ToolRole::Designer, 0, 4);
    FocusToolContext(design, ToolTab::GridTasarim, true);
    // The tab is brought to the front before the focus goes, because the case of interest is a
    // context tab that vanishes while active: the window then falls back to the design tab instead
    // of staying on a hidden one.
    ActivateToolTab(design, ToolTab::GridTasarim);
    FocusToolContext(design, ToolTab::GridTasarim, false);
    EXPECT_EQ(design.active, ToolTab::Tasarim);
    EXPECT_FALSE(design.Visible(ToolTab::GridTasarim));
}

// Adds a second database to the site's own, the master catalogue, with the same report tables.
// Tests put rows into either one and then look at what the window or the download made of them.
class ReportingToolTest : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // Nothing below may run on a site that was not set up; the base function's skip or failure
        // has ended only that function.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The name is the site catalogue's own with its first three characters replaced by KXM, so
        // the master is a separate database that still goes with this test's site.
        mMasterString = ConnectionStringFor(u"KXM"_s + Catalog().mid(3));
        mMaster = std::make_unique<TSorvanaDB>(u"master"_s);
        mMaster->SetConnectionString(mMasterString);
        // Kept before it may be overwritten below, so that TearDown can put the process
        // environment back for the tests that follow.
        mPassword = qgetenv("PGPASSWORD");
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres) {
            mMaster->SetPassword(server->password);
            // The master catalogue's login comes from the service account's environment.
            qputenv("PGPASSWORD", server->password.toUtf8());
        }
        // The rows the tests write need the report tables in the master, so a failed upkeep ends
        // the set-up.
        ASSERT_TRUE(TSrvReportDesigner::DBBakim(*mMaster));
        // Module 8 is the one the reports of these tests are listed under; rows with 16 play
        // another module's.
        ModuleNo = 8;
    }

    void TearDown() override
    {
        // The window works on the databases, so it goes before they are closed.
        if (TFReportingToolMain* window = TFReportingToolMain::CatalogueWindow())
            delete window;
        mMaster.reset();
        // A null value means the variable was not set at all, an empty one that it was set to
        // nothing; the two are restored differently.
        if (mPassword.isNull())
            qunsetenv("PGPASSWORD");
        else
            qputenv("PGPASSWORD", mPassword);
        ReportingFixture::TearDown();
    }

    // Writes a report row with a fixed query, type 1 and order 0. An empty master key or grid
    // becomes NULL, and the grid's NULL carries the byte array type so that the database gets a
    // binary null and not a text one.
    static void AddReport(TSorvanaDB& db, const QString& guid, int module, const QString& title,
                          const QString& masterGuid = {}, const QByteArray& grid = {})
    {
        db.Exec(u"INSERT INTO RT_REPORTS ([GUID], MODULEID, TITLE, SQL, MASTERGUID, GRIDDESIGN, REPORTTYPE, ORDERNO) "
                u"VALUES (?, ?, ?, ?, ?, ?, 1, 0)"_s,
                {guid, module, title, u"SELECT KODU FROM STOK"_s, masterGuid.isEmpty() ? QVariant() : masterGuid,
                 grid.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(grid)});
    }

    // Reads one column of a site row. An invalid result means there is no such row, a null one
    // that the column is empty. The column name is put into the statement as text, so it has to be
    // a literal of the test; the key is bound.
    QVariant Local(const QString& guid, const QString& column)
    {
        return SetupDb().Scalar(u"SELECT "_s + column + u" FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid});
    }
    // Counts the rows of all modules, and categories too.
    int LocalCount() { return SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(); }

    // Only the first group differs between keys: Guid('A') is
    // {AAAAAAAA-AAAA-BBBB-CCCC-DDDDDDDDDDDD}.
    QString Guid(char c) const { return u"{%1-AAAA-BBBB-CCCC-DDDDDDDDDDDD}"_s.arg(QString(8, QChar::fromLatin1(c))); }

    QString mMasterString;
    std::unique_ptr<TSorvanaDB> mMaster;
    QByteArray mPassword;
};

TEST_P(ReportingToolTest, ADownloadAddsTheMissingReportsAndKeepsTheSitesOwn)
{
    // Bytes no code page keeps: the stream is copied byte for byte.
    const QByteArray stream("\x00\x81\x8D\x8E\x8F\x90\x9D\x9E layout bytes", 22);
    // The stream starts with a zero byte and its length of 22 takes in the literal's closing zero,
    // so a copy handled as a C string would come out short.
    AddReport(*mMaster, Guid('A'), 8, u"Satışlar"_s, Guid('M'), stream);
    AddReport(*mMaster, Guid('B'), 8, u"Merkezin Başlığı"_s, Guid('N'));
    AddReport(*mMaster, Guid('C'), 16, u"Başka Modül"_s);
    AddReport(*mMaster, Guid('E'), 8, u"Boş Tasarım"_s);
    // The site has B under its own title and an older master key, and one of its own.
    AddReport(SetupDb(), Guid('B'), 8, u"Sitenin Başlığı"_s, Guid('O'));
    AddReport(SetupDb(), Guid('F'), 8, u"Sitenin Raporu"_s);
    // The local number of B is noted before the download, since other rows refer to reports by it
    // and an update of the master key must not change it.
    const int siteB = Local(Guid('B'), u"REPORTID"_s).toInt();

    const ReportDownload done = DownloadReports(*mMaster, SetupDb(), 8);
    // A and E are new, which makes two. B exists and only its master key differs, O here against N
    // on the server, so it counts as updated. C belongs to module 16. With the site's own B and F
    // the table ends at four rows.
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
    // The number of a copied report is the site's own and not one that F already holds.
    EXPECT_NE(Local(Guid('A'), u"REPORTID"_s).toInt(), Local(Guid('F'), u"REPORTID"_s).toInt());

    // A second download finds nothing to do.
    const ReportDownload again = DownloadReports(*mMaster, SetupDb(), 8);
    // B's master key is N on both sides by now and A and E exist, so neither count moves.
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.masterUpdated, 0);
}

TEST_P(ReportingToolTest, AFailedDownloadLeavesTheSitesCatalogueAsItWas)
{
    AddReport(*mMaster, Guid('A'), 8, u"Önce"_s);
    AddReport(*mMaster, Guid('D'), 8, u"Çakışan"_s);
    // The site keeps D under another module: its key refuses the copy.
    AddReport(SetupDb(), Guid('D'), 16, u"Yerel D"_s);
    // The site's D is under module 16, so the download for module 8 takes it for missing until the
    // key refuses the insert. A may already be in by then, and the single row left proves that it
    // was taken back.
    EXPECT_THROW(DownloadReports(*mMaster, SetupDb(), 8), ESystemError);
    EXPECT_EQ(LocalCount(), 1);
    EXPECT_FALSE(Local(Guid('A'), u"TITLE"_s).isValid()) << "no half download";
    // An open transaction would hold back whatever is written to this connection next.
    EXPECT_FALSE(SetupDb().InTransaction());

    // Through the window's routine the failure is shown and nothing is called a success.
    mDialogs.QueueConfirm(true);
    // The routine turns the exception into one message and a false result, so its callers don't
    // have to catch anything.
    EXPECT_FALSE(TFReportingToolMain::DownloadReportsFromServer(*mMaster, SetupDb(), 8));
    EXPECT_EQ(mDialogs.Questions(), QStringList{QString::fromUtf16(kDownloadQuestion)});
    EXPECT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_EQ(LocalCount(), 1);
    // Declined: nothing is read.
    mDialogs.Clear();
    mDialogs.QueueConfirm(false);
    // A refused question gives the same false as a failure; for the caller, true means that
    // reports were really taken.
    EXPECT_FALSE(TFReportingToolMain::DownloadReportsFromServer(*mMaster, SetupDb(), 8));
}

TEST_P(ReportingToolTest, TheCatalogueListsWhatTheGroupMaySeeAndRunsIt)
{
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    AddReport(SetupDb(), Guid('B'), 8, u"Gizli"_s);
    AddReport(SetupDb(), Guid('C'), 16, u"Başka Modül"_s);
    // The right points at the report's local number, which the database gave, so it is read back
    // first. RIGHTS 0 for the group MUDUR hides B.
    SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('MUDUR', 0, ?)"_s,
                   {Local(Guid('B'), u"REPORTID"_s)});
    TFReportingToolMain* window =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Raporlama Aracı"_s);
    // The second call names another module and group, yet the open window comes back as it is: the
    // tree below still holds the one report left for the first call.
    EXPECT_EQ(TFReportingToolMain::ShowReports(Db(), 16, u"X"_s, nullptr, ReportCatalogue::Local), window)
        << "a second call brings up the same window";
    auto* tree = window->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"Satışlar"_s);
    tree->setCurrentItem(tree->topLevelItem(0));
    // A user at level 0 sees no ribbon and only runs reports.
    EXPECT_FALSE(window->findChild<QTabWidget*>(u"Ribbon"_s)->isVisible());
    // No report windows are registered in this test, so the command gets as far as the run and
    // stops there with that message.
    window->findChild<QPushButton*>(u"btnRaporla"_s)->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportWindows)});
    // Commands for designers are refused.
    mDialogs.Clear();
    // The refusal is shown first and then ends the command by EAbort, so nothing behind the check
    // is carried out.
    EXPECT_THROW(window->BakimYapClick(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{QString::fromUtf16(kNoReportAdministrationRight)});
    window->close();
    // Closing also ends the window as the known catalogue, and the next call makes a new one. The
    // local pointer must not be used any more.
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
    // The callback runs while the command further down is still waiting for its modal window, so
    // it has to be queued before that command.
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] {
        // The catalogue is a window of the same class and also open, so the designer is picked out
        // by its role.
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
    // Opening the report for design runs its query, which reads this table.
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
    // A tab's place in the ribbon is the number of its ToolTab value, so the order of that enum
    // and the order of the ribbon's pages have to stay the same.
    auto* designBar =
        ribbon->widget(static_cast<int>(ToolTab::Tasarim))->findChild<QToolBar*>(u"rTabDesign"_s);
    ASSERT_NE(reportBar, nullptr);
    ASSERT_NE(designBar, nullptr);
    // The very same action object sits on the bar, so enabling or disabling it in the frame shows
    // on the ribbon at once.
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
    // Typed over the selected text as a user would do it. An edit is what makes saving available,
    // so the title isn't set in code.
    QTest::keyClicks(title, u"Stok Listesi"_s);
    window->findChild<QAction*>(u"ASaveReport"_s)->trigger();
    EXPECT_EQ(Local(Guid('A'), u"TITLE"_s).toString(), u"Stok Listesi"_s) << mDialogs.Texts().join(u'|').toStdString();
    // The tree item is checked beside the row, because the save has to reach both without the tree
    // being filled again.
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
    // Cnn is the database the report's query reads, CnnList the one that holds the catalogue. Both
    // are needed before the query is set and the report saved.
    definition->Cnn = &Db();
    definition->CnnList = &SetupDb();
    definition->SetReportSql(u"SELECT KODU, ADI FROM STOK"_s);
    definition->SaveReport();
    // Marks the definition unchanged, so that saving is disabled at first and the typing further
    // down is seen to enable it.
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
        // The focus is moved by the command the ribbon offers, and the caption box has to follow
        // without being touched.
        design->AFocusNextColumn->trigger();
        const QString second = design->FocusedColumnCaption();
        EXPECT_EQ(box->text(), second);
        EXPECT_FALSE(design->ASaveReport->isEnabled());

        // Typing renames the focused column: the grid, the column editor and the chooser follow.
        box->setFocus();
        box->selectAll();
        // The letters are sent as text without a key code, because QTest::keyClicks goes through
        // Latin-1, which has no ı. The whole word coming out also shows that renaming at each
        // letter doesn't disturb the box being typed in.
        for (const QChar c : u"Ürün Adı"_s)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(box->text(), u"Ürün Adı"_s);
        EXPECT_EQ(design->FocusedColumnCaption(), u"Ürün Adı"_s);
        // Index 1 is ADI, the second column of the query. The caption is one value shown in
        // several places: the view, the column editor, the grid and the chooser must agree on it.
        EXPECT_EQ(design->View().columns[1].caption, u"Ürün Adı"_s);
        EXPECT_EQ(design->ColumnEditor()->Value(u"Başlık"_s), u"Ürün Adı"_s);
        auto* grid = window->findChild<TGridView*>(u"cxGrid1"_s);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->ColumnCaption(u"ADI"_s), u"Ürün Adı"_s);
        EXPECT_TRUE(design->ASaveReport->isEnabled()) << "the definition is designed";
        QStringList listed;
        // Armed before the chooser opens, since the call that opens it waits until it is closed.
        // The reject at the end is what lets that call return.
        WhenModalShown([&](QWidget* chooser) {
            if (auto* list = chooser->findChild<QListWidget*>(u"Columns"_s)) {
                for (int i = 0; i < list->count(); ++i)
                    listed << list->item(i)->text();
            }
            static_cast<QDialog*>(chooser)->reject();
        });
        design->CustomizationPopupShow();
        // The chooser lists both columns in the order of the view, the first still under its old
        // caption.
        EXPECT_EQ(listed, (QStringList{design->View().columns[0].caption, u"Ürün Adı"_s}));

        design->AFocusPreColumn->trigger();
        EXPECT_EQ(box->text(), design->View().columns[0].caption);
        design->ASaveReport->trigger();
    });
    TFReportingToolMain::DesignReport(*definition, ReportCatalogue::Local);
    EXPECT_TRUE(shown);
    // A new object loads the report from the catalogue, so the caption found below was really
    // stored and isn't left over in the definition that was edited.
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
    // Takes the place of real report windows and notes which report was run and with which output.
    // It stays in force until the end of the test.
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
    // The signal is emitted directly with the item as its argument; the current item is set first
    // so that both name the same report.
    Q_EMIT tree->itemDoubleClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(windows.shown, QStringList{Guid('B')});

    tree->setCurrentItem(tree->topLevelItem(0));
    // The main Enter key and the one of the number pad are different keys in Qt. Each runs the
    // report once, which gives A twice.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(tree, key);
    EXPECT_EQ(windows.shown, (QStringList{Guid('B'), Guid('A'), Guid('A')}));
    // The same path as the ribbon's "Raporla".
    window->findChild<QAction*>(u"ARaporla"_s)->trigger();
    EXPECT_EQ(windows.shown.size(), 4);
    // The output type must not depend on the way the run was started, so the first run and the
    // last are compared.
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
    // Focus events are sent by hand, because an offscreen window need not be the active one and
    // setFocus alone might deliver nothing.
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(tree, &in);
    EXPECT_TRUE(window->Tabs().Visible(ToolTab::AgacTasarim));
    QApplication::sendEvent(tree, &out);
    EXPECT_FALSE(window->Tabs().Visible(ToolTab::AgacTasarim));
    // The grid is on the design page, which is not in front here; the tab depends only on the
    // focus event and the user's right.
    QApplication::sendEvent(grid, &in);
    EXPECT_TRUE(window->Tabs().Visible(ToolTab::GridTasarim));
    QApplication::sendEvent(grid, &out);
    EXPECT_FALSE(window->Tabs().Visible(ToolTab::GridTasarim));
}

TEST_P(ReportingToolTest, TheMasterCatalogueOpensReadOnlyForSites)
{
    AddReport(*mMaster, Guid('A'), 8, u"Merkez"_s);
    WriteConfig(u"Sistem"_s, u"Merkezi Rapor Sunucusu"_s, mMasterString);
    // The password is set although nobody is to be asked for it: the site's user has to get in
    // read-only without a prompt even when one is configured.
    ASSERT_TRUE(SetNamedPassword(ReportSettings::UploadPasswordName(), u"4711"_s));
    OpenMasterCatalogue();
    TFReportingToolMain* window = TFReportingToolMain::CatalogueWindow();
    ASSERT_NE(window, nullptr) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_EQ(window->windowTitle(), u"Raporlama Aracı (Server Mod) (Salt Okunur)"_s);
    EXPECT_EQ(window->DatabaseName(), ReportCatalogue::Master);
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "a site's user is asked nothing";
    // The title alone would be no protection. The connection itself refuses the write, and the
    // master row is read over another connection to see that it kept its title.
    EXPECT_THROW(window->DBList->Exec(u"UPDATE RT_REPORTS SET TITLE = 'Yerelde'"_s), ESystemError);
    EXPECT_EQ(mMaster->Scalar(u"SELECT TITLE FROM RT_REPORTS"_s).toString(), u"Merkez"_s);
    // An open catalogue would simply be brought up again, so it has to go before the second
    // opening can show the other mode.
    delete window;

    // The maker's administrator with the upload password writes.
    GrantAdministration();
    mDialogs.QueueText(u"4711"_s);
    OpenMasterCatalogue();
    window = TFReportingToolMain::CatalogueWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Raporlama Aracı (Server Mod)"_s);
    // With the right and the password the same connection takes the write, and the title has lost
    // its read-only mark.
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
    // Closed so that the bytes are on the disk before the dialog reads the file by its path.
    file.close();
    TFFilitre dialog;
    dialog.RaporAdi = path;
    dialog.RaporuOku();
    // No definition yet: one is made from the file and the tool's designer opens on it.
    bool designed = false;
    // The callback only notes that the designer came; a form that never opens leaves `designed`
    // false, and the messages shown then explain why.
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] { designed = true; });
    dialog.YeniRaporFormatiClick();
    EXPECT_TRUE(designed) << mDialogs.Texts().join(u'|').toStdString();

    // With a definition of the file the report runs through the tool.
    auto definition = TSrvReportDesigner::CreateNewReportFromRprFile(8, path);
    ASSERT_NE(definition, nullptr);
    // The file gives the query and the layout but no databases, so both are set before the save.
    definition->Cnn = &Db();
    definition->CnnList = &SetupDb();
    definition->SaveReport();
    mDialogs.Clear();
    // The same button now takes the other way: a stored definition of this file is found and run,
    // and with no report windows registered the run ends in that message. No form is queued this
    // time.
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
    // The result names what cannot be reached at this window size; an empty list is the pass and a
    // filled one becomes the failure text.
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
        // Saving is offered only for a changed definition, and fitting the columns just before is
        // the change.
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
    // Problems of several tabs are collected into one list, so a single run shows them all.
    QStringList problems;
    auto* ribbon = window.findChild<QTabWidget*>(u"Ribbon"_s);
    if (!ribbon)
        return {u"no ribbon"_s};
    for (const ToolTab tab : {ToolTab::Rapor, ToolTab::Tasarim, ToolTab::GridTasarim, ToolTab::Servis,
                              ToolTab::AgacTasarim, ToolTab::TreeMain}) {
        // The context tabs come with the focus of the tree or the design grid.
        if (tab == ToolTab::AgacTasarim || tab == ToolTab::GridTasarim)
            window.ContextFocus(tab, true);
        // Tabs the window's role or the user's right keep hidden are passed over; they are no
        // problem of the layout.
        if (!window.Tabs().Visible(tab))
            continue;
        window.ActivateTab(tab);
        // The window may refuse the change, and the ribbon then stays where it was. Measuring now
        // would report the former tab's commands under the wrong name.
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
    // A QPointer turns null when the window is destroyed elsewhere, so the guard below doesn't
    // delete it a second time.
    QPointer<TFReportingToolMain> catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_FALSE(catalogue.isNull());
    const auto closeCatalogue = qScopeGuard([&catalogue] { delete catalogue.data(); });
    auto* tree = catalogue->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    // A report has to be selected before its designer can be opened further down.
    tree->setCurrentItem(tree->topLevelItem(0));
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        const QStringList problems = TabsOutOfReach(*catalogue, screen);
        EXPECT_TRUE(problems.isEmpty()) << screen.width() << ": " << problems.join(u" | "_s).toStdString();
    }
    // Every command of the catalogue's own tab is there to be pressed.
    catalogue->ActivateTab(ToolTab::TreeMain);
    // Reachable buttons are not enough: these commands must also be enabled with a report
    // selected.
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
        // The designer has other tabs in front than the catalogue, so it is laid out on both
        // widths as well.
        for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
            const QStringList problems = TabsOutOfReach(*design, screen);
            EXPECT_TRUE(problems.isEmpty())
                << screen.width() << ": " << problems.join(u" | "_s).toStdString();
        }
    });
    catalogue->RaporDuzenleClick();
    EXPECT_TRUE(shown);
}

// How a command of the tool's window is reached.
enum class Reach
{
    Ribbon, // the button of its action on the ribbon's tab, the tab brought to the front
    Button, // a button of the window, by name
    Action, // an item of a menu or of a hidden tab, by name
};

// One command pressed in the state `before` sets up: afterwards the status line reads `status`,
// the boxes shown are `shown` and `check` finds the command's work done. A command the state
// leaves nothing to do for is not offered (`enabled` false).
struct CommandCase
{
    // The cases name their fields with designated initialisers, which C++ takes only in the order
    // of declaration. A new field therefore goes where the existing cases can still list theirs in
    // order.
    const char16_t* command;
    ToolTab tab = ToolTab::TreeMain;
    Reach reach = Reach::Ribbon;
    // Runs after the common reset and after the dialogs were cleared, so answers queued here are
    // still there when the command is pressed.
    std::function<void()> before = {};
    // Compared exactly: left empty, it demands that the command writes nothing to the status line.
    QString status = {};
    // The same holds here: an empty list demands that no message box came up.
    QStringList shown = {};
    std::function<void()> check = {};
    bool enabled = true;
};

// Presses `c` as a user of `window` laid out on `screen` would; what kept the user from it
// ("disabled" for a command not offered), or empty once pressed.
QString Press(TFReportingToolMain& window, const CommandCase& c, QSize screen)
{
    const QString name = QString::fromUtf16(c.command);
    // A maximised window would not take the size given below, and the check against the screen
    // would measure something else.
    window.setWindowState(Qt::WindowNoState);
    window.move(0, 0);
    window.resize(screen);
    window.show();
    if (c.reach == Reach::Ribbon) {
        // The context tabs come with the focus of the tree or the design grid.
        if (c.tab == ToolTab::AgacTasarim || c.tab == ToolTab::GridTasarim)
            window.ContextFocus(c.tab, true);
        window.ActivateTab(c.tab);
    }
    // The positions read further down are only right once the layout has been applied, so it is
    // brought up to date before a button is looked for.
    window.layout()->activate();
    QApplication::processEvents();
    if (c.reach == Reach::Action) {
        auto* action = window.findChild<QAction*>(name);
        if (!action)
            return u"no such command"_s;
        // trigger() on a disabled action does nothing and says nothing, so the state is asked for
        // first.
        if (!action->isEnabled())
            return u"disabled"_s;
        action->trigger();
        return {};
    }
    QAbstractButton* button = nullptr;
    if (c.reach == Reach::Button) {
        button = window.findChild<QAbstractButton*>(name);
    } else {
        auto* ribbon = window.findChild<QTabWidget*>(u"Ribbon"_s);
        // The window may have refused to bring the tab forward; the buttons of another tab must
        // not be searched in its place.
        if (ribbon->currentIndex() != static_cast<int>(c.tab))
            return u"its tab is not in front"_s;
        for (QToolBar* bar : ribbon->currentWidget()->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                // The first action of that name wins. The bar's widget for it need not be a
                // button, and then the cast gives null and the command counts as not shown.
                if (!button && action->objectName() == name)
                    button = qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
            }
        }
    }
    if (!button || !button->isVisible())
        return u"not shown"_s;
    const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
    // The whole button has to lie inside. With a width of 1024 a button at 1000 that is 60 wide
    // reaches to 1059 and is reported.
    if (!QRect(QPoint(0, 0), screen).contains(at))
        return u"outside the screen"_s;
    // Asked last on purpose: a command expected to be disabled must still be visible and inside
    // the screen, or the answer is another one and the case fails.
    if (!button->isEnabled())
        return u"disabled"_s;
    // A real click at the button's place rather than a call, so that the button has to take the
    // mouse as it would from a user.
    QTest::mouseClick(button, Qt::LeftButton);
    return {};
}

// Each case of `cases` on a 1366 × 768 and a 1024 × 768 screen, from the state `reset` makes.
void PressEachCommand(TFReportingToolMain& window, ScriptedDialogs& dialogs,
                      const std::function<void()>& reset, const std::vector<CommandCase>& cases)
{
    auto* status = window.findChild<QStatusBar*>(u"SBar"_s);
    ASSERT_NE(status, nullptr);
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(
                (QString::fromUtf16(c.command) + u" on "_s + QString::number(screen.width())).toStdString());
            // The order matters. The reset may itself run commands that show boxes, so the dialogs
            // are cleared after it; `before` then queues the answers for this case, and clearing
            // them later would lose these.
            reset();
            dialogs.Clear();
            if (c.before)
                c.before();
            // Whatever the reset or `before` wrote to the status line is removed, so the message
            // compared below is the command's own.
            status->clearMessage();
            const QString problem = Press(window, c, screen);
            // For a command not on offer the refusal is the whole expectation; status, boxes and
            // check belong to a press that took place.
            if (!c.enabled) {
                EXPECT_EQ(problem, u"disabled"_s);
                continue;
            }
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            EXPECT_EQ(status->currentMessage(), c.status);
            EXPECT_EQ(dialogs.Texts(), c.shown);
            // After a failed press the check would only add misleading failures, as the work it
            // looks for was never started.
            if (c.check && problem.isEmpty())
                c.check();
        }
    }
}

// Each command of the catalogue either does its work or says why not: one that needs a
// report says to choose one while none is chosen, the upkeep confirms in the status line and
// the download and the master catalogue name the missing server.
TEST_P(ReportingToolTest, EveryCatalogueCommandDoesItsWorkOrSaysWhyNot)
{
    GrantAdministration();
    AddReport(SetupDb(), Guid('A'), 8, u"Satışlar"_s);
    QPointer<TFReportingToolMain> catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_FALSE(catalogue.isNull());
    const auto closeCatalogue = qScopeGuard([&catalogue] { delete catalogue.data(); });
    auto* tree = catalogue->findChild<QTreeWidget*>(u"TTree"_s);
    ASSERT_NE(tree, nullptr);
    // One text serves the ribbon, the menu item and the bottom button, so the user reads the same
    // request wherever the command was pressed.
    const QString choose = QString::fromUtf16(kChooseAReport);
    const QStringList noServer{QString::fromUtf16(kNoMasterCatalogue)};
    // The reset leaves nothing selected, neither a current item nor a marked one, so the commands
    // that need a report have to say so.
    PressEachCommand(
        *catalogue, mDialogs,
        [tree] {
            tree->setCurrentItem(nullptr);
            tree->clearSelection();
        },
        {
            {.command = u"ARaporla", .status = choose},
            {.command = u"ANewButton", .reach = Reach::Action, .status = choose},
            {.command = u"ARaporDuzenle", .status = choose},
            // "Servis" is a hidden tab.
            {.command = u"ABakimYap", .reach = Reach::Action, .status = QString::fromUtf16(kUpkeepDone)},
            {.command = u"AIndir", .shown = noServer},
            // The bottom button is "Raporla" too.
            {.command = u"btnRaporla", .reach = Reach::Button, .status = choose},
            // Ctrl+Alt+S keeps the catalogue open when there is no master catalogue.
            {.command = u"Action1",
             .reach = Reach::Action,
             .shown = noServer,
             .check = [&catalogue] { EXPECT_EQ(TFReportingToolMain::CatalogueWindow(), catalogue.data()); }},
        });
}

// The catalogue's tree for the commands of its frames: the category "Satış Raporları" (E) holding
// "Satışlar" (A) and "İadeler" (B), the report "Stoklar" (C) beside it.
class ToolCommandTest : public ReportingToolTest
{
protected:
    void SetUp() override
    {
        ReportingToolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrantAdministration();
        // Rights read by an earlier test stay out: the layout designer's right is refused here.
        RightsCacheClear();
        // The reports of the tree read this table, so it is made before any of them is opened or
        // run.
        Db().Exec(u"CREATE TABLE STOK (KODU NVARCHAR(10), ADI NVARCHAR(20))"_s);
        Db().Exec(u"INSERT INTO STOK (KODU, ADI) VALUES ('A1', 'Ayran')"_s);
        Db().Exec(u"INSERT INTO STOK (KODU, ADI) VALUES ('B1', 'Bira')"_s);
        mWindow = TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
        ASSERT_FALSE(mWindow.isNull());
    }

    void TearDown() override
    {
        // The window still uses both databases, so it goes first. If a test has closed it already,
        // the pointer is null and nothing happens.
        delete mWindow.data();
        ReportingToolTest::TearDown();
    }

    // The four rows written anew, the tree filled again and in front, no master catalogue.
    void Reset()
    {
        // The master is emptied too, as a case that sends a report to the server leaves a row
        // there which the next case must not find.
        SetupDb().Exec(u"DELETE FROM RT_REPORTS"_s);
        mMaster->Exec(u"DELETE FROM RT_REPORTS"_s);
        WriteConfig(u"Sistem"_s, u"Merkezi Rapor Sunucusu"_s, QString());
        // Type 0 is a category and 1 a report. The order numbers 0 to 3 follow the tree from top
        // to bottom, so a category counts before its children and a move can be checked by the
        // number alone.
        AddNode(Guid('E'), 0, {}, u"Satış Raporları"_s, 0);
        AddNode(Guid('A'), 1, Guid('E'), u"Satışlar"_s, 1);
        AddNode(Guid('B'), 1, Guid('E'), u"İadeler"_s, 2);
        AddNode(Guid('C'), 1, {}, u"Stoklar"_s, 3);
        // Rebuilds the tree from the new rows. Item pointers from before are gone after it, which
        // is why the tests look their nodes up by key each time.
        mWindow->Tree()->PrepareReports(Db(), mWindow->Design(), 8, SetupDb(), u"MUDUR"_s);
        // The report tab is hidden until a design was started, so the first reset has nothing to
        // bring forward.
        if (mWindow->Tabs().Visible(ToolTab::Rapor))
            mWindow->ActivateTab(ToolTab::Rapor);
    }

    void AddNode(const QString& guid, int type, const QString& master, const QString& title, int order)
    {
        // A category has no query and a top node no master; both go in as nulls that carry the
        // text type.
        SetupDb().Exec(
            u"INSERT INTO RT_REPORTS ([GUID], MODULEID, TITLE, SQL, MASTERGUID, REPORTTYPE, ORDERNO) "
            u"VALUES (?, 8, ?, ?, ?, ?, ?)"_s,
            {guid, title,
             type == 1 ? u"SELECT KODU, ADI FROM STOK"_s : QVariant(QMetaType::fromType<QString>()),
             master.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : master, type, order});
    }

    // The master catalogue of the settings, with its upload password.
    void MasterCatalogueOn()
    {
        WriteConfig(u"Sistem"_s, u"Merkezi Rapor Sunucusu"_s, mMasterString);
        ASSERT_TRUE(SetNamedPassword(ReportSettings::UploadPasswordName(), u"4711"_s));
    }

    TTreeList* TreeList() const { return mWindow->Tree()->Tree(); }
    QTreeWidgetItem* Node(char c) const
    {
        // Searches the tree on screen, not the table. Null means the node isn't shown, which is
        // how a deletion is checked.
        for (QTreeWidgetItem* item : TreeList()->ItemsInOrder()) {
            if (item->data(0, TfrmTree::GuidRole).toString() == Guid(c))
                return item;
        }
        return nullptr;
    }
    // A key without a node ends up as a null current item, that is, no selection.
    void Select(char c) const { TreeList()->setCurrentItem(Node(c)); }
    // The open in-place editor of a title; an editor closed before may linger until deleted.
    QLineEdit* TitleEditor() const
    {
        for (QLineEdit* editor : TreeList()->viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }
    template <typename T> T* Named(const QString& name) const { return mWindow->findChild<T*>(name); }

    QPointer<TFReportingToolMain> mWindow;
    // Lives as long as the test and isn't emptied between the cases, so each case looks at the
    // last entry alone.
    RecordingReportWindows mRuns;
};

// Every command of the catalogue's tree frame, through the window's ribbon, the tree's own
// buttons and its menu: each does its work (in the table and on screen) or says why not, and a
// move or an expansion with nowhere to go is not offered.
TEST_P(ToolCommandTest, EveryTreeFrameCommandDoesItsWorkOrSaysWhyNot)
{
    // Reads the stored order number, so that a move is checked in the table as well as on screen.
    const auto order = [this](char c) { return Local(Guid(c), u"ORDERNO"_s).toInt(); };
    const auto pages = Named<QStackedWidget>(u"PC"_s);
    // The searches below expect "iade" to find "İadeler", so the match has to treat the Turkish
    // dotted capital as the plain i.
    const auto search = Named<QLineEdit>(u"txtSearch"_s);
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(search, nullptr);
    // Escape leaves the title unwritten. The pending events run first so that an editor about to
    // open is there to take the key.
    const auto endRename = [this] {
        QApplication::processEvents();
        if (QLineEdit* editor = TitleEditor())
            QTest::keyClick(editor, Qt::Key_Escape);
    };
    const QString newCategory = QString::fromUtf16(kNewCategoryUnnamed);
    PressEachCommand(
        *mWindow, mDialogs, [this] { Reset(); },
        {
            // "Yeni Rapor Ekle" opens a new definition in the design frame and shows "Rapor" beside it.
            {.command = u"ANewReport",
             .before = [this] { Select('E'); },
             .check =
                 [&] {
                     EXPECT_EQ(pages->currentIndex(), 1);
                     EXPECT_EQ(mWindow->Tabs().active, ToolTab::Tasarim);
                     EXPECT_EQ(Named<QLineEdit>(u"txtReportTitle"_s)->text(), u"Yeni Rapor"_s);
                     // The new definition already knows the category that was selected, though no
                     // row has been written for it.
                     EXPECT_EQ(mWindow->Design()->Designer()->MasterGuid(), Guid('E'));
                     EXPECT_EQ(LocalCount(), 4) << "written when saved";
                 }},
            {.command = u"ARaporDuzenle",
             .before =
                 [this] {
                     Select('A');
                     // Queued without a callback: the form is closed at once, and the case only
                     // looks at whether it was asked for.
                     mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0);
                 },
             .check = [this] { EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"FReportingToolMain"_s}); }},
            {.command = u"ATreeDeleteNode",
             .before =
                 [this] {
                     Select('C');
                     mDialogs.QueueConfirm(true);
                 },
             .check =
                 [this] {
                     EXPECT_EQ(mDialogs.Questions(), QStringList{QString::fromUtf16(kDeleteReportQuestion)});
                     // The row and the node are checked apart, since the tree is changed in place
                     // and not filled again.
                     EXPECT_FALSE(Local(Guid('C'), u"TITLE"_s).isValid());
                     EXPECT_EQ(Node('C'), nullptr);
                 }},
            {.command = u"ATreeDeleteNode",
             .before =
                 [this] {
                     // E still holds A and B. The question is answered with yes and the category
                     // must stay all the same, with the refusal shown.
                     Select('E');
                     mDialogs.QueueConfirm(true);
                 },
             .shown = {QString::fromUtf16(kCategoryNotEmpty)},
             .check = [this] { EXPECT_NE(Node('E'), nullptr); }},
            {.command = u"ATreeCloneReport",
             .before =
                 [this] {
                     Select('A');
                     mDialogs.QueueText(u"Satışlar 2"_s);
                 },
             .shown = {QString::fromUtf16(kCloneCreated)},
             .check =
                 [this] {
                     EXPECT_EQ(SetupDb()
                                   .Scalar(u"SELECT COUNT(*) FROM RT_REPORTS WHERE TITLE = 'Satışlar 2'"_s)
                                   .toInt(),
                               1);
                 }},
            // A report node never named has no row to copy.
            {.command = u"ATreeCloneReport",
             .before =
                 [&] {
                     // The new node is left without a name and so without a row, and copying it
                     // has nothing to read. The name for the copy is queued only after the editor
                     // is closed.
                     Select('E');
                     mWindow->Tree()->ATreeNewReport->trigger();
                     endRename();
                     mDialogs.QueueText(u"Kopya"_s);
                 },
             .shown = {QString::fromUtf16(kCloneSourceNotSaved)},
             .check = [this] { EXPECT_EQ(LocalCount(), 4); }},
            {.command = u"ATreeNewNode",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('A'); },
             .status = newCategory,
             .check =
                 [this] {
                     QTreeWidgetItem* added = TreeList()->currentItem();
                     ASSERT_NE(added, nullptr);
                     // A is a report and cannot hold children, so a new category goes beside it,
                     // into A's own parent E.
                     EXPECT_EQ(added->parent(), Node('E')) << "beside the selection";
                     EXPECT_FALSE(TfrmTree::IsReportNode(added));
                     EXPECT_EQ(LocalCount(), 4) << "written when named";
                 }},
            {.command = u"ATreeNewSubNode",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('E'); },
             .status = newCategory,
             .check =
                 [this] {
                     // A and B were there, and the new category makes three.
                     EXPECT_EQ(Node('E')->childCount(), 3);
                     EXPECT_EQ(TreeList()->currentItem()->parent(), Node('E')) << "inside the selection";
                 }},
            {.command = u"ATreeExpand",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('E'); },
             .check = [this] { EXPECT_TRUE(Node('E')->isExpanded()); }},
            {.command = u"ATreeExpand",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('C'); },
             .enabled = false},
            {.command = u"ATreeColapse",
             .tab = ToolTab::AgacTasarim,
             .before =
                 [this] {
                     // The category is opened first; a closed one would leave nothing to collapse.
                     Select('E');
                     Node('E')->setExpanded(true);
                 },
             .check = [this] { EXPECT_FALSE(Node('E')->isExpanded()); }},
            {.command = u"ATreeColapse",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('C'); },
             .enabled = false},
            {.command = u"ATreeMoveUp",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('B'); },
             .check =
                 [&] {
                     EXPECT_EQ(Node('E')->child(0), Node('B'));
                     // B changes places with A. E keeps 0, so its first child gets 1, the number A
                     // had before.
                     EXPECT_EQ(order('B'), 1);
                 }},
            {.command = u"ATreeMoveUp",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('A'); },
             .enabled = false},
            {.command = u"ATreeMoveDown",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('A'); },
             .check =
                 [&] {
                     EXPECT_EQ(Node('E')->child(1), Node('A'));
                     // The same exchange seen from A: it goes behind B and takes the number 2.
                     EXPECT_EQ(order('A'), 2);
                 }},
            {.command = u"ATreeMoveDown",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('C'); },
             .enabled = false},
            {.command = u"ATreeMoveLeft",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('A'); },
             .check =
                 [this] {
                     // Leaving the category puts A on the top level directly before E, so it
                     // becomes the first item, and its stored master key is emptied.
                     EXPECT_EQ(TreeList()->topLevelItem(0), Node('A'));
                     EXPECT_TRUE(Local(Guid('A'), u"MASTERGUID"_s).toString().isEmpty());
                 }},
            {.command = u"ATreeMoveLeft",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('E'); },
             .enabled = false},
            {.command = u"ATreeReorderAll",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { SetupDb().Exec(u"UPDATE RT_REPORTS SET ORDERNO = 9"_s); },
             .status = QString::fromUtf16(kTreeOrderSaved),
             .check =
                 [&] {
                     // All rows were set to 9 beforehand. Renumbering gives each node its place
                     // counted from the top through the categories: E 0, A 1, B 2, C 3.
                     for (const char c : {'E', 'A', 'B', 'C'})
                         EXPECT_EQ(order(c), TreeList()->AbsoluteIndex(Node(c))) << c;
                 }},
            {.command = u"ATreeRename",
             .tab = ToolTab::AgacTasarim,
             .before = [this] { Select('C'); },
             .check =
                 [this] {
                     // The in-place editor is there only once the pending events have run; after
                     // Return they run again so that the new title is stored before it is read.
                     QApplication::processEvents();
                     ASSERT_TRUE(TreeList()->Renaming());
                     QLineEdit* editor = TitleEditor();
                     ASSERT_NE(editor, nullptr);
                     editor->setText(u"Stok Listesi"_s);
                     QTest::keyClick(editor, Qt::Key_Return);
                     QApplication::processEvents();
                     EXPECT_EQ(Local(Guid('C'), u"TITLE"_s).toString(), u"Stok Listesi"_s);
                 }},
            // "Rapor" is there once a design was started.
            {.command = u"APrepare",
             .tab = ToolTab::Rapor,
             .before = [this] { Select('A'); },
             .status = QString::fromUtf16(kReportPrepared).arg(u"Satışlar"_s, u"Liste (Grid)"_s),
             .check = [this] { EXPECT_TRUE(Named<QToolButton>(u"btnRType1"_s)->isChecked()); }},
            {.command = u"APrepare",
             .tab = ToolTab::Rapor,
             .before = [this] { Select('E'); },
             .enabled = false},
            {.command = u"APreview",
             .tab = ToolTab::Rapor,
             .before = [this] { Select('A'); },
             .check = [this] { EXPECT_EQ(mRuns.shown.value(mRuns.shown.size() - 1), Guid('A')); }},
            {.command = u"AEditReport",
             .tab = ToolTab::Rapor,
             .before = [this] { Select('A'); },
             .check =
                 [&] {
                     // The tree's edit command works on its own: the reset did not open the design
                     // page, so page 1 must come from it.
                     EXPECT_EQ(pages->currentIndex(), 1);
                     EXPECT_EQ(Named<QLineEdit>(u"txtReportTitle"_s)->text(), u"Satışlar"_s);
                 }},
            {.command = u"ANewButton",
             .tab = ToolTab::Rapor,
             .before = [this] { Select('C'); },
             .check = [this] { EXPECT_EQ(mRuns.shown.value(mRuns.shown.size() - 1), Guid('C')); }},
            // The tree's own buttons.
            {.command = u"btnSearchNext",
             .reach = Reach::Button,
             .before = [search] { search->setText(u"iade"_s); },
             .check = [this] { EXPECT_EQ(TreeList()->currentItem(), Node('B')); }},
            {.command = u"btnSearchNext",
             .reach = Reach::Button,
             .before = [search] { search->setText(u"yok"_s); },
             .status = QString::fromUtf16(kSearchNotFound).arg(u"yok"_s)},
            {.command = u"btnSearchClear",
             .reach = Reach::Button,
             .before = [search] { search->setText(u"sto"_s); },
             .check = [search] { EXPECT_TRUE(search->text().isEmpty()); }},
            {.command = u"btnRType6",
             .reach = Reach::Button,
             .before = [this] { Select('A'); },
             .check =
                 [this] {
                     // An output button runs the selected report at once with its own output, so
                     // both the report and the type of the last run are checked.
                     EXPECT_EQ(mRuns.shown.value(mRuns.shown.size() - 1), Guid('A'));
                     EXPECT_EQ(mRuns.types.value(mRuns.types.size() - 1), TSrvReportTypes::tsrvRTExcel);
                 }},
            // Without a report the output stays chosen for the next run.
            {.command = u"btnRType6",
             .reach = Reach::Button,
             .before = [this] { TreeList()->setCurrentItem(nullptr); },
             .status = QString::fromUtf16(kChooseAReport),
             .check = [this] { EXPECT_TRUE(Named<QToolButton>(u"btnRType6"_s)->isChecked()); }},
            // "Yeni Rapor Ekle" of the tree's menu names a new report in place.
            {.command = u"ATreeNewReport",
             .reach = Reach::Action,
             .before = [this] { Select('E'); },
             .check =
                 [&] {
                     QApplication::processEvents();
                     EXPECT_TRUE(TreeList()->Renaming());
                     EXPECT_EQ(TreeList()->currentItem()->parent(), Node('E'));
                     // The rename is left by Escape, so that no editor is open when the next reset
                     // fills the tree.
                     endRename();
                 }},
        });
    // Typing in the search box finds a title as it is typed, or says none begins so.
    Reset();
    auto* status = Named<QStatusBar>(u"SBar"_s);
    QTest::keyClicks(search, u"sto"_s);
    EXPECT_EQ(TreeList()->currentItem(), Node('C'));
    // Emptied so that the second search begins anew and isn't typed behind "sto". The status line
    // is cleared too, since the message below has to come from the typing.
    search->clear();
    status->clearMessage();
    QTest::keyClicks(search, u"yok"_s);
    EXPECT_EQ(status->currentMessage(), QString::fromUtf16(kSearchNotFound).arg(u"yok"_s));
}

// Every command of the design frame, through the catalogue's "Tasarım" and "Grid Tasarım"
// tabs, the frame's own button and its menus, on the report "Satışlar" opened for design:
// each does its work (in the definition, the table, the master catalogue or on screen) or
// says why not.
TEST_P(ToolCommandTest, EveryDesignFrameCommandDoesItsWorkOrSaysWhyNot)
{
    // Functions and not pointers: the reset of each case opens the report again, and a definition
    // fetched once could be an old one by then.
    const auto design = [this] { return mWindow->Design(); };
    const auto definition = [this] { return mWindow->Design()->Designer(); };
    const auto title = [this] { return Named<QLineEdit>(u"txtReportTitle"_s); };
    // Prepares a report that was never saved. Boxes this brought up are cleared, as the case
    // compares only those of its own command.
    const auto newReport = [this] {
        mWindow->Tree()->ANewReport->trigger();
        mDialogs.Clear();
    };
    // Gives the report a page layout. The command also shows the refusal of the layout designer,
    // which is removed here so that it isn't counted for the case that follows.
    const auto pageDesign = [&] {
        design()->ACreateFRDesing->trigger();
        mDialogs.Clear();
    };
    const QString rpr = QDir(TempPath()).filePath(u"stoklar.rpr"_s);
    {
        // The inner block closes the file before a case opens it.
        QFile file(rpr);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "SELECT KODU FROM STOK\r\n        STOK LISTESI\r\nKodu\r\n----------\r\n{ [KODU    ]}\r\n");
    }
    const QStringList refused{QString::fromUtf16(kLayoutDesignRefused)};
    const QStringList saveFirst{QString::fromUtf16(kSaveReportFirst)};
    PressEachCommand(
        *mWindow, mDialogs,
        [this] {
            // Each case starts with A open in the design frame and unchanged, so saving is
            // disabled until the case itself edits something.
            Reset();
            Select('A');
            mWindow->Tree()->AEditReport->trigger();
        },
        {
            {.command = u"ASaveReport", .tab = ToolTab::Tasarim, .enabled = false},
            {.command = u"ASaveReport",
             .tab = ToolTab::Tasarim,
             .before =
                 [&] {
                     title()->selectAll();
                     QTest::keyClicks(title(), u"Stok Listesi"_s);
                 },
             .status = u"Rapor kaydedildi: Stok Listesi"_s,
             .check =
                 [this] {
                     EXPECT_EQ(Local(Guid('A'), u"TITLE"_s).toString(), u"Stok Listesi"_s);
                     EXPECT_EQ(Node('A')->text(0), u"Stok Listesi"_s);
                 }},
            {.command = u"ASaveToServer",
             .tab = ToolTab::Tasarim,
             .shown = {QString::fromUtf16(kNoMasterCatalogue)}},
            {.command = u"ASaveToServer",
             .tab = ToolTab::Tasarim,
             .before =
                 [this] {
                     // The reset has taken the server address out of the settings, so the case
                     // puts it back together with the password it then types.
                     MasterCatalogueOn();
                     mDialogs.QueueText(u"4711"_s);
                 },
             .status = QString::fromUtf16(kSentToServer).arg(u"Satışlar"_s),
             .check =
                 [this] {
                     EXPECT_EQ(
                         mMaster->Scalar(u"SELECT TITLE FROM RT_REPORTS WHERE [GUID] = ?"_s, {Guid('A')})
                             .toString(),
                         u"Satışlar"_s);
                 }},
            {.command = u"AUpdateFromServer",
             .tab = ToolTab::Tasarim,
             .shown = {QString::fromUtf16(kNoServerCopy)}},
            {.command = u"AUpdateFromServer",
             .tab = ToolTab::Tasarim,
             .before =
                 [this] {
                     MasterCatalogueOn();
                     // The server has the same key under another title, which shows afterwards
                     // whose version is in the frame.
                     AddReport(*mMaster, Guid('A'), 8, u"Merkezin Satışları"_s);
                     mDialogs.QueueConfirm(true);
                 },
             .status = QString::fromUtf16(kTakenFromServer),
             .check =
                 [&] {
                     EXPECT_EQ(title()->text(), u"Merkezin Satışları"_s);
                     EXPECT_TRUE(design()->ASaveReport->isEnabled());
                     // Taking the server's version changes only the open definition. The stored
                     // title stays until the user saves, and saving is therefore enabled.
                     EXPECT_EQ(Local(Guid('A'), u"TITLE"_s).toString(), u"Satışlar"_s)
                         << "written when saved";
                 }},
            {.command = u"ACloneReport",
             .tab = ToolTab::Tasarim,
             .before = [this] { mDialogs.QueueText(u"Satışlar 2"_s); },
             .shown = {QString::fromUtf16(kCloneCreated)},
             .check = [this] { EXPECT_EQ(LocalCount(), 5); }},
            {.command = u"ACloneReport", .tab = ToolTab::Tasarim, .before = newReport, .shown = saveFirst},
            {.command = u"AOpenRpr",
             .tab = ToolTab::Tasarim,
             .before =
                 [rpr] {
                     // Set up beforehand, because the press below waits inside the file dialog
                     // until it is closed.
                     WhenModalShown([rpr](QWidget* window) {
                         auto* dialog = qobject_cast<QFileDialog*>(window);
                         ASSERT_NE(dialog, nullptr);
                         dialog->selectFile(rpr);
                         // QFileDialog keeps accept() protected, while QDialog has it public, so
                         // the call goes through the base class.
                         static_cast<QDialog*>(dialog)->accept();
                     });
                 },
             .check =
                 [&] {
                     ASSERT_NE(definition(), nullptr);
                     // Opening the file doesn't overwrite the report in the frame; it starts a new
                     // definition that remembers the name of the file.
                     EXPECT_TRUE(definition()->isNew());
                     EXPECT_EQ(definition()->RprName, u"stoklar.rpr"_s);
                     EXPECT_TRUE(design()->ASaveReport->isEnabled());
                 }},
            {.command = u"AExecuteQuery",
             .tab = ToolTab::Tasarim,
             .before = [this] { Named<QPlainTextEdit>(u"FMemo"_s)->setPlainText(u"SELECT ADI FROM STOK"_s); },
             .check =
                 [&] {
                     auto* keys = Named<QComboBox>(u"cbKeyFields"_s);
                     // The query was changed to a single column, so the key choice and the view
                     // must both drop KODU.
                     ASSERT_EQ(keys->count(), 1);
                     EXPECT_EQ(keys->itemText(0), u"ADI"_s);
                     EXPECT_EQ(design()->View().columns.size(), 1);
                 }},
            {.command = u"ASqlWizard",
             .tab = ToolTab::Tasarim,
             .before = [this] { mDialogs.QueueModalForm(u"TFReportingTableWizard"_s, QDialog::Rejected); },
             .check =
                 [&] {
                     EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFReportingTableWizard"_s});
                     // The wizard was cancelled, so the query has to be the one the report was
                     // opened with.
                     EXPECT_EQ(definition()->ReportSql(), u"SELECT KODU, ADI FROM STOK"_s);
                 }},
            {.command = u"ABestFitAllColumns",
             .tab = ToolTab::Tasarim,
             .check = [&] { EXPECT_TRUE(design()->ASaveReport->isEnabled()); }},
            {.command = u"AShowReport",
             .tab = ToolTab::Tasarim,
             .check = [this] { EXPECT_EQ(mRuns.shown.value(mRuns.shown.size() - 1), Guid('A')); }},
            {.command = u"AShowReport", .tab = ToolTab::Tasarim, .before = newReport, .shown = saveFirst},
            {.command = u"APageSetup",
             .tab = ToolTab::Tasarim,
             .before =
                 [this] {
                     // Accepting the page settings counts as a change of the design, even though
                     // the form was answered without an edit.
                     mDialogs.QueueModalForm(QString::fromUtf16(kPageSettingsFormName), QDialog::Accepted);
                 },
             .check = [&] { EXPECT_TRUE(design()->ASaveReport->isEnabled()); }},
            {.command = u"AShowGridPreview",
             .tab = ToolTab::Tasarim,
             .before = [this] { mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), 0); },
             .check =
                 [this] {
                     EXPECT_TRUE(mDialogs.FormsShown().contains(QString::fromUtf16(kReportPreviewFormName)));
                 }},
            {.command = u"AShowAsFR",
             .tab = ToolTab::Tasarim,
             .before = [this] { mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), 0); },
             .check =
                 [this] {
                     EXPECT_TRUE(mDialogs.FormsShown().contains(QString::fromUtf16(kReportPreviewFormName)));
                 }},
            // The layout designer needs its own right: the default design is made and kept.
            {.command = u"ACreateFRDesing",
             .tab = ToolTab::Tasarim,
             .shown = refused,
             .check = [&] { EXPECT_TRUE(TSrvReportDesigner::HasDesign(definition()->FastReportDesign)); }},
            {.command = u"ACreateFRDesingDM",
             .tab = ToolTab::Tasarim,
             .shown = refused,
             .check = [&] { EXPECT_TRUE(TSrvReportDesigner::HasDesign(definition()->FastReportDesign)); }},
            {.command = u"ACreateFRDesing", .tab = ToolTab::Tasarim, .before = pageDesign, .enabled = false},
            {.command = u"ADesignFR", .tab = ToolTab::Tasarim, .enabled = false},
            {.command = u"ADesignFR", .tab = ToolTab::Tasarim, .before = pageDesign, .shown = refused},
            {.command = u"AClearFRDesign",
             .tab = ToolTab::Tasarim,
             .before =
                 [&] {
                     // Has to come before the confirmation is queued, because it clears the
                     // dialogs and would take the answer away again.
                     pageDesign();
                     mDialogs.QueueConfirm(true);
                 },
             .check = [&] { EXPECT_TRUE(definition()->FastReportDesign.isEmpty()); }},
            // An item of "Varsayılan Rapor Çıktısı".
            {.command = u"ADefaultOutput5",
             .reach = Reach::Action,
             .check =
                 [&] {
                     // The numbers in the names are not one series: this item's 5 and the tree's
                     // output button 6 both lead to the Excel output.
                     EXPECT_EQ(definition()->DefaultReportType(), TSrvReportTypes::tsrvRTExcel);
                     EXPECT_TRUE(design()->ASaveReport->isEnabled());
                 }},
            {.command = u"AHideAllColumns",
             .tab = ToolTab::GridTasarim,
             .check =
                 [&] {
                     // Hidden columns stay in the view with their flag off, so they can be shown
                     // again.
                     for (const TSrvGridColumn& column : design()->View().columns)
                         EXPECT_FALSE(column.visible) << column.fieldName.toStdString();
                     EXPECT_TRUE(design()->ASaveReport->isEnabled());
                 }},
            {.command = u"AShowAllColumns",
             .tab = ToolTab::GridTasarim,
             .before = [&] { design()->AHideAllColumns->trigger(); },
             .check =
                 [&] {
                     for (const TSrvGridColumn& column : design()->View().columns)
                         EXPECT_TRUE(column.visible) << column.fieldName.toStdString();
                 }},
            {.command = u"AResetColumns",
             .tab = ToolTab::GridTasarim,
             .before = [&] { design()->AMoveColumnRight->trigger(); },
             .check =
                 [&] {
                     // The column was moved right beforehand. KODU in first place again means that
                     // the reset went back to the order of the query.
                     ASSERT_EQ(design()->View().columns.size(), 2);
                     EXPECT_EQ(design()->View().columns[0].fieldName, u"KODU"_s);
                     EXPECT_TRUE(design()->ASaveReport->isEnabled());
                 }},
            {.command = u"AFocusPreColumn", .tab = ToolTab::GridTasarim, .enabled = false},
            {.command = u"AFocusNextColumn",
             .tab = ToolTab::GridTasarim,
             .check =
                 [&] {
                     EXPECT_EQ(Named<QLineEdit>(u"txtColumnCaption"_s)->text(),
                               design()->View().columns[1].caption);
                     // With two columns the second is the last, so the command switches itself off
                     // once it has arrived there.
                     EXPECT_FALSE(design()->AFocusNextColumn->isEnabled()) << "no column after the last";
                 }},
            {.command = u"AMoveColumnLeft", .tab = ToolTab::GridTasarim, .enabled = false},
            {.command = u"AMoveColumnRight",
             .tab = ToolTab::GridTasarim,
             .check = [&] { EXPECT_EQ(design()->View().columns[1].fieldName, u"KODU"_s); }},
            {.command = u"btnReportId",
             .reach = Reach::Button,
             .shown = {QString::fromUtf16(kReportIdCopied)},
             .check =
                 [this] {
                     // The clipboard gets a complete call with the report's key in it and not the
                     // bare key.
                     EXPECT_EQ(QApplication::clipboard()->text(), u"ShowReport('"_s + Guid('A') + u"')"_s);
                 }},
            // "Tüm Ayarlamaları Kopyala" of the grid's menu.
            {.command = u"ACopyAllSettings",
             .reach = Reach::Action,
             .status = QString::fromUtf16(kSettingsCopied).arg(u"Satışlar"_s),
             .check = [this] { EXPECT_EQ(QApplication::clipboard()->text(), CopyReportText(Guid('A'))); }},
            // "Yapıştır" of the grid's menu takes the column settings of the report on the clipboard.
            {.command = u"APasteSettings",
             .reach = Reach::Action,
             .before = [this] { QApplication::clipboard()->setText(CopyReportText(Guid('C'))); },
             .status = QString::fromUtf16(kSettingsPasted),
             .check = [&] { EXPECT_TRUE(design()->ASaveReport->isEnabled()); }},
            {.command = u"APasteSettings",
             .reach = Reach::Action,
             .before = [this] { QApplication::clipboard()->setText(CopyReportText(Guid('D'))); },
             .shown = {QString::fromUtf16(kReportNotLoaded)}},
        });
}

// This fixture derives from ReportingToolTest but its tests belong to a suite of their own, which
// needs its own instantiation.
KAVIX_BOTH_BACKENDS(ToolCommandTest);

TEST_P(ReportingToolTest, TheCatalogueBelongsToTheModalWindowInFrontAndGoesWithIt)
{
    auto owner = std::make_unique<QDialog>();
    owner->setWindowModality(Qt::ApplicationModal);
    owner->show();
    QPointer<TFReportingToolMain> catalogue =
        TFReportingToolMain::ShowReports(Db(), 8, u"MUDUR"_s, &SetupDb(), ReportCatalogue::Local);
    ASSERT_FALSE(catalogue.isNull());
    // The window has a parent and is a window all the same; as a plain child it would be drawn
    // inside the dialog.
    EXPECT_TRUE(catalogue->isWindow());
    EXPECT_EQ(catalogue->parentWidget(), owner.get());
    // Qt destroys a parent's children with it. The QPointer notices this, and nothing here may
    // delete the catalogue again.
    owner.reset();
    EXPECT_TRUE(catalogue.isNull());
}

TEST_P(ReportingToolTest, TheQueryDialogFitsTheScreenAndSaysWhyANewFormatCannotBeMade)
{
    // No report name is set and no file read. The layout must hold even so, and the command for a
    // new format has to ask for a file first.
    TFFilitre dialog;
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        const QStringList problems = CommandsOutOfReach(dialog, screen, false);
        EXPECT_TRUE(problems.isEmpty()) << screen.width() << ": " << problems.join(u" | "_s).toStdString();
    }
    dialog.YeniRaporFormatiClick();
    // Compared as the whole list: one message, and no designer or second box after it.
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Yeni rapor formatı için önce bir rapor dosyası açılmalı."_s});
}

KAVIX_BOTH_BACKENDS(ReportingToolTest);

} // namespace
