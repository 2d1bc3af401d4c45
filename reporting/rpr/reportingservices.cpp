#include "reportingservices.h"

#include "rprchart.h"

using namespace Qt::StringLiterals;

ReportingServices::ReportingServices()
{
    using State = ProgramServices::State;
    // The report menus open the query dialog.
    SetMenuReports(&mMenuReports);
    // The chart form comes later: its default tells the dialog's user.
    SetRprChart(nullptr);
    mServices = {
        {u"MenuReports"_s, State::Installed},
        {u"RprChart"_s, State::NotBuiltYet},
    };
}

ReportingServices::~ReportingServices()
{
    SetMenuReports(nullptr);
    SetRprChart(nullptr);
}

std::unique_ptr<ReportingServices> InstallReportingServices()
{
    return std::make_unique<ReportingServices>();
}
