#pragma once

#include "printersink.h"
#include "rpftemplate.h"

#include <QString>
#include <QVariantList>

#include <optional>

class TDataSet;

// The query dialog's condition on a template's own query: SQL Server text with a "?" for
// each of `values`. It is applied around the query (the query becomes a derived table),
// never spliced into its text.
struct RpfQueryCondition
{
    QString condition;
    QVariantList values;
};

struct RpfRunOptions
{
    RpfQueryCondition filter;
    // Output kind 3: the file the lines are written to; empty means the user is asked
    // (SaveFileDialog) in the folder "Text" of the site folder.
    QString textFile;
    // The output kind of this run; without one the list kind OutputType. The run never
    // changes OutputType.
    std::optional<int> outputKind;
};

// What a run of PrintReport came to when it did not fail.
enum class ReportOutcome {
    // The lines (or the dataset) reached their output.
    Output,
    // The template was opened in the editor instead (kind 4 with the design password).
    OpenedForDesign,
    // The output kind has no output for this report, or design was refused: `note` says which.
    NoOutput,
    // The user cancelled the save question: nothing was written.
    Cancelled,
};

struct ReportResult : PrintResult
{
    ReportOutcome outcome = ReportOutcome::Output;
    // The file written by kinds 3 and 5 (XML); empty for other outputs.
    QString file;
    // Why there was no output.
    QString note;
};

inline constexpr char16_t kDesignPasswordName[] = u"Liste Çıktı Tasarımı";
inline constexpr char16_t kNoOutputForKind[] = u"Bu rapor için bu çıktı türünde çıktı yok: %1 (%2)";
inline constexpr char16_t kDesignRefused[] = u"Şablon tasarımına izin verilmedi: %1";

// The record `dataSet` stands on, as the template engine reads it.
RpfRecord RpfRecordOf(const TDataSet& dataSet);
// Every record of `dataSet` from the first; the dataset is left on its first record.
std::vector<RpfRecord> RpfRecordsOf(TDataSet& dataSet);

// Fills the template `reportName` of the folder "Tsr" from `master` and `detail` (either
// may be null) and sends the lines to the output of the run's kind (RpfRunOptions):
// 0 the text report window, 1 the laid-out list report, 2 the spreadsheet export, 3 a text
// file, 4 the template opened for design behind the password "Liste Çıktı Tasarımı", 5 an
// XML file in the export folder (query reports) or the laid-out "<NAME>.FR3" (lists), 9
// the raw printer `printerName` (PrintBillRpf). Forms (.RPF) go to the window unless
// printed raw, at the point of sale always raw when "Siparis ve Adisyon Direk Dos Ciktisi
// Ver" is on; the folio and invoice forms follow FolioOutputKind. A template query runs on
// FSDM->DB and its rows become the detail dataset. Every failure (missing template or
// field, bad control string, query error, printer error, an output this version does not
// have) is returned, not shown, and nothing is printed or written.
ReportResult PrintReport(const QString& reportName, TDataSet* master, TDataSet* detail, const QString& printerName,
                         const RpfRunOptions& options = {});

// Writes the default record template of `dataSet`'s fields as "Tsr/<first 8 characters
// of formName>.Rpf" unless it exists; an error is shown with ShowMsg.
void LoadRpfTemplate(const TDataSet& dataSet, const QString& formName);
