#include "reportingservices.h"

#include "formregistry.h"
#include "reportwindows.h"
#include "tfreportuserrights.h"

using namespace Qt::StringLiterals;

ReportingServices::ReportingServices()
{
    using State = ProgramServices::State;
    // The filter dialog and the result window come later: the default tells the user.
    SetReportWindows(nullptr);
    mServices = {
        {u"ReportWindows"_s, State::NotBuiltYet},
    };
}

ReportingServices::~ReportingServices()
{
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
