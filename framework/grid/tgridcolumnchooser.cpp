/*
 * Presents a list of columns the user can tick and reorder, and hands back the result as a new
 * column list. The list widget alone holds the edited state: row order is the column order and
 * check states are the visibility, while mColumns keeps the entries as they were passed in. Each
 * row carries its entry's index in mColumns, and this links the two when the result is read.
 */
#include "tgridcolumnchooser.h"

#include "dialogbuttons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TGridColumnChooser::TGridColumnChooser(const QList<TGridColumn>& columns, QWidget* parent)
    : QDialog(parent), mColumns(columns)
{
    setObjectName(u"TGridColumnChooser"_s);
    setWindowTitle(u"Kolon Seçimi"_s);
    mList = new QListWidget(this);
    mList->setObjectName(u"Columns"_s);
    for (int i = 0; i < mColumns.size(); ++i) {
        const TGridColumn& column = mColumns.at(i);
        auto* item = new QListWidgetItem(column.caption.isEmpty() ? column.fieldName : column.caption, mList);
        // The index stays with the item when its row moves. With columns A, B, C and C moved up
        // once, the rows hold 0, 2, 1.
        item->setData(Qt::UserRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
    }
    // Without a current row Move() does nothing, so the first one is chosen up front.
    if (mList->count() > 0)
        mList->setCurrentRow(0);
    mUp = new QPushButton(u"Yukarı"_s, this);
    mUp->setObjectName(u"Up"_s);
    mDown = new QPushButton(u"Aşağı"_s, this);
    mDown->setObjectName(u"Down"_s);
    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* moves = new QVBoxLayout;
    moves->addWidget(mUp);
    moves->addWidget(mDown);
    moves->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(mList, 1);
    body->addLayout(moves);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(mUp, &QPushButton::clicked, this, [this] { MoveUp(); });
    connect(mDown, &QPushButton::clicked, this, [this] { MoveDown(); });
}

QList<TGridColumn> TGridColumnChooser::Columns() const
{
    QList<TGridColumn> columns;
    for (int row = 0; row < mList->count(); ++row) {
        const QListWidgetItem* item = mList->item(row);
        // Copying the given entry carries over everything the dialog does not edit, such as the
        // width.
        TGridColumn column = mColumns.at(item->data(Qt::UserRole).toInt());
        column.visible = item->checkState() == Qt::Checked;
        columns.append(column);
    }
    return columns;
}

void TGridColumnChooser::MoveUp()
{
    Move(-1);
}

void TGridColumnChooser::MoveDown()
{
    Move(1);
}

void TGridColumnChooser::Move(int distance)
{
    const int row = mList->currentRow();
    const int target = row + distance;
    // No current row (-1) and moves past either end are ignored.
    if (row < 0 || target < 0 || target >= mList->count())
        return;
    // takeItem() gives up the list's ownership and insertItem() returns it. The target needs no
    // correction for the removed row: in four rows, moving row 2 down inserts at 3, the end of the
    // remaining three.
    QListWidgetItem* item = mList->takeItem(row);
    mList->insertItem(target, item);
    // Taking the item out made another row current; choosing it again lets repeated clicks carry
    // the same column on.
    mList->setCurrentRow(target);
}
