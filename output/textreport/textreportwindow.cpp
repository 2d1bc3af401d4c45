#include "textreportwindow.h"

namespace {
TextReportWindow gNotBuilt;
TextReportWindow* gCurrent = nullptr;
} // namespace

PrintResult TextReportWindow::ShowTextReport(const QString& /*caption*/, const QStringList& /*lines*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoTextReportWindow));
}

TextReportWindow& CurrentTextReportWindow()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetTextReportWindow(TextReportWindow* window)
{
    gCurrent = window;
}
