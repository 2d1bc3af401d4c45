#include "reportingservices.h"

using namespace Qt::StringLiterals;

ReportingServices::ReportingServices()
{
    // Query reports with the output kind "chart" open the chart form.
    SetChartForm(&mChartForm);
    mServices = {{u"ChartForm"_s, ProgramServices::State::Installed}};
}

ReportingServices::~ReportingServices()
{
    SetChartForm(nullptr);
}

std::unique_ptr<ReportingServices> InstallReportingServices()
{
    return std::make_unique<ReportingServices>();
}
