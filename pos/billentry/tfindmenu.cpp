/*
 * Edits the discount rate of the open bill in place, in a frameless window that can stay open
 * beside the sales screen. The radio buttons and the editable list both end in SetRate, which
 * writes INDORAN into the bill's buffer, has the totals recomputed and brings both controls in
 * line through ShowRate. A change of the field made elsewhere reaches ShowRate through mRateLink.
 * The rate found when the form is shown is kept so that cancelling can write it back; applying
 * posts the buffer unless the opener asked for no posting.
 */
#include "tfindmenu.h"

#include "dialogs.h"
#include "displayformat.h"
#include "formstyle.h"
#include "guard.h"
#include "linefeatures.h"
#include "operationrights.h"
#include "posdialogsettings.h"
#include "possession.h"
#include "tdbtext.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfielddatalink.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRateColumns = 5;
constexpr quint32 kRefusalColour = 0xFF0000;
constexpr int kRefusalSize = 20;

// Asked anew in each handler and not kept: the menu is not modal, so the bill can be closed while
// it stands. The data set stays owned by FDM.
TDDSet* OpenBill()
{
    if (!FDM || !FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty())
        return nullptr;
    return FDM->tAdisyon.get();
}

} // namespace

TFIndMenu::TFIndMenu(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FIndMenu"_s);
    setWindowTitle(u"İndirim Menüsü"_s);
    setWindowFlag(Qt::FramelessWindowHint);

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(8), TouchSize(6), TouchSize(8), TouchSize(6));
    rgp1 = new QGroupBox(u"% İnd Oranını Seçiniz"_s, Panel3);
    rgp1->setObjectName(u"rgp1"_s);
    rgp1->setFont(FormFont(1.2, true));
    new QGridLayout(rgp1);
    rgp1Items = new QButtonGroup(rgp1);
    rgp1Items->setObjectName(u"rgp1Items"_s);
    connect(rgp1Items, &QButtonGroup::idClicked, this,
            [this](int index) { RunGuarded([this, index] { rgp1Click(index); }); });
    layout->addWidget(rgp1);

    auto* fields = new QGridLayout;
    auto* rateLabel = new QLabel(u"İndirim Oranı"_s, Panel3);
    rateLabel->setObjectName(u"lblINDORAN"_s);
    dbcbbINDORAN = new QComboBox(Panel3);
    dbcbbINDORAN->setObjectName(u"dbcbbINDORAN"_s);
    dbcbbINDORAN->setEditable(true);
    // Without this, Enter would add the typed text to the list as a new item.
    dbcbbINDORAN->setInsertPolicy(QComboBox::NoInsert);
    dbcbbINDORAN->setMinimumHeight(TouchSize(32));
    rateLabel->setBuddy(dbcbbINDORAN);
    lblINDTUTAR = new QLabel(u"İndirim Tutarı"_s, Panel3);
    lblINDTUTAR->setObjectName(u"lblINDTUTAR"_s);
    dbtINDTUTAR = new TDBText(Panel3);
    dbtINDTUTAR->setObjectName(u"dbtINDTUTAR"_s);
    lblTOPLAM = new QLabel(u"Net Toplam"_s, Panel3);
    lblTOPLAM->setObjectName(u"lblTOPLAM"_s);
    dbtTOPLAM = new TDBText(Panel3);
    dbtTOPLAM->setObjectName(u"dbtTOPLAM"_s);
    for (TDBText* amount : {dbtINDTUTAR, dbtTOPLAM})
        amount->setFont(FormFont(1.3, true));
    fields->addWidget(rateLabel, 0, 0);
    fields->addWidget(dbcbbINDORAN, 0, 1);
    fields->addWidget(lblINDTUTAR, 1, 0);
    fields->addWidget(dbtINDTUTAR, 1, 1);
    fields->addWidget(lblTOPLAM, 2, 0);
    fields->addWidget(dbtTOPLAM, 2, 1);
    layout->addLayout(fields);
    // A choice from the list, or Enter or leaving the list after typing.
    connect(dbcbbINDORAN, &QComboBox::activated, this, [this] { RunGuarded([this] { dbcbbINDORANChange(); }); });
    connect(dbcbbINDORAN->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { dbcbbINDORANChange(); }); });

    mRateLink = new TFieldDataLink(this);
    mRateLink->SetFieldName(u"INDORAN"_s);
    connect(mRateLink, &TFieldDataLink::DataChanged, this, [this] { ShowRate(); });

    // "İndirimi &Uygula" stands where "&Kaydet" would.
    BtnPost->hide();
    btn13 = new QPushButton(u"İndirimi &Uygula"_s, Panel44);
    btn13->setObjectName(u"btn13"_s);
    btn13->setFixedSize(TouchSize(140), TouchSize(32));
    btn13->setFocusPolicy(Qt::ClickFocus);
    // Enter in the rate field is meant to take the rate, not to press this key as an auto-default
    // button of the dialog.
    btn13->setAutoDefault(false);
    Panel44->layout()->addWidget(btn13);
    connect(btn13, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn13Click(); }); });
    BtnVazgec->setText(u"&Vazgeç"_s);
    resize(TouchSize(484), TouchSize(300));
}

void TFIndMenu::FormShow()
{
    TFSimple::FormShow();
    btn13->setEnabled(true);
    if (FDM) {
        dbtINDTUTAR->SetDataSource(FDM->dsAdisyon.get());
        dbtINDTUTAR->SetDataField(u"INDTUTAR"_s);
        dbtTOPLAM->SetDataSource(FDM->dsAdisyon.get());
        dbtTOPLAM->SetDataField(u"TOPLAM"_s);
        mRateLink->SetDataSource(FDM->dsAdisyon.get());
    }
    const TDDSet* bill = OpenBill();
    // Taken on each show, before the user can change the rate; 0 when no bill is open.
    mRateAtShow = bill ? bill->FieldByName(u"INDORAN"_s).AsFloat() : 0;
    // Set after the data sources are attached, so that on the first show a DataChanged caused by
    // attaching them is ignored by ShowRate.
    mShown = true;
    // Must run before ShowRate: adding the first item to an empty list puts that item's text into
    // the edit, and ShowRate replaces it with the bill's rate.
    RebuildRates();
    ShowRate();
}

void TFIndMenu::RebuildRates()
{
    const QList<LineFeatures::DiscountRate> rates = LineFeatures::DiscountRateItems();
    // buttons() returns a copy of the group's list, so buttons can be taken out while it is
    // walked.
    for (QAbstractButton* button : rgp1Items->buttons()) {
        rgp1Items->removeButton(button);
        delete button;
    }
    mRates.clear();
    const QSignalBlocker blocker(dbcbbINDORAN);
    dbcbbINDORAN->clear();
    auto* grid = static_cast<QGridLayout*>(rgp1->layout());
    for (qsizetype i = 0; i < rates.size(); ++i) {
        auto* button = new QRadioButton(rates[i].text, rgp1);
        button->setObjectName(u"rgp1_"_s + QString::number(i));
        button->setMinimumHeight(TouchSize(30));
        // The id must equal the rate's position in mRates, as rgp1Click and ShowRate look the rate
        // up by it.
        rgp1Items->addButton(button, int(i));
        // Five buttons to a row: the seventh rate, i = 6, goes to row 1, column 1.
        grid->addWidget(button, int(i / kRateColumns), int(i % kRateColumns));
        dbcbbINDORAN->addItem(rates[i].text);
        mRates.append(rates[i].rate);
    }
}

void TFIndMenu::ShowRate()
{
    if (!mShown)
        return;
    const TDDSet* bill = OpenBill();
    const double rate = bill ? bill->FieldByName(u"INDORAN"_s).AsFloat() : 0;
    const QSignalBlocker blocker(dbcbbINDORAN);
    dbcbbINDORAN->setEditText(FormatFloat(QString(), rate));
    // The radio group marks the rate when it offers it.
    const QSignalBlocker groupBlocker(rgp1Items);
    // An exclusive group does not let its checked button be unchecked, so it is opened while the
    // marks are set. A rate that the group does not offer then leaves no button marked.
    rgp1Items->setExclusive(false);
    // qFuzzyCompare is of no use against 0, so both sides are shifted by 1: a rate of 0 compares 1
    // with 1. An id outside mRates yields -1, which matches no rate from 0 up.
    for (QAbstractButton* button : rgp1Items->buttons())
        button->setChecked(qFuzzyCompare(1 + mRates.value(rgp1Items->id(button), -1), 1 + rate));
    rgp1Items->setExclusive(true);
}

void TFIndMenu::SetRate(double rate)
{
    TDDSet* bill = OpenBill();
    if (!bill)
        return;
    // A bill already being edited, for instance by an earlier choice in this menu, goes on in the
    // same edit.
    if (bill->State() == dsBrowse)
        bill->Edit();
    bill->FieldByName(u"INDORAN"_s).SetAsFloat(rate);
    FDM->AdisyonToplamHesapla();
    ShowRate();
}

void TFIndMenu::rgp1Click(int index)
{
    if (index >= 0 && index < mRates.size())
        SetRate(mRates[int(index)]);
}

bool TFIndMenu::dbcbbINDORANChange()
{
    const TDDSet* bill = OpenBill();
    // No open bill counts as taken, so the apply key can still close the menu.
    if (!bill)
        return true;
    const std::optional<double> rate = LineFeatures::ParseBillDiscountRate(dbcbbINDORAN->currentText());
    if (!rate) {
        // The bill's own rate goes back into the list before the message, so that a later
        // editingFinished does not read the refused text again.
        ShowRate();
        CurrentDialogs().ShowPosMessage(LineFeatures::BillDiscountRateRefusal(), false, kRefusalSize, kRefusalColour);
        return false;
    }
    // An unchanged rate is left alone: leaving the list without a change neither starts an edit
    // nor recomputes the totals. It also absorbs the second call when a choice from the list is
    // followed by the edit losing the focus.
    if (!qFuzzyCompare(1 + *rate, 1 + bill->FieldByName(u"INDORAN"_s).AsFloat()))
        SetRate(*rate);
    return true;
}

void TFIndMenu::btn13Click()
{
    // The rate the list shows counts, typed or chosen; a refused one keeps the dialog open.
    // The edit's modified flag is no guide: the list's completion clears it.
    dbcbbINDORAN->lineEdit()->setModified(false);
    if (!dbcbbINDORANChange())
        return;
    if (mPostsRate && OpenBill())
        FDM->PostBill();
    done(QDialog::Accepted);
}

void TFIndMenu::BtnVazgecClick()
{
    // Goes through SetRate so that the totals return with the rate: a bill shown at 10 and tried
    // at 25 is recomputed at 10 before the base class handles the cancel.
    if (OpenBill())
        SetRate(mRateAtShow);
    TFSimple::BtnVazgecClick();
}

TFIndMenu* ShowDiscountMenu(QWidget* parent)
{
    // The bill is checked before the right, so nobody is asked for a right when there is nothing
    // to discount.
    TDDSet* bill = OpenBill();
    if (!bill)
        return nullptr;
    if (PosDialogSettings::DiscountMenuNeedsRight() &&
        !CheckOperationRight(u"INDIRIM SEC"_s, {bill->FieldByName(u"FISCOUNTER"_s).AsString(),
                                                bill->FieldByName(u"ADISYONNO"_s).AsString()}))
        return nullptr;
    auto* menu = new TFIndMenu(parent);
    menu->show();
    menu->raise();
    menu->activateWindow();
    return menu;
}
