#include "tfhesapsec.h"

#include "roomchargepayer.h"
#include "formstyle.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 360;
constexpr int kRowHeight = 44;

} // namespace

TFHesapSec::TFHesapSec(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FHesapSec"_s);
    setWindowTitle(u"Hesap Seç"_s);
    Modal = true;

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(4), TouchSize(4), TouchSize(4), TouchSize(4));
    DBGrid1 = new QTableWidget(0, 2, Panel3);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setHorizontalHeaderLabels({u"Ünvanı"_s, u"Kart Türü"_s});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(TouchSize(kRowHeight));
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    DBGrid1->setFont(FormFont(1.2));
    layout->addWidget(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BtnPostClick(); });

    btnSec = BtnPost;
    btnSec->setObjectName(u"btnSec"_s);
    btnSec->setText(u"&Seç"_s);
    btnSec->setDefault(true);
    BtnVazgec->setText(u"&Vazgeç"_s);
    resize(TouchSize(kWidth), TouchSize(kHeight));
}

void TFHesapSec::SetCards(const QList<AccountCard>& cards)
{
    mIds.clear();
    for (const AccountCard& card : cards)
        mIds.append(card.cariId);
    mChosen.reset();
    DBGrid1->setRowCount(int(cards.size()));
    for (int row = 0; row < cards.size(); ++row) {
        DBGrid1->setItem(row, 0, new QTableWidgetItem(cards[row].unvani));
        DBGrid1->setItem(row, 1, new QTableWidgetItem(cards[row].kartTuru));
    }
    if (!cards.isEmpty())
        DBGrid1->selectRow(0);
}

void TFHesapSec::FormShow()
{
    TFSimple::FormShow();
    // Choosing belongs to the lookup, whatever the rights on forms.
    btnSec->setEnabled(true);
    DBGrid1->setFocus();
}

bool TFHesapSec::PostCheck()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= mIds.size())
        return false;
    mChosen = mIds[row];
    if (ChosenOut)
        *ChosenOut = mChosen;
    return true;
}
