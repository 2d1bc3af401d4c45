/*
 * Exports a dataset to a file in the list export folder and then opens it or just leaves it there.
 * Both entry points refuse a null or inactive dataset, choose the fields and names, and end in
 * Written; the grid export can write CSV instead of .xlsx. An ESystemError raised while writing is
 * returned as a failure, so callers get a result to show.
 */
#include "xlsxspreadsheetexport.h"

#include "appglobals.h"
#include "datasetcsv.h"
#include "datasetspreadsheet.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "gridexport.h"
#include "gridsnapshot.h"
#include "tdataset.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace {

// The key texts are the names the settings are looked up by, so respelling one would lose touch
// with values already stored.
const Settings::Switch kDataSetSaveOnly{u"Excel"_s, u"Exceli Açmadan Kaydet"_s, u"0"_s};

Settings::Switch StationSwitch(const QString& key)
{
    return {.section = u"Excel"_s, .key = key, .defaultValue = u"0"_s, .perStation = true};
}

const Settings::Switch kGridSaveOnly = StationSwitch(u"Exceli acmadan kaydet"_s);
const Settings::Switch kGridAsCsv = StationSwitch(u"CSV formatinda kaydet"_s);
const Settings::Switch kCsvOpen = StationSwitch(u"CSV formatini Open Office ile ac"_s);

PrintResult NothingToSend()
{
    return PrintResult::Failure(u"Gönderilecek Kayıt Yok ! "_s);
}

} // namespace

PrintResult XlsxSpreadsheetExport::ExportGridToExcel(TDataSet* dataSet, const QString& title)
{
    if (!dataSet || !dataSet->Active())
        return NothingToSend();
    const QString sheetName = ExcelSheetName(title);
    QString path;
    try {
        if (Settings::ExcelGridAsCsv()) {
            path = ExportFileName(ListExportFolder(), CsvBaseName(sheetName), u"csv"_s, Now());
            WriteDataSetCsv(path, *dataSet);
            return Written(path, Settings::ExcelCsvOpen());
        }
        // The name from ExcelSheetName serves for both the file and the sheet, while the header
        // gets the title unchanged.
        path = WriteSpreadsheet(*dataSet, VisibleFieldNames(*dataSet), sheetName, sheetName, title);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    return Written(path, !Settings::ExcelGridSaveOnly());
}

PrintResult XlsxSpreadsheetExport::ExportDataSetToExcel(TDataSet* dataSet, const QString& title)
{
    if (!dataSet || !dataSet->Active())
        return NothingToSend();
    QString path;
    try {
        // Here the file takes its name from the title and the sheet a fixed one.
        path = WriteSpreadsheet(*dataSet, AllFieldNames(*dataSet), title, QString::fromUtf16(kSpreadsheetBrand), title);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    return Written(path, !Settings::ExcelDataSetSaveOnly());
}

// A clock set in mClock replaces the system time in file names and headers.
QDateTime XlsxSpreadsheetExport::Now() const
{
    return mClock ? mClock() : QDateTime::currentDateTime();
}

QString XlsxSpreadsheetExport::WriteSpreadsheet(const TDataSet& dataSet, const QStringList& fields,
                                                const QString& baseName, const QString& sheetName,
                                                const QString& title)
{
    WaitScope wait;
    SpreadsheetHeader header;
    header.sheetName = sheetName;
    header.title = title;
    header.companyTitle = CompanyTitle;
    // Taken once and used for both the header and the file name, so the two cannot differ by a
    // second.
    header.now = Now();
    header.gridNumberFormat = Settings::ExcelNumberFormatAsGrid();
    const QString path =
        ExportFileName(ListExportFolder(), baseName, ExportExtension(GridExportFormat::Xlsx), header.now);
    WriteDataSetSpreadsheet(dataSet, fields, path, header);
    return path;
}

PrintResult XlsxSpreadsheetExport::Written(const QString& path, bool open)
{
    // Recorded before opening, so the path is known even when the opener fails; a failed write
    // leaves the previous path in place.
    mLastPath = path;
    return open ? CurrentExportedFileOpener().OpenExportedFile(path) : PrintResult::Success();
}

namespace Settings {
bool ExcelDataSetSaveOnly()
{
    return Value(kDataSetSaveOnly);
}

bool ExcelGridSaveOnly()
{
    return Value(kGridSaveOnly);
}

bool ExcelGridAsCsv()
{
    return Value(kGridAsCsv);
}

// Passed to Written as it is, whereas the two save-only switches are negated there: they say when
// not to open the file.
bool ExcelCsvOpen()
{
    return Value(kCsvOpen);
}
} // namespace Settings
