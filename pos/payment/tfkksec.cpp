#include "tfkksec.h"

#include "dialogs.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "possession.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "ttilegrid.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kQuestionColour = 0x000000;
constexpr int kQuestionSize = 20;

} // namespace

TFKKSec::TFKKSec(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FKKSec"_s);
    setWindowTitle(u"Kredi Kartını Seçiniz"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    Modal = true;

    tKK = std::make_unique<TDDSet>(FSDM ? &FSDM->DB : nullptr);
    tKK->Name = u"tKK"_s;
    tKK->eTableName = u"DEPART"_s;
    tKK->eFilter = u"GRUBU='KK'"_s;
    tKK->eOrder = u"ADI"_s;
    tKK->SetReadOnly(true);
    dsKK = std::make_unique<TDataSource>(tKK.get());

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(4), TouchSize(4), TouchSize(4), TouchSize(4));
    DBCtrlGrid1 = new TTileGrid(Panel3);
    DBCtrlGrid1->setObjectName(u"DBCtrlGrid1"_s);
    DBCtrlGrid1->SetColCount(2);
    DBCtrlGrid1->SetRowCount(5);
    DBCtrlGrid1->SetCaptionField(u"ADI"_s);
    DBCtrlGrid1->SetSecondaryField(u"KODU"_s);
    DBCtrlGrid1->SetShowCurrent(true);
    DBCtrlGrid1->SetDataSource(dsKK.get());
    layout->addWidget(DBCtrlGrid1);
    connect(DBCtrlGrid1, &TTileGrid::TileClicked, this,
            [this](int row) { RunGuarded([this, row] { DBCtrlGrid1Click(row); }); });

    BtnPost->setText(u"&Kaydet"_s);
    BtnVazgec->setText(u"&Vazgeç"_s);
}

TFKKSec::~TFKKSec()
{
    // The grid lets go of the source before it goes.
    DBCtrlGrid1->SetDataSource(nullptr);
}

void TFKKSec::FormShow()
{
    TFSimple::FormShow();
    // Choosing the card of a payment belongs to the payment, whatever the rights on forms.
    BtnPost->setEnabled(true);
    if (Pos.BigScreenMode)
        resize(480, height());
    tKK->CloseOpen();
}

void TFKKSec::FormClose(CloseAction& action)
{
    TFSimple::FormClose(action);
    tKK->Close();
}

void TFKKSec::DBCtrlGrid1Click(int)
{
    BtnPostClick();
}

void TFKKSec::BtnPostClick()
{
    if (!tKK->Active() || tKK->IsEmpty())
        return;
    const QString name = tKK->FieldByName(u"ADI"_s).AsString();
    const QString code = tKK->FieldByName(u"KODU"_s).AsString();
    const bool confirmed =
        CurrentDialogs().ShowPosMessage(name + u" Seçtiniz ; Lütfen Onaylayınız"_s, true, kQuestionSize,
                                        kQuestionColour) == 1;
    if (confirmed)
        Pos.SelectedCardType = code;
    done(confirmed ? QDialog::Accepted : QDialog::Rejected);
}

bool ShowTFKKSec(QWidget* parent)
{
    return ShowModalForm(FormRegistry::Register<TFKKSec>(), {}, 0, parent) == QDialog::Accepted;
}
