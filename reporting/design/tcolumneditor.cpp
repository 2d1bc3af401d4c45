/*
 * Shows the rows it is given as a two-level tree with an editing control in the second column, and
 * reports edits by caption. SetRows rebuilds the whole tree, and its report lambda is the one path
 * from a control to the edited signal. The control's own value does not go into mRows, so Value
 * keeps answering with what SetRows last received until the owner calls it again.
 */
#include "tcolumneditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>

using namespace Qt::StringLiterals;

TColumnEditor::TColumnEditor(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(u"cxVerticalGrid1"_s);
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::NoSelection);
}

void TColumnEditor::SetRows(const QList<ColumnEditorRow>& rows)
{
    // Signals sent by controls while they are filled or replaced must not pass for user edits, so
    // report drops them while this is set.
    mFilling = true;
    clear();
    mRows = rows;
    QTreeWidgetItem* parent = nullptr;
    for (const ColumnEditorRow& row : rows) {
        // A deeper row hangs under the latest row of depth 0, whether its depth is 1 or 2. One
        // that comes before any such row stands at the top.
        auto* item = row.depth > 0 && parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, row.caption);
        item->setData(0, Qt::UserRole, row.caption);
        if (row.depth == 0)
            parent = item;
        if (row.category) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
            continue;
        }
        if (row.readOnly) {
            item->setText(1, row.value);
            continue;
        }
        QWidget* control = nullptr;
        const QString caption = row.caption;
        // A change is reported after the signal returns: the owner rebuilds the rows.
        const auto report = [this, caption](const QString& value) {
            if (mFilling)
                return;
            // The caption and value are copied because the control may be gone when the timer
            // fires. With this as the context object, the call is dropped if the editor dies
            // first.
            QTimer::singleShot(0, this, [this, caption, value] { Q_EMIT edited(caption, value); });
        };
        if (row.choices.isEmpty() && row.freeText) {
            auto* line = new QLineEdit(row.value, this);
            connect(line, &QLineEdit::editingFinished, this, [line, report] { report(line->text()); });
            control = line;
        } else {
            auto* box = new QComboBox(this);
            box->setEditable(row.freeText);
            // The item data keeps the raw choice, which is what gets reported; for "Tip" only the
            // shown text is translated.
            for (const QString& choice : row.choices)
                box->addItem(caption == u"Tip"_s ? EditorTypeCaption(choice) : choice, choice);
            // An unknown value stays visible in a free-text box; in a fixed list, the -1 from
            // findData is raised to 0 and the first choice shows.
            int at = box->findData(row.value);
            if (at < 0 && row.freeText) {
                box->setEditText(row.value);
            } else {
                box->setCurrentIndex(std::max(0, at));
            }
            if (row.freeText)
                connect(box->lineEdit(), &QLineEdit::editingFinished, this, [box, report] { report(box->currentText()); });
            // The activated signal comes from a user's pick, not from setCurrentIndex.
            connect(box, &QComboBox::activated, this, [box, report](int index) {
                report(box->itemData(index).toString());
            });
            control = box;
        }
        control->setObjectName(u"row_"_s + caption.trimmed());
        setItemWidget(item, 1, control);
    }
    expandAll();
    resizeColumnToContents(0);
    mFilling = false;
}

QWidget* TColumnEditor::ValueControl(const QString& caption) const
{
    // The iterator takes a non-const tree, hence the cast. Category and read-only rows have no
    // item widget, so they give nullptr.
    for (QTreeWidgetItemIterator it(const_cast<TColumnEditor*>(this)); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == caption)
            return itemWidget(*it, 1);
    }
    return nullptr;
}

QString TColumnEditor::Value(const QString& caption) const
{
    for (const ColumnEditorRow& row : mRows) {
        if (row.caption == caption)
            return row.value;
    }
    return {};
}
