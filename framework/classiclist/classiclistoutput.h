#pragma once

#include "classictemplates.h"

#include <QList>
#include <QString>

class TDataSet;

// The print engines a classic list form runs, which live in the output layer above the
// forms: the text-report engine and its templates, the laid-out report engine and the
// report designer. The program body installs them; the default tells the user that the
// command is not in this version and reports that nothing was printed.
class ClassicListOutput
{
public:
    virtual ~ClassicListOutput() = default;

    // Writes the default list template "Tsr/<fileName>" of `columns` under the caption
    // `title`, with `brand` at the head, unless a file of that name exists. False (the user
    // was told) when it could not be written.
    virtual bool WriteListTemplate(const QString& fileName, const QList<ClassicListColumn>& columns,
                                   const QString& title, const QString& brand);
    // Writes the default record template of `dataSet`'s fields for the form unless it exists.
    virtual void EnsureRecordTemplate(const TDataSet& dataSet, const QString& formName);
    // Writes the default list template "Tsr/<fileName>" of `dataSet`'s visible fields unless
    // it exists.
    virtual void EnsureListTemplate(const TDataSet& dataSet, const QString& fileName, const QString& title);
    // Runs the text template `reportName` on `master` and `detail` (either may be null). A
    // failure is shown; true when the report reached its output.
    virtual bool PrintTextReport(const QString& reportName, TDataSet* master, TDataSet* detail);
    // Runs the laid-out layout `fileName` with datasets in slots 1 to 3 (any may be null).
    // A failure is shown; true when the report was shown.
    virtual bool ShowLaidOutReport(const QString& fileName, TDataSet* slot1, TDataSet* slot2, TDataSet* slot3);
    // The report designer on the statement `sql`; returns when it is closed.
    virtual void ShowReportDesigner(const QString& sql);
};

inline constexpr char16_t kNoClassicListPrint[] = u"Liste yazdırma bu sürümde henüz yok.";
inline constexpr char16_t kNoClassicLaidOutPrint[] = u"Tasarımlı rapor motoru bu sürümde henüz yok.";
inline constexpr char16_t kNoClassicReportDesigner[] = u"Rapor tasarımcısı bu sürümde henüz yok.";

// The output in force; never null.
ClassicListOutput& CurrentClassicListOutput();
// Installs `output` (not owned; nullptr restores the default).
void SetClassicListOutput(ClassicListOutput* output);
