#include "reportingservices.h"

using namespace Qt::StringLiterals;

ReportingServices::ReportingServices()
{
    // The report menus open the query dialog; its output kind "chart" opens the chart form.
    SetMenuReports(&mMenuReports);
    SetChartForm(&mChartForm);
    mServices = {
        {u"MenuReports"_s, ProgramServices::State::Installed},
        {u"ChartForm"_s, ProgramServices::State::Installed},
    };
}

ReportingServices::~ReportingServices()
{
    SetMenuReports(nullptr);
    SetChartForm(nullptr);
}

std::unique_ptr<ReportingServices> InstallReportingServices()
{
    return std::make_unique<ReportingServices>();
}
