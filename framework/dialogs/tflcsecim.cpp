/*
 * Lets the user tick entries in a list and hands back the ticked texts. Pick fills a dialog
 * through SetItems, runs it modally and reads the result with CheckedItems; the check state lives
 * in the list items alone, with no second copy to keep in step.
 */
#include "tflcsecim.h"

#include "formstyle.h"
#include "guard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFLCSecim::TFLCSecim(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FLCSecim"_s);
    setWindowTitle(u"Liste"_s);

    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(u"Listeden Seçip Aktar Tuşuna Basınız"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    CLB = new QListWidget(GroupBox1);
    CLB->setObjectName(u"CLB"_s);
    CLB->setFont(FormFont(1.1));
    boxLayout->addWidget(CLB);
    layout->addWidget(GroupBox1, 1);

    auto* bar = new QHBoxLayout;
    CBTumu = new QCheckBox(u"&Tümünü Seç"_s, this);
    CBTumu->setObjectName(u"CBTumu"_s);
    bar->addWidget(CBTumu);
    bar->addStretch();
    SB1 = new QPushButton(u"Seçili Olanları &Aktar"_s, this);
    SB1->setObjectName(u"SB1"_s);
    BtnPost = new QPushButton(u"&Kapat"_s, this);
    BtnPost->setObjectName(u"BtnPost"_s);
    // With autoDefault off and no default button set, Enter in the list does not press either
    // button.
    for (QPushButton* button : {SB1, BtnPost}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(TouchSize(34));
        bar->addWidget(button);
    }
    layout->addLayout(bar);

    connect(SB1, &QPushButton::clicked, this, [this] { RunGuarded([this] { done(QDialog::Accepted); }); });
    connect(BtnPost, &QPushButton::clicked, this, [this] { RunGuarded([this] { done(QDialog::Rejected); }); });
    // Connected to clicked, which is emitted for the user's action and not when code changes the
    // check box.
    connect(CBTumu, &QCheckBox::clicked, this, [this] { RunGuarded([this] { CBTumuClick(); }); });
    resize(TouchSize(420), TouchSize(460));
}

std::optional<QStringList> TFLCSecim::Pick(const QString& caption, const QStringList& items,
                                           const QStringList& checked)
{
    TFLCSecim dialog;
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.SetItems(items, checked);
    // std::nullopt means the list was left; an accepted list with nothing ticked gives an empty
    // list instead.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.CheckedItems();
}

// Matching is by exact text: equal items are ticked together, and an entry of `checked` that is
// not in `items` has no effect.
void TFLCSecim::SetItems(const QStringList& items, const QStringList& checked)
{
    CLB->clear();
    for (const QString& text : items) {
        // Passing the list as parent appends the item and gives the list its ownership.
        auto* item = new QListWidgetItem(text, CLB);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TFLCSecim::CheckedItems() const
{
    QStringList ticked;
    for (int i = 0; i < CLB->count(); ++i) {
        if (CLB->item(i)->checkState() == Qt::Checked)
            ticked.append(CLB->item(i)->text());
    }
    return ticked;
}

void TFLCSecim::CBTumuClick()
{
    const Qt::CheckState state = CBTumu->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < CLB->count(); ++i)
        CLB->item(i)->setCheckState(state);
}
