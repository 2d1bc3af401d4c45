#pragma once

#include "printersink.h"

#include <QString>

class TDataSet;

// Writes every row of `dataSet` to `path` in the report XML of docs/report-xml.md, the
// output kind 5 of query reports. The dataset is read from its first record and left
// there. A file that cannot be written is returned as the failure, with its path.
PrintResult WriteReportXml(TDataSet& dataSet, const QString& reportName, const QString& path);
