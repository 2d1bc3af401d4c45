#pragma once

#include "gridsnapshot.h"

#include <QString>
#include <QVariant>

#include <xlsxwriter.h>

// One .xlsx file being written through libxlsxwriter, for the exports' writers. The file is
// made owner-only before the library opens it; unless Close succeeds, the destructor drops
// the half-made book and removes the file. Every failure throws ESystemError naming the file.
class XlsxBook
{
public:
    // `rowByRow`: cells must come row after row (no going back), and the library keeps one
    // row in memory instead of the whole sheet; strings are then written inline.
    XlsxBook(const QString& path, bool rowByRow);
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    const QString& Path() const { return mPath; }

    lxw_worksheet* AddSheet(const QString& name);
    // A new format, carrying the number picture `picture` when it is not empty.
    lxw_format* AddFormat(const QString& picture = {});

    // A value of `column`: numbers and dates as the spreadsheet's own, everything else
    // (Booleans, dates before 1900) as the grid's display text. NULL writes nothing.
    void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const GridSnapshotColumn& column,
                   const QVariant& value, lxw_format* format);
    // Always a string cell, never a formula, cut to the spreadsheet's 32,767 characters.
    void WriteText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format);

    void Check(lxw_error error) const;
    // Finishes the file.
    void Close();

private:
    QString mPath;
    lxw_workbook* mBook = nullptr;
};

// The rows a sheet holds.
inline constexpr qint64 kMaxSheetRows = 1048576;

// The number picture of a column's cells: dates always carry one (the grid's when
// `gridNumberFormat` and it has one, else the system's), numbers only the grid's when
// `gridNumberFormat`; empty for none.
QString XlsxCellPicture(const GridSnapshotColumn& column, bool gridNumberFormat);
