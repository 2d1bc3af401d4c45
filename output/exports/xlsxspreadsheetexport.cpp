#include "xlsxspreadsheetexport.h"

#include "eabort.h"
#include "gridexport.h"
#include "gridsnapshot.h"
#include "tdataset.h"

using namespace Qt::StringLiterals;

PrintResult XlsxSpreadsheetExport::ExportGridToExcel(TDataSet* dataSet, const QString& title)
{
    return Export(dataSet, title, false);
}

PrintResult XlsxSpreadsheetExport::ExportDataSetToExcel(TDataSet* dataSet, const QString& title)
{
    return Export(dataSet, title, true);
}

PrintResult XlsxSpreadsheetExport::Export(TDataSet* dataSet, const QString& title, bool allFields)
{
    if (!dataSet || !dataSet->Active())
        return PrintResult::Failure(u"Gönderilecek Kayıt Yok ! "_s);
    QString path;
    try {
        const GridSnapshot snapshot =
            SnapshotDataSet(*dataSet, allFields ? AllFieldNames(*dataSet) : VisibleFieldNames(*dataSet), title);
        GridExportOptions options;
        options.gridNumberFormat = Settings::ExcelNumberFormatAsGrid();
        // The whole dataset carries its title above the headers, a blank row between.
        options.titleRows = allFields ? 2 : 0;
        const QDateTime now = mClock ? mClock() : QDateTime::currentDateTime();
        path = ExportFileName(ListExportFolder(), title, ExportExtension(GridExportFormat::Xlsx), now);
        WriteGridExport(snapshot, GridExportFormat::Xlsx, path, options);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    mLastPath = path;
    return CurrentExportedFileOpener().OpenExportedFile(path);
}
