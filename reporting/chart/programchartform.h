#pragma once

#include "chartform.h"

// The program's chart form: TFGrafik shown modally ("FGrafik") on the report's query.
class ProgramChartForm : public ChartForm
{
public:
    // Refuses a closed dataset: there would be no columns to choose.
    PrintResult ShowChart(TDataSet& data, const QString& sql) override;
};
