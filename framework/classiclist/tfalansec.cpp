/*
 * A dialog that moves texts between a list of offered fields and a list of chosen ones and lets
 * the user order the chosen. The caller fills both with SetItems and reads them back with
 * Available and Chosen; the list widgets themselves are the only store. The button handlers are
 * thin wrappers around MoveSelected, MoveAll and MoveChosen. The first two end with SetButtons,
 * which keeps the transfer buttons in step with what the lists hold.
 */
#include "tfalansec.h"

#include "formstyle.h"
#include "guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The row of the first selected item; -1 when none is selected.
int FirstSelected(const QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            return i;
    }
    return -1;
}

QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default in Qt, so without this Enter could press whichever
    // of them has the focus.
    button->setAutoDefault(false);
    return button;
}

// The widgets one under the other, in the middle of the column's height.
QVBoxLayout* CentredColumn(std::initializer_list<QWidget*> widgets)
{
    auto* column = new QVBoxLayout;
    column->addStretch();
    for (QWidget* widget : widgets)
        column->addWidget(widget);
    column->addStretch();
    return column;
}

} // namespace

TFAlanSec::TFAlanSec(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FAlanSec"_s);
    setWindowTitle(u"Alan Seçimi"_s);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(u"Alan Seçenekleri"_s, this), 0, 0);
    grid->addWidget(new QLabel(u"Seçilenler"_s, this), 0, 2);
    SrcList = new QListWidget(this);
    SrcList->setObjectName(u"SrcList"_s);
    DstList = new QListWidget(this);
    DstList->setObjectName(u"DstList"_s);
    for (QListWidget* list : {SrcList, DstList})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(SrcList, 1, 0);
    grid->addWidget(DstList, 1, 2);

    IncludeBtn = MakeButton(u">"_s, u"IncludeBtn"_s, this);
    IncAllBtn = MakeButton(u">>"_s, u"IncAllBtn"_s, this);
    ExcludeBtn = MakeButton(u"<"_s, u"ExcludeBtn"_s, this);
    ExAllBtn = MakeButton(u"<<"_s, u"ExAllBtn"_s, this);
    grid->addLayout(CentredColumn({IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}), 1, 1);
    lblSiralama = new QLabel(u"Sıralama"_s, this);
    lblSiralama->setObjectName(u"lblSiralama"_s);
    UpBtn = MakeButton(u"^"_s, u"UpBtn"_s, this);
    DownBtn = MakeButton(u"v"_s, u"DownBtn"_s, this);
    grid->addLayout(CentredColumn({lblSiralama, UpBtn, DownBtn}), 1, 3);

    auto* bottom = new QHBoxLayout;
    lblSira = new QLabel(u"Sıra"_s, this);
    lblSira->setObjectName(u"lblSira"_s);
    cbSiralama = new QComboBox(this);
    cbSiralama->setObjectName(u"cbSiralama"_s);
    Hepsi = new QCheckBox(u"Tüm Alanları Seç (*)"_s, this);
    Hepsi->setObjectName(u"Hepsi"_s);
    OkBtn = MakeButton(u"&Aktar"_s, u"OkBtn"_s, this);
    BtnVazgec = MakeButton(u"&Vazgeç"_s, u"BtnVazgec"_s, this);
    bottom->addWidget(lblSira);
    bottom->addWidget(cbSiralama, 1);
    bottom->addWidget(Hepsi);
    bottom->addStretch();
    bottom->addWidget(OkBtn);
    bottom->addWidget(BtnVazgec);
    // Row 2 spans all four columns, below the lists and both button columns.
    grid->addLayout(bottom, 2, 0, 1, 4);

    // Wraps a member function in a slot that runs it inside RunGuarded. The slot takes no
    // arguments, so it also fits the double-click signals below, whose item argument Qt drops.
    const auto guarded = [this](void (TFAlanSec::*step)()) { return [this, step] { RunGuarded([&] { (this->*step)(); }); }; };
    connect(IncludeBtn, &QPushButton::clicked, this, guarded(&TFAlanSec::IncludeBtnClick));
    connect(IncAllBtn, &QPushButton::clicked, this, guarded(&TFAlanSec::IncAllBtnClick));
    connect(ExcludeBtn, &QPushButton::clicked, this, guarded(&TFAlanSec::ExcludeBtnClick));
    connect(ExAllBtn, &QPushButton::clicked, this, guarded(&TFAlanSec::ExAllBtnClick));
    connect(UpBtn, &QPushButton::clicked, this, guarded(&TFAlanSec::UpBtnClick));
    connect(DownBtn, &QPushButton::clicked, this, guarded(&TFAlanSec::DownBtnClick));
    connect(SrcList, &QListWidget::itemDoubleClicked, this, guarded(&TFAlanSec::IncludeBtnClick));
    connect(DstList, &QListWidget::itemDoubleClicked, this, guarded(&TFAlanSec::ExcludeBtnClick));
    connect(OkBtn, &QPushButton::clicked, this, guarded(&TFAlanSec::OKBtnClick));
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { reject(); });
    // Has to come after both lists and the four transfer buttons exist, as it uses all of them.
    // The lists are still empty, so all four start disabled.
    SetButtons();
    resize(TouchSize(520), TouchSize(420));
}

// Replaces the earlier contents of both lists. The combo box gets the available texts only and is
// not updated when items move between the lists later.
void TFAlanSec::SetItems(const QStringList& available, const QStringList& chosen)
{
    SrcList->clear();
    DstList->clear();
    SrcList->addItems(available);
    DstList->addItems(chosen);
    cbSiralama->clear();
    cbSiralama->addItems(available);
    SetButtons();
}

QStringList TFAlanSec::Available() const
{
    return Texts(SrcList);
}

QStringList TFAlanSec::Chosen() const
{
    return Texts(DstList);
}

// Works in two passes: the first copies the selected texts in list order to the end of `to`, the
// second removes them. Afterwards a neighbouring row is selected, so that repeated clicks move one
// item after another.
void TFAlanSec::MoveSelected(QListWidget* from, QListWidget* to)
{
    const int first = FirstSelected(from);
    for (int i = 0; i < from->count(); ++i) {
        if (from->item(i)->isSelected())
            to->addItem(from->item(i)->text());
    }
    // Runs backwards so that removing a row does not shift the ones still to be checked. takeItem
    // hands the item over to the caller, hence the delete.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (from->item(i)->isSelected())
            delete from->takeItem(i);
    }
    from->setFocus();
    if (from->count() > 0) {
        from->clearSelection();
        // Selects the row that moved up into the first gap. With rows 1 and 3 of five moved, row 1
        // is selected; after moving the last row, 4, of five it is limited to 3. With nothing
        // selected `first` is -1 and row 0 gets selected.
        const int row = std::clamp(first, 0, from->count() - 1);
        from->setCurrentRow(row);
        from->item(row)->setSelected(true);
    }
    SetButtons();
}

void TFAlanSec::MoveAll(QListWidget* from, QListWidget* to)
{
    // Moves the item objects themselves: takeItem releases one and addItem makes the other list
    // its owner. Taking row 0 each time keeps the order and shrinks the count until the loop ends.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    SetButtons();
}

// Moves only the first selected item, by one row up (-1) or down (1). At either end of the list,
// or with no selection, nothing happens.
void TFAlanSec::MoveChosen(int step)
{
    const int row = FirstSelected(DstList);
    const int target = row + step;
    // The test of `row` is needed besides that of `target`: with no selection, row -1 and step 1
    // give target 0, which would look valid.
    if (row < 0 || target < 0 || target >= DstList->count())
        return;
    QListWidgetItem* item = DstList->takeItem(row);
    // The target is right although the list is one shorter now: moving row 2 down inserts it at 3,
    // just behind the item that slid from 3 to 2.
    DstList->insertItem(target, item);
    // Taking the item out drops its selection, so it is selected again; the next click then moves
    // the same item further.
    DstList->clearSelection();
    DstList->setCurrentRow(target);
    item->setSelected(true);
}

void TFAlanSec::IncludeBtnClick()
{
    MoveSelected(SrcList, DstList);
}

void TFAlanSec::IncAllBtnClick()
{
    MoveAll(SrcList, DstList);
}

void TFAlanSec::ExcludeBtnClick()
{
    MoveSelected(DstList, SrcList);
}

void TFAlanSec::ExAllBtnClick()
{
    MoveAll(DstList, SrcList);
}

void TFAlanSec::UpBtnClick()
{
    MoveChosen(-1);
}

void TFAlanSec::DownBtnClick()
{
    MoveChosen(1);
}

void TFAlanSec::OKBtnClick()
{
    // Only closes the dialog; the caller reads the result from the lists afterwards. An empty
    // choice is accepted too.
    done(QDialog::Accepted);
}

// Looks at whether a list has items and not at whether any are selected, so it must run after
// every change of the counts. MoveChosen leaves the counts alone and does not need it.
void TFAlanSec::SetButtons()
{
    const bool offered = SrcList->count() > 0;
    const bool chosen = DstList->count() > 0;
    IncludeBtn->setEnabled(offered);
    IncAllBtn->setEnabled(offered);
    ExcludeBtn->setEnabled(chosen);
    ExAllBtn->setEnabled(chosen);
}
