#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class EDatabaseError;

// The arithmetic and texts of the classic list form that need no window: the record
// counter, the detail caption's placeholders, the automatic record page, the centring of
// the record panel and the spreading of the detail buttons, and the kind of an opening
// failure.
namespace ClassicList {

// The counter under the list: "Toplam : n Kayıt" with the exact count (Turkish thousands
// separators), or, when the list holds exactly `eTop` rows (the row limit cut it), the
// first-rows text that asks for a filter. `translated` gives the English words.
QString CounterText(qint64 count, const QString& eTop, bool translated);

// The detail page's caption: every ":NAME" (up to the next blank or the end) is replaced
// by the value `fieldValue` gives for NAME, nothing for a field it does not know. Inserted
// values are not scanned again.
QString ExpandPlaceholders(const QString& text,
                           const std::function<std::optional<QString>(const QString& name)>& fieldValue);

// One field of the automatic record page and the editor it gets.
enum class EditorKind { Edit, Lookup, Check };
struct RecordField
{
    QString name;
    int tag = 0;
    EditorKind kind = EditorKind::Edit;
};
struct RecordSlot
{
    QString name;
    EditorKind kind = EditorKind::Edit;
    QRect label;
    QRect editor;
};
// A field's tag that leaves it off the automatic record page, and one that starts a new row.
inline constexpr int kTagNotOnRecordPage = 99;
inline constexpr int kTagNewRecordRow = 98;
// Positions of the labels and editors of the automatic record page; fields tagged
// kTagNotOnRecordPage are left out, kTagNewRecordRow starts a new row. Two pairs fit in a
// row, at 15 and 385.
QList<RecordSlot> RecordPageLayout(const QList<RecordField>& fields);
// The automatic record page is built only for lists of more than this many fields.
inline constexpr int kMinAutoRecordFields = 5;

// Top left of the record panel centred on its page, above the list toolbar's height.
QPoint CentredPanel(const QSize& page, int toolbarHeight, const QSize& panel);
// Left positions of `count` buttons of width `buttonWidth` centred in equal cells of
// `width`.
QList<int> SpreadButtons(int width, int buttonWidth, int count);

// Whether an opening failure is a lost or refused connection (retried once after the
// connection is opened again) rather than a fault of the statement or the table.
bool IsConnectionFailure(const std::exception& error);

// The first eight characters of a name: the stem of the form's design and layout files.
QString FileStem(const QString& name, int length = 8);

} // namespace ClassicList
