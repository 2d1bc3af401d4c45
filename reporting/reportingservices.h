#pragma once

#include "programchartform.h"
#include "programreportwindows.h"
#include "programservices.h"
#include "tffilitre.h"
#include "tfraportas.h"

#include <QList>

#include <memory>

// The reporting services the program body installs, for as long as this object lives: the
// report menus' query dialog, the chart form of the query reports, the older report designer
// and the filter and result windows a report definition runs through; and the reporting tool's
// forms made known to the form registry. Destroying it restores every default.
class ReportingServices
{
public:
    ReportingServices();
    ~ReportingServices();
    ReportingServices(const ReportingServices&) = delete;
    ReportingServices& operator=(const ReportingServices&) = delete;

    // Every service wired, in the order installed.
    const QList<ProgramServices::Service>& Services() const { return mServices; }

private:
    QueryDialogMenuReports mMenuReports;
    ProgramChartForm mChartForm;
    ProgramReportWindows mReportWindows;
    ProgramClassicReportDesigner mClassicDesigner;
    QList<ProgramServices::Service> mServices;
};

// The program's real wiring of the reporting services.
std::unique_ptr<ReportingServices> InstallReportingServices();

// Makes the reporting tool's forms known to the form registry (TFReportUserRights).
void RegisterReportingForms();
