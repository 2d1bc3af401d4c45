#pragma once

#include "reporttypes.h"
#include "tsrvgridview.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class TSrvReportDesigner;

// The grid layout text of a report definition (GRIDDESIGN): INI text with one section per
// column, named by its field, and the keys Index, ID, Caption, FieldName, Visible, Width,
// GroupIndex, SortOrder, SortIndex, AlternateCaption, Tag, DefaultValue1, DefaultValue2,
// Properties, Properties.KeyFieldNames, Properties.ListFieldNames, Properties.DisplayFormat,
// Properties.Kind, Properties.Alignment and the summary pairs Summary.FooterKind/Format,
// Summary.GroupFooterKind/Format, Summary.GroupKind/Format; each section ends with an empty
// line. UTF-8 with a byte-order mark, lines ended by CR LF.

inline constexpr char16_t kGridDesignDamaged[] = u"Grid tasarım okunurken hata oluştu.\r   Alan : ";

// A column of a converted .RPR layout: its field and caption.
struct RprColumn
{
    QString fieldName;
    QString caption;
};

// The layout text of converted columns: section, Index, ID, Caption, FieldName and
// Visible=1 each, Index 1, 6, 11, … and ID one more.
QByteArray ConvertedLayoutText(const QList<RprColumn>& columns);

// The layout text of `view`'s columns in position order, the summary pairs from
// `summaries` (by column component name) and the default filter values by column name.
// Two columns of one field share its section; the later one wins.
QByteArray GridLayoutText(const TSrvGridView& view, const QList<TSrvGridSumItem>& summaries,
                          const QHash<QString, QString>& defaults1, const QHash<QString, QString>& defaults2);

// What reading a layout text gave: the view with the layout applied, the summary items and
// default values it carries; or the section where the text is damaged.
struct GridLayoutRead
{
    TSrvGridView view;
    QList<TSrvGridSumItem> summaries;
    QHash<QString, QString> defaults1;
    QHash<QString, QString> defaults2;
    std::optional<QString> damagedSection; // set when the text could not be read
};

// Applies `text` to a copy of `view`: a section's field finds its column or gets a new one,
// and each key present sets its part (a missing key keeps the current value). A text cut
// off inside a line, a line that is no key, or a key whose number does not read is damage:
// the section holding it is named and nothing is applied.
GridLayoutRead ReadGridLayoutText(const TSrvGridView& view, const QByteArray& text);

// SaveGridDesign: when the view has columns, replaces the definition's GridDesign with the
// layout text of its columns.
void SaveGridDesign(const TSrvGridView& view, TSrvReportDesigner& definition);
// LoadGridDesign: when the definition has a grid design, applies it to `view` and
// rebuilds the definition's summary items and default values. A damaged text shows
// kGridDesignDamaged with its section and leaves the view with the columns it had. False
// then.
bool LoadGridDesign(TSrvGridView& view, TSrvReportDesigner& definition);
// ApplySummaryItems: each summary item of the definition whose column exists and whose
// kind is set and differs from the column's sets that position's kind and format.
void ApplySummaryItems(TSrvGridView& view, const TSrvReportDesigner& definition);

// The readable name of a raw field name: URUN_ADI gives "Urun Adi", KDV_ORANI "Kdv Orani".
// ASCII letters only change case; a last underscore stays.
QString FieldDisplayName(const QString& fieldName);
// Every column whose caption is its field name gets the field's readable name.
void PrettifyColumnCaptions(TSrvGridView& view);
