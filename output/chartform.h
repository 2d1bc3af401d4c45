#pragma once

#include "printersink.h"

#include <QString>

class TDataSet;

// The chart form TFGrafik, which a query report with the output kind "chart" is shown in:
// the report's rows drawn as bars over time or as a pie, and their sums per category. The
// program body installs the form; until then the default refuses with kNoChartForm.
class ChartForm
{
public:
    virtual ~ChartForm() = default;
    // Shows the chart of the open dataset `data` (not owned; its cursor stays) modally and
    // returns when it is closed; `sql` is the statement that filled it (SQL Server text),
    // which the summary page wraps.
    virtual PrintResult ShowChart(TDataSet& data, const QString& sql);
};

inline constexpr char16_t kNoChartForm[] = u"Grafik bu sürümde henüz yok.";

// The chart form in force; never null.
ChartForm& CurrentChartForm();
// Installs `form` (not owned; nullptr restores the default).
void SetChartForm(ChartForm* form);
