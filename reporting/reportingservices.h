#pragma once

#include "programservices.h"

#include <QList>

#include <memory>

// The reporting tool's services the program body installs, for as long as this object
// lives, and its forms made known to the form registry. The filter and result windows a
// report runs through come in a later version: their default stays installed and tells the
// user so. Destroying it restores every default.
class ReportingServices
{
public:
    ReportingServices();
    ~ReportingServices();
    ReportingServices(const ReportingServices&) = delete;
    ReportingServices& operator=(const ReportingServices&) = delete;

    const QList<ProgramServices::Service>& Services() const { return mServices; }

private:
    QList<ProgramServices::Service> mServices;
};

// The program's real wiring of the reporting tool.
std::unique_ptr<ReportingServices> InstallReportingServices();

// Makes the reporting tool's forms known to the form registry (TFReportUserRights).
void RegisterReportingForms();
