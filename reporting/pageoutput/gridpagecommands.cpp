/*
 * Carries out the output commands of a report's result grid. Preview, print and PDF go through
 * Prepared, which builds a fresh laser design from the grid and the current link; the spreadsheet
 * and web page exports bypass the design and write a snapshot of the grid's rows. The designer,
 * grid and link are held by reference, so they must outlive this object, and a page setup changes
 * the caller's own link.
 */
#include "gridpagecommands.h"

#include "eabort.h"
#include "fileutils.h"
#include "gridexport.h"
#include "pageoutputrules.h"
#include "pagesettings.h"
#include "reportpreview.h"
#include "reportprinter.h"
#include "reportrender.h"
#include "savefiledialog.h"
#include "tfpagesettings.h"
#include "tfreporttooldm.h"
#include "tgridview.h"
#include "tsrvreportdesigner.h"

using namespace Qt::StringLiterals;

GridSnapshot GridViewSnapshot(const TGridView& grid, const QString& title)
{
    if (!grid.DataSet())
        return {};
    const QStringList fields = grid.VisibleFieldNames();
    GridSnapshot snapshot = SnapshotDataSet(*grid.DataSet(), fields, title);
    for (GridSnapshotColumn& column : snapshot.columns) {
        // A column without a caption in the grid keeps the one SnapshotDataSet gave it.
        if (const QString caption = grid.ColumnCaption(column.fieldName); !caption.isEmpty())
            column.caption = caption;
    }
    return snapshot;
}

GridPageCommands::GridPageCommands(TSrvReportDesigner& designer, TGridView& grid, GridPrintLink& link)
    : mDesigner(designer), mGrid(grid), mLink(link)
{
    // Stored settings that cannot be read leave the link's own.
    LoadPageDesign(designer.PreviewDesign, mLink);
}

GridSnapshot GridPageCommands::Snapshot() const
{
    return GridViewSnapshot(mGrid, mDesigner.ReportCaption());
}

// Fills `prepared` on success alone. The design is generated anew on every call, so column changes
// and page settings made since the last output take effect.
PrintResult GridPageCommands::Prepared(report::PreparedReport& prepared) const
{
    if (!mGrid.DataSet())
        return PrintResult::Failure(u"Raporun satırları henüz yok."_s);
    TfReportToolDM dm;
    dm.CompPrinterLink1 = mLink;
    // The caption fallback goes into a copy; mTexts stays empty there, and the designer is asked
    // again next time.
    GridPageTexts texts = mTexts;
    if (texts.caption.isEmpty())
        texts.caption = mDesigner.ReportCaption();
    const report::ReportLayout design = dm.ACreateFRDesingExecute(mGrid, 0, texts);
    report::PrepareResult result = PrepareGridPage(design, mGrid.DataSet(), texts);
    if (!result.ok)
        return PrintResult::Failure(result.error);
    prepared = std::move(result.report);
    prepared.name = texts.caption;
    return PrintResult::Success();
}

PrintResult GridPageCommands::Preview(QWidget* parent)
{
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepared(prepared); !ready.ok)
        return ready;
    ShowPreview(prepared, parent);
    return PrintResult::Success();
}

PrintResult GridPageCommands::Print()
{
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepared(prepared); !ready.ok)
        return ready;
    report::ReportPrintOptions options;
    options.showDialog = true;
    const PrintResult result = report::PrintPrepared(prepared, options);
    // The print function reports a cancelled dialog as a failure with a fixed text. Comparing that
    // text is what separates a cancel, which counts as success here, from a real error.
    if (!result.ok && result.error == QString::fromUtf16(report::kPrintCancelled))
        return PrintResult::Success();
    return result;
}

PrintResult GridPageCommands::ExportPdf()
{
    // The file is asked for before the report is prepared, so a cancel costs no preparation.
    const std::optional<QString> chosen = AskOutputFile(u"pdf"_s, QString::fromUtf16(kPdfFilter));
    if (!chosen)
        return PrintResult::Success();
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepared(prepared); !ready.ok)
        return ready;
    return report::ExportPdf(prepared, *chosen);
}

PrintResult GridPageCommands::ExportExcel()
{
    return Export(int(GridExportFormat::Xlsx), u"xlsx"_s, QString::fromUtf16(kXlsxFilter));
}

PrintResult GridPageCommands::ExportHtml()
{
    return Export(int(GridExportFormat::Html), u"html"_s, QString::fromUtf16(kHtmlFilter));
}

// `format` is a GridExportFormat passed as an int and cast back for the writer. The snapshot is
// taken after the dialog closes, so it holds the rows as they are at that moment.
PrintResult GridPageCommands::Export(int format, const QString& extension, const QString& filter)
{
    const std::optional<QString> chosen = AskOutputFile(extension, filter);
    if (!chosen)
        return PrintResult::Success();
    const QString path = *chosen;
    try {
        WriteGridExport(Snapshot(), GridExportFormat(format), path);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    // Opened as soon as the file is complete; when nothing opens it the user learns where it is.
    const PrintResult opened = CurrentExportedFileOpener().OpenExportedFile(path);
    // A failure here does not mean the export is missing: the file is already written, and the
    // message gives its path along with the reason.
    if (!opened.ok)
        return PrintResult::Failure(SavedButNotOpened(path, opened.error));
    return opened;
}

bool GridPageCommands::PageSetup(QWidget* parent)
{
    const std::optional<GridPrintLink> chosen = EditPageSettings(mLink, parent);
    if (!chosen)
        return false;
    // Assigning through the reference updates the caller's link, which the next output copies.
    // Nothing is stored in the definition here.
    mLink = *chosen;
    return true;
}
