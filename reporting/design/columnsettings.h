#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TSrvReportDesigner;
struct TSrvGridColumn;
struct TSrvGridView;

// The column and totals editor of the design frame, without widgets: the rows it shows for a
// column, an edit applied to every selected column, the totals mirrored into the definition's
// summary items, and the copying of column settings from another report.

// One row of the editor: its caption (the key an edit names), value, the choices offered
// (free text too when `freeText`), and whether it is read only. `depth` 1 marks the rows under
// "Tip" and under a totals category.
struct ColumnEditorRow
{
    QString caption;
    QString value;
    QStringList choices;
    bool freeText = false;
    bool readOnly = false;
    int depth = 0;
    bool category = false; // a heading row of the totals editor, with no value
};

inline constexpr char16_t kCopyReportPrefix[] = u"~copyReport:";

// The number and date formats the format rows offer.
QStringList NumberFormats();
QStringList DateFormats();
// "Yok", "Toplam", "En Az", "En Çok", "Adet", "Ortalama" by summary kind 0 … 5.
QStringList SummaryKindNames();
// The editor type's class names offered by "Tip", the empty one first.
QStringList EditorTypeNames();
// "Sayı", "Tarih", "Açılan Liste", "İşaret Kutusu", "Metin" for the class names; empty for none.
QString EditorTypeCaption(const QString& className);

// The rows of the column editor for `column` of `definition`: "Alan Adı", "Başlık",
// "VarsayılanDeğer1", "VarsayılanDeğer2", "Görünürlük", "FiltredeOtomatikGörünür", "Tip" and the
// type's own rows.
QList<ColumnEditorRow> ColumnEditorRows(const TSrvGridColumn& column, const TSrvReportDesigner& definition);
// The rows of the totals editor: " Dip Toplam", " Grup Dip Toplam", " Grup Toplam", each with
// its kind and format rows.
QList<ColumnEditorRow> TotalsEditorRows(const TSrvGridColumn& column);

// Applies the edit of the row `caption` to every column of `selected` (indexes into the
// view; the focused column `focused` when the list is empty) and marks the definition
// designed. Totals rows run the summary synchronisation. Unknown captions change nothing.
void ApplyColumnEdit(TSrvGridView& view, TSrvReportDesigner& definition, QList<int>& selected, int focused,
                     const QString& caption, const QString& value);

// Summary synchronisation for position `position` (0 footer, 1 group footer, 2 group) and
// kind `kind`: footer: the selected columns; group footer: the focused column added to the
// selection first; group: the focused column alone. Each gets the kind, and its summary item
// is added, updated or removed to match.
void SyncSummaries(TSrvGridView& view, TSrvReportDesigner& definition, QList<int>& selected, int focused,
                   int position, int kind);

// Ctrl-click selection: a plain click selects the column alone, Ctrl adds or removes it.
void ClickColumn(QList<int>& selected, int column, bool control);

// The clipboard text of "Tüm Ayarlamaları Kopyala".
QString CopyReportText(const QString& guid);
// The report a pasted text names: the text after "~copyReport:" when it is a GUID;
// std::nullopt for anything else.
std::optional<QString> PastedReportGuid(const QString& clipboardText);
// "Yapıştır": the layout of the report `guid` (read through the definition's catalogue
// connection) applied to `view`, columns without a field of the current statement removed.
// False when the report does not load.
bool PasteColumnSettings(TSrvGridView& view, TSrvReportDesigner& definition, const QString& guid,
                         const QStringList& fields);
