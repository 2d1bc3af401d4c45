#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TDataSet;

// A dataset written as a spreadsheet the way the system's exports lay it out: the header
// block (A1 "Sorvana", A2 the installation title, today's date and the time in rows 1 and 2
// of the last column, the title merged across row 3), the column titles in row 5, the rows
// from row 6 and a sum row under them, in the export's fonts and colours.

struct SpreadsheetHeader
{
    // Empty gives "Sorvana".
    QString sheetName;
    QString title;
    QString companyTitle;
    QDateTime now;
    // Numbers and dates carry the grid's display picture instead of the spreadsheet's own.
    bool gridNumberFormat = false;
};

// The text of A1 and the dataset export's sheet name.
inline constexpr char16_t kSpreadsheetBrand[] = u"Sorvana";

// The letters of the n-th column (1 is "A"). Names have at most two letters: n <= 0 gives
// "A" and n >= 703 gives "ZZ".
QString ExcelColumnName(int n);

// The sheet name of a grid export, which also names its file: `title` without any of
// , \ / * [ ] ? ( ) : " ' and cut to its first 30 characters.
QString ExcelSheetName(const QString& title);

// Writes the fields `fieldNames` (in that order; names the dataset lacks are left out) of
// every row of `dataSet` after its filter, whatever its cursor, to `path` as .xlsx. Text
// cells are always strings, never formulas. Throws ESystemError naming the file; a
// half-written file is removed.
void WriteDataSetSpreadsheet(const TDataSet& dataSet, const QStringList& fieldNames, const QString& path,
                             const SpreadsheetHeader& header);
