#include "tfurungiris.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "keptcontrols.h"
#include "keptpainting.h"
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
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kPendingQuestion = u"Kaydedilmemiş değişiklikler kaydedilsin mi ?"_s;

// Holds a list's place on a page until the list is made, asking for the room a list asks
// for in a layout, whatever its rows.
class TListPlace : public QWidget
{
public:
    explicit TListPlace(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override { return {256, 192}; }
};

// The pages of PageControl1.
enum Page { pgOzellik, pgFiyat, pgRecete, pgIslem };

// A tab control whose pane frame is drawn from a kept copy (DrawKept).
class TFramedTabs : public QTabWidget
{
public:
    explicit TFramedTabs(QWidget* parent) : QTabWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
        QPainter painter(this);
        const QString look = u"%1/%2,%3,%4,%5/%6x%7/%8"_s.arg(int(option.state))
                                 .arg(option.rect.x())
                                 .arg(option.rect.y())
                                 .arg(option.rect.width())
                                 .arg(option.rect.height())
                                 .arg(option.tabBarSize.width())
                                 .arg(option.tabBarSize.height())
                                 .arg(int(option.shape));
        DrawKept(*this, painter, look, [&](QPainter& framePainter) {
            style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &framePainter, this);
        }, event->region());
    }
};

QGroupBox* Box(const QString& caption, const QString& name, QWidget* parent)
{
    auto* box = new TKeptGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

TDBGrid* Grid(const QString& name, QWidget* parent)
{
    auto* grid = new TDBGrid(parent);
    grid->setObjectName(name);
    return grid;
}

TDBNavigator* Navigator(const QString& name, TDataSource* source, QWidget* parent)
{
    auto* navigator = new TDBNavigator(parent);
    navigator->setObjectName(name);
    navigator->SetDataSource(source);
    return navigator;
}

// The grid's navigator; a row it adds is typed into from `firstField` on.
TDBNavigator* Navigator(const QString& name, TDataSource* source, TDBGrid* grid, const QString& firstField,
                        QWidget* parent)
{
    TDBNavigator* navigator = Navigator(name, source, parent);
    grid->WorkedBy(navigator, firstField);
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

    // Groups beside the products of the group in hand. A splitter measures all its parts
    // whenever one joins it, so they join while still empty, in the order they are shown.
    QGroupBox* cards = Box(u"Ürün Grup ve Kartları"_s, u"pnlGrupKart"_s, splAna);
    auto* cardsLayout = new QVBoxLayout(cards);
    splGrupUrun = new QSplitter(Qt::Horizontal, cards);
    splGrupUrun->setObjectName(u"splGrupUrun"_s);
    cardsLayout->addWidget(splGrupUrun);

    QGroupBox* groups = Box(u"Ürün Grupları"_s, u"pnlGrup"_s, splGrupUrun);
    QGroupBox* products = Box(u"Ürünler"_s, u"pnlUrun"_s, splGrupUrun);
    auto* groupsLayout = new QVBoxLayout(groups);
    dbgGrup = Grid(u"dbgGrup"_s, groups);
    dbgGrup->SetColumns({{u"KODU"_s, 70, {}, false, u"Kodu"_s},
                         {u"ADI"_s, 200, {}, false, u"Adı"_s},
                         {u"POSAKTIF"_s, 45, {}, false, u"POS"_s}});
    dbgGrup->SetDataSource(FDM->dsSGrup.get());
    navGrup = Navigator(u"navGrup"_s, FDM->dsSGrup.get(), dbgGrup, u"KODU"_s, groups);
    groupsLayout->addWidget(navGrup);
    groupsLayout->addWidget(dbgGrup, 1);

    auto* productsLayout = new QVBoxLayout(products);
    dbgUrun = Grid(u"dbgUrun"_s, products);
    dbgUrun->SetColumns({{u"KODU"_s, 80, {}, false, u"Kodu"_s},
                         {u"ADI"_s, 220, {}, false, u"Adı"_s},
                         {u"SFIYAT1"_s, 80, {}, false, u"Fiyatı"_s},
                         {u"SDOVIZ"_s, 50, {}, false, u"Döviz"_s},
                         {u"SATISKDV"_s, 50, {}, false, u"KDV %"_s},
                         {u"MALIYET"_s, 80, {}, false, u"Maliyet"_s},
                         {u"HEDEFCOST"_s, 75, {}, false, u"Hedef %"_s},
                         {u"GCOST"_s, 85, {}, true, u"Maliyet %"_s},
                         {u"HEDEFFIYAT"_s, 90, {}, true, u"Hedef Fiyat"_s},
                         {u"GGRUPADI"_s, 120, {}, false, u"Gelir Grubu"_s},
                         {u"HYERI"_s, 70, Digits(9), false, u"Sipariş Grubu"_s},
                         {u"POSTURU"_s, 60, {u""_s, u"1"_s, u"2"_s, u"3"_s}, false, u"POS Türü"_s},
                         {u"BIRIM"_s, 60, {}, false, u"Birim"_s},
                         {u"SDEPART"_s, 140, {}, true, u"Satış Departmanları"_s}});
    dbgUrun->SetDataSource(FDM->dsUrunKart.get());
    dbgUrun->setToolTip(u"Ürün Satış Departmanları Listesi  < F11 > "_s);
    // A new product's code is proposed: the name is typed first.
    navUrun = Navigator(u"navUrun"_s, FDM->dsUrunKart.get(), dbgUrun, u"ADI"_s, products);
    auto* hint = new QLabel(u"Ürün Satış Departmanları Listesi  < F11 > "_s, products);
    hint->setObjectName(u"lblF11"_s);
    // Wrapped on a narrow screen, not cut and not holding the window wider than the screen.
    hint->setWordWrap(true);
    // F11 has no key on a till's screen: the same list is a tap away beside its hint.
    btnSatisDepartmanlari = new QPushButton(u"Satış Departmanları"_s, products);
    btnSatisDepartmanlari->setObjectName(u"btnSatisDepartmanlari"_s);
    btnSatisDepartmanlari->setAutoDefault(false);
    connect(btnSatisDepartmanlari, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowDepartmentChoice(); }); });
    auto* hintRow = new QHBoxLayout;
    hintRow->addWidget(hint, 1);
    hintRow->addWidget(btnSatisDepartmanlari);
    productsLayout->addWidget(navUrun);
    productsLayout->addWidget(dbgUrun, 1);
    productsLayout->addLayout(hintRow);
    // A wider window widens the products, not the groups.
    splGrupUrun->setStretchFactor(0, 0);
    splGrupUrun->setStretchFactor(1, 1);

    // The details of the product in hand, below the cards: made after them, so the keyboard
    // reaches the lists above first.
    PageControl1 = new TFramedTabs(splAna);
    PageControl1->setObjectName(u"PageControl1"_s);

    // Every page is there from the start; its controls are made when it is first looked at,
    // those of the page in front once the window is on screen (FormShow).
    const std::pair<QString, QString> pages[] = {{u"tsOzellik"_s, u"Özellikleri"_s},
                                                 {u"tsFiyat"_s, u"Fiyatları"_s},
                                                 {u"tsRecete"_s, u"Reçetesi"_s},
                                                 {u"tsIslem"_s, u"Hareketleri"_s}};
    for (int i = 0; i < int(std::size(pages)); ++i) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(pages[i].first);
        PageControl1->insertTab(i, page, pages[i].second);
    }
    // The first page's navigator is there from the start, its list's place kept at the size
    // a list asks for: the window is laid out as it is with the list in it.
    QWidget* options = PageControl1->widget(pgOzellik);
    auto* optionsLayout = new QVBoxLayout(options);
    navOzellik = Navigator(u"navOzellik"_s, FDM->dsOzellik.get(), options);
    optionsLayout->addWidget(navOzellik);
    optionsLayout->addWidget(new TListPlace(options), 1);

    splAna->setStretchFactor(0, 3);
    splAna->setStretchFactor(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnKapat = new QPushButton(u"Kapat"_s, this);
    btnKapat->setObjectName(u"btnKapat"_s);
    bottom->addWidget(btnKapat);
    layout->addLayout(bottom);

    // Enter in a grid finishes the cell, it never presses a button of the window.
    btnKapat->setAutoDefault(false);


    connect(btnKapat, &QPushButton::clicked, this, &TFUrunGiris::close);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        RunGuarded([this, page] { OpenPage(page); });
    });
    dbgUrun->installEventFilter(this);
    // The ticks belong to the product they were shown for: another product closes them.
    for (auto signal : {&TDataSource::DataSetScrolled, &TDataSource::DataSetChanged})
        connect(FDM->dsUrunKart.get(), signal, this, [this] { HideDepartmentChoice(); });
}

TFUrunGiris::~TFUrunGiris()
{
    // The grids and navigators let go of the data module's sources before the window goes;
    // those of pages never looked at were never made.
    for (TDBGrid* grid : {dbgGrup, dbgUrun, dbgOzellik, dbgFiyat, dbgRecete, dbgIslem}) {
        if (grid)
            grid->SetDataSource(nullptr);
    }
    for (TDBNavigator* navigator : {navGrup, navUrun, navOzellik, navFiyat, navRecete}) {
        if (navigator)
            navigator->SetDataSource(nullptr);
    }
}

void TFUrunGiris::MakeAllParts()
{
    for (int page = 0; page < PageControl1->count(); ++page)
        BuildPage(page);
    MakeDepartmentPanel();
}

void TFUrunGiris::MakeDepartmentPanel()
{
    if (pnlDepartman)
        return;
    pnlDepartman = new TUrunDepartmanPanel(this);
    pnlDepartman->hide();
    connect(pnlDepartman, &TUrunDepartmanPanel::Accepted, this, [this] { RunGuarded([this] { AcceptDepartments(); }); });
    connect(pnlDepartman, &TUrunDepartmanPanel::Cancelled, this, [this] { HideDepartmentChoice(); });
    AdoptControls(pnlDepartman);
}

bool TFUrunGiris::PageMade(int page) const
{
    switch (page) {
    case pgOzellik:
        return dbgOzellik;
    case pgFiyat:
        return dbgFiyat;
    case pgRecete:
        return dbgRecete;
    case pgIslem:
        return dbgIslem;
    default:
        return true;
    }
}

void TFUrunGiris::BuildPage(int page)
{
    QWidget* sheet = PageControl1->widget(page);
    if (!sheet || PageMade(page))
        return;
    switch (page) {
    case pgOzellik:
        BuildOptionsPage(sheet);
        break;
    case pgFiyat:
        BuildPricesPage(sheet);
        break;
    case pgRecete:
        BuildRecipePage(sheet);
        break;
    case pgIslem:
        BuildMovementsPage(sheet);
        break;
    default:
        return;
    }
    // Controls made after the window join the focus chain behind the page's tab, in the order
    // they were made, as they would stand had the page been made with the window.
    QWidget* previous = PageControl1->tabBar();
    for (QWidget* control : sheet->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    // Controls made inside a page already on screen are shown with it.
    if (sheet->isVisible()) {
        for (QWidget* child : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    AdoptControls(sheet);
}

void TFUrunGiris::BuildOptionsPage(QWidget* options)
{
    auto* optionsLayout = static_cast<QVBoxLayout*>(options->layout());
    dbgOzellik = Grid(u"dbgOzellik"_s, options);
    dbgOzellik->SetColumns({{u"ADI"_s, 240, {}, false, u"Özellik"_s}, {u"FIYATI"_s, 90, {}, false, u"Fiyatı"_s}});
    dbgOzellik->SetDataSource(FDM->dsOzellik.get());
    dbgOzellik->WorkedBy(navOzellik, u"ADI"_s);
    // The list takes the place kept for it.
    QWidget* place = optionsLayout->itemAt(1)->widget();
    delete optionsLayout->replaceWidget(place, dbgOzellik);
    delete place;
}

void TFUrunGiris::BuildPricesPage(QWidget* prices)
{
    auto* pricesLayout = new QVBoxLayout(prices);
    dbgFiyat = Grid(u"dbgFiyat"_s, prices);
    dbgFiyat->SetColumns({{u"DEPART"_s, 80, {}, false, u"Departman"_s},
                          {u"DEPTADI"_s, 200, {}, true, u"Departman Adı"_s},
                          {u"FIYAT"_s, 90, {}, false, u"Fiyatı"_s},
                          {u"DOVIZK"_s, 60, {}, false, u"Döviz"_s}});
    dbgFiyat->SetDataSource(FDM->dsUFiyat.get());
    navFiyat = Navigator(u"navFiyat"_s, FDM->dsUFiyat.get(), dbgFiyat, u"DEPART"_s, prices);
    btnTumDepartmanlar = new QPushButton(u"Tüm Departmanları Ekle"_s, prices);
    btnTumDepartmanlar->setObjectName(u"btnTumDepartmanlar"_s);
    auto* pricesTools = new QHBoxLayout;
    pricesTools->addWidget(navFiyat);
    pricesTools->addWidget(btnTumDepartmanlar);
    pricesTools->addStretch();
    pricesLayout->addLayout(pricesTools);
    pricesLayout->addWidget(dbgFiyat, 1);
    // Enter in the grid finishes the cell, it never presses the button.
    btnTumDepartmanlar->setAutoDefault(false);
    connect(btnTumDepartmanlar, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnTumDepartmanlarClick(); }); });
}

void TFUrunGiris::BuildRecipePage(QWidget* recipe)
{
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
    navRecete = Navigator(u"navRecete"_s, mRecete, dbgRecete, u"STOKKODU"_s, recipe);
    recipeLayout->addWidget(navRecete);
    recipeLayout->addWidget(dbgRecete, 1);
}

void TFUrunGiris::BuildMovementsPage(QWidget* movements)
{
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
    connect(chkArsiv, &QCheckBox::toggled, this, [this] { RunGuarded([this] { OpenPage(pgIslem); }); });
}

void TFUrunGiris::FormShow()
{
    TFormML::FormShow();
    // Without it, where no window manager maximizes it, the list would show one row.
    FillWorkArea(*this);
    // The groups take a quarter of the width, or what their navigator's captions need where
    // the products' keep theirs; on a narrow screen the groups' navigator shows icons alone.
    const int productsWant = splGrupUrun->widget(1)->sizeHint().width() + splGrupUrun->handleWidth();
    const int groupsWidth = qMax(width() / 4, qMin(splGrupUrun->widget(0)->sizeHint().width(), width() - productsWant));
    splGrupUrun->setSizes({groupsWidth, qMax(width() - groupsWidth, 1)});
    FDM->OpenProductCards();
    const int page = PageControl1->currentIndex();
    if (PageMade(page)) {
        OpenPage(page);
    } else {
        // Made on the loop's next turn, before the window is painted: a page chosen before
        // then is the one made, and the first waits until it is looked at.
        QMetaObject::invokeMethod(this, [this, page] {
            if (isVisible() && PageControl1->currentIndex() == page)
                RunGuarded([this, page] { OpenPage(page); });
        }, Qt::QueuedConnection);
    }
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
    BuildPage(page);
    // The prices, the recipe and the movements are read only once their page is looked at.
    if (!FDM->tUrunKart->Active())
        return;
    switch (page) {
    case pgFiyat:
        FDM->OpenCardPrices();
        break;
    case pgRecete:
        if (!FDM->tRecete->Active())
            FDM->tRecete->Open();
        break;
    case pgIslem:
        dbgIslem->SetDataSource(chkArsiv->isChecked() ? mIslemArsiv : mIslem);
        FDM->OpenCardMovements(chkArsiv->isChecked());
        break;
    default:
        break;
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
    MakeDepartmentPanel();
    pnlDepartman->Fill(SaleDepartmentChoices(*card.Connection()),
                       SaleDepartmentItems(card.FieldByName(u"SDEPART"_s).AsString()));
    pnlDepartman->lblUrun->setText(card.FieldByName(u"KODU"_s).AsString() + u"  "_s
                                   + card.FieldByName(u"ADI"_s).AsString());
    // Over the products, at most 320 pixels wide.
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
    if (!pnlDepartman || !pnlDepartman->isVisible())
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
    if (pnlDepartman && pnlDepartman->isVisible() && event->key() == Qt::Key_Escape) {
        HideDepartmentChoice();
        return;
    }
    TFormML::keyPressEvent(event);
}

void ShowProductCards(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFUrunGiris>(), {}, 0, parent);
}
