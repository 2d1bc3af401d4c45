#pragma once

#include "programservices.h"
#include "tffilitre.h"

#include <QList>

#include <memory>

// The reporting services the program body installs, for as long as this object lives: the
// report menus' query dialog. The chart form comes later: its default stays installed and
// says so. Destroying it restores every default.
class ReportingServices
{
public:
    ReportingServices();
    ~ReportingServices();
    ReportingServices(const ReportingServices&) = delete;
    ReportingServices& operator=(const ReportingServices&) = delete;

    const QList<ProgramServices::Service>& Services() const { return mServices; }

private:
    QueryDialogMenuReports mMenuReports;
    QList<ProgramServices::Service> mServices;
};

std::unique_ptr<ReportingServices> InstallReportingServices();
