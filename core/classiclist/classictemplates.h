#pragma once

#include "tfieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;

// The print templates of a classic list form and the choice of its record layout. The
// templates live in the site's "Tsr" folder, named after the form's component name: the
// list layout and record layout by its first eight characters, the detail grid's by "D" and
// its first seven. Names are looked up case-insensitively (".Lst" and ".LST" are one file).

enum class ClassicTemplate { List, Record, DetailList, DetailRecord };

// "FSTOKLAR1" gives "FSTOKLAR.Lst", "FSTOKLAR.Rpf", "DFSTOKLA.Lst" and "DFSTOKLA.Rpf".
QString ClassicTemplateName(const QString& componentName, ClassicTemplate kind);
// The path of an existing template "Tsr/<fileName>" in any case of its letters; empty when
// there is none.
QString FindClassicTemplate(const QString& fileName);

// The first text of a generated list template's header: the company's title when one is
// set, else the program's name.
QString ListTemplateBrand(const QString& companyTitle);

// A list column as the default list template lays it out: the grid's field, heading and
// pixel width.
struct ClassicListColumn
{
    QString fieldName;
    QString title;
    int pixelWidth = 0;
    TFieldType type = ftUnknown;
    // Whether the field exists in the dataset; a missing field is laid out as text.
    bool fieldExists = true;

    // Numbers, Booleans and counters are right-aligned in the template.
    bool Numeric() const;
    // Characters: the pixel width divided by 8 (the template widens it to hold its slot).
    int Width() const { return pixelWidth / 8; }
};

// "StdForm" / "Detay Listede Excel Aktif" (default on): the detail list's export goes to a
// spreadsheet; off, it prints through the detail list template.
bool DetailListToSpreadsheet();

// The record template of the detail dataset: one line per field, its name padded to 20
// characters, " : [", the name and "]".
QStringList DetailRecordTemplateLines(const QStringList& fieldNames);
// Writes `lines` as "Tsr/<fileName>" (UTF-8) unless a file of that name exists in any case.
// True when the file exists afterwards; throws ESystemError when it cannot be written.
bool WriteTemplateIfMissing(const QString& fileName, const QStringList& lines);

// How a classic list form prints its current record, from the "Raporlar" and "Yazdır" keys
// of its design file.
struct RecordReportChoice
{
    // The keys of "Raporlar" (menu texts of the layouts) and their values (report names).
    QStringList keys;
    QStringList values;
    // True for the laid-out engine ("<name>.FR3"), false for the text template ("<name>.Rpf").
    bool laidOut = true;

    // Two or more layouts: the user picks one (TFRPFSec).
    bool NeedsPicker() const { return keys.size() >= 2; }
    // The report of the picked key (`index` into keys); with fewer than two keys the form's
    // own component name, whatever the value says. Empty for an index out of range.
    QString ReportName(const QString& componentName, int index = 0) const;
};

inline constexpr char16_t kReportsSection[] = u"Raporlar";
inline constexpr char16_t kPrintSection[] = u"Yazdır";
inline constexpr char16_t kLaidOutKey[] = u"FRF Dizaynı Kullan";

// Reads the record print choice from `design`, storing its defaults when they are missing:
// "<componentName> Formu" = componentName in an empty "Raporlar", "1" for an empty
// "FRF Dizaynı Kullan". The caller saves the file when it was modified.
RecordReportChoice ReadRecordReportChoice(IniFile& design, const QString& componentName);

// Which of the form's datasets fills each place of a record print.
enum class ClassicDataSetRole { None, List, RecordDetail, Detail };

struct RecordPrintPlan
{
    // The file run: the report name with ".FR3" or ".Rpf".
    QString fileName;
    bool laidOut = true;
    // Laid-out engine: slots 1, 2 and 3 (slots 4 to 6 stay empty).
    ClassicDataSetRole slot1 = ClassicDataSetRole::None;
    ClassicDataSetRole slot2 = ClassicDataSetRole::None;
    ClassicDataSetRole slot3 = ClassicDataSetRole::None;
    // Text template: the master and the detail.
    ClassicDataSetRole master = ClassicDataSetRole::None;
    ClassicDataSetRole detail = ClassicDataSetRole::None;
};

// The record print of `reportName`: the laid-out layout takes the list, record-detail and
// detail datasets in slots 1, 2 and 3; the text template the list as master and, as detail,
// the detail dataset, else the record-detail dataset, else the list itself.
RecordPrintPlan PlanRecordPrint(const QString& reportName, bool laidOut, bool hasRecordDetail, bool hasDetail);
