#pragma once

#include "printersink.h"

#include <QString>
#include <QVariantList>

class TDataSet;
class TSorvanaDB;

// Writes every row of `dataSet` to `path` in the report XML of docs/report-xml.md, the
// output kind 5 of query reports. The dataset is read from its first record and left
// there. A file that cannot be written is returned as the failure, with its path.
PrintResult WriteReportXml(TDataSet& dataSet, const QString& reportName, const QString& path);

// The same document straight from the rows of `sql` (with `params`) as they are read, for
// exports too large to hold as a dataset first. Database errors are thrown.
PrintResult WriteQueryXml(TSorvanaDB& db, const QString& sql, const QVariantList& params, const QString& reportName,
                          const QString& path);
