/*
 * Routes menu reports through two pointers it does not own, the installed reports and the open
 * query dialog, so each must be reset before its object is destroyed.
 */
#include "menureports.h"

#include "laidoutroutines.h"
#include "shownresult.h"

namespace {
MenuReports gNotBuilt;
MenuReports* gCurrent = nullptr;
ActiveQueryDialog* gQueryDialog = nullptr;
} // namespace

PrintResult MenuReports::ShowFilterDialog(const QString& /*reportName*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoMenuReports));
}

MenuReports& CurrentMenuReports()
{
    // With nothing installed the default object answers, so callers need no null test.
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetMenuReports(MenuReports* reports)
{
    gCurrent = reports;
}

ActiveQueryDialog* CurrentQueryDialog()
{
    return gQueryDialog;
}

void SetActiveQueryDialog(ActiveQueryDialog* dialog)
{
    gQueryDialog = dialog;
}

bool RunMenuReport(const QString& reportName, const QString& version)
{
    return ShownResult(RunReportByFile(reportName, version));
}
