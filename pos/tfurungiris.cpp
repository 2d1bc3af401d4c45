#include "tfurungiris.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "formopener.h"
#include "guard.h"
#include "productrules.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfsdm.h"
#include "urundepartmanpanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPendingQuestion = u"Kaydedilmemiş değişiklikler kaydedilsin mi ?"_s;

// The pages of PageControl1.
enum Page { pgOzellik, pgFiyat, pgRecete, pgIslem };

QGroupBox* Box(const QString& caption, const QString& name, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

TDBGrid* Grid(const QString& name, QWidget* parent)
{
    auto* grid = new TDBGrid(parent);
    grid->setObjectName(name);
    return grid;
}

TDBNavigator* Navigator(const QString& name, TDataSource* source, TDBGrid* grid, QWidget* parent)
{
    auto* navigator = new TDBNavigator(parent);
    navigator->setObjectName(name);
    navigator->SetDataSource(source);
    navigator->HandleKeysOf(grid);
    return navigator;
}

QStringList Digits(int last)
{
    QStringList items;
    for (int i = 0; i <= last; ++i)
        items.append(QString::number(i));
    return items;
}

} // namespace

TFUrunGiris::TFUrunGiris(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FUrunGiris"_s);
    setWindowTitle(u"Ürün Giriş"_s);
    setWindowState(windowState() | Qt::WindowMaximized);
    Q_ASSERT(FDM);

    // The detail lists the data module keeps no source for.
    mRecete = new TDataSource(FDM->tRecete.get(), this);
    mIslem = new TDataSource(FDM->tUrunIslem.get(), this);
    mIslemArsiv = new TDataSource(FDM->tUrunIslemArsiv.get(), this);

    auto* layout = new QVBoxLayout(this);
    splAna = new QSplitter(Qt::Vertical, this);
    splAna->setObjectName(u"splAna"_s);
    layout->addWidget(splAna, 1);

    // Groups beside the products of the group in hand.
    QGroupBox* cards = Box(u"Ürün Grup ve Kartları"_s, u"pnlGrupKart"_s, splAna);
    auto* cardsLayout = new QVBoxLayout(cards);
    splGrupUrun = new QSplitter(Qt::Horizontal, cards);
    splGrupUrun->setObjectName(u"splGrupUrun"_s);
    cardsLayout->addWidget(splGrupUrun);

    QGroupBox* groups = Box(u"Ürün Grupları"_s, u"pnlGrup"_s, splGrupUrun);
    auto* groupsLayout = new QVBoxLayout(groups);
    dbgGrup = Grid(u"dbgGrup"_s, groups);
    dbgGrup->SetColumns({{u"KODU"_s, 70, {}, false, u"Kodu"_s},
                         {u"ADI"_s, 200, {}, false, u"Adı"_s},
                         {u"POSAKTIF"_s, 45, {}, false, u"POS"_s}});
    dbgGrup->SetDataSource(FDM->dsSGrup.get());
    navGrup = Navigator(u"navGrup"_s, FDM->dsSGrup.get(), dbgGrup, groups);
    groupsLayout->addWidget(navGrup);
    groupsLayout->addWidget(dbgGrup, 1);

    QGroupBox* products = Box(u"Ürünler"_s, u"pnlUrun"_s, splGrupUrun);
    auto* productsLayout = new QVBoxLayout(products);
    dbgUrun = Grid(u"dbgUrun"_s, products);
    dbgUrun->SetColumns({{u"KODU"_s, 80, {}, false, u"Kodu"_s},
                         {u"ADI"_s, 220, {}, false, u"Adı"_s},
                         {u"SFIYAT1"_s, 80, {}, false, u"Fiyatı"_s},
                         {u"SDOVIZ"_s, 50, {}, false, u"Döviz"_s},
                         {u"SATISKDV"_s, 50, {}, false, u"KDV %"_s},
                         {u"MALIYET"_s, 80, {}, false, u"Maliyet"_s},
                         {u"HEDEFCOST"_s, 70, {}, false, u"Hedef %"_s},
                         {u"GCOST"_s, 65, {}, true, u"Maliyet %"_s},
                         {u"HEDEFFIYAT"_s, 90, {}, true, u"Hedef Fiyat"_s},
                         {u"GGRUPADI"_s, 120, {}, false, u"Gelir Grubu"_s},
                         {u"HYERI"_s, 70, Digits(9), false, u"Sipariş Grubu"_s},
                         {u"POSTURU"_s, 60, {u""_s, u"1"_s, u"2"_s, u"3"_s}, false, u"POS Türü"_s},
                         {u"BIRIM"_s, 60, {}, false, u"Birim"_s},
                         {u"SDEPART"_s, 140, {}, true, u"Satış Departmanları"_s}});
    dbgUrun->SetDataSource(FDM->dsUrunKart.get());
    dbgUrun->setToolTip(u"Ürün Satış Departmanları Listesi  < F11 > "_s);
    navUrun = Navigator(u"navUrun"_s, FDM->dsUrunKart.get(), dbgUrun, products);
    auto* hint = new QLabel(u"Ürün Satış Departmanları Listesi  < F11 > "_s, products);
    hint->setObjectName(u"lblF11"_s);
    productsLayout->addWidget(navUrun);
    productsLayout->addWidget(dbgUrun, 1);
    productsLayout->addWidget(hint);
    splGrupUrun->addWidget(groups);
    splGrupUrun->addWidget(products);
    splGrupUrun->setStretchFactor(0, 1);
    splGrupUrun->setStretchFactor(1, 3);

    // The details of the product in hand.
    PageControl1 = new QTabWidget(splAna);
    PageControl1->setObjectName(u"PageControl1"_s);

    auto* options = new QWidget(PageControl1);
    options->setObjectName(u"tsOzellik"_s);
    auto* optionsLayout = new QVBoxLayout(options);
    dbgOzellik = Grid(u"dbgOzellik"_s, options);
    dbgOzellik->SetColumns({{u"ADI"_s, 240, {}, false, u"Özellik"_s}, {u"FIYATI"_s, 90, {}, false, u"Fiyatı"_s}});
    dbgOzellik->SetDataSource(FDM->dsOzellik.get());
    navOzellik = Navigator(u"navOzellik"_s, FDM->dsOzellik.get(), dbgOzellik, options);
    optionsLayout->addWidget(navOzellik);
    optionsLayout->addWidget(dbgOzellik, 1);
    PageControl1->insertTab(pgOzellik, options, u"Özellikleri"_s);

    auto* prices = new QWidget(PageControl1);
    prices->setObjectName(u"tsFiyat"_s);
    auto* pricesLayout = new QVBoxLayout(prices);
    dbgFiyat = Grid(u"dbgFiyat"_s, prices);
    dbgFiyat->SetColumns({{u"DEPART"_s, 80, {}, false, u"Departman"_s},
                          {u"DEPTADI"_s, 200, {}, true, u"Departman Adı"_s},
                          {u"FIYAT"_s, 90, {}, false, u"Fiyatı"_s},
                          {u"DOVIZK"_s, 60, {}, false, u"Döviz"_s}});
    dbgFiyat->SetDataSource(FDM->dsUFiyat.get());
    navFiyat = Navigator(u"navFiyat"_s, FDM->dsUFiyat.get(), dbgFiyat, prices);
    btnTumDepartmanlar = new QPushButton(u"Tüm Departmanları Ekle"_s, prices);
    btnTumDepartmanlar->setObjectName(u"btnTumDepartmanlar"_s);
    auto* pricesTools = new QHBoxLayout;
    pricesTools->addWidget(navFiyat);
    pricesTools->addWidget(btnTumDepartmanlar);
    pricesTools->addStretch();
    pricesLayout->addLayout(pricesTools);
    pricesLayout->addWidget(dbgFiyat, 1);
    PageControl1->insertTab(pgFiyat, prices, u"Fiyatları"_s);

    auto* recipe = new QWidget(PageControl1);
    recipe->setObjectName(u"tsRecete"_s);
    auto* recipeLayout = new QVBoxLayout(recipe);
    dbgRecete = Grid(u"dbgRecete"_s, recipe);
    dbgRecete->SetColumns({{u"STOKKODU"_s, 110, {}, false, u"Stok Kodu"_s},
                           {u"STOKADI"_s, 240, {}, true, u"Stok Adı"_s},
                           {u"STOKBIRIM"_s, 60, {}, true, u"Birim"_s},
                           {u"ORAN"_s, 70, {}, false, u"Miktar"_s},
                           {u"FIRE"_s, 60, {}, false, u"Fire"_s},
                           {u"SONALIS"_s, 90, {}, true, u"Son Alış"_s},
                           {u"MALIYET"_s, 90, {}, true, u"Maliyet"_s}});
    dbgRecete->SetDataSource(mRecete);
    navRecete = Navigator(u"navRecete"_s, mRecete, dbgRecete, recipe);
    recipeLayout->addWidget(navRecete);
    recipeLayout->addWidget(dbgRecete, 1);
    PageControl1->insertTab(pgRecete, recipe, u"Reçetesi"_s);

    auto* movements = new QWidget(PageControl1);
    movements->setObjectName(u"tsIslem"_s);
    auto* movementsLayout = new QVBoxLayout(movements);
    chkArsiv = new QCheckBox(u"Arşiv"_s, movements);
    chkArsiv->setObjectName(u"chkArsiv"_s);
    dbgIslem = Grid(u"dbgIslem"_s, movements);
    dbgIslem->SetColumns({{u"TARIH"_s, 90, {}, true, u"Tarih"_s},
                          {u"SAAT"_s, 60, {}, true, u"Saat"_s},
                          {u"NO"_s, 80, {}, true, u"No"_s},
                          {u"CDEPARTADI"_s, 130, {}, true, u"Çıkış Departmanı"_s},
                          {u"SDEPARTADI"_s, 130, {}, true, u"Satış Departmanı"_s},
                          {u"ISLEMTURU"_s, 60, {}, true, u"İşlem"_s},
                          {u"ADET"_s, 60, {}, true, u"Adet"_s},
                          {u"FIYAT"_s, 80, {}, true, u"Fiyat"_s},
                          {u"TFIYAT"_s, 90, {}, true, u"Tutar"_s},
                          {u"FISCOUNTER"_s, 80, {}, true, u"Adisyon"_s}});
    dbgIslem->SetReadOnly(true);
    dbgIslem->SetDataSource(mIslem);
    movementsLayout->addWidget(chkArsiv);
    movementsLayout->addWidget(dbgIslem, 1);
    PageControl1->insertTab(pgIslem, movements, u"Hareketleri"_s);

    splAna->addWidget(cards);
    splAna->addWidget(PageControl1);
    splAna->setStretchFactor(0, 3);
    splAna->setStretchFactor(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnKapat = new QPushButton(u"Kapat"_s, this);
    btnKapat->setObjectName(u"btnKapat"_s);
    bottom->addWidget(btnKapat);
    layout->addLayout(bottom);

    // Enter in a grid finishes the cell, it never presses a button of the window.
    for (QPushButton* button : {btnTumDepartmanlar, btnKapat})
        button->setAutoDefault(false);

    pnlDepartman = new TUrunDepartmanPanel(this);
    pnlDepartman->hide();

    connect(btnTumDepartmanlar, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnTumDepartmanlarClick(); }); });
    connect(btnKapat, &QPushButton::clicked, this, &TFUrunGiris::close);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        RunGuarded([this, page] { OpenPage(page); });
    });
    connect(chkArsiv, &QCheckBox::toggled, this, [this] { RunGuarded([this] { OpenPage(pgIslem); }); });
    connect(pnlDepartman, &TUrunDepartmanPanel::Accepted, this, [this] { RunGuarded([this] { AcceptDepartments(); }); });
    connect(pnlDepartman, &TUrunDepartmanPanel::Cancelled, this, [this] { HideDepartmentChoice(); });
    dbgUrun->installEventFilter(this);
}

TFUrunGiris::~TFUrunGiris()
{
    // The grids and navigators let go of the data module's sources before the window goes.
    for (TDBGrid* grid : {dbgGrup, dbgUrun, dbgOzellik, dbgFiyat, dbgRecete, dbgIslem})
        grid->SetDataSource(nullptr);
    for (TDBNavigator* navigator : {navGrup, navUrun, navOzellik, navFiyat, navRecete})
        navigator->SetDataSource(nullptr);
}

void TFUrunGiris::FormShow()
{
    TFormML::FormShow();
    FDM->OpenProductCards();
    OpenPage(PageControl1->currentIndex());
    dbgGrup->setFocus();
}

void TFUrunGiris::FormClose(CloseAction& action)
{
    if (!SettlePendingEdits()) {
        action = CloseAction::None;
        return;
    }
    HideDepartmentChoice();
    FDM->CloseProductCards();
    TFormML::FormClose(action);
}

bool TFUrunGiris::SettlePendingEdits()
{
    // Details first: a product's post can move its lists.
    QList<TDataSet*> pending;
    for (TDataSet* dataSet : {FDM->tRecete.get(), FDM->tUFiyat.get(), FDM->tOzellik.get(), FDM->tUrunKart.get(),
                              FDM->tSGrup.get()})
        if (dataSet->Active() && dataSet->State() != dsBrowse)
            pending.append(dataSet);
    if (pending.isEmpty())
        return true;
    switch (CurrentDialogs().ConfirmWithCancel(kPendingQuestion)) {
    case Dialogs::Answer::Yes:
        // A refused post ends the close here; the window stays with the row to correct.
        for (TDataSet* dataSet : pending)
            dataSet->Post();
        return true;
    case Dialogs::Answer::No:
        for (TDataSet* dataSet : pending)
            dataSet->Cancel();
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}

void TFUrunGiris::OpenPage(int page)
{
    // The recipe and the movements are read only once their page is looked at.
    if (!FDM->tUrunKart->Active())
        return;
    if (page == pgRecete && !FDM->tRecete->Active())
        FDM->tRecete->Open();
    if (page == pgIslem) {
        const bool archive = chkArsiv->isChecked();
        TDataSet* shown = archive ? FDM->tUrunIslemArsiv.get() : FDM->tUrunIslem.get();
        TDataSet* other = archive ? FDM->tUrunIslem.get() : FDM->tUrunIslemArsiv.get();
        dbgIslem->SetDataSource(archive ? mIslemArsiv : mIslem);
        other->Close();
        if (!shown->Active())
            shown->Open();
    }
}

void TFUrunGiris::btnTumDepartmanlarClick()
{
    if (!FDM->tUrunKart->Active() || FDM->tUrunKart->IsEmpty())
        return;
    FDM->AddAllDepartmentsToCard();
    dbgFiyat->setFocus();
}

void TFUrunGiris::ShowDepartmentChoice()
{
    TDDSet& card = *FDM->tUrunKart;
    if (!card.Active() || card.IsEmpty())
        return;
    pnlDepartman->Fill(SaleDepartmentChoices(*card.Connection()),
                       SaleDepartmentItems(card.FieldByName(u"SDEPART"_s).AsString()));
    // Over the products, as wide as the names need.
    const QRect area = dbgUrun->geometry();
    const QPoint topLeft = dbgUrun->parentWidget()->mapTo(this, area.topLeft());
    const int width = qMin(area.width(), 320);
    const int height = qMin(qMax(area.height(), 240), this->height() - topLeft.y());
    pnlDepartman->setGeometry(topLeft.x() + (area.width() - width) / 2, topLeft.y(), width, height);
    pnlDepartman->show();
    pnlDepartman->raise();
    pnlDepartman->lstDepartman->setFocus();
}

void TFUrunGiris::AcceptDepartments()
{
    FDM->SetCardDepartments(pnlDepartman->Ticked());
    HideDepartmentChoice();
}

void TFUrunGiris::HideDepartmentChoice()
{
    if (!pnlDepartman->isVisible())
        return;
    pnlDepartman->hide();
    dbgUrun->setFocus();
}

bool TFUrunGiris::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgUrun && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F11) {
        RunGuarded([this] { ShowDepartmentChoice(); });
        return true;
    }
    return TFormML::eventFilter(watched, event);
}

void TFUrunGiris::keyPressEvent(QKeyEvent* event)
{
    // Esc with the department panel open closes the panel, not the window.
    if (pnlDepartman->isVisible() && event->key() == Qt::Key_Escape) {
        HideDepartmentChoice();
        return;
    }
    TFormML::keyPressEvent(event);
}

void ShowProductCards(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFUrunGiris>(), {}, 0, parent);
}
