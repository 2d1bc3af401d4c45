#pragma once

#include "reportlayout.h"
#include "tfieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDataSet;

// The list report laid out from a text template: the template's title, caption line and
// detail line of bracketed slots become a column table, and the column table becomes a
// laid-out list on the list template "Sablon.FR3". Every step works on values it is given
// and returns its result, so one run never sees the columns of another.

// One column of a text template's detail line.
struct AlanR
{
    QString KolonBaslik;               // caption
    QString AlanAdi;                   // field name; "#" for the running line number
    QString Alignment = QStringLiteral("Left"); // "Left" or "Right"
    QString DFormat;                   // number picture ("###,###.##"), empty for none
    int GenisLik = 0;                  // width in characters, brackets included
    bool AltToplam = false;            // summed

    bool operator==(const AlanR& other) const = default;
};

// What a text template says about its list.
struct TextListDesign
{
    QString title;
    QString groupField;
    std::vector<AlanR> columns;        // at most kMaxListColumns
};

inline constexpr int kMaxListColumns = 51;

// A field of the data the list is laid out for: its name and type, in field order.
struct ListField
{
    QString name;
    TFieldType type = ftUnknown;
};
QList<ListField> ListFieldsOf(const TDataSet& dataSet);

// The template's lines from the first to the first holding ">>>>>>>>>" (that line
// included). UTF-8 or else the Turkish Windows code page. std::nullopt when the file cannot
// be read.
std::optional<QStringList> DizayniOku(const QString& path);

// The title, the group column and the columns of `lines`. A slot ".NN" names field NN
// (from 0) of `fields`; one past the fields gives an empty name.
TextListDesign AlanlariBelirle(const QStringList& lines, const QList<ListField>& fields);

// The texts a generated list shows besides its data.
struct ListReportTexts
{
    QString userLabel;                 // the translated "Yetkili:"
    QString userCode;
    QString userName;
    QString conditions;                // the report's conditions; empty leaves Kosullar alone
    QString brand;                     // first line of Unvan1
    QString companyTitle;              // second line of Unvan1
};

struct ListReportResult
{
    std::optional<report::ReportLayout> layout;
    QString error;
    bool Ok() const { return layout.has_value(); }
};

// Lays the columns of `design` out on `templ` (a copy of Sablon.FR3, which must hold Page1,
// ReportTitle1, Memo1, Header1, MasterData1, Footer1, GroupHeader1, GMemo and GroupFooter1).
// A design without a column with a field fails with kNoListColumns.
ListReportResult AlanlariYarat(report::ReportLayout templ, const TextListDesign& design,
                               const QList<ListField>& fields, const ListReportTexts& texts);

// The names a list template must keep for the columns to be placed; the first missing one,
// empty when it has them all.
QString MissingListTemplateName(const report::ReportLayout& templ);

// The built-in list template: the Sablon.FR3 the program ships.
report::ReportLayout BuiltInListTemplate();

inline constexpr char16_t kListTemplateName[] = u"Sablon.FR3";
inline constexpr char16_t kNoListColumns[] = u"Liste şablonunda alan yok.";
