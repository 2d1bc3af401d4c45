#pragma once

#include "printersink.h"

#include <QString>

class TDataSet;

// The spreadsheet export (.xlsx or CSV): a dataset's rows under a title. Text reports of
// kind 2 go there. The program body installs the export; without it the default refuses
// with kNoSpreadsheetExport. Datasets are not owned and may be null.
class SpreadsheetExport
{
public:
    virtual ~SpreadsheetExport() = default;
    // The visible fields of `dataSet`, the sheet named after `title`.
    virtual PrintResult ExportGridToExcel(TDataSet* dataSet, const QString& title);
    // Every field of `dataSet`, the title in the first two rows.
    virtual PrintResult ExportDataSetToExcel(TDataSet* dataSet, const QString& title);
};

inline constexpr char16_t kNoSpreadsheetExport[] = u"Excel'e aktarma bu sürümde henüz yok.";

// The export in force; never null.
SpreadsheetExport& CurrentSpreadsheetExport();
// Installs `exporter` (not owned; nullptr restores the default).
void SetSpreadsheetExport(SpreadsheetExport* exporter);

// The entry points the list forms call: a failure is shown with ShowMsg and gives false.
bool ExportGridToExcel(TDataSet* dataSet, const QString& title);
bool ExportDataSetToExcel(TDataSet* dataSet, const QString& title);
