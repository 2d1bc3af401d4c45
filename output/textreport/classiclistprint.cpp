#include "classiclistprint.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "dialogroutines.h"
#include "laidoutreports.h"
#include "listlayout.h"
#include "textreport.h"

using namespace Qt::StringLiterals;

namespace {

// The brand stands in the first header line between the leading blank and the date label.
constexpr int kBrandWidth = 85;

} // namespace

QStringList ClassicListLayout(const QList<ClassicListColumn>& columns, const QString& title, const QString& brand,
                              bool translated)
{
    QList<ListLayoutColumn> layoutColumns;
    layoutColumns.reserve(columns.size());
    for (const ClassicListColumn& column : columns)
        layoutColumns.append({column.fieldName, column.title, column.Numeric(), column.Width()});
    QStringList lines = DefaultListLayout(layoutColumns, title, translated);
    const QString head = brand.left(kBrandWidth);
    lines[1].replace(1, head.size(), head);
    return lines;
}

bool ProgramClassicListOutput::WriteListTemplate(const QString& fileName, const QList<ClassicListColumn>& columns,
                                                 const QString& title, const QString& brand)
{
    try {
        return WriteTemplateIfMissing(fileName, ClassicListLayout(columns, title, brand, TranslationActive));
    } catch (const ESystemError& failure) {
        ShowMsg(failure.Message());
        return false;
    }
}

void ProgramClassicListOutput::EnsureRecordTemplate(const TDataSet& dataSet, const QString& formName)
{
    LoadRpfTemplate(dataSet, formName);
}

void ProgramClassicListOutput::EnsureListTemplate(const TDataSet& dataSet, const QString& fileName,
                                                  const QString& title)
{
    LoadTextReportHeader(dataSet, fileName, title);
}

bool ProgramClassicListOutput::PrintTextReport(const QString& reportName, TDataSet* master, TDataSet* detail)
{
    const ReportResult result = PrintReport(reportName, master, detail, QString());
    if (!result.ok) {
        ShowMsg(result.error);
        return false;
    }
    if (result.outcome == ReportOutcome::NoOutput) {
        ShowMsg(result.note);
        return false;
    }
    return result.outcome != ReportOutcome::Cancelled;
}

bool ProgramClassicListOutput::ShowLaidOutReport(const QString& fileName, TDataSet* slot1, TDataSet* slot2,
                                                 TDataSet* slot3)
{
    return ShowFastReportEx(fileName, slot1, slot2, false, false, nullptr, nullptr, nullptr, slot3);
}
