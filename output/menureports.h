#pragma once

#include "printersink.h"

#include <QString>

// The report menu's reports, run by file name with their rights and version check. This
// version has no report menu: the default refuses with kNoMenuReports.
class MenuReports
{
public:
    virtual ~MenuReports() = default;
    virtual PrintResult RunMenuReport(const QString& reportName, const QString& version);
};

inline constexpr char16_t kNoMenuReports[] = u"Menü raporları bu sürümde henüz yok.";

// The reports in force; never null.
MenuReports& CurrentMenuReports();
// Installs `reports` (not owned; nullptr restores the default).
void SetMenuReports(MenuReports* reports);

// The entry point the screens call: a failure is shown with ShowMsg and gives false.
bool RunMenuReport(const QString& reportName, const QString& version);
