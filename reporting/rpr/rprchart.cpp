/*
 * Keeps one program-wide chart pointer and falls back to a built-in RprChart, which refuses, while
 * that pointer is null.
 */
#include "rprchart.h"

namespace {
RprChart gNotBuilt;
RprChart* gCurrent = nullptr;
} // namespace

PrintResult RprChart::ShowChart(TDataSet* /*data*/, const QString& /*title*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoRprChart));
}

RprChart& CurrentRprChart()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetRprChart(RprChart* chart)
{
    gCurrent = chart;
}
