#include "menureports.h"

#include "shownresult.h"

namespace {
MenuReports gNotBuilt;
MenuReports* gCurrent = nullptr;
} // namespace

PrintResult MenuReports::RunMenuReport(const QString& /*reportName*/, const QString& /*version*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoMenuReports));
}

MenuReports& CurrentMenuReports()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetMenuReports(MenuReports* reports)
{
    gCurrent = reports;
}

bool RunMenuReport(const QString& reportName, const QString& version)
{
    return ShownResult(CurrentMenuReports().RunMenuReport(reportName, version));
}
