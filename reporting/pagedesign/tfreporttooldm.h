#pragma once

#include "gridpagedesign.h"
#include "printersink.h"

#include <QString>

class TDataSet;
class TGridView;

// The reporting tool's page output of a grid: the printing link whose page settings the
// result window copies in, and the page design generated from the grid on it, previewed,
// printed or exported through our engine. Owned by the window that uses it.
class TfReportToolDM
{
public:
    // The grid link: A4 landscape, 8 mm margins, header and footer 6.35 mm from the edge.
    GridPrintLink CompPrinterLink1;
    // 0 laser, 1 dot matrix: the type of the last generation.
    int FFRReportType = 0;

    // The design of `DBG` as arranged now, on a copy of CompPrinterLink1, which the
    // generation leaves as the caller set it.
    report::ReportLayout ACreateFRDesingExecute(const TGridView& DBG, int AFRReportType, const GridPageTexts& texts);

    // The design prepared over `data` and shown in the preview (modal, through the dialog
    // seam). A failure to prepare is returned and nothing is shown.
    PrintResult Preview(const report::ReportLayout& design, TDataSet* data, const GridPageTexts& texts) const;
    // Printed on `printerName` (as report::PrintPrepared names printers).
    PrintResult Print(const report::ReportLayout& design, TDataSet* data, const GridPageTexts& texts,
                      const QString& printerName) const;
    PrintResult ExportPdf(const report::ReportLayout& design, TDataSet* data, const GridPageTexts& texts,
                          const QString& fileName) const;
};
