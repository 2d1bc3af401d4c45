#pragma once

#include "tfieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class IniFile;
class TSorvanaDB;

// The design file of a classic list form: an INI file in the site's Tnm folder that keeps
// the form's list, detail and record-detail columns, required fields, captions, tabs and
// print choices. It is made with defaults at the form's first opening, read at every
// opening and may be edited by hand, so every value is read with a fallback and a file
// that is no text at all is reported, never overwritten.

namespace ClassicDesignKeys {
inline const QString Gorunum = QStringLiteral("Gorunum");
inline const QString WindowState = QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)");
inline const QString Max = QStringLiteral("Max");
inline const QString MaxRecords = QStringLiteral("Açılırken Max Kayıt");
inline const QString Genel = QStringLiteral("Genel");
inline const QString DateFilterActive = QStringLiteral("Tarih Filitresi Aktif");
inline const QString DateField = QStringLiteral("Tablodaki Tarih Alaninin Adi");
inline const QString DateFieldHasTime =
    QStringLiteral("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor");
inline const QString ListReadOnly = QStringLiteral("Listeden Bilgi Girilemesin");
inline const QString DetailReadOnly = QStringLiteral("Detay Listeden Bilgi Girilemesin");
inline const QString Alanlar = QStringLiteral("Alanlar");
inline const QString ZorunluAlanlar = QStringLiteral("Zorunlu Alanlar");
inline const QString DetayAlanlar = QStringLiteral("Detay Alanlar");
inline const QString RecordDetayAlanlar = QStringLiteral("Record Form Detay Alanlar");
inline const QString RecordDetayParametreleri = QStringLiteral("Record Form Detay Parametreleri");
inline const QString EditButtonColumn = QStringLiteral("Edit Buton Kolonu");
inline const QString AutoOpenColumn = QStringLiteral("Otomatik Acilacak Kolon");
inline const QString Baslik = QStringLiteral("Başlık");
inline const QString ListTitle = QStringLiteral("Liste Başlığı");
inline const QString CardTitle = QStringLiteral("Kart Başlığı");
inline const QString DetailTitle = QStringLiteral("Detay Başlığı");
inline const QString Tabs = QStringLiteral("Ilk Formdaki Tab Ayarlari");
inline const QString TabField = QStringLiteral("Tab de kullanilacak Alan");
inline const QString TabWidth = QStringLiteral("Tab Genisligi");
inline const QString TabSql = QStringLiteral("SQL");
inline const QString Raporlar = QStringLiteral("Raporlar");
inline const QString Yazdir = QStringLiteral("Yazdır");
inline const QString UseFrfDesign = QStringLiteral("FRF Dizaynı Kullan");
} // namespace ClassicDesignKeys

// A column as the design file keeps it: key = field name, value = caption + "," + width.
struct DesignColumn
{
    QString fieldName;
    QString caption;
    int width = 30;

    bool operator==(const DesignColumn&) const = default;
};

// The caption is the text before the first comma (empty without a comma); the width the
// text after it read as a whole number, 30 when it is none.
DesignColumn ParseColumnValue(const QString& fieldName, const QString& value);
QString ColumnValueText(const QString& caption, int width);

// The eight-character name of a form's design file: the first eight characters of the
// form's object name, or of its caption for the generic form "FGeneric". Path separators
// and control characters become "_", so a caption never leads out of the Tnm folder.
QString ClassicDesignName(const QString& objectName, const QString& caption);
// The design file of the form in the site's Tnm folder (created when missing); an existing
// file is found whatever the case of its name (".tnm" or ".Tnm"). Throws ESystemError when
// the folder cannot be made.
QString ClassicDesignPath(const QString& objectName, const QString& caption);

// One field of the list dataset, as the first opening writes it.
struct DesignField
{
    QString fieldName;
    QString displayLabel;
    int width = 64;
    bool required = false;
};

struct DesignDateFilter
{
    bool active = false;
    QString field;        // upper case
    bool hasTime = false; // the field holds a time of day

    bool operator==(const DesignDateFilter&) const = default;
};

struct DesignTitles
{
    QString list;   // CTSG
    QString card;   // CTSR
    QString detail; // CTSD, may hold ":FIELD" placeholders

    bool operator==(const DesignTitles&) const = default;
};

struct DesignTabSettings
{
    QString field; // empty: the form has no tabs
    int width = 0; // below 2: automatic
    QString sql;   // tabs from the database when set
    // The file's own tabs, keys "1".."100" with a value, as "&i " + value captions.
    QStringList fileCaptions;

    bool operator==(const DesignTabSettings&) const = default;
};

struct DesignRecordDetailParams
{
    QString editButtonField; // upper case
    QString autoOpenField;   // upper case, empty with fewer than two columns

    bool operator==(const DesignRecordDetailParams&) const = default;
};

struct DesignReport
{
    QString menuText;
    QString reportName;

    bool operator==(const DesignReport&) const = default;
};

// The design file opened for reading and writing. Readers that store their default when
// the key is missing (as the form's first reading of a file does) mark the file modified;
// Save writes it (UTF-8) only then.
class ClassicDesignFile
{
public:
    // Loads `path`; a missing file is an empty design. Throws ESystemError when the file
    // exists but cannot be read or is no text (a damaged file is left as it is).
    explicit ClassicDesignFile(const QString& path);
    ~ClassicDesignFile();
    ClassicDesignFile(const ClassicDesignFile&) = delete;
    ClassicDesignFile& operator=(const ClassicDesignFile&) = delete;

    const QString& Path() const { return mPath; }
    // Whether the file was there when opened.
    bool Existed() const { return mExisted; }
    void Save();
    // Saves when something changed; never throws (the failure goes to the error log).
    void SaveQuietly();

    // A value; empty counts as missing. With `writeDefault` a missing value is stored.
    QString Value(const QString& section, const QString& key, const QString& defaultValue,
                  bool writeDefault = true);
    void SetValue(const QString& section, const QString& key, const QString& value);
    // The value as stored, empty when missing; stores nothing.
    QString Stored(const QString& section, const QString& key) const;
    QStringList Keys(const QString& section) const;
    bool HasSection(const QString& section) const;

    // 1 normal, 2 maximised.
    int WindowState();
    // The form's own row limit; `current` is written when the key is missing.
    int MaxRecords(int current);
    DesignDateFilter DateFilter();
    bool ListReadOnly();
    bool DetailReadOnly();
    DesignTitles Titles(const QString& caption);
    DesignTabSettings TabSettings();
    // Defaults: the first and second key of "Record Form Detay Alanlar"; both written back.
    DesignRecordDetailParams RecordDetailParams();
    // The print choices; an empty section gets formName + " Formu" = formName.
    QList<DesignReport> Reports(const QString& formName);
    bool UseFrfDesign();

    // The columns of a section in file order; a key without a value is caption "Alan".
    QList<DesignColumn> Columns(const QString& section) const;
    // Erases the section and writes `columns` in order; with none the section stays, empty.
    void WriteColumns(const QString& section, const QList<DesignColumn>& columns);
    // Keys of "Zorunlu Alanlar".
    QStringList RequiredFields() const;

    // The first opening: "Alanlar" gets every field (label and width), "Zorunlu Alanlar"
    // the required ones.
    void WriteDefaultColumns(const QList<DesignField>& fields);
    // The first opening also stores the list's own settings with their defaults (date filter,
    // read-only keys, titles after `caption`, tab field), so that the next opening finds every
    // key it reads and writes nothing. `hasDetail`: the form has a detail grid.
    void StoreListDefaults(const QString& caption, bool hasDetail);

private:
    QString mPath;
    bool mExisted = false;
    std::unique_ptr<IniFile> mIni;
};

// "&i " + value for i from 1 to 100 and every key "i" of the tab section with a value, in
// order of i.
QStringList FileTabCaptions(const ClassicDesignFile& file);

// Why `sql` may not fill tabs: only one SELECT without ";", comments or INTO is allowed.
// std::nullopt when it may.
std::optional<QString> TabQueryRefusal(const QString& sql);
// The tab values the query lists (its first column). The query runs in a transaction that
// is always rolled back, so nothing it might change is kept. A refused or failing query is
// written to the error log and gives std::nullopt with the reason in `error`.
std::optional<QStringList> RunTabQuery(TSorvanaDB& db, const QString& sql, QString* error = nullptr);

// The column chooser's widths: for n chosen columns in a grid `gridWidth` wide, the first
// min(n, 20) columns get widths (the last of them takes the rest); later ones keep theirs.
QList<int> ChooserWidths(int chosenCount, int gridWidth);
// The "Alanlar" columns after the chooser: `chosen` field names in order, the caption from
// `current` (the old value), else `labelOf(field)`; widths from ChooserWidths; a column
// after the 20th keeps its old width.
QList<DesignColumn> ChooserColumns(const QStringList& chosen, const QList<DesignColumn>& current,
                                   const QStringList& fieldNames, const QStringList& fieldLabels,
                                   int gridWidth);

// Which grid a column belongs to.
enum class DesignGrid
{
    List,
    Detail,
    RecordDetail
};

// What the column set-up needs to know of a field.
struct DesignFieldInfo
{
    QString fieldName;
    TFieldType type = ftString;
    bool isData = true; // a data field (else lookup or calculated)
    bool isLookup = false;
    int tag = 0;
};

// A colour as 0xRRGGBB.
using DesignRgb = std::uint32_t;

namespace DesignColors {
inline constexpr DesignRgb Maroon = 0x800000;
inline constexpr DesignRgb Navy = 0x000080;
inline constexpr DesignRgb Blue = 0x0000FF;
inline constexpr DesignRgb White = 0xFFFFFF;
inline constexpr DesignRgb Yellow = 0xFFFF00;
inline constexpr DesignRgb LookupColumn = 0xFFFF80;     // light yellow
inline constexpr DesignRgb CalculatedColumn = 0x80FFFF; // light cyan
inline constexpr DesignRgb FilterEdit = 0xFCFDC8;
inline constexpr DesignRgb FallbackEdit = 0xFF8080;
} // namespace DesignColors

// How a column is dressed.
struct DesignColumnStyle
{
    QString editMask;               // "!99/99/0000;1;_" for dates
    bool rightAlignedTitle = false; // numbers
    QString booleanTexts;           // "Evet;Hayır" for Boolean fields
    DesignRgb titleColor = 0;       // title background
    DesignRgb titleFontColor = DesignColors::White;
    bool titleBold = false;
    std::optional<DesignRgb> columnColor; // lookup and calculated columns
    // The list grid's filter edit.
    bool filterEnabled = false;
    bool dateFilterEdit = false; // a date-time column wider than 55 pixels (Tag 99)
};

// The column set-up as a pure function of the field and its grid.
DesignColumnStyle ColumnStyle(const DesignFieldInfo& field, DesignGrid grid, int width);
