/*
 * Turns a grid column into editor rows of text and an edited row back into column state, with the
 * row caption as the link between the two directions. ColumnEditorRows and TotalsEditorRows build
 * the rows; ApplyColumnEdit matches the caption it gets back and writes to the view's columns, to
 * the definition's default values or, through SyncSummaries, to the column and the definition's
 * summary items together. PasteColumnSettings bypasses the rows and merges another report's
 * layout, summary items and default values directly.
 */
#include "columnsettings.h"

#include "gridlayouttext.h"
#include "reportguid.h"
#include "tsrvgridview.h"
#include "tsrvreportdesigner.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// ApplyColumnEdit stores yes only for text equal to kYes; other text, not just kNo, is stored as
// no.
const QString kYes = u"Evet"_s;
const QString kNo = u"Hayır"_s;

// The position in this list is the number kept in the column's alignment: value() reads it and
// indexOf() writes it, so a new order here would change what stored numbers mean.
QStringList Alignments()
{
    return {u"SolaDayalı"_s, u"SağaDayalı"_s, u"Ortalı"_s};
}

// As with Alignments, the position is the stored number, here dateKind 0 or 1.
QStringList DateKinds()
{
    return {u"ckTarih"_s, u"ckTarihSaat"_s};
}

struct TotalsRows
{
    // Appended to the column name to make a heading, hence the leading space; the other two are
    // whole captions that ApplyColumnEdit compares with.
    const char16_t* category;
    const char16_t* kindRow;
    const char16_t* formatRow;
};
// The index is the summary position, shared with summaryKind, summaryFormat and the Position of a
// summary item, so the order is fixed.
constexpr TotalsRows kTotals[3] = {
    {u" Dip Toplam", u"DipHesaplama", u"DipFormat"},
    {u" Grup Dip Toplam", u"GrupDipHesaplama", u"GrupDipFormat"},
    {u" Grup Toplam", u"GrupHesaplama", u"GrupFormat"},
};

ColumnEditorRow Row(const QString& caption, const QString& value, int depth = 0)
{
    ColumnEditorRow row;
    row.caption = caption;
    row.value = value;
    row.freeText = true;
    row.depth = depth;
    return row;
}

// Leaves freeText false, so the row offers only its choices unless the caller sets the flag
// afterwards.
ColumnEditorRow Choice(const QString& caption, const QString& value, const QStringList& choices, int depth = 0)
{
    ColumnEditorRow row;
    row.caption = caption;
    row.value = value;
    row.choices = choices;
    row.depth = depth;
    return row;
}

// An editor outside the known kinds is shown by the class name kept in editorName, which
// ApplyColumnEdit fills for just that case.
QString TypeName(const TSrvGridColumn& column)
{
    return column.editor == TSrvEditorKind::Other ? column.editorName : EditorKindName(column.editor);
}

// The date test comes first, so a DateEdit column gets date formats even with numericField set. An
// empty result leaves the totals format row as plain free text.
QStringList FormatsFor(const TSrvGridColumn& column)
{
    if (column.editor == TSrvEditorKind::DateEdit)
        return DateFormats();
    if (column.editor == TSrvEditorKind::CurrencyEdit || column.numericField)
        return NumberFormats();
    return {};
}

} // namespace

QStringList NumberFormats()
{
    return {u"#,##0.00"_s, u"#,##0.00(A);#,##0.00(B);''"_s, u"#,##0.00 ;-#,##0.00 ;''"_s,
            u"#,##0.00 TL;-#,##0.00 TL; "_s, u"###0"_s};
}

QStringList DateFormats()
{
    return {u"dd.MM.yyyy"_s, u"dd.MM.yy"_s, u"dd.MMM.yyyy"_s, u"dd.MMMM.yyyy, ddd"_s, u"dd.MMMM.yyyy, dddd"_s,
            u"yyyy-MM-dd"_s};
}

QStringList SummaryKindNames()
{
    return {u"Yok"_s, u"Toplam"_s, u"En Az"_s, u"En Çok"_s, u"Adet"_s, u"Ortalama"_s};
}

QStringList EditorTypeNames()
{
    return {QString(),
            EditorKindName(TSrvEditorKind::CurrencyEdit),
            EditorKindName(TSrvEditorKind::DateEdit),
            EditorKindName(TSrvEditorKind::LookupComboBox),
            EditorKindName(TSrvEditorKind::CheckBox),
            EditorKindName(TSrvEditorKind::TextEdit)};
}

QString EditorTypeCaption(const QString& className)
{
    switch (EditorKindFromName(className)) {
    case TSrvEditorKind::CurrencyEdit:
        return u"Sayı"_s;
    case TSrvEditorKind::DateEdit:
        return u"Tarih"_s;
    case TSrvEditorKind::LookupComboBox:
        return u"Açılan Liste"_s;
    case TSrvEditorKind::CheckBox:
        return u"İşaret Kutusu"_s;
    case TSrvEditorKind::TextEdit:
        return u"Metin"_s;
    // A class name without a caption of its own comes back unchanged, so an unfamiliar editor
    // stays recognisable and an empty name stays empty.
    default:
        return className;
    }
}

QList<ColumnEditorRow> ColumnEditorRows(const TSrvGridColumn& column, const TSrvReportDesigner& definition)
{
    QList<ColumnEditorRow> rows;
    ColumnEditorRow field = Row(u"Alan Adı"_s, column.fieldName);
    field.readOnly = true;
    rows << field;
    rows << Row(u"Başlık"_s, column.caption);
    // Default values live in the definition by column name, not in the column; value() gives an
    // empty string when there is no entry.
    rows << Row(u"VarsayılanDeğer1"_s, definition.FDefaultValues.value(column.name));
    rows << Row(u"VarsayılanDeğer2"_s, definition.FDefaultValues2.value(column.name));
    rows << Choice(u"Görünürlük"_s, column.visible ? kYes : kNo, {kYes, kNo});
    rows << Choice(u"FiltredeOtomatikGörünür"_s, column.tag == 1 ? kYes : kNo, {kYes, kNo});
    rows << Choice(u"Tip"_s, TypeName(column), EditorTypeNames());
    // The alignment, format and lookup rows belong to an editor, so a column without one ends
    // here.
    if (column.editor == TSrvEditorKind::None)
        return rows;
    // A negative alignment means none is set and shows as entry 0: -1 becomes 0, "SolaDayalı". An
    // index past the list would show an empty value.
    rows << Choice(u"Hizalama"_s, Alignments().value(std::max(0, column.alignment)), Alignments(), 1);
    if (column.editor == TSrvEditorKind::CurrencyEdit || column.editor == TSrvEditorKind::DateEdit) {
        ColumnEditorRow format = Choice(u"GörüntüBiçimi"_s, column.displayFormat, FormatsFor(column), 1);
        // The listed formats are suggestions; a format of the user's own can be typed as well.
        format.freeText = true;
        rows << format;
    }
    if (column.editor == TSrvEditorKind::DateEdit)
        rows << Choice(u"Tür"_s, DateKinds().value(column.dateKind == 1 ? 1 : 0), DateKinds(), 1);
    if (column.editor == TSrvEditorKind::LookupComboBox) {
        rows << Row(u"Sorgu"_s, column.alternateCaption, 1);
        rows << Row(u"AnahtarAlan"_s, column.keyFieldNames, 1);
        rows << Row(u"ListelenecekAlan"_s, column.listFieldNames, 1);
    }
    return rows;
}

QList<ColumnEditorRow> TotalsEditorRows(const TSrvGridColumn& column)
{
    QList<ColumnEditorRow> rows;
    for (int p = 0; p < 3; ++p) {
        ColumnEditorRow heading;
        // For a column named TUTAR the first heading reads "TUTAR Dip Toplam". The rows beneath
        // carry no column name, so an edit relies on the focused column or the selection.
        heading.caption = column.name + QString::fromUtf16(kTotals[p].category);
        heading.category = true;
        heading.readOnly = true;
        rows << heading;
        rows << Choice(QString::fromUtf16(kTotals[p].kindRow), SummaryKindNames().value(column.summaryKind[p]),
                       SummaryKindNames(), 1);
        ColumnEditorRow format = Row(QString::fromUtf16(kTotals[p].formatRow), column.summaryFormat[p], 1);
        format.choices = FormatsFor(column);
        rows << format;
    }
    return rows;
}

// The list keeps the order of the clicks. From {2, 5}, Ctrl on 5 leaves {2}, and Ctrl on 5 again
// gives {2, 5}; a plain click on 7 gives {7}.
void ClickColumn(QList<int>& selected, int column, bool control)
{
    if (!control) {
        selected = {column};
        return;
    }
    if (selected.contains(column))
        selected.removeAll(column);
    else
        selected << column;
}

// With columns 1 and 3 selected and 4 focused, position 0 changes 1 and 3, position 1 changes 1, 3
// and 4, and position 2 changes 4 alone. For position 1 the caller's own selection grows to {1, 3,
// 4} and stays so.
void SyncSummaries(TSrvGridView& view, TSrvReportDesigner& definition, QList<int>& selected, int focused,
                   int position, int kind)
{
    QList<int> concerned;
    if (position == 1 && focused >= 0 && !selected.contains(focused))
        selected << focused;
    if (position == 2)
        concerned = {focused};
    else
        concerned = selected.isEmpty() ? QList<int>{focused} : selected;
    for (int index : std::as_const(concerned)) {
        // The focused index can be -1 and a selection can hold indexes past the current columns;
        // both are skipped.
        if (index < 0 || index >= view.columns.size())
            continue;
        TSrvGridColumn& column = view.columns[index];
        column.summaryKind[position] = kind;
        // Column name and position together identify an item, so one column can have separate
        // items for footer, group footer and group.
        const auto item = std::find_if(definition.SummaryItems.begin(), definition.SummaryItems.end(),
                                       [&](const TSrvGridSumItem& it) {
                                           return it.ColumnName == column.name && it.Position == position;
                                       });
        // Kind 0 is "Yok": the column remembers it, but the definition holds no item for it.
        if (kind == 0) {
            if (item != definition.SummaryItems.end())
                definition.SummaryItems.erase(item);
        } else if (item == definition.SummaryItems.end()) {
            // The format is taken from the column, so a format edit has to be written there before
            // this function is called.
            definition.SummaryItems.append(
                TSrvGridSumItem::CreateItem(column.name, column.summaryFormat[position], position, kind));
        } else {
            item->Kind = kind;
            item->Format = column.summaryFormat[position];
        }
    }
    definition.SetDesigned(true);
}

void ApplyColumnEdit(TSrvGridView& view, TSrvReportDesigner& definition, QList<int>& selected, int focused,
                     const QString& caption, const QString& value)
{
    for (int p = 0; p < 3; ++p) {
        if (caption == QString::fromUtf16(kTotals[p].kindRow)) {
            // The index of the name is the kind, so "Adet" gives 4. Text not in the list gives -1,
            // raised to 0, which removes the summary item.
            SyncSummaries(view, definition, selected, focused, p, std::max(0, int(SummaryKindNames().indexOf(value))));
            return;
        }
        if (caption == QString::fromUtf16(kTotals[p].formatRow)) {
            // A format edit reaches the focused column alone, whatever is selected.
            if (focused >= 0 && focused < view.columns.size()) {
                TSrvGridColumn& column = view.columns[focused];
                column.summaryFormat[p] = value;
                // Passing a list of one column keeps SyncSummaries from spreading the edit over
                // the selection at position 0, or from adding to the caller's selection at
                // position 1. The kind is passed as it stands, so with kind 0 the format stays in
                // the column without an item.
                QList<int> only{focused};
                SyncSummaries(view, definition, only, focused, p, column.summaryKind[p]);
            }
            return;
        }
    }
    const QList<int> targets = selected.isEmpty() ? QList<int>{focused} : selected;
    // Turns false when the caption matches no branch, so an unknown row does not mark the
    // definition as designed.
    bool known = true;
    for (int index : targets) {
        if (index < 0 || index >= view.columns.size())
            continue;
        TSrvGridColumn& column = view.columns[index];
        if (caption == u"Başlık"_s) {
            column.caption = value;
        } else if (caption == u"Görünürlük"_s) {
            column.visible = value == kYes;
        } else if (caption == u"FiltredeOtomatikGörünür"_s) {
            column.tag = value == kYes ? 1 : 0;
        } else if (caption == u"VarsayılanDeğer1"_s) {
            definition.FDefaultValues.insert(column.name, value);
        } else if (caption == u"VarsayılanDeğer2"_s) {
            definition.FDefaultValues2.insert(column.name, value);
        } else if (caption == u"Tip"_s) {
            column.editor = EditorKindFromName(value);
            // The class name is kept only for an unrecognised editor; otherwise it is emptied so
            // that no old name lingers.
            column.editorName = column.editor == TSrvEditorKind::Other ? value : QString();
            // A column that gains an editor gets a real alignment in place of the negative one,
            // matching the entry ColumnEditorRows already shows for it.
            if (column.editor != TSrvEditorKind::None && column.alignment < 0)
                column.alignment = 0;
        } else if (caption == u"GörüntüBiçimi"_s) {
            column.displayFormat = value;
        } else if (caption == u"Hizalama"_s) {
            // Unlisted text falls back to entry 0 instead of storing -1; "Ortalı" gives 2.
            column.alignment = std::max(0, int(Alignments().indexOf(value)));
        } else if (caption == u"Tür"_s) {
            column.dateKind = std::max(0, int(DateKinds().indexOf(value)));
        } else if (caption == u"Sorgu"_s) {
            column.alternateCaption = value;
        } else if (caption == u"AnahtarAlan"_s) {
            column.keyFieldNames = value;
        } else if (caption == u"ListelenecekAlan"_s) {
            column.listFieldNames = value;
        } else {
            known = false;
        }
    }
    if (known)
        definition.SetDesigned(true);
}

QString CopyReportText(const QString& guid)
{
    return QString::fromUtf16(kCopyReportPrefix) + guid;
}

// The prefix must open the text exactly, case included, so leading blanks make it foreign text.
// Blanks or a line break after the prefix or the GUID are trimmed.
std::optional<QString> PastedReportGuid(const QString& clipboardText)
{
    const QString prefix = QString::fromUtf16(kCopyReportPrefix);
    if (!clipboardText.startsWith(prefix))
        return std::nullopt;
    const QString guid = NormalisedReportGuid(clipboardText.mid(prefix.size()).trimmed());
    if (guid.isEmpty())
        return std::nullopt;
    return guid;
}

// The other report is loaded into a definition of its own that borrows the connections, and
// `definition` is changed only after both the report and its layout have loaded.
bool PasteColumnSettings(TSrvGridView& view, TSrvReportDesigner& definition, const QString& guid,
                         const QStringList& fields)
{
    TSrvReportDesigner source;
    source.Cnn = definition.Cnn;
    source.CnnList = definition.CnnList;
    source.Catalogue = definition.Catalogue;
    if (!source.LoadReport(guid, false))
        return false;
    if (!LoadGridDesign(view, source))
        return false;
    // Has to run before the summary items are merged, because ColumnNamed then drops the items
    // whose column did not survive.
    view.SyncGridColumns(fields, true);
    for (const TSrvGridSumItem& item : std::as_const(source.SummaryItems)) {
        if (view.ColumnNamed(item.ColumnName) < 0)
            continue;
        // Removes the item for the same column and position first, so the pasted one replaces it
        // without a duplicate. Items at other positions stay.
        definition.SummaryItems.removeIf([&](const TSrvGridSumItem& own) {
            return own.ColumnName == item.ColumnName && own.Position == item.Position;
        });
        definition.SummaryItems.append(item);
    }
    // A pasted value overwrites the one under the same column name; names the source lacks keep
    // theirs.
    for (auto it = source.FDefaultValues.cbegin(); it != source.FDefaultValues.cend(); ++it)
        definition.FDefaultValues.insert(it.key(), it.value());
    for (auto it = source.FDefaultValues2.cbegin(); it != source.FDefaultValues2.cend(); ++it)
        definition.FDefaultValues2.insert(it.key(), it.value());
    definition.SetDesigned(true);
    return true;
}
