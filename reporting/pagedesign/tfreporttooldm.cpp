/*
 * Generates a page design from a grid and sends a design to the preview, a printer or a PDF file.
 * The three outputs share one path: prepare the design over the dataset, return early if that
 * fails, then hand the prepared report on. Nothing prepared is kept between calls, so each output
 * reads the data again.
 */
#include "tfreporttooldm.h"

#include "reportpreview.h"
#include "reportprinter.h"
#include "reportrender.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// `prepared` is written on success alone; callers must test the result before using it. No time is
// passed on, so the report's Date and Time come from the clock.
PrintResult Prepared(const report::ReportLayout& design, TDataSet* data, const GridPageTexts& texts,
                     report::PreparedReport& prepared)
{
    report::PrepareResult result = PrepareGridPage(design, data, texts);
    if (!result.ok)
        return PrintResult::Failure(result.error.isEmpty() ? u"Rapor hazırlanamadı."_s : result.error);
    prepared = std::move(result.report);
    // The caption stands in when the preparation left the report unnamed.
    if (prepared.name.isEmpty())
        prepared.name = texts.caption;
    return PrintResult::Success();
}

} // namespace

report::ReportLayout TfReportToolDM::ACreateFRDesingExecute(const TGridView& DBG, int AFRReportType,
                                                            const GridPageTexts& texts)
{
    // The raw number is kept, while every value other than 1 generates a laser design: 2 is
    // remembered as 2 but laid out as 0 would be.
    FFRReportType = AFRReportType;
    return CreateGridPageDesign(GridPageSourceOf(DBG), CompPrinterLink1, texts,
                                AFRReportType == 1 ? GridReportType::DotMatrix : GridReportType::Laser);
}

PrintResult TfReportToolDM::Preview(const report::ReportLayout& design, TDataSet* data,
                                    const GridPageTexts& texts) const
{
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepared(design, data, texts, prepared); !ready.ok)
        return ready;
    // With no modal dialog open the parent is null.
    ShowPreview(prepared, QApplication::activeModalWidget());
    return PrintResult::Success();
}

PrintResult TfReportToolDM::Print(const report::ReportLayout& design, TDataSet* data, const GridPageTexts& texts,
                                  const QString& printerName) const
{
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepared(design, data, texts, prepared); !ready.ok)
        return ready;
    report::ReportPrintOptions options;
    options.printerName = printerName;
    return report::PrintPrepared(prepared, options);
}

PrintResult TfReportToolDM::ExportPdf(const report::ReportLayout& design, TDataSet* data,
                                      const GridPageTexts& texts, const QString& fileName) const
{
    report::PreparedReport prepared;
    if (const PrintResult ready = Prepared(design, data, texts, prepared); !ready.ok)
        return ready;
    return report::ExportPdf(prepared, fileName);
}
