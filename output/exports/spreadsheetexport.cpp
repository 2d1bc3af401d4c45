/*
 * Sends each spreadsheet export to one replaceable exporter and reports the outcome. The free
 * functions look the exporter up through CurrentSpreadsheetExport on every call, so one installed
 * later takes effect at once, and ShownResult turns its PrintResult into the bool the callers get.
 */
#include "spreadsheetexport.h"

#include "shownresult.h"

namespace {
SpreadsheetExport gNotBuilt;
SpreadsheetExport* gCurrent = nullptr;
} // namespace

PrintResult SpreadsheetExport::ExportGridToExcel(TDataSet* /*dataSet*/, const QString& /*title*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoSpreadsheetExport));
}

PrintResult SpreadsheetExport::ExportDataSetToExcel(TDataSet* /*dataSet*/, const QString& /*title*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoSpreadsheetExport));
}

SpreadsheetExport& CurrentSpreadsheetExport()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

// Only the pointer is kept, so the exporter must stay alive while installed; pass nullptr before
// destroying it.
void SetSpreadsheetExport(SpreadsheetExport* exporter)
{
    gCurrent = exporter;
}

bool ExportGridToExcel(TDataSet* dataSet, const QString& title)
{
    return ShownResult(CurrentSpreadsheetExport().ExportGridToExcel(dataSet, title));
}

bool ExportDataSetToExcel(TDataSet* dataSet, const QString& title)
{
    return ShownResult(CurrentSpreadsheetExport().ExportDataSetToExcel(dataSet, title));
}
