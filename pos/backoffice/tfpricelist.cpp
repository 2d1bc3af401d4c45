/*
 * Gives price list windows a common body: an editable price table in a grid, with department and
 * product lists behind it. A derived class calls the constructor, adds its own fields to
 * PriceTable and then calls BuildBody, which must happen before the window is shown or closed.
 * FormShow opens the three datasets and FormClose closes them in reverse.
 */
#include "tfpricelist.h"

#include "dialogroutines.h"
#include "guard.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFPriceList::TFPriceList(const QString& table, const QString& idField, QWidget* parent) : TFSimple(parent)
{
    Modal = true;

    // Without the data module the datasets are still made, with a null database.
    TSorvanaDB* db = FSDM ? &FSDM->DB : nullptr;
    tDepart = std::make_unique<TDDSet>(db);
    tDepart->eTableName = u"DEPART"_s;
    tDepart->eFilter = u"TUR='B'"_s;
    tDepart->eOrder = u"KODU"_s;
    tStok = std::make_unique<TDDSet>(db);
    tStok->eTableName = u"STOK"_s;
    tStok->eFilter = u"TURU='Mamul'"_s;
    tStok->eOrder = u"KODU"_s;

    mPrices = std::make_unique<TDDSet>(db);
    mPrices->eTableName = table;
    // Rows of one department stand together, in the order of their ids.
    mPrices->eOrder = u"DEPART, "_s + idField;
    mPrices->AddField(idField, ftAutoInc)->SetReadOnly(true);
    mPrices->AddField(u"DEPART"_s, ftString, 5)->SetDisplayLabel(u"Departman"_s);
    mPrices->AddField(u"STOKID"_s, ftInteger)->SetDisplayLabel(u"Ürün No"_s);
    BtnPost->setText(u"&Kaydet"_s);
}

TFPriceList::~TFPriceList()
{
    // The grid is a child widget and outlives the members of this class, so it must let go of the
    // source before that is destroyed. It is null when BuildBody never ran.
    if (dbgrdList)
        dbgrdList->SetDataSource(nullptr);
}

QVBoxLayout* TFPriceList::BuildBody(const QList<TDBGridColumn>& columns)
{
    // Made ahead of the grid, which is attached to it below.
    mPriceSource = std::make_unique<TDataSource>(mPrices.get());

    auto* body = new QVBoxLayout(Panel3);
    auto* tools = new QHBoxLayout;
    btnYeni = new QPushButton(u"Yeni"_s, Panel3);
    btnYeni->setObjectName(u"btnYeni"_s);
    btnSil = new QPushButton(u"Sil"_s, Panel3);
    btnSil->setObjectName(u"btnSil"_s);
    tools->addWidget(btnYeni);
    tools->addWidget(btnSil);
    tools->addStretch();
    body->addLayout(tools);
    dbgrdList = new TDBGrid(Panel3);
    dbgrdList->setObjectName(u"dbgrdList"_s);
    dbgrdList->SetColumns(columns);
    dbgrdList->SetDataSource(mPriceSource.get());
    body->addWidget(dbgrdList);
    connect(btnYeni, &QPushButton::clicked, this, [this] { RunGuarded([this] { mPrices->Append(); }); });
    connect(btnSil, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            // The empty check comes first, so no question is asked when there is nothing to
            // delete.
            if (!mPrices->IsEmpty() && Confirm(u"Kayıt silinsin mi ?"_s))
                mPrices->Delete();
        });
    });
    return body;
}

void TFPriceList::FormShow()
{
    TFSimple::FormShow();
    // The looked-up columns read their lists as the prices are read.
    tDepart->Open();
    tStok->Open();
    mPrices->Open();
}

void TFPriceList::FormClose(CloseAction& action)
{
    TFSimple::FormClose(action);
    // The grid is detached first, so it does not follow the datasets while they close.
    dbgrdList->SetDataSource(nullptr);
    mPrices->Close();
    tStok->Close();
    tDepart->Close();
}

bool TFPriceList::PostCheck()
{
    // Post is called only in an edit or insert state; a row merely looked at is left alone.
    if (mPrices->State() == dsEdit || mPrices->State() == dsInsert)
        mPrices->Post();
    return true;
}

void TFPriceList::BtnVazgecClick()
{
    // The row is dropped before the base handles the button, so no edit is pending by then.
    CancelEditing();
    TFSimple::BtnVazgecClick();
}

void TFPriceList::CancelEditing()
{
    if (mPrices->State() == dsEdit || mPrices->State() == dsInsert)
        mPrices->Cancel();
}
