/*
 * Builds a table of five view slots and reads or writes it by row, so a slot is a row number
 * counted from 0. The constructor fills each cell and ties the two buttons to accept and reject;
 * SetSlots and SetFocusedSlot then set what is shown, and FocusedSlot gives the choice. These
 * later calls find the table by its object name, so "Grid" must stay the same in all of them.
 */
#include "tfreportingviews.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFReportingViews::TFReportingViews(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FReportingViews"_s);
    setWindowTitle(u"Rapor Görünümleri"_s);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QTableWidget(5, 2, this);
    grid->setObjectName(u"Grid"_s);
    grid->setHorizontalHeaderLabels({u"Görünüm Adı"_s, QString()});
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(28);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSortingEnabled(false);
    for (int i = 0; i < 5; ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(u"Görünüm %1"_s.arg(i + 1)));
        auto* used = new QTableWidgetItem;
        // Without Qt::ItemIsUserCheckable the box only displays the slot's state; a click can't
        // change it.
        used->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        used->setCheckState(Qt::Unchecked);
        grid->setItem(i, 1, used);
    }
    grid->setCurrentCell(0, 0);
    layout->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(u"Tamam"_s, this);
    ok->setObjectName(u"cxButton1"_s);
    auto* cancel = new QPushButton(u"Vazgeç"_s, this);
    cancel->setObjectName(u"cxButton2"_s);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFReportingViews::SetSlots(const QStringList& titles, const QList<bool>& used)
{
    auto* grid = findChild<QTableWidget*>(u"Grid"_s);
    for (int i = 0; i < 5; ++i) {
        // A missing or empty title leaves the cell as it is, "Görünüm 3" for i = 2 on a new
        // dialog. A short `used` list counts as false.
        if (i < titles.size() && !titles[i].isEmpty())
            grid->item(i, 0)->setText(titles[i]);
        grid->item(i, 1)->setCheckState(used.value(i) ? Qt::Checked : Qt::Unchecked);
    }
}

int TFReportingViews::FocusedSlot() const
{
    return findChild<QTableWidget*>(u"Grid"_s)->currentRow();
}

void TFReportingViews::SetFocusedSlot(int slot)
{
    findChild<QTableWidget*>(u"Grid"_s)->setCurrentCell(slot, 0);
}
