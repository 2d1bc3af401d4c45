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
    // Output kind 3: the file the lines are written to; empty means the report's name
    // with ".txt" in the folder "Text" of the site folder.
    QString textFile;
    // The output kind of this run; without one the list kind OutputType. The run never
    // changes OutputType.
    std::optional<int> outputKind;
};

// The record `dataSet` stands on, as the template engine reads it.
RpfRecord RpfRecordOf(const TDataSet& dataSet);
// Every record of `dataSet` from the first; the dataset is left on its first record.
std::vector<RpfRecord> RpfRecordsOf(TDataSet& dataSet);

// Fills the template `reportName` of the folder "Tsr" from `master` and `detail` (either
// may be null) and sends the lines to the run's output kind (RpfRunOptions): 9 the raw printer
// `printerName` (PrintBillRpf), 3 a text file. A template query runs on FSDM->DB and its
// rows become the detail. Every failure (missing template or field, bad control string,
// query error, printer error, an output kind not available here) is returned and nothing
// is printed or written.
PrintResult PrintReport(const QString& reportName, TDataSet* master, TDataSet* detail, const QString& printerName,
                        const RpfRunOptions& options = {});

// Writes the default record template of `dataSet`'s fields as "Tsr/<first 8 characters
// of formName>.Rpf" unless it exists; an error is shown with ShowMsg.
void LoadRpfTemplate(const TDataSet& dataSet, const QString& formName);
