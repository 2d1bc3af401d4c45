#include "resultpageoutput.h"

#include "dialogs.h"
#include "gridpagecommands.h"
#include "pagereportcontroller.h"
#include "tpagereportframe.h"
#include "tspreadsheetpage.h"

#include <QAction>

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
    mFrame = std::make_unique<TPageReportFrame>(*mController, mCommands.get());
    mSpreadsheet = std::make_unique<TSpreadsheetPage>(*mCommands);
    mViews = new ReportViewActions(designer, original, grid, mLink, std::move(picker), this);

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
    // The tab shows through the controller: it goes first.
    mFrame.reset();
}

void ResultPageOutput::PageEntered(ResultPage page)
{
    mPage = page;
    mFrame->SetResultPage(page);
    UpdateGridActions();
    if (page == ResultPage::PageReport)
        mFrame->Entered();
    else if (page == ResultPage::Spreadsheet)
        mSpreadsheet->Entered();
}

void ResultPageOutput::RowsChanged()
{
    if (const PrintResult result = mController->Rerun(); !result.ok)
        CurrentDialogs().Show(Dialogs::Kind::Error, result.error);
    mFrame->UpdateActions();
}

bool ResultPageOutput::Busy() const
{
    return mController->Busy();
}

void ResultPageOutput::UpdateGridActions()
{
    PageOutputState state = mController->State(mPage);
    state.page = ResultPage::Grid;
    const PageCommand commands[] = {PageCommand::GridPreview, PageCommand::Print, PageCommand::Pdf,
                                    PageCommand::Excel,       PageCommand::Html,  PageCommand::PageSetup};
    for (qsizetype i = 0; i < mGridActions.size(); ++i)
        mGridActions[i]->setEnabled(PageCommandEnabled(commands[i], state));
}
