#pragma once

#include "printersink.h"

#include <QString>
#include <QStringList>

class TDataSet;

// Where the report chooser sends a layout of a list form's folder.
enum class ChosenLayoutOutput { Screen, Printer, MailProgram, Pdf };

// One run of a chosen layout: its datasets in the engine's slots (none owned, any may be
// null but the list) and the output.
struct ChosenLayoutRun
{
    QString fr3File; // as the engine is given layouts: relative to the layout folder
    TDataSet* list = nullptr;     // frDB
    TDataSet* record = nullptr;   // frDB2
    TDataSet* detail = nullptr;   // frDB3
    TDataSet* balance = nullptr;  // frDB4
    TDataSet* branches = nullptr; // frDB6
    ChosenLayoutOutput output = ChosenLayoutOutput::Screen;
    // Printer, MailProgram: the printer the pages are prepared for; for Printer an empty
    // name asks with the print dialog.
    QString printerName;
    // Pdf: the file written.
    QString pdfPath;
};

// The laid-out report engine (.FR3 layouts, TFFastReport3): bill and X-report prints,
// reports on up to six datasets, exports to files, and list reports laid out from a text
// template. The program body installs the engine; without it every default refuses with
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
    // Loads the chosen layout with the logo, the titles and the report texts filled, prepares
    // it and sends it to `run.output` without asking where.
    virtual PrintResult RunChosenLayout(const ChosenLayoutRun& run);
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
