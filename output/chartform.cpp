/*
 * Holds the installed chart form as a borrowed pointer and falls back to a static default whose
 * ShowChart returns failure.
 */
#include "chartform.h"

namespace {
ChartForm gNotBuilt;
ChartForm* gCurrent = nullptr;
} // namespace

PrintResult ChartForm::ShowChart(TDataSet& /*data*/, const QString& /*sql*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoChartForm));
}

ChartForm& CurrentChartForm()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetChartForm(ChartForm* form)
{
    gCurrent = form;
}
