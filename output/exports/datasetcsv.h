#pragma once

#include "gridsnapshot.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class TDataSet;

// The CSV file of a grid export, for spreadsheet programs set up for Turkish: UTF-8 with a
// byte-order mark, fields between double quotes with ";" after each one (the last too),
// lines ending with CR LF.

// Writes a header line of every field name of `dataSet` (visible or not, in field order),
// then one line per row after its filter, whatever its cursor; an existing file is
// replaced. Throws ESystemError naming the file; a half-written file is removed.
void WriteDataSetCsv(const QString& fileName, const TDataSet& dataSet);

// The name a CSV export takes from a sheet name: a to z upper-cased, every ".XLS" and
// ".RPR" removed.
QString CsvBaseName(const QString& sheetName);

// One value of a column of `kind` as the CSV holds it, separator included: its text in the
// Turkish forms (decimal comma, dd.mm.yyyy, True/False) between double quotes, its own
// quotes doubled. A text beginning with = + - @, a tab or a carriage return is kept from
// being read as a formula by a leading apostrophe.
QByteArray CsvField(const QVariant& value, GridValueKind kind);
