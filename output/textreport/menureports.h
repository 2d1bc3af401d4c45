#pragma once

#include "printersink.h"

#include <QString>

// The report menu's reports: an .RPR report runs through the query dialog TFFilitre once
// its rights, password, version and file are checked (RunReportByFile). The reporting
// services install the dialog; without them the default refuses with kNoMenuReports.
class MenuReports
{
public:
    virtual ~MenuReports() = default;
    // Shows the query dialog on the report `reportName` (found in the report folder) and
    // returns when it is closed.
    virtual PrintResult ShowFilterDialog(const QString& reportName);
};

inline constexpr char16_t kNoMenuReports[] = u"Menü raporları bu sürümde henüz yok.";

// The reports in force; never null.
MenuReports& CurrentMenuReports();
// Installs `reports` (not owned; nullptr restores the default).
void SetMenuReports(MenuReports* reports);

// The query dialog while it is open: outputs started from it skip their own questions
// (the destination question of laid-out reports). Null while none is open.
class ActiveQueryDialog
{
public:
    virtual ~ActiveQueryDialog() = default;
    // The report file the dialog runs.
    virtual QString ReportName() const = 0;
};

ActiveQueryDialog* CurrentQueryDialog();
// Set by the dialog when it opens and cleared (nullptr) when it closes; not owned.
void SetActiveQueryDialog(ActiveQueryDialog* dialog);

// The entry point the screens call (RunReportByFile): a failure is shown with ShowMsg and
// gives false.
bool RunMenuReport(const QString& reportName, const QString& version);
