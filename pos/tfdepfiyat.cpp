#include "tfdepfiyat.h"

#include "dialogroutines.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "pricelistfields.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFDepFiyat::TFDepFiyat(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FDepFiyat"_s);
    setWindowTitle(u"Departman Ürün Fiyat Listesi"_s);
    Modal = true;

    TSorvanaDB* db = FSDM ? &FSDM->DB : nullptr;
    tDepart = std::make_unique<TDDSet>(db);
    tDepart->eTableName = u"DEPART"_s;
    tDepart->eFilter = u"TUR='B'"_s;
    tDepart->eOrder = u"KODU"_s;
    tStok = std::make_unique<TDDSet>(db);
    tStok->eTableName = u"STOK"_s;
    tStok->eFilter = u"TURU='Mamul'"_s;
    tStok->eOrder = u"KODU"_s;

    tUFiyat = std::make_unique<TDDSet>(db);
    tUFiyat->eTableName = u"UFIYAT"_s;
    tUFiyat->eOrder = u"DEPART, UFIYATID"_s;
    tUFiyat->AddField(u"UFIYATID"_s, ftAutoInc)->SetReadOnly(true);
    tUFiyat->AddField(u"DEPART"_s, ftString, 5)->SetDisplayLabel(u"Departman"_s);
    tUFiyat->AddField(u"STOKID"_s, ftInteger)->SetDisplayLabel(u"Ürün No"_s);
    tUFiyat->AddField(u"FIYAT"_s, ftFloat)->SetDisplayLabel(u"Fiyat"_s);
    tUFiyat->AddField(u"DOVIZK"_s, ftString, 5)->SetDisplayLabel(u"Döviz"_s);
    AddPriceListLookup(*tUFiyat, u"URUNADI"_s, 50, tStok.get(), u"STOKID"_s, u"STOKID"_s, u"ADI"_s,
                       u"Ürün Adı"_s);
    AddPriceListLookup(*tUFiyat, u"DEPARTADI"_s, 50, tDepart.get(), u"DEPART"_s, u"KODU"_s, u"ADI"_s,
                       u"Departman Adı"_s);
    AddPriceListLookup(*tUFiyat, u"KARTFIYATI"_s, 20, tStok.get(), u"STOKID"_s, u"STOKID"_s, u"SFIYAT1"_s,
                       u"Kart Fiyatı"_s);
    dsUFiyat = std::make_unique<TDataSource>(tUFiyat.get());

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
    dbgrdList->SetColumns({{u"DEPART"_s, 50, {}, false, {}},
                           {u"DEPARTADI"_s, 140, {}, true, {}},
                           {u"STOKID"_s, 60, {}, false, {}},
                           {u"URUNADI"_s, 180, {}, true, {}},
                           {u"KARTFIYATI"_s, 80, {}, true, {}},
                           {u"FIYAT"_s, 90, {}, false, {}},
                           {u"DOVIZK"_s, 60, {}, false, {}}});
    dbgrdList->SetDataSource(dsUFiyat.get());
    body->addWidget(dbgrdList);
    connect(btnYeni, &QPushButton::clicked, this, [this] { RunGuarded([this] { tUFiyat->Append(); }); });
    connect(btnSil, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (!tUFiyat->IsEmpty() && Confirm(u"Kayıt silinsin mi ?"_s))
                tUFiyat->Delete();
        });
    });
    BtnPost->setText(u"&Kaydet"_s);
    resize(TouchSize(760), TouchSize(520));
}

TFDepFiyat::~TFDepFiyat()
{
    dbgrdList->SetDataSource(nullptr);
}

void TFDepFiyat::FormShow()
{
    TFSimple::FormShow();
    // The looked-up columns read their lists as the prices are read.
    tStok->Open();
    tDepart->Open();
    tUFiyat->Open();
}

void TFDepFiyat::FormClose(CloseAction& action)
{
    TFSimple::FormClose(action);
    dbgrdList->SetDataSource(nullptr);
    tUFiyat->Close();
    tStok->Close();
    tDepart->Close();
}

bool TFDepFiyat::PostCheck()
{
    if (tUFiyat->State() == dsEdit || tUFiyat->State() == dsInsert)
        tUFiyat->Post();
    return true;
}

void TFDepFiyat::BtnVazgecClick()
{
    if (tUFiyat->State() == dsEdit || tUFiyat->State() == dsInsert)
        tUFiyat->Cancel();
    TFSimple::BtnVazgecClick();
}

void ShowDepartmentPrices(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFDepFiyat>(), {}, 0, parent);
}
