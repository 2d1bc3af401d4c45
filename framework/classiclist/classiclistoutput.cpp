/*
 * Supplies the default output for classic lists, which cannot print: its print methods tell the
 * user so and return false, and only the designer call is passed on, to the current report
 * designer. SetClassicListOutput puts another output in its place.
 */
#include "classiclistoutput.h"

#include "classicreportdesigner.h"
#include "dialogroutines.h"

namespace {

ClassicListOutput gDefaultOutput;
// Null means that gDefaultOutput is used.
ClassicListOutput* gOutput = nullptr;

void Tell(const char16_t* text)
{
    ShowMsg(QString::fromUtf16(text));
}

} // namespace

bool ClassicListOutput::WriteListTemplate(const QString&, const QList<ClassicListColumn>&, const QString&,
                                          const QString&)
{
    Tell(kNoClassicListPrint);
    return false;
}

// Without printing there is no template to prepare, so both calls do nothing.
void ClassicListOutput::EnsureRecordTemplate(const TDataSet&, const QString&) {}

void ClassicListOutput::EnsureListTemplate(const TDataSet&, const QString&, const QString&) {}

bool ClassicListOutput::PrintTextReport(const QString&, TDataSet*, TDataSet*)
{
    Tell(kNoClassicListPrint);
    return false;
}

bool ClassicListOutput::ShowLaidOutReport(const QString&, TDataSet*, TDataSet*, TDataSet*)
{
    Tell(kNoClassicLaidOutPrint);
    return false;
}

void ClassicListOutput::ShowReportDesigner(const QString& sql)
{
    CurrentClassicReportDesigner().Show(sql);
}

ClassicListOutput& CurrentClassicListOutput()
{
    return gOutput ? *gOutput : gDefaultOutput;
}

// The pointer is not owned: the output must live as long as it is set, and null brings the default
// back.
void SetClassicListOutput(ClassicListOutput* output)
{
    gOutput = output;
}
