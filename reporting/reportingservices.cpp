#include "reportingservices.h"

#include "formregistry.h"
#include "reportwindows.h"
#include "tfreportuserrights.h"

using namespace Qt::StringLiterals;

ReportingServices::ReportingServices()
{
    using State = ProgramServices::State;
    // The report menus open the query dialog; its output kind "chart" opens the chart form.
    SetMenuReports(&mMenuReports);
    SetChartForm(&mChartForm);
    // The list forms, the change log and the sales screen's menu open the older designer.
    SetClassicReportDesigner(&mClassicDesigner);
    SetReportWindows(&mReportWindows);
    mServices = {
        {u"MenuReports"_s, State::Installed},
        {u"ChartForm"_s, State::Installed},
        {u"ClassicReportDesigner"_s, State::Installed},
        {u"ReportWindows"_s, State::Installed},
    };
}

ReportingServices::~ReportingServices()
{
    SetMenuReports(nullptr);
    SetChartForm(nullptr);
    SetClassicReportDesigner(nullptr);
    SetReportWindows(nullptr);
}

std::unique_ptr<ReportingServices> InstallReportingServices()
{
    return std::make_unique<ReportingServices>();
}

void RegisterReportingForms()
{
    FormRegistry::Register<TFReportUserRights>();
}
