/*
 * Edits grid cells, with a drop-down when a pick list is set and with Qt's standard editor
 * otherwise. createEditor builds the box, setEditorData selects the cell's value in it, and
 * setModelData writes the choice back. A read-only delegate makes no editor and ignores editor
 * events.
 */
#include "tdbgriddelegate.h"

#include "formstyle.h"

#include <QComboBox>

TDBGridDelegate::TDBGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* TDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    if (mReadOnly)
        return nullptr;
    if (mPickList.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("PickList"));
    combo->setFont(FormFont());
    combo->addItems(mPickList);
    combo->setMaxVisibleItems(int(mPickList.size()));
    // A tap on an item is the whole edit on a touch screen.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        auto* self = const_cast<TDBGridDelegate*>(this);
        Q_EMIT self->commitData(combo);
        Q_EMIT self->closeEditor(combo);
    });
    return combo;
}

void TDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !mPickList.isEmpty()) {
        const QString value = index.data(Qt::EditRole).toString();
        // findText gives -1 for a value outside the pick list, and the box then shows no
        // selection.
        combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !mPickList.isEmpty()) {
        // Without a selection nothing is written, so a stored value outside the list survives
        // opening and closing the editor.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool TDBGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    // Qt toggles check boxes here without creating an editor, so refusing one in createEditor
    // would not be enough.
    if (mReadOnly)
        return false;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
