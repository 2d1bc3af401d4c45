#pragma once

#include "printersink.h"

#include <QString>
#include <QStringList>

class TDataSet;

// The laid-out report engine (.FR3 layouts, TFFastReport3): bill and X-report prints,
// reports on up to six datasets, exports to files, and list reports laid out from a text
// template. This version has no such engine: every default refuses with
// kNoLaidOutReports. Datasets are not owned and may be null.
class LaidOutReports
{
public:
    virtual ~LaidOutReports() = default;

    // Prints `fr3File` on `printerName` (empty or "Default": the current printer).
    virtual PrintResult PrintBillFastReport(const QString& fr3File, TDataSet* bill, TDataSet* lines,
                                            const QString& printerName, bool multiPage, TDataSet* set3,
                                            TDataSet* set4);
    // Prepares `fr3File` on one dataset and shows it.
    virtual PrintResult ShowFastReport(const QString& fr3File, TDataSet* dataSet);
    // `fr3File` with datasets in the engine's slots 1 to 6 (slot 6 the branch table SUBELER
    // when null); shown unless mailed or printed directly.
    virtual PrintResult ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2,
                                         bool mailExport, bool printDirect, TDataSet* dataSet6,
                                         TDataSet* dataSet5, TDataSet* dataSet4, TDataSet* dataSet3);
    // Exports the layout `frName` with up to three datasets to the file `fileName` of the
    // export folder, without a dialog: `exportType` "HTML" as HTML, anything else as PDF.
    virtual PrintResult FRExport(const QString& frName, const QString& fileName, const QString& exportType, TDataSet* tFR,
                                 TDataSet* tFR2, TDataSet* tFR3);
    // The list report laid out from the text template `reportName` over `master`; `lines`
    // are the filled template, empty when the layout is built from the template alone.
    virtual PrintResult ShowListReport(const QString& reportName, TDataSet* master, const QStringList& lines);
};

inline constexpr char16_t kNoLaidOutReports[] = u"Tasarımlı rapor motoru bu sürümde henüz yok.";

// The engine in force; never null.
LaidOutReports& CurrentLaidOutReports();
// Installs `reports` (not owned; nullptr restores the default).
void SetLaidOutReports(LaidOutReports* reports);

// The entry points the screens call. A print is the caller's to report; the others show
// their failure with ShowMsg and return false.
PrintResult PrintBillFastReport(const QString& fr3File, TDataSet* bill, TDataSet* lines, const QString& printerName,
                                bool multiPage = false, TDataSet* set3 = nullptr, TDataSet* set4 = nullptr);
bool ShowFastReport(const QString& fr3File, TDataSet* dataSet);
bool ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2 = nullptr,
                      bool mailExport = false, bool printDirect = false, TDataSet* dataSet6 = nullptr,
                      TDataSet* dataSet5 = nullptr, TDataSet* dataSet4 = nullptr, TDataSet* dataSet3 = nullptr);
bool FRExport(const QString& frName, const QString& fileName, const QString& exportType, TDataSet* tFR,
              TDataSet* tFR2 = nullptr, TDataSet* tFR3 = nullptr);
