/*
 * Turns text typed under a grid's headings into filter conditions, one box per column, and keeps
 * the boxes aligned with their header sections. Typed or set text goes through Apply(), which
 * parses it, stores either a condition or an error, and emits criteriaChanged() only when the
 * condition differs. Criteria() then gathers the stored conditions. Rebuild() matches the boxes to
 * the model's columns and Place() positions them; the texts, errors and conditions are stored
 * apart from the boxes, by field key, so they outlive them.
 */
#include "tgridfilterrow.h"

#include "keptcontrols.h"
#include "listcondition.h"
#include "tdatasetmodel.h"
#include "tfield.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Every hash here is keyed through this, so a field name finds its entry in whatever case the
// caller writes it.
QString Key(const QString& fieldName)
{
    return fieldName.toUpper();
}

} // namespace

TGridFilterRow::TGridFilterRow(QHeaderView* header, TDataSetModel* model, QWidget* parent)
    : QWidget(parent), mHeader(header), mModel(model)
{
    // The fixed vertical policy holds the row to the one-box height that sizeHint() gives.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(header, &QHeaderView::sectionResized, this, [this] { Place(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { Place(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { Place(); });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { Rebuild(); });
    // The headings repaint when the table scrolls sideways; the boxes follow them then.
    header->viewport()->installEventFilter(this);
}

void TGridFilterRow::SetPlaceholderText(const QString& text)
{
    mPlaceholder = text;
    Place();
}

QString TGridFilterRow::Text(const QString& fieldName) const
{
    const QLineEdit* editor = mEditors.value(Key(fieldName));
    // A box may hold text that is typed but not applied yet, and that is what is returned. Without
    // a box, the last applied text stands in.
    return editor ? editor->text() : mApplied.value(Key(fieldName));
}

void TGridFilterRow::SetText(const QString& fieldName, const QString& text)
{
    const QString key = Key(fieldName);
    // QLineEdit::setText() emits neither textEdited nor editingFinished, so the text has to be
    // applied explicitly below.
    if (QLineEdit* editor = mEditors.value(key))
        editor->setText(text);
    Apply(key, text);
}

void TGridFilterRow::Clear()
{
    // Noted before the hashes are emptied. Clearing bypasses Apply(), so several conditions going
    // at once give a single criteriaChanged().
    const bool had = !mItems.isEmpty();
    for (QLineEdit* editor : std::as_const(mEditors)) {
        editor->setText(QString());
        MarkError(editor, QString());
    }
    mApplied.clear();
    mErrors.clear();
    mItems.clear();
    if (had)
        Q_EMIT criteriaChanged();
}

QString TGridFilterRow::ErrorText(const QString& fieldName) const
{
    return mErrors.value(Key(fieldName));
}

TCriteriaGroup TGridFilterRow::Criteria() const
{
    TCriteriaGroup group;
    QList<QString> done;
    // In the order the columns are shown.
    for (int visual = 0; visual < mHeader->count(); ++visual) {
        // Hidden sections have a visual index too, so the condition of a hidden column still
        // counts.
        const TField* field = mModel->FieldAt(mHeader->logicalIndex(visual));
        if (!field)
            continue;
        const QString key = Key(field->FieldName());
        const auto item = mItems.constFind(key);
        if (item != mItems.cend()) {
            group.nodes.emplace_back(*item);
            done.append(key);
        }
    }
    // Conditions whose field has no column at present follow, in no particular order. With
    // conditions on A, B and C and the columns shown as C, A, the group is C, A, B.
    for (auto item = mItems.cbegin(); item != mItems.cend(); ++item) {
        if (!done.contains(item.key()))
            group.nodes.emplace_back(*item);
    }
    return group;
}

QLineEdit* TGridFilterRow::Editor(const QString& fieldName) const
{
    QLineEdit* editor = mEditors.value(Key(fieldName));
    // isHidden() reflects the hide() and show() calls of Place(), so a box counts as shown even
    // while the window around it is not yet visible.
    return editor && !editor->isHidden() ? editor : nullptr;
}

void TGridFilterRow::Rebuild()
{
    QHash<QString, QLineEdit*> kept;
    for (int column = 0; column < mModel->columnCount(); ++column) {
        const TField* field = mModel->FieldAt(column);
        if (!field)
            continue;
        const QString key = Key(field->FieldName());
        // Taking the box out of mEditors leaves only boxes without a column there by the end of
        // the loop, and those are deleted. A reused box keeps its text, cursor and connections.
        QLineEdit* editor = mEditors.take(key);
        if (!editor) {
            editor = new TKeptLineEdit(this);
            editor->setObjectName(u"Filter_"_s + field->FieldName());
            editor->setClearButtonEnabled(false);
            // A box made anew gets its applied text and error mark back; its condition never left
            // mItems, so nothing is parsed or signalled.
            editor->setText(mApplied.value(key));
            // Enter or leaving the box applies the text in either mode. After immediate typing
            // this repeats the same text, which Apply() ignores.
            connect(editor, &QLineEdit::editingFinished, this, [this, key, editor] {
                Apply(key, editor->text());
            });
            connect(editor, &QLineEdit::textEdited, this, [this, key, editor] {
                if (mImmediate)
                    Apply(key, editor->text());
            });
            MarkError(editor, mErrors.value(key));
        }
        kept.insert(key, editor);
    }
    // Boxes of fields the dataset no longer has go; their applied texts stay for a later open.
    qDeleteAll(mEditors);
    mEditors = kept;
    Place();
}

void TGridFilterRow::Place()
{
    // The header's viewport may start at another x than this row, for instance beside a vertical
    // header. If it starts 30 pixels further right, a section at viewport position 120 puts its
    // box at x 150.
    const int origin = mapFromGlobal(mHeader->viewport()->mapToGlobal(QPoint(0, 0))).x();
    QLineEdit* first = nullptr;
    // One past the last visual index, so the first shown column examined always replaces it.
    int firstVisual = mHeader->count();
    QList<QLineEdit*> shown;
    for (int column = 0; column < mModel->columnCount(); ++column) {
        const TField* field = mModel->FieldAt(column);
        QLineEdit* editor = field ? mEditors.value(Key(field->FieldName())) : nullptr;
        if (!editor)
            continue;
        // The model can briefly have more columns than the header has sections; the count is
        // checked first, and such boxes stay hidden until a later call.
        if (column >= mHeader->count() || mHeader->isSectionHidden(column)) {
            editor->hide();
            continue;
        }
        editor->setGeometry(origin + mHeader->sectionViewportPosition(column), 0, mHeader->sectionSize(column),
                            height());
        editor->show();
        shown.append(editor);
        // Columns are walked in model order, but users may have dragged them, so the leftmost
        // shown box is found by its visual index.
        if (mHeader->visualIndex(column) < firstVisual) {
            firstVisual = mHeader->visualIndex(column);
            first = editor;
        }
    }
    // All shown boxes are set, so a box that is no longer the first loses its prompt.
    for (QLineEdit* editor : std::as_const(shown))
        editor->setPlaceholderText(editor == first ? mPlaceholder : QString());
}

void TGridFilterRow::Apply(const QString& key, const QString& text)
{
    // The contains() check tells a key never applied from one applied as empty text, as value()
    // gives an empty string for both.
    if (mApplied.contains(key) && mApplied.value(key) == text)
        return;
    mApplied.insert(key, text);
    // Kept for the comparison at the end, since the old condition and error are dropped before the
    // new text is read.
    const std::optional<TCriteriaItem> before =
        mItems.contains(key) ? std::optional<TCriteriaItem>(mItems.value(key)) : std::nullopt;
    mItems.remove(key);
    mErrors.remove(key);
    const TDataSet* dataSet = mModel->DataSet();
    const TField* field = dataSet ? dataSet->FindField(key) : nullptr;
    // Blank text, or a key with no field in the dataset, leaves neither a condition nor an error.
    if (!text.trimmed().isEmpty() && field) {
        const auto parsed = ParseFilterRowText(text, *field);
        if (const auto* item = std::get_if<TCriteriaItem>(&parsed))
            mItems.insert(key, *item);
        else
            mErrors.insert(key, std::get<FilterTextError>(parsed).message);
    }
    if (QLineEdit* editor = mEditors.value(key))
        MarkError(editor, mErrors.value(key));
    const std::optional<TCriteriaItem> after =
        mItems.contains(key) ? std::optional<TCriteriaItem>(mItems.value(key)) : std::nullopt;
    // Replacing one unreadable text with another changes the mark on the box but not the criteria,
    // so no signal is sent.
    if (before != after)
        Q_EMIT criteriaChanged();
}

void TGridFilterRow::MarkError(QLineEdit* editor, const QString& message)
{
    editor->setToolTip(message);
    editor->setStyleSheet(message.isEmpty() ? QString() : u"QLineEdit { border: 1px solid red; }"_s);
}

QSize TGridFilterRow::sizeHint() const
{
    // A box's height, measured once per font and style: every layout pass asks for it, and
    // measuring means making and polishing a box.
    static QHash<QString, int> heights;
    // The separator keeps the font key and the style name from running together into an ambiguous
    // cache key.
    const QString look = QApplication::font().key() + QChar(0x1f) + QApplication::style()->name();
    auto known = heights.constFind(look);
    if (known == heights.cend()) {
        QLineEdit probe;
        known = heights.insert(look, probe.sizeHint().height());
    }
    return {mHeader->sizeHint().width(), *known};
}

bool TGridFilterRow::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it goes on to the base class, and the header still paints
    // itself.
    if (watched == mHeader->viewport() && event->type() == QEvent::Paint)
        Place();
    return QWidget::eventFilter(watched, event);
}

void TGridFilterRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The boxes take their height from this row, so they are laid out again when it changes.
    Place();
}
