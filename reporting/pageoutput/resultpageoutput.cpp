/*
 * Assembles the page output of the result window: one shared set of page settings, the grid
 * commands with their actions, the page report controller and two tabs built on demand. The window
 * reports page changes through PageEntered and new rows through RowsChanged, and both are passed
 * on to the controller or the tabs. Actions are enabled from the controller's state, so its busy
 * signal refreshes them as well.
 */
#include "resultpageoutput.h"

#include "dialogs.h"
#include "gridpagecommands.h"
#include "pagereportcontroller.h"
#include "tpagereportframe.h"
#include "tspreadsheetpage.h"

#include <QAction>
#include <QBoxLayout>

using namespace Qt::StringLiterals;

ResultPageOutput::ResultPageOutput(TSrvReportDesigner& designer, TSrvReportDesigner* original, TGridView& grid,
                                   TDataSet* data, const GridPageTexts& texts, ReportViewActions::SlotPicker picker,
                                   QObject* parent)
    : QObject(parent)
{
    // The stored page settings come in here, once, before anything reads them.
    mCommands = std::make_unique<GridPageCommands>(designer, grid, mLink);
    mCommands->SetTexts(texts);
    mController = std::make_unique<PageReportController>(designer);
    mController->SetData(data);
    mController->SetGrid(&grid);
    mController->SetPageSettings(&mLink);
    mController->SetTexts(texts);
    mViews = new ReportViewActions(designer, original, grid, mLink, std::move(picker), this);

    // Every grid action goes through this wrapper, which shows a failed result as an error dialog.
    // The object name is what the window can find the action by.
    const auto add = [this](const QString& name, const QString& caption, auto run) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [run] {
            const PrintResult result = run();
            if (!result.ok)
                CurrentDialogs().Show(Dialogs::Kind::Error, result.error);
        });
        mGridActions.append(action);
    };
    // The order of these calls must match the command array in UpdateGridActions, which pairs
    // actions and commands by index.
    GridPageCommands* commands = mCommands.get();
    add(u"AShowGridPreview"_s, u"Önizle"_s, [commands] { return commands->Preview(); });
    add(u"AGridPrint"_s, u"Yazdır"_s, [commands] { return commands->Print(); });
    add(u"AGridPDF"_s, u"PDF"_s, [commands] { return commands->ExportPdf(); });
    add(u"AGridExcel"_s, u"Excel'e Gönder"_s, [commands] { return commands->ExportExcel(); });
    add(u"Action1"_s, u"Web Sayfası"_s, [commands] { return commands->ExportHtml(); });
    add(u"APageSetup"_s, u"Sayfa Ayarları"_s, [commands] {
        commands->PageSetup();
        return PrintResult::Success();
    });
    connect(mController.get(), &PageReportController::BusyChanged, this, &ResultPageOutput::UpdateGridActions);
    UpdateGridActions();
}

ResultPageOutput::~ResultPageOutput()
{
    // The tabs go first: the page-report tab shows through the controller.
    mFrame.reset();
    mSpreadsheet.reset();
}

namespace {

// A null host, or one without a box layout, leaves the tab without a parent. Otherwise the layout
// makes the host the tab's parent while the unique_ptr still owns it, so this object has to be
// destroyed before the hosts.
void Place(QWidget* host, QWidget* tab)
{
    if (auto* layout = host ? qobject_cast<QBoxLayout*>(host->layout()) : nullptr) {
        layout->addWidget(tab, 1);
        // A child added after its window was shown stays hidden until told.
        tab->setVisible(true);
    }
}

} // namespace

// The hosts are just stored, and a tab already made is not moved, so this belongs before the first
// request for a tab.
void ResultPageOutput::SetTabHosts(QWidget* pageReport, QWidget* spreadsheet)
{
    mPageReportHost = pageReport;
    mSpreadsheetHost = spreadsheet;
}

TPageReportFrame* ResultPageOutput::PageReportTab()
{
    if (!mFrame) {
        mFrame = std::make_unique<TPageReportFrame>(*mController, mCommands.get());
        // A new frame knows nothing of earlier page changes, so it is given the current page here.
        mFrame->SetResultPage(mPage);
        Place(mPageReportHost, mFrame.get());
    }
    return mFrame.get();
}

TSpreadsheetPage* ResultPageOutput::SpreadsheetTab()
{
    if (!mSpreadsheet) {
        mSpreadsheet = std::make_unique<TSpreadsheetPage>(*mCommands);
        Place(mSpreadsheetHost, mSpreadsheet.get());
    }
    return mSpreadsheet.get();
}

// The page is stored first, so that a frame created further down starts with it. Entered comes
// last because it may run a whole preparation before returning.
void ResultPageOutput::PageEntered(ResultPage page)
{
    mPage = page;
    if (mFrame)
        mFrame->SetResultPage(page);
    UpdateGridActions();
    if (page == ResultPage::PageReport)
        PageReportTab()->Entered();
    else if (page == ResultPage::Spreadsheet)
        SpreadsheetTab()->Entered();
}

// Before the first report, or while one is busy, Rerun returns success without doing anything.
void ResultPageOutput::RowsChanged()
{
    if (const PrintResult result = mController->Rerun(); !result.ok)
        CurrentDialogs().Show(Dialogs::Kind::Error, result.error);
    if (mFrame)
        mFrame->UpdateActions();
}

bool ResultPageOutput::Busy() const
{
    return mController->Busy();
}

void ResultPageOutput::UpdateGridActions()
{
    PageOutputState state = mController->State(mPage);
    // These actions belong to the grid page, so they are judged as if it were showing, whichever
    // tab is open.
    state.page = ResultPage::Grid;
    const PageCommand commands[] = {PageCommand::GridPreview, PageCommand::Print, PageCommand::Pdf,
                                    PageCommand::Excel,       PageCommand::Html,  PageCommand::PageSetup};
    for (qsizetype i = 0; i < mGridActions.size(); ++i)
        mGridActions[i]->setEnabled(PageCommandEnabled(commands[i], state));
}
