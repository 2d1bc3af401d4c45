#pragma once

#include "spreadsheetexport.h"

#include <QDateTime>
#include <QString>

#include <functional>

// The spreadsheet export the program installs: a dataset's rows written as .xlsx into the
// user's folder (UserFolder, the site's "Users" folder before a login) under a timestamped
// name that never replaces an earlier export, then opened with CurrentExportedFileOpener.
class XlsxSpreadsheetExport : public SpreadsheetExport
{
public:
    PrintResult ExportGridToExcel(TDataSet* dataSet, const QString& title) override;
    PrintResult ExportDataSetToExcel(TDataSet* dataSet, const QString& title) override;

    // The path of the last file written; empty before the first.
    const QString& LastPath() const { return mLastPath; }

    // The clock the file names take their time from (tests fix it); the system clock when unset.
    void SetClock(std::function<QDateTime()> clock) { mClock = std::move(clock); }

private:
    PrintResult Export(TDataSet* dataSet, const QString& title, bool allFields);

    QString mLastPath;
    std::function<QDateTime()> mClock;
};
