#pragma once

#include "gridsnapshot.h"
#include "printersink.h"
#include "tfieldtype.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

class TDataSet;

// The file exports of a list's grid: spreadsheet (.xlsx), tab-separated text, HTML and our
// XML record set, each written from a GridSnapshot, and the reader of that XML for loading
// a saved list back ("Dosyadan Oku"). docs/grid-xml.md describes the XML.

enum class GridExportFormat { Xlsx, Text, Html, Xml };

struct GridExportOptions
{
    // Spreadsheet numbers and dates carry the grid's display picture instead of the
    // spreadsheet's own number format.
    bool gridNumberFormat = false;
    // Rows above the column headers holding the title (0 for none).
    int titleRows = 0;
};

// `name` as one file or folder name: characters a file name cannot hold ('/', '\\', ':', '*',
// '?', '"', '<', '>', '|', control characters) become '_', and it is cut to 64 characters;
// `fallback` when nothing is left or only dots.
QString SafeFileNamePart(const QString& name, const QString& fallback);

// The extension without a dot: "xlsx", "txt", "html", "xml".
QString ExportExtension(GridExportFormat format);

// A file name in `folder` that no earlier export took:
// "<folder>/<baseName>_<yyyyMMdd-HHmmss>.<extension>", with "-2", "-3" … before the dot
// when that file exists. The base name is made safe by SafeFileNamePart ("Liste" when empty).
QString ExportFileName(const QString& folder, const QString& baseName, const QString& extension,
                       const QDateTime& now);

// The texts of the exports, for writers and tests.
QByteArray GridText(const GridSnapshot& snapshot);
QByteArray GridHtml(const GridSnapshot& snapshot);
QByteArray GridXml(const GridSnapshot& snapshot);

// Writes `snapshot` to `path` in `format`. Throws ESystemError naming the file when it
// cannot be written; a half-written file is removed.
void WriteGridExport(const GridSnapshot& snapshot, GridExportFormat format, const QString& path,
                     const GridExportOptions& options = {});

// A list read back from our XML.
struct XmlRecordSetField
{
    QString name;
    TFieldType type = ftString;
    int size = 0;
};

struct XmlRecordSet
{
    QString title;
    std::vector<XmlRecordSetField> fields;
    // One value per field; NULL as an invalid QVariant.
    std::vector<std::vector<QVariant>> rows;
};

// Reads a file GridXml wrote. Throws ESystemError with the file name and the reason when it
// is missing, not XML, not ours, or holds a value its field's type cannot read.
XmlRecordSet ReadXmlRecordSet(const QString& path);
XmlRecordSet ParseXmlRecordSet(const QByteArray& bytes, const QString& path = {});

// Appends the rows of `recordSet` to `dataSet` (open, in browse state), filling the fields
// both have by name (case-insensitively); other fields keep their defaults. Returns the rows
// appended. A row the dataset refuses throws, after cancelling that row.
int AppendXmlRecordSet(const XmlRecordSet& recordSet, TDataSet& dataSet);

// Opens an exported file in the desktop's program for its kind. The default refuses, so
// nothing is started until the program body installs the desktop's.
class ExportedFileOpener
{
public:
    virtual ~ExportedFileOpener() = default;
    virtual PrintResult OpenExportedFile(const QString& path);
};

inline constexpr char16_t kNoExportedFileOpener[] = u"Dosya bu sürümde açılamıyor.";

// The desktop's opener (QDesktopServices).
class DesktopExportedFileOpener : public ExportedFileOpener
{
public:
    PrintResult OpenExportedFile(const QString& path) override;
};

// The opener in force; never null.
ExportedFileOpener& CurrentExportedFileOpener();
// Installs `opener` (not owned; nullptr restores the default).
void SetExportedFileOpener(ExportedFileOpener* opener);

// The folder list exports go to: UserFolder when set, else the site's "Users" folder (the
// logged-in user's folder below it); created when missing. Throws ESystemError when it
// cannot be created.
QString ListExportFolder();

// The whole export as a list form runs it: the file named by ExportFileName in `folder`
// (ListExportFolder when empty) after `baseName`, written, then opened. The path written, or a failure with the reason
// (nothing is opened then).
struct GridExportResult
{
    PrintResult result;
    QString path;
};
GridExportResult ExportGrid(const GridSnapshot& snapshot, GridExportFormat format, const QString& folder,
                            const QString& baseName, const GridExportOptions& options = {});

namespace Settings {
// "Excel" / "Sayi Formati Griddeki Gibi Olsun": spreadsheet numbers in the grid's picture.
bool ExcelNumberFormatAsGrid();
} // namespace Settings
