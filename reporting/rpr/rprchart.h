#pragma once

#include "printersink.h"

#include <QString>

class TDataSet;

// The chart form (TFGrafik) the query dialog's output kind "&5 Grafik Çiz" shows its result
// in. This version has none: the default refuses with kNoRprChart.
class RprChart
{
public:
    virtual ~RprChart() = default;
    // Shows `data` (not owned) as a chart, modally.
    virtual PrintResult ShowChart(TDataSet* data, const QString& title);
};

inline constexpr char16_t kNoRprChart[] = u"Grafik bu sürümde henüz yok.";

// The chart in force; never null.
RprChart& CurrentRprChart();
// Installs `chart` (not owned; nullptr restores the default).
void SetRprChart(RprChart* chart);
