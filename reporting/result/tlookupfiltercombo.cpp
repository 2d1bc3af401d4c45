/*
 * Shows a list of data set rows in a combo box whose drop-down is a table, and widens that
 * drop-down to fit its columns. SetList copies the rows as text into an item model the combo owns
 * and keeps each row's key value under Qt::UserRole on its first cell. Model row 0 is the empty
 * entry, so data set row n stands at model row n + 1. showPopup measures the same table each time
 * the list opens.
 */
#include "tlookupfiltercombo.h"

#include "tdataset.h"
#include "tfield.h"

#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList SplitNames(const QString& names)
{
    QStringList result;
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) {
        // Blank parts vanish as well: "KOD; ;AD" gives KOD and AD.
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

} // namespace

TLookupFilterCombo::TLookupFilterCombo(QWidget* parent) : QComboBox(parent)
{
    mTable = new QTableView(this);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->verticalHeader()->setVisible(false);
    mTable->horizontalHeader()->setVisible(false);
    mTable->setShowGrid(false);
    mTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // SetList casts model() to this type without a check, so a model of another kind must not be
    // set.
    setModel(new QStandardItemModel(this));
    setView(mTable);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void TLookupFilterCombo::SetList(TDataSet* list, const QString& listFields, const QString& keyFields)
{
    auto* items = static_cast<QStandardItemModel*>(model());
    items->clear();
    mListFields.clear();
    // Without a key name value(0) gives an empty string, and the list keeps just the empty entry.
    mKeyField = SplitNames(keyFields).value(0);
    const QStringList wanted = SplitNames(listFields);
    QList<const TField*> shown;
    const TField* key = nullptr;
    if (list && list->Active()) {
        for (const QString& name : wanted) {
            if (const TField* field = list->FindField(name)) {
                shown.append(field);
                mListFields.append(field->FieldName());
            }
        }
        key = mKeyField.isEmpty() ? nullptr : list->FindField(mKeyField);
    }
    const int columns = std::max(1, int(shown.size()));
    items->setColumnCount(columns);
    // The first entry is the empty value: the row then gives no condition.
    items->appendRow(new QStandardItem());
    if (key && !shown.isEmpty()) {
        for (int row = 0; row < list->RecordCount(); ++row) {
            QList<QStandardItem*> cells;
            for (const TField* field : shown)
                cells.append(new QStandardItem(list->ValueAt(row, *field).toString()));
            cells.first()->setData(list->ValueAt(row, *key), Qt::UserRole);
            items->appendRow(cells);
        }
    }
    setModelColumn(0);
    setCurrentIndex(0);
}

void TLookupFilterCombo::showPopup()
{
    mTable->resizeColumnsToContents();
    int width = mTable->frameWidth() * 2;
    for (int column = 0; column < model()->columnCount(); ++column)
        width += mTable->columnWidth(column);
    // Before the first opening the scroll bar is not visible yet, so the row count decides as
    // well.
    if (mTable->verticalScrollBar()->isVisible() || model()->rowCount() > maxVisibleItems())
        width += mTable->verticalScrollBar()->sizeHint().width();
    QComboBox::showPopup();
    // setView put the table into the combo's drop-down container, so its parent is the popup.
    QWidget* popup = mTable->parentWidget();
    if (!mGripAdded && popup && popup->layout()) {
        // The drop-down's own corner grip lets the user widen or lengthen it.
        auto* grip = new QSizeGrip(popup);
        grip->setObjectName(u"LookupGrip"_s);
        popup->layout()->addWidget(grip);
        popup->layout()->setAlignment(grip, Qt::AlignRight);
        mGripAdded = true;
    }
    // The base class sizes the popup while opening it, so the width is corrected afterwards, and
    // it is only ever increased here.
    if (popup && popup->width() < width)
        popup->resize(width, popup->height());
}
