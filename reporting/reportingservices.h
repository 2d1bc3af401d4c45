#pragma once

#include "programchartform.h"
#include "programservices.h"
#include "tffilitre.h"

#include <QList>

#include <memory>

// The reporting services the program body installs, for as long as this object lives: the
// report menus' query dialog and the chart form of the query reports. Destroying it restores
// every default.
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
    QList<ProgramServices::Service> mServices;
};

// The program's real wiring of the reporting services.
std::unique_ptr<ReportingServices> InstallReportingServices();
