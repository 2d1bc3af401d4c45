#pragma once

#include "spreadsheetexport.h"

#include <QDateTime>
#include <QString>

#include <functional>

// The spreadsheet export the program installs: a dataset's rows written as .xlsx under the
// header block (or, where this computer asks for it, the grid export as CSV) into the
// user's folder (UserFolder, the site's "Users" folder before a login) under a timestamped
// name that never replaces an earlier export, then opened with CurrentExportedFileOpener
// unless the settings keep it closed.
class XlsxSpreadsheetExport : public SpreadsheetExport
{
public:
    PrintResult ExportGridToExcel(TDataSet* dataSet, const QString& title) override;
    PrintResult ExportDataSetToExcel(TDataSet* dataSet, const QString& title) override;

    // The path of the last file written; empty before the first.
    const QString& LastPath() const { return mLastPath; }

    // The clock the file names and the header block take their time from (tests fix it);
    // the system clock when unset.
    void SetClock(std::function<QDateTime()> clock) { mClock = std::move(clock); }

private:
    QDateTime Now() const;
    // Writes the spreadsheet; the path written.
    QString WriteSpreadsheet(const TDataSet& dataSet, const QStringList& fields, const QString& baseName,
                             const QString& sheetName, const QString& title);
    PrintResult Written(const QString& path, bool open);

    QString mLastPath;
    std::function<QDateTime()> mClock;
};

namespace Settings {
// "Excel" / "Exceli Açmadan Kaydet": the dataset export is saved without being opened.
bool ExcelDataSetSaveOnly();
// This computer's "Excel" / "Exceli acmadan kaydet": the grid export is saved without being
// opened.
bool ExcelGridSaveOnly();
// This computer's "Excel" / "CSV formatinda kaydet": the grid export writes CSV.
bool ExcelGridAsCsv();
// This computer's "Excel" / "CSV formatini Open Office ile ac": a written CSV is opened.
bool ExcelCsvOpen();
} // namespace Settings
