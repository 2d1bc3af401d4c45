/*
 * Hands out the installed designer, or a built-in default whose Show only displays a message, so
 * callers need no null check before showing one.
 */
#include "classicreportdesigner.h"

#include "dialogroutines.h"

namespace {
ClassicReportDesigner gNotBuilt;
ClassicReportDesigner* gCurrent = nullptr;
} // namespace

void ClassicReportDesigner::Show(const QString& /*sql*/)
{
    ShowMsg(QString::fromUtf16(kNoClassicDesigner));
}

ClassicReportDesigner& CurrentClassicReportDesigner()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetClassicReportDesigner(ClassicReportDesigner* designer)
{
    gCurrent = designer;
}
