/*
 * Builds the reporting window and turns tab clicks, focus changes and frame signals into changes
 * of one state object, mTabs, which ShowTabs copies to the ribbon and the page stack. Clicks go
 * through TabChanged and ActivateTab, where the change rules can refuse them; focus changes go
 * through ContextFocus, without those rules. The commands take the selected GUID from the tree and
 * pass it on for running or designing. ShowReports and DesignReport fill in the connections,
 * module and catalogue kind after construction, and must do so before the frames load anything.
 */
#include "tfreportingtoolmain.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "formopener.h"
#include "guard.h"
#include "reportcatalogue.h"
#include "reportdownload.h"
#include "reportrun.h"
#include "reportsettings.h"
#include "reporttypes.h"
#include "tfrmdesign.h"
#include "tfrmtree.h"
#include "tfsdm.h"
#include "toolframes.h"
#include "tsorvanadb.h"
#include "ttreelist.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Turns null by itself when the window is destroyed, and FormClose clears it earlier, so
// ShowReports cannot hand out a window that has closed.
QPointer<TFReportingToolMain> gCatalogueWindow;

// One ribbon tab: its place, the object name of its first command row and the header text. Plain
// UTF-16 pointers let the table be constexpr; BuildControls makes the QStrings.
struct RibbonTab
{
    ToolTab tab;
    const char16_t* name;
    const char16_t* caption;
};

// The rows must stand in the numeric order of ToolTab: AddTab asserts that each header lands at
// the index its enum value gives, and ShowTabs and TabChanged convert between the two by a plain
// cast.
constexpr RibbonTab kTabs[] = {
    {ToolTab::Rapor, u"rTabTree", u"Rapor"},
    {ToolTab::Tasarim, u"rTabDesign", u"Tasarım"},
    {ToolTab::GridTasarim, u"rTabGridTasarim", u"Grid Tasarım"},
    {ToolTab::Servis, u"rTabServis", u"Servis"},
    {ToolTab::AgacTasarim, u"rTabTreeDesign", u"Ağaç Tasarım"},
    {ToolTab::TreeMain, u"rTabTreeMain", u"Tasarım"},
};

// The position is the report type's number: "Excel" at index 5 becomes ReportTypeFromNumber(5).
// Reordering the captions would make the menu set other types than it shows.
const QStringList kOutputCaptions = {u"Liste"_s,           u"Liste Önizleme"_s,          u"Özel"_s,
                                     u"Dinamik (Laser)"_s, u"Dinamik (Nokta Vuruşlu)"_s, u"Excel"_s};

} // namespace

// mTabs must be set before ShowTabs, which reads it, and the controls must exist before ShowTabs
// touches them.
TFReportingToolMain::TFReportingToolMain(ToolRole role, QWidget* parent) : TFormML(parent), mRole(role)
{
    setObjectName(u"FReportingToolMain"_s);
    setWindowTitle(u"Raporlama Aracı"_s);
    mTabs = InitialToolTabs(role, UserLevel, ReportSettings::DesignLevelLimit());
    BuildControls();
    ShowTabs();
}

// The frames let go of their contents here, while mOwnedList still exists. The members are
// destroyed after this body, and the child frames only later still, by the base class.
TFReportingToolMain::~TFReportingToolMain()
{
    frmTree1->FreeAll();
    frmDesign1->FreeAll();
}

// Makes an action owned by the window whose trigger calls `handler`. Adding it to the window as
// well lets its shortcut work even when the action stands on no toolbar.
QAction* TFReportingToolMain::Command(const QString& name, const QString& caption,
                                      void (TFReportingToolMain::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

// Adds the page of one tab and returns its first command row. Calls must come in ToolTab order,
// since the index is given by insertion.
QToolBar* TFReportingToolMain::AddTab(ToolTab tab, const QString& name, const QString& caption)
{
    // A tab's commands stand on one row or more (AddRow), so a tab of many commands keeps
    // them all on a narrow screen rather than in an overflow.
    auto* page = new QWidget(Ribbon);
    page->setObjectName(name + u"Page"_s);
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QToolBar* bar = AddRow(page, name);
    const int index = Ribbon->addTab(page, caption);
    Q_ASSERT(index == static_cast<int>(tab));
    // In a release build Q_ASSERT evaluates nothing, which would leave the variable unused.
    Q_UNUSED(index);
    return bar;
}

// Needs a page that already has its layout, as AddTab gives it; the bar becomes a child of the
// page, so a caller can get back to the page through parentWidget().
QToolBar* TFReportingToolMain::AddRow(QWidget* page, const QString& name)
{
    auto* bar = new QToolBar(page);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    page->layout()->addWidget(bar);
    return bar;
}

// Creates the widgets first, then fills the ribbon with the frames' own actions and connects the
// signals. The frames have to exist before their actions are put on the bars.
void TFReportingToolMain::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    Ribbon = new QTabWidget(this);
    Ribbon->setObjectName(u"Ribbon"_s);
    Ribbon->setDocumentMode(true);
    // The ribbon grows no taller than its size hint; the spare height goes to PC, which is added
    // with stretch 1.
    Ribbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    QToolBar* bars[kToolTabCount] = {};
    for (const RibbonTab& tab : kTabs)
        bars[static_cast<int>(tab.tab)] =
            AddTab(tab.tab, QString::fromUtf16(tab.name), QString::fromUtf16(tab.caption));
    layout->addWidget(Ribbon);
    PC = new QStackedWidget(this);
    PC->setObjectName(u"PC"_s);
    frmTree1 = MakeToolTreeFrame(PC);
    frmDesign1 = MakeToolDesignFrame(PC);
    // The order fixes the page numbers: mTabs.page is used directly as the stack index, 0 for the
    // tree and 1 for the design frame.
    PC->addWidget(frmTree1);
    PC->addWidget(frmDesign1);

    QAction* raporla = Command(u"ARaporla"_s, u"Raporla"_s, &TFReportingToolMain::RaporlaClick);
    QAction* newButton = Command(u"ANewButton"_s, u"New Button"_s, &TFReportingToolMain::NewButtonClick);
    QAction* edit = Command(u"ARaporDuzenle"_s, u"Rapor Düzenle"_s, &TFReportingToolMain::RaporDuzenleClick);
    QAction* rights = Command(u"AYetkilendirme"_s, u"Yetkilendirme"_s, &TFReportingToolMain::YetkilendirmeClick);
    QAction* upkeep = Command(u"ABakimYap"_s, u"Bakım Yap"_s, &TFReportingToolMain::BakimYapClick);
    QAction* download =
        Command(u"AIndir"_s, u"Zelto Sunucudan Raporları İndir"_s, &TFReportingToolMain::IndirClick);
    QAction* master = Command(u"Action1"_s, u"Merkezi Katalog"_s, &TFReportingToolMain::Action1Execute);
    // This action is on no tab, so the shortcut is the way to reach it; it works while the focus
    // is anywhere in this window.
    master->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    master->setShortcutContext(Qt::WindowShortcut);

    mDefaultOutput = new QMenu(u"Varsayılan Rapor Çıktısı"_s, this);
    mDefaultOutput->setObjectName(u"mnuDefaultOutput"_s);
    mDefaultOutputs = new QActionGroup(this);
    mDefaultOutputs->setExclusive(true);
    for (int type = 0; type < kOutputCaptions.size(); ++type) {
        QAction* item = mDefaultOutput->addAction(kOutputCaptions.at(type));
        item->setObjectName(u"ADefaultOutput%1"_s.arg(type));
        item->setCheckable(true);
        item->setData(type);
        mDefaultOutputs->addAction(item);
        connect(item, &QAction::triggered, this, [this, type] { SetDefaultOutput(ReportTypeFromNumber(type)); });
    }
    // The check mark is taken from the design frame each time the menu opens, so it follows the
    // report loaded at that moment. setChecked does not emit triggered, so this does not call
    // SetDefaultOutput.
    connect(mDefaultOutput, &QMenu::aboutToShow, this, [this] {
        const int current = static_cast<int>(frmDesign1->GetDefatulReportType());
        for (QAction* item : mDefaultOutputs->actions())
            item->setChecked(item->data().toInt() == current);
    });

    TfrmTree* t = frmTree1;
    TfrmDesign* d = frmDesign1;
    // The same action objects go on both the "Ağaç Tasarım" tab and the main tree tab, so
    // disabling one in the tree frame greys it in both places.
    const QList<QAction*> treeDesign = {t->ATreeNewNode,  t->ATreeNewSubNode, t->ATreeDeleteNode,
                                        t->ATreeExpand,   t->ATreeColapse,    t->ATreeMoveUp,
                                        t->ATreeMoveDown, t->ATreeMoveLeft,   t->ATreeReorderAll,
                                        t->ATreeRename};
    QToolBar* report = bars[static_cast<int>(ToolTab::Rapor)];
    report->addActions({t->ANewReport, t->AEditReport});
    report->addSeparator();
    report->addActions({t->APrepare, t->APreview, newButton});
    // "Tasarım", "Yardımcı" and "Sonuç" on the first row, "Raporlama" on the second.
    QToolBar* design = bars[static_cast<int>(ToolTab::Tasarim)];
    design->addActions({d->ASaveReport, d->ASaveToServer, d->ACloneReport, d->AUpdateFromServer, d->AOpenRpr,
                        d->AExecuteQuery});
    design->addSeparator();
    design->addActions({d->ASqlWizard, d->ABestFitAllColumns});
    design->addSeparator();
    design->addAction(d->AShowReport);
    // The parent of the first row is the tab's page, so this row is placed beneath it on the same
    // tab.
    QToolBar* output = AddRow(design->parentWidget(), u"rTabDesignRaporlama"_s);
    output->addActions({d->APageSetup, d->AShowGridPreview, d->AShowAsFR, d->ACreateFRDesing, d->ACreateFRDesingDM,
                        d->ADesignFR, d->AClearFRDesign});
    auto* outputButton = new QToolButton(output);
    outputButton->setObjectName(u"btnDefaultOutput"_s);
    outputButton->setText(RibbonCaption(mDefaultOutput->title()));
    outputButton->setMenu(mDefaultOutput);
    outputButton->setPopupMode(QToolButton::InstantPopup);
    output->addWidget(outputButton);
    QToolBar* gridDesign = bars[static_cast<int>(ToolTab::GridTasarim)];
    gridDesign->addActions({d->AShowAllColumns, d->AHideAllColumns, d->AResetColumns});
    gridDesign->addWidget(new QLabel(u"Sütun Başlığı"_s, gridDesign));
    txtColumnCaption = new QLineEdit(gridDesign);
    txtColumnCaption->setObjectName(u"txtColumnCaption"_s);
    gridDesign->addWidget(txtColumnCaption);
    gridDesign->addActions({d->AFocusPreColumn, d->AFocusNextColumn, d->AMoveColumnLeft, d->AMoveColumnRight});
    bars[static_cast<int>(ToolTab::Servis)]->addAction(upkeep);
    bars[static_cast<int>(ToolTab::AgacTasarim)]->addActions(treeDesign);
    bars[static_cast<int>(ToolTab::AgacTasarim)]->addAction(rights);
    // "Rapor" and "Zelto" on the first row, "Rapor Ağacı Tasarımı" on the second.
    QToolBar* main = bars[static_cast<int>(ToolTab::TreeMain)];
    main->addActions({raporla, t->ANewReport, edit, t->ATreeDeleteNode, t->ATreeCloneReport});
    main->addSeparator();
    main->addAction(download);
    QToolBar* mainTree = AddRow(main->parentWidget(), u"rTabTreeMainAgac"_s);
    mainTree->addActions(treeDesign);
    mainTree->addAction(rights);

    // Runs after the bars are filled, because it visits the actions they hold. The short caption
    // goes into the icon text, which the tool buttons show, while the action's full text stays as
    // it was. A shared action is visited twice with the same result, as the caption is derived
    // from text() each time.
    for (QToolBar* bar : Ribbon->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator())
                action->setIconText(RibbonCaption(action->text()));
        }
    }

    layout->addWidget(PC, 1);
    connect(frmTree1, &TfrmTree::startDesign, this, [this] { StartDesign(false); });
    connect(frmTree1, &TfrmTree::newReport, this, [this] { StartDesign(true); });
    connect(frmDesign1, &TfrmDesign::reportSaved, this, &TFReportingToolMain::DesignSaved);
    connect(frmDesign1, &TfrmDesign::focusedColumnChanged, this, [this] {
        // The box keeps its cursor while its own typing comes back as the caption.
        if (const QString caption = frmDesign1->FocusedColumnCaption(); txtColumnCaption->text() != caption)
            txtColumnCaption->setText(caption);
    });
    // textEdited is emitted for typing but not for setText, so a caption written into the box by
    // the handler above is not sent back to the design frame.
    connect(txtColumnCaption, &QLineEdit::textEdited, frmDesign1, &TfrmDesign::SetFocusedColumnCaption);
    // A double click on the tree, or Enter while no title is being edited, runs the report.
    connect(frmTree1->Tree(), &QTreeWidget::itemDoubleClicked, this, [this] { RaporlaClick(); });
    // The context tabs follow the focus of the design grid and of the tree.
    frmTree1->Tree()->installEventFilter(this);
    // The grid is looked up by its object name; if no widget has that name, no filter is installed
    // and "Grid Tasarım" does not follow the focus.
    if (auto* grid = frmDesign1->findChild<QWidget*>(u"cxGrid1"_s))
        grid->installEventFilter(this);

    btnRaporla = new QPushButton(u"Raporla"_s, this);
    btnRaporla->setObjectName(u"btnRaporla"_s);
    connect(btnRaporla, &QPushButton::clicked, this, [this] { RaporlaClick(); });
    layout->addWidget(btnRaporla);
    SBar = new QStatusBar(this);
    SBar->setObjectName(u"SBar"_s);
    layout->addWidget(SBar);
    // The frames' finished steps and refusals are told here.
    const auto status = [this](const QString& text) { SBar->showMessage(text); };
    connect(frmTree1, &TfrmTree::statusMessage, SBar, status);
    connect(frmDesign1, &TfrmDesign::statusMessage, SBar, status);

    // Connected last: adding the first tab already emits currentChanged, and TabChanged would then
    // reach frames that do not exist yet.
    connect(Ribbon, &QTabWidget::currentChanged, this, &TFReportingToolMain::TabChanged);
}

// Brings the widgets in line with mTabs. Call it after every change of mTabs that should be seen;
// it is also what undoes a refused tab click.
void TFReportingToolMain::ShowTabs()
{
    // setTabVisible and setCurrentIndex can emit currentChanged. The flag makes TabChanged ignore
    // those, so that a tab passed through on the way is not taken for a user's choice.
    mSwitching = true;
    for (int i = 0; i < kToolTabCount; ++i)
        Ribbon->setTabVisible(i, mTabs.visible[i]);
    // Set after the visibilities, because hiding the current tab makes the ribbon pick another one
    // by itself.
    Ribbon->setCurrentIndex(static_cast<int>(mTabs.active));
    mSwitching = false;
    // Without a tab the ribbon takes no room: such a user only runs reports.
    Ribbon->setVisible(std::any_of(mTabs.visible.begin(), mTabs.visible.end(), [](bool on) { return on; }));
    PC->setCurrentIndex(mTabs.page);
    btnRaporla->setVisible(mRole == ToolRole::Catalogue);
}

void TFReportingToolMain::TabChanged(int index)
{
    // The index is -1 when the ribbon has no current tab left, which is no ToolTab.
    if (mSwitching || index < 0)
        return;
    ActivateTab(static_cast<ToolTab>(index));
}

// The change goes through when the tab is visible and ToolTabChangeAllowed agrees, given whether a
// frame is loading and whether a report is being started or edited.
void TFReportingToolMain::ActivateTab(ToolTab tab)
{
    const bool loading = frmTree1->isLoading() || frmDesign1->isLoading();
    if (mTabs.Visible(tab) && ToolTabChangeAllowed(mTabs, tab, loading, FStartNewReport, mEditing))
        ActivateToolTab(mTabs, tab);
    // Needed after a refusal too: the ribbon has already moved to the clicked header, and this
    // moves it back to mTabs.active.
    ShowTabs();
}

// Raises one of the two flags just for the ActivateTab call, which passes them to
// ToolTabChangeAllowed, then lowers both. A new report raises FStartNewReport, an existing one
// mEditing. Both tabs are made visible first, since ActivateTab ignores a hidden tab.
void TFReportingToolMain::StartDesign(bool newReport)
{
    if (!mTabs.designer)
        return;
    mTabs.SetVisible(ToolTab::Rapor, true);
    mTabs.SetVisible(ToolTab::Tasarim, true);
    (newReport ? FStartNewReport : mEditing) = true;
    ActivateTab(ToolTab::Tasarim);
    FStartNewReport = false;
    mEditing = false;
}

// Confirms the save in the status line and, where needed, refreshes the tree. A null definition
// does neither.
void TFReportingToolMain::DesignSaved(TSrvReportDesigner* definition)
{
    if (definition)
        SBar->showMessage(u"Rapor kaydedildi: %1"_s.arg(definition->ReportCaption()));
    // The catalogue's tree follows its own design frame already; this covers a definition the
    // tree did not open.
    if (definition && mTabs.Visible(ToolTab::Rapor) && frmTree1->Designer() != definition)
        frmTree1->ReportSaved(*definition);
}

// Watches the tree for Enter, and the tree and the design grid for focus changes. Focus events are
// passed on, so the widgets still handle them.
bool TFReportingToolMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == frmTree1->Tree() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !frmTree1->Tree()->Renaming()) {
            RunGuarded([this] { RaporlaClick(); });
            // Enter is consumed, so the tree does not act on it as well. While a title is being
            // renamed the key falls through and can end the edit.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Whatever is not the tree counts as the grid here. A filter installed on a third widget
        // would switch the "Grid Tasarım" context unless this line learns of it.
        const ToolTab context = watched == frmTree1->Tree() ? ToolTab::AgacTasarim : ToolTab::GridTasarim;
        ContextFocus(context, event->type() == QEvent::FocusIn);
    }
    return TFormML::eventFilter(watched, event);
}

void TFReportingToolMain::ContextFocus(ToolTab context, bool entered)
{
    FocusToolContext(mTabs, context, entered);
    ShowTabs();
}

void TFReportingToolMain::SetDatabaseName(ReportCatalogue catalogue)
{
    mCatalogue = catalogue;
}

// With the master catalogue open, DBList is the master's connection, so the setup database is
// returned instead; this keeps table upkeep off the master. That branch dereferences FSDM, which
// must exist by then.
TSorvanaDB& TFReportingToolMain::LocalCatalogue() const
{
    if (mCatalogue == ReportCatalogue::Local && DBList)
        return *DBList;
    return FSDM->DBSetup;
}

// Goes by mTabs.designer, which InitialToolTabs works out from the role, the user level and the
// design level limit. The commands that change reports, rights or tables call it first.
void TFReportingToolMain::RequireDesigner() const
{
    if (!mTabs.designer)
        AbortWithError(QString::fromUtf16(kNoReportAdministrationRight));
}

TFReportingToolMain* TFReportingToolMain::CatalogueWindow()
{
    return gCatalogueWindow.data();
}

// Keeps one catalogue window at a time. The order matters: the owner is set before show(), because
// setParent hides a widget, and the connections before PrepareReports reads them.
TFReportingToolMain* TFReportingToolMain::ShowReports(TSorvanaDB& db, int module, const QString& userG,
                                                      TSorvanaDB* listDb, ReportCatalogue catalogue,
                                                      std::unique_ptr<TSorvanaDB> ownedList)
{
    // `ownedList` is not taken over on this path, so a connection passed in it closes when the
    // call returns; the open window keeps its own.
    if (gCatalogueWindow) {
        gCatalogueWindow->show();
        gCatalogueWindow->raise();
        return gCatalogueWindow;
    }
    auto* window = new TFReportingToolMain(ToolRole::Catalogue);
    // In front of the window that opened it, and gone with it.
    if (QWidget* owner = WindowOwner())
        window->setParent(owner, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    gCatalogueWindow = window;
    // Moving the pointer leaves the connection at the same address, so a `listDb` that points to
    // the owned connection stays valid for DBList below.
    window->mOwnedList = std::move(ownedList);
    window->DB = &db;
    window->FUserG = userG;
    window->DBList = listDb ? listDb : &db;
    window->AktifModul = module;
    window->SetDatabaseName(catalogue);
    if (catalogue == ReportCatalogue::Master)
        window->setWindowTitle(window->windowTitle() + QString::fromUtf16(kServerModeCaption));
    // An error ends here rather than reaching the caller. The upkeep runs on the local catalogue,
    // and the tree is not filled a second time.
    try {
        window->frmTree1->PrepareReports(db, window->frmDesign1, module, *window->DBList, userG);
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        if (FSDM)
            TSrvReportDesigner::DBBakim(window->LocalCatalogue());
    }
    window->show();
    return window;
}

// The window lives on the stack for the length of the modal loop, and the frame works on the
// caller's object, so `definition` and its connections must outlive this call. gCatalogueWindow is
// not touched, so an open catalogue window stays the registered one.
void TFReportingToolMain::DesignReport(TSrvReportDesigner& definition, ReportCatalogue catalogue)
{
    TFReportingToolMain window(ToolRole::Designer);
    window.DB = definition.Cnn;
    window.DBList = definition.CnnList;
    window.AktifModul = definition.Aktif_Modul;
    window.SetDatabaseName(catalogue);
    // The window opens even when the definition does not load: the frame says why.
    window.frmDesign1->Load(&definition);
    CurrentDialogs().ModalForm(window.objectName(), [&window] { return window.exec(); });
}

// With 3 reports inserted and 5 updated, %1 becomes 3 and %2 becomes 5. True means the download
// ran through, even if both counts are 0, so a caller may refresh its list on it.
bool TFReportingToolMain::DownloadReportsFromServer(TSorvanaDB& server, TSorvanaDB& local, int module)
{
    if (!Confirm(QString::fromUtf16(kDownloadQuestion)))
        return false;
    ReportDownload done;
    try {
        done = DownloadReports(server, local, module);
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
    // Reports the site already has keep their own text: the users are told so.
    ShowMsg(u"%1 yeni rapor indirildi, %2 raporun merkezi kaydı güncellendi. Sitede bulunan raporların "
            u"içeriği değiştirilmedi."_s.arg(done.inserted)
                .arg(done.masterUpdated));
    return true;
}

QString TFReportingToolMain::SelectedGuid() const
{
    try {
        return frmTree1->GetSelectedReportUUID(true);
    } catch (const ESystemError&) {
        // A tree that cannot tell its selection runs nothing.
        return {};
    }
}

QString TFReportingToolMain::ChosenGuid()
{
    const QString guid = SelectedGuid();
    if (guid.isEmpty())
        SBar->showMessage(QString::fromUtf16(kChooseAReport));
    return guid;
}

// Runs the report on this window's own connections and catalogue kind, so a report picked from the
// master's list is looked up there.
void TFReportingToolMain::RaporlaClick()
{
    if (const QString guid = ChosenGuid(); !guid.isEmpty())
        RunReportById(guid, DB, DBList, mCatalogue);
}

// Passes the GUID alone, so RunReportById works with its default arguments instead of this
// window's connections.
void TFReportingToolMain::NewButtonClick()
{
    if (const QString guid = ChosenGuid(); !guid.isEmpty())
        RunReportById(guid);
}

// Loads the selected report into a local definition and edits it in a second, modal window. It
// returns quietly when nothing is selected, there is no catalogue connection or the load fails.
void TFReportingToolMain::RaporDuzenleClick()
{
    RequireDesigner();
    const QString guid = ChosenGuid();
    if (guid.isEmpty() || !DBList)
        return;
    TSrvReportDesigner definition;
    definition.Cnn = DB;
    definition.CnnList = DBList;
    definition.Catalogue = mCatalogue;
    definition.Aktif_Modul = AktifModul;
    if (!definition.LoadReport(guid, false))
        return;
    // Raised while the modal window is open, so that ToolTabChangeAllowed knows of the edit if a
    // tab change is asked of this window meanwhile.
    mEditing = true;
    DesignReport(definition, mCatalogue);
    mEditing = false;
    // The design window is a separate instance and its DesignSaved serves its own tree, so this
    // window's tree is told here, before the definition goes out of scope.
    frmTree1->ReportSaved(definition);
}

void TFReportingToolMain::YetkilendirmeClick()
{
    RequireDesigner();
    OpenRegisteredForm(u"TFReportUserRights"_s, QString(), this);
}

void TFReportingToolMain::BakimYapClick()
{
    RequireDesigner();
    // A failure has shown its own report.
    if (TSrvReportDesigner::DBBakim(LocalCatalogue()))
        SBar->showMessage(QString::fromUtf16(kUpkeepDone));
}

// Picks the two ends of the download by what the window shows. On the master catalogue, DBList is
// the source and the setup database the target; otherwise a connection to the master is opened for
// this one download and the target is the local catalogue.
void TFReportingToolMain::IndirClick()
{
    RequireDesigner();
    if (!FSDM)
        return;
    bool done = false;
    if (mCatalogue == ReportCatalogue::Master && DBList) {
        done = DownloadReportsFromServer(*DBList, FSDM->DBSetup, AktifModul);
    } else {
        // Held until the download has returned, then closed at the end of the block. Null means no
        // connection, and nothing is downloaded.
        const std::unique_ptr<TSorvanaDB> server = ConnectMasterCatalogue();
        if (!server)
            return;
        done = DownloadReportsFromServer(*server, LocalCatalogue(), AktifModul);
    }
    // The tree is refilled only when it shows the local catalogue, the one the download wrote to;
    // a master list on screen has not changed.
    if (done && mCatalogue == ReportCatalogue::Local && DB && DBList)
        frmTree1->PrepareReports(*DB, frmDesign1, AktifModul, *DBList, FUserG);
}

void TFReportingToolMain::Action1Execute()
{
    // Without a master catalogue the window stays open and says why.
    if (ReportSettings::MasterCatalogueServer().isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoMasterCatalogue));
        return;
    }
    // Closing comes first: while gCatalogueWindow still names this window, ShowReports would just
    // raise it and ignore the master catalogue's arguments.
    close();
    OpenMasterCatalogue();
}

void TFReportingToolMain::SetDefaultOutput(TSrvReportTypes type)
{
    frmDesign1->SetDefaultReportType(type);
}

// The destructor calls FreeAll on the design frame again, so that call has to bear repeating.
void TFReportingToolMain::FormClose(CloseAction& action)
{
    frmDesign1->FreeAll();
    // A closed window may still exist for a while, so the pointer is cleared by hand. The test
    // keeps a closing designer window from clearing the catalogue window's entry.
    if (gCatalogueWindow == this)
        gCatalogueWindow.clear();
    TFormML::FormClose(action);
}
