/*
 * Builds and runs the sales window: four tabbed pages, a status bar and a main menu that stays
 * detached until asked for. Signals connected in Wire run their handlers through RunGuarded, and
 * most handlers only forward to one of five helper objects that BuildScreen creates with a
 * reference to this window. FirstShow sets the order of a start: database steps and settings, then
 * the waiter login, then the settings that depend on the department. The widgets may be built in
 * the constructor or only while the login is on screen, so mBuilt and mLayoutRead record which
 * half is ready and whichever comes second applies the layout. Later logins pass through
 * WaiterLogin and AfterLogin again.
 */
#include "tfmain.h"

#include "appglobals.h"
#include "auditlog.h"
#include "billprinting.h"
#include "dialogroutines.h"
#include "formopener.h"
#include "formregistry.h"
#include "formstyle.h"
#include "guard.h"
#include "operationrights.h"
#include "rights.h"
#include "possession.h"
#include "salesbillentry.h"
#include "salescommands.h"
#include "salesdepartments.h"
#include "saleslinechanges.h"
#include "salesorders.h"
#include "salestablemap.h"
#include "schemabuilder.h"
#include "startupsteps.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tdbtext.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "tftslogin.h"
#include "ttilegrid.h"
#include "waiterlogin.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// The one sales window other code reaches by name. The destructor clears it only when it still
// points at the window being destroyed, so a second window that has taken its place stays
// registered.
TFMain* FMain = nullptr;

namespace {

// Returns the widget with its own type, so creating, naming and storing it fit in one expression.
// The object name is what findChild and style sheet selectors use.
template <typename W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    return Named(new QPushButton(caption, parent), name);
}

QToolButton* ToolButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setText(caption);
    return button;
}

QFrame* Panel(const QString& name, QWidget* parent)
{
    auto* frame = Named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// The order of the entries is a contract: AfterLogin sets both kind boxes by the number
// BillKindIndex returns, 0 for the first entry. Both boxes are filled here so that one index means
// the same kind in each.
QComboBox* BillKindCombo(const QString& name, QWidget* parent)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems({u"H"_s, u"Y"_s, u"İ"_s, u"D"_s});
    return combo;
}

// The pick list "0" to "9" of the bill grid's two digit columns, H and SERVIS.
QStringList Digits()
{
    QStringList digits;
    for (int i = 0; i <= 9; ++i)
        digits.append(QString::number(i));
    return digits;
}

// Tells `action` when `label` is clicked (or double-clicked, with that event type).
class ClickFilter : public QObject
{
public:
    // The parent owns the filter, but the caller must still install it on the label.
    // AfterFirstPaint below differs: it installs itself.
    ClickFilter(QObject* parent, std::function<void()> action, QEvent::Type type = QEvent::MouseButtonRelease)
        : QObject(parent), mAction(std::move(action)), mType(type)
    {
    }

protected:
    // The type is compared before the cast, and the cast is unchecked, so the type given to the
    // constructor must be one that arrives as a mouse event. The event is passed on after the
    // action, so the label still handles it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == mType && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            mAction();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mAction;
    QEvent::Type mType;
};

// Runs `work` once, after `widget` has first been painted; owned by the widget.
class AfterFirstPaint : public QObject
{
public:
    // The widget is the parent, so a widget destroyed before its first paint takes the filter with
    // it and the work does not run.
    AfterFirstPaint(QWidget* widget, std::function<void()> work) : QObject(widget), mWork(std::move(work))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter is removed before the work is queued, or each further paint would queue it
        // again. The zero timer waits for the event loop, and with the widget as its context it is
        // dropped if the widget dies first. Returning false lets the paint go ahead.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has reached the screen.
            QTimer::singleShot(0, watched, mWork);
        }
        return false;
    }

private:
    std::function<void()> mWork;
};

} // namespace

// The plain pointers tUGrup, dsUGrup, tmasa and dsMasa only alias objects held by the unique_ptr
// members and must not be deleted. The four pages are created empty whatever the build mode, so MR
// and its tab indexes exist before BuildScreen fills them.
TFMain::TFMain(QWidget* parent, Build build)
    : QMainWindow(parent),
      mUGrup(std::make_unique<TDDSet>()),
      mUGrupSource(std::make_unique<TDataSource>(mUGrup.get())),
      mMasa(std::make_unique<TDDSet>()),
      mMasaSource(std::make_unique<TDataSource>(mMasa.get()))
{
    setObjectName(u"FMain"_s);
    setWindowTitle(u"Sorvana POS"_s);

    tUGrup = mUGrup.get();
    tUGrup->Name = u"tUGrup"_s;
    tUGrup->eTableName = u"STOKGRUP"_s;
    tUGrup->eNotUseWithNoLock = true;
    dsUGrup = mUGrupSource.get();
    tmasa = mMasa.get();
    tmasa->Name = u"tmasa"_s;
    tmasa->eNotUseWithNoLock = true;
    dsMasa = mMasaSource.get();

    MR = Named(new QTabWidget(this), u"MR"_s);
    setCentralWidget(MR);
    TabMasa = Named(new QWidget, u"TabMasa"_s);
    TabUrun = Named(new QWidget, u"TabUrun"_s);
    TabSheet1 = Named(new QWidget, u"TabSheet1"_s);
    tbUrunAra = Named(new QWidget, u"tbUrunAra"_s);
    // The order gives the tab indexes; FirstShowAfterLogin relies on 0 being the tables page.
    // Adding the first tab makes QTabWidget emit currentChanged, which does no harm here because
    // MRChange is connected only later, in Wire.
    MR->addTab(TabMasa, u"Masalar"_s);
    MR->addTab(TabUrun, u"Adisyon"_s);
    MR->addTab(TabSheet1, u"Ürün"_s);
    MR->addTab(tbUrunAra, u"Ürün Ara"_s);

    if (build == Build::Now)
        BuildScreen();
}

// May be called from the constructor, from the filter on the login form and from AfterLogin;
// whichever comes first does the work. The flag is set before building, so a nested call returns
// at once. If the settings were read while the screen was still missing, their layout is applied
// at the end; otherwise FirstShowBeforeLogin applies it itself.
void TFMain::BuildScreen()
{
    if (mBuilt)
        return;
    mBuilt = true;
    BuildPage0();
    BuildPage1();
    BuildPage2();
    BuildPage3();
    BuildMenu();

    SB = Named(new QStatusBar(this), u"SB"_s);
    SB->addWidget(Named(new QLabel(SB), u"SBPanel0"_s), 1);
    SB->addWidget(Named(new QLabel(SB), u"SBPanel1"_s));
    setStatusBar(SB);

    TimerIdle = Named(new QTimer(this), u"TimerIdle"_s);

    // The handlers use these pointers without testing them, so all five must exist before Wire
    // connects the first signal.
    mDepartments = std::make_unique<SalesDepartments>(*this);
    mTableMap = std::make_unique<SalesTableMap>(*this);
    mBillEntry = std::make_unique<SalesBillEntry>(*this);
    mLineChanges = std::make_unique<SalesLineChanges>(*this);
    mOrders = std::make_unique<SalesOrders>(*this);
    Wire();
    // The layout of the settings the first show read before the screen was there.
    if (mLayoutRead)
        ApplyLayoutSettings();
}

TFMain::~TFMain()
{
    if (FMain == this)
        FMain = nullptr;
}

void TFMain::BuildPage0()
{
    auto* layout = new QVBoxLayout(TabMasa);
    layout->setContentsMargins(2, 2, 2, 2);
    pnlCekAc = Panel(u"pnlCekAc"_s, TabMasa);
    auto* top = new QHBoxLayout(pnlCekAc);
    top->setContentsMargins(0, 0, 0, 0);
    btnYeniCek = Button(u"btnYeniCek"_s, u"Yeni Çek Aç"_s, pnlCekAc);
    btn2 = Button(u"btn2"_s, u"Programdan Çık"_s, pnlCekAc);
    lblDept = Named(new QLabel(pnlCekAc), u"lblDept"_s);
    cbDept = Named(new TDBLookupComboBox(pnlCekAc), u"cbDept"_s);
    cbDept->SetKeyField(u"KODU"_s);
    cbDept->SetListField(u"ADI"_s);
    cbDept->SetDropDownRows(12);
    cbDept->setVisible(false);
    top->addWidget(btnYeniCek);
    top->addWidget(lblDept, 1);
    top->addWidget(cbDept);
    top->addWidget(btn2);
    layout->addWidget(pnlCekAc);

    DBCMasa = Named(new TTileGrid(TabMasa), u"DBCMasa"_s);
    DBCMasa->SetColCount(5);
    DBCMasa->SetRowCount(8);
    DBCMasa->SetCaptionField(u"MASANO"_s);
    DBCMasa->SetSecondaryField(u"ADISYONNO"_s);
    // This source belongs to the window and can be set at once. Widgets fed by the data module get
    // their sources in Wire, where a null FDM is allowed for.
    DBCMasa->SetDataSource(dsMasa);
    layout->addWidget(DBCMasa, 1);
}

void TFMain::BuildPage1()
{
    auto* layout = new QVBoxLayout(TabUrun);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* header = new QHBoxLayout;
    lbl3 = Named(new QLabel(u"Masa"_s, TabUrun), u"lbl3"_s);
    dbtMasaNo = Named(new TDBText(TabUrun), u"dbtMasaNo"_s);
    dbtMasaNo->SetDataField(u"MASANO"_s);
    lbl6 = Named(new QLabel(u"Kişi"_s, TabUrun), u"lbl6"_s);
    dbtxtMASANO = Named(new TDBText(TabUrun), u"dbtxtMASANO"_s);
    dbtxtMASANO->SetDataField(u"KISI"_s);
    lbl4 = Named(new QLabel(u"Grs:"_s, TabUrun), u"lbl4"_s);
    dbtxtGARSONKODU = Named(new TDBText(TabUrun), u"dbtxtGARSONKODU"_s);
    dbtxtGARSONKODU->SetDataField(u"GADI"_s);
    cbGarsonSec = Named(new TDBLookupComboBox(TabUrun), u"cbGarsonSec"_s);
    // The data field is the waiter code on the bill and the key field is the matching code in the
    // waiter list; the list field is only what is displayed.
    cbGarsonSec->SetDataField(u"GARSONKODU"_s);
    cbGarsonSec->SetKeyField(u"GKODU"_s);
    cbGarsonSec->SetListField(u"GADI"_s);
    btnGarsonDevret = Button(u"btnGarsonDevret"_s, u"Devret"_s, TabUrun);
    for (QWidget* w : std::initializer_list<QWidget*>{lbl3, dbtMasaNo, lbl6, dbtxtMASANO, lbl4, dbtxtGARSONKODU,
                                                      cbGarsonSec, btnGarsonDevret})
        header->addWidget(w);
    header->addStretch(1);
    layout->addLayout(header);

    // The picker panel: its first row stays when the products are chosen from tiles.
    pnlSecim = Panel(u"pnlSecim"_s, TabUrun);
    auto* picker = new QGridLayout(pnlSecim);
    picker->setContentsMargins(0, 0, 0, 0);
    btnGrup = Button(u"btnGrup"_s, u"Grup"_s, pnlSecim);
    cbYI = BillKindCombo(u"cbYI"_s, pnlSecim);
    dblkcbb1 = Named(new TDBLookupComboBox(pnlSecim), u"dblkcbb1"_s);
    dblkcbb1->SetListSource(dsUGrup);
    dblkcbb1->SetKeyField(u"KODU"_s);
    dblkcbb1->SetListField(u"ADI"_s);
    btnEkle = Button(u"btnEkle"_s, u"Ekle"_s, pnlSecim);
    lbl5 = Named(new QLabel(u"Ürün:"_s, pnlSecim), u"lbl5"_s);
    dblkcbb2 = Named(new TDBLookupComboBox(pnlSecim), u"dblkcbb2"_s);
    dblkcbb2->SetKeyField(u"STOKID"_s);
    dblkcbb2->SetListField(u"ADI"_s);
    cbbAdet = Named(new QComboBox(pnlSecim), u"cbbAdet"_s);
    for (int i = 1; i <= 20; ++i)
        cbbAdet->addItem(QString::number(i));
    SpeedButton1 = ToolButton(u"SpeedButton1"_s, u"+1"_s, pnlSecim);
    picker->addWidget(btnGrup, 0, 0);
    picker->addWidget(cbYI, 0, 1);
    picker->addWidget(btnEkle, 0, 2);
    picker->addWidget(dblkcbb1, 1, 0, 1, 3);
    picker->addWidget(lbl5, 2, 0);
    picker->addWidget(dblkcbb2, 2, 1, 1, 2);
    picker->addWidget(cbbAdet, 3, 0);
    picker->addWidget(SpeedButton1, 3, 1);
    layout->addWidget(pnlSecim);

    dbgrdRDBD = Named(new TDBGrid(TabUrun), u"dbgrdRDBD"_s);
    // The columns are addressed by position elsewhere: 0 is H, 1 the product name, 3 the unit
    // price and 4 SERVIS. mBillColumnShown runs parallel to this list. Inserting or moving a
    // column means changing the indexes in ApplyLayoutSettings, ApplyLoginSettings and
    // ApplyBillGridRules as well.
    mBillColumns = {
        {u"H"_s, 30, Digits(), false, u"H"_s},
        {u"URUNADI"_s, 150, {}, true, u"Ürün Adı"_s},
        {u"ADET"_s, 50, {}, true, u"Adet"_s},
        {u"BIRIMFIYAT"_s, 70, {}, true, u"B.Fiyat"_s},
        {u"SERVIS"_s, 30, Digits(), false, u"S"_s},
    };
    // SERVIS starts hidden; ApplyBillGridRules shows it when the march command is active.
    mBillColumnShown = {true, true, true, true, false};
    ApplyBillColumns();
    // Until the department's setting is read after the login.
    dbgrdRDBD->SetReadOnly(true);
    // With this policy the grid only emits a signal on a right click; the handler connected in
    // Wire opens PAds.
    dbgrdRDBD->setContextMenuPolicy(Qt::CustomContextMenu);
    PAds = Named(new QMenu(dbgrdRDBD), u"PAds"_s);
    IkramEt1 = PAds->addAction(u"İkram Et"_s);
    IkramEt1->setObjectName(u"IkramEt1"_s);
    layout->addWidget(dbgrdRDBD, 1);

    auto* lineButtons = new QHBoxLayout;
    btnUrunEkle = Button(u"btnUrunEkle"_s, u"Ekle"_s, TabUrun);
    btnArtir = Button(u"btnArtir"_s, u"+"_s, TabUrun);
    btnAzalt = Button(u"btnAzalt"_s, u"-"_s, TabUrun);
    btnSil = Button(u"btnSil"_s, u"Sil"_s, TabUrun);
    btnEk = Button(u"btnEk"_s, u"Ek Öz."_s, TabUrun);
    SpeedButton7 = ToolButton(u"SpeedButton7"_s, u"İ"_s, TabUrun);
    SpeedButton7->setToolTip(u"İkram"_s);
    dbtxtTOPLAM = Named(new TDBText(TabUrun), u"dbtxtTOPLAM"_s);
    dbtxtTOPLAM->SetDataField(u"TOPLAM"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{btnUrunEkle, btnArtir, btnAzalt, btnSil, btnEk, SpeedButton7})
        lineButtons->addWidget(w);
    lineButtons->addStretch(1);
    lineButtons->addWidget(dbtxtTOPLAM);
    layout->addLayout(lineButtons);

    auto* commands = new QHBoxLayout;
    btnVazgec = Button(u"btnVazgec"_s, u"Geri Dön"_s, TabUrun);
    btnSiparis = Button(u"btnSiparis"_s, u"Sipariş"_s, TabUrun);
    btnAdisyon = Button(u"btnAdisyon"_s, u"Adisyon"_s, TabUrun);
    btnOdemeAl = Button(u"btnOdemeAl"_s, u"Çek &Kapat"_s, TabUrun);
    // Both buttons wait for an open bill: the BillOpenChanged connection in Wire switches them on
    // and off together.
    btnVazgec->setEnabled(false);
    btnOdemeAl->setEnabled(false);
    for (QPushButton* b : {btnVazgec, btnSiparis, btnAdisyon, btnOdemeAl})
        commands->addWidget(b);
    layout->addLayout(commands);

    pnl4 = Panel(u"pnl4"_s, TabUrun);
    auto* hidden = new QHBoxLayout(pnl4);
    btnBtnSil = Button(u"btnBtnSil"_s, u"Sil"_s, pnl4);
    hidden->addWidget(btnBtnSil);
    hidden->addWidget(Button(u"btnBtn1"_s, {}, pnl4));
    hidden->addWidget(Button(u"btnBtn2"_s, {}, pnl4));
    pnl4->setVisible(false);
    layout->addWidget(pnl4);
}

void TFMain::BuildPage2()
{
    auto* layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* top = new QHBoxLayout;
    cbUGrup = Named(new TDBLookupComboBox(TabSheet1), u"cbUGrup"_s);
    cbUGrup->SetListSource(dsUGrup);
    cbUGrup->SetKeyField(u"KODU"_s);
    cbUGrup->SetListField(u"ADI"_s);
    cbYI2 = BillKindCombo(u"cbYI2"_s, TabSheet1);
    SpeedButton2 = ToolButton(u"SpeedButton2"_s, u"Ads."_s, TabSheet1);
    top->addWidget(cbUGrup, 1);
    top->addWidget(cbYI2);
    top->addWidget(SpeedButton2);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    Panel6 = Panel(u"Panel6"_s, TabSheet1);
    auto* quantity = new QVBoxLayout(Panel6);
    quantity->setContentsMargins(0, 0, 0, 0);
    TabAdetKeys = Named(new QWidget(Panel6), u"TabAdetKeys"_s);
    auto* keys = new QGridLayout(TabAdetKeys);
    keys->setContentsMargins(0, 0, 0, 0);
    TabAdet = new QButtonGroup(this);
    TabAdet->setObjectName(u"TabAdet"_s);
    // The keys are checkable but must spring back. In an exclusive group Qt refuses to uncheck the
    // checked button, so the setChecked(false) in Wire would have no effect.
    TabAdet->setExclusive(false);
    const QStringList captions{u"1"_s, u",25"_s, u",50"_s, u",75"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s,
                               u"6"_s, u"7"_s,  u"8"_s,  u"9"_s,  u"0"_s, u","_s, u"."_s};
    // The key's id is its place in the caption list, not the digit on it, and TabAdetChange
    // receives that id. Five keys go to a row: i = 7, the key "5", lands in row 7 / 5 = 1, column
    // 7 % 5 = 2. Reordering the captions changes what each id means.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* key = Named(new QToolButton(TabAdetKeys), u"TabAdet"_s + QString::number(i));
        key->setText(captions[i]);
        key->setCheckable(true);
        // Without focus of its own, a tapped key leaves the keyboard focus where it was, for
        // example in the quantity field.
        key->setFocusPolicy(Qt::NoFocus);
        TabAdet->addButton(key, int(i));
        keys->addWidget(key, int(i / 5), int(i % 5));
    }
    quantity->addWidget(TabAdetKeys);
    auto* entry = new QHBoxLayout;
    TAdet = Named(new QLineEdit(Panel6), u"TAdet"_s);
    CBIade = Named(new QCheckBox(u"+"_s, Panel6), u"CBIade"_s);
    // Checked before Wire connects the toggled signal, so the starting state does not run
    // CBIadeClick.
    CBIade->setChecked(true);
    Button1 = Button(u"Button1"_s, u"Temizle"_s, Panel6);
    entry->addWidget(TAdet, 1);
    entry->addWidget(CBIade);
    entry->addWidget(Button1);
    quantity->addLayout(entry);
    Panel6->setVisible(false);
    middle->addWidget(Panel6);

    Panel7 = Panel(u"Panel7"_s, TabSheet1);
    auto* tiles = new QVBoxLayout(Panel7);
    tiles->setContentsMargins(0, 0, 0, 0);
    DBCUrun = Named(new TTileGrid(Panel7), u"DBCUrun"_s);
    DBCUrun->SetColCount(3);
    DBCUrun->SetRowCount(6);
    DBCUrun->SetCaptionField(u"ADI"_s);
    DBCUrun->SetSecondaryField(u"SFIYAT1"_s);
    // pointSize() is -1 for a font sized in pixels; the member then keeps the value it had.
    // Context passes this size on to the settings reader.
    if (const int points = DBCUrun->font().pointSize(); points > 0)
        mDesignProductFontSize = points;
    tiles->addWidget(DBCUrun);
    middle->addWidget(Panel7, 1);
    layout->addLayout(middle, 1);

    auto* footer = new QHBoxLayout;
    dbtxtADET = Named(new TDBText(TabSheet1), u"dbtxtADET"_s);
    dbtxtADET->SetDataField(u"ADET"_s);
    lblCarpi = Named(new QLabel(u"x"_s, TabSheet1), u"lblCarpi"_s);
    dbtxtURUNADI = Named(new TDBText(TabSheet1), u"dbtxtURUNADI"_s);
    dbtxtURUNADI->SetDataField(u"URUNADI"_s);
    lblToplamBaslik = Named(new QLabel(u"Toplam:"_s, TabSheet1), u"lblToplamBaslik"_s);
    dbtxtTOPLAM2 = Named(new TDBText(TabSheet1), u"dbtxtTOPLAM2"_s);
    dbtxtTOPLAM2->SetDataField(u"TOPLAM"_s);
    lblSatirSayisi = Named(new QLabel(TabSheet1), u"lblSatirSayisi"_s);
    SpeedButton3 = ToolButton(u"SpeedButton3"_s, u"+"_s, TabSheet1);
    SpeedButton4 = ToolButton(u"SpeedButton4"_s, u"-"_s, TabSheet1);
    SpeedButton5 = ToolButton(u"SpeedButton5"_s, u"Sil"_s, TabSheet1);
    SpeedButton6 = ToolButton(u"SpeedButton6"_s, u"Ek Öz."_s, TabSheet1);
    Button2 = Button(u"Button2"_s, u"Ürün Arama"_s, TabSheet1);
    for (QWidget* w : std::initializer_list<QWidget*>{dbtxtADET, lblCarpi, dbtxtURUNADI, lblToplamBaslik,
                                                      dbtxtTOPLAM2, lblSatirSayisi, SpeedButton3, SpeedButton4,
                                                      SpeedButton5, SpeedButton6, Button2})
        footer->addWidget(w);
    layout->addLayout(footer);
}

void TFMain::BuildPage3()
{
    auto* layout = new QVBoxLayout(tbUrunAra);
    layout->setContentsMargins(2, 2, 2, 2);
    pnlAra = Panel(u"pnlAra"_s, tbUrunAra);
    auto* search = new QGridLayout(pnlAra);
    search->setContentsMargins(0, 0, 0, 0);
    Label2 = Named(new QLabel(u"Ürün Adı :"_s, pnlAra), u"Label2"_s);
    edtAra = Named(new QLineEdit(pnlAra), u"edtAra"_s);
    btnAraSil = ToolButton(u"btnAraSil"_s, u"Sil"_s, pnlAra);
    cbUrunList = Named(new TDBLookupComboBox(pnlAra), u"cbUrunList"_s);
    cbUrunList->SetKeyField(u"STOKID"_s);
    cbUrunList->SetListField(u"ADI"_s);
    cbUrunAraAdet = Named(new QComboBox(pnlAra), u"cbUrunAraAdet"_s);
    // Two fractions are mixed in, so the index is not the quantity: "0,5", "1" and "1,5" take 0 to
    // 2, and from 2 on a quantity n stands at index n + 1, so "20" is at 21. The preselected index
    // 1 is the quantity 1.
    cbUrunAraAdet->addItems({u"0,5"_s, u"1"_s, u"1,5"_s});
    for (int i = 2; i <= 20; ++i)
        cbUrunAraAdet->addItem(QString::number(i));
    cbUrunAraAdet->setCurrentIndex(1);
    btnArttir = ToolButton(u"btnArttir"_s, u"+"_s, pnlAra);
    SpeedButton8 = ToolButton(u"SpeedButton8"_s, u"Ekle"_s, pnlAra);
    SpeedButton10 = ToolButton(u"SpeedButton10"_s, u"Ads."_s, pnlAra);
    search->addWidget(Label2, 0, 0);
    search->addWidget(edtAra, 0, 1);
    search->addWidget(btnAraSil, 0, 2);
    search->addWidget(cbUrunList, 1, 0, 1, 3);
    search->addWidget(cbUrunAraAdet, 2, 0);
    search->addWidget(btnArttir, 2, 1);
    search->addWidget(SpeedButton8, 2, 2);
    search->addWidget(SpeedButton10, 2, 3);
    layout->addWidget(pnlAra);

    DBGUrunAra = Named(new TDBGrid(tbUrunAra), u"DBGUrunAra"_s);
    // The same lines as the bill grid, under the same titles.
    DBGUrunAra->SetColumns({{u"URUNADI"_s, 150, {}, true, u"Ürün Adı"_s},
                            {u"ADET"_s, 50, {}, true, u"Adet"_s},
                            {u"BIRIMFIYAT"_s, 70, {}, true, u"B.Fiyat"_s}});
    layout->addWidget(DBGUrunAra, 1);
    // Shares the place of the grid above and stays hidden until ApplyProductPickers swaps the two.
    DBCUrunAra = Named(new TTileGrid(tbUrunAra), u"DBCUrunAra"_s);
    DBCUrunAra->SetCaptionField(u"ADI"_s);
    DBCUrunAra->SetSecondaryField(u"SFIYAT1"_s);
    DBCUrunAra->setVisible(false);
    layout->addWidget(DBCUrunAra, 1);
}

void TFMain::BuildMenu()
{
    // A child of the window, kept hidden and detached until a later login's level or a
    // request attaches it.
    MM = Named(new QMenuBar(this), u"MM"_s);
    MM->hide();
    // Gives the submenu and its action the same object name and hands the action back through the
    // reference, so that the caller can store it in a member.
    auto submenu = [](QMenu* parent, const QString& caption, const QString& name, QAction*& action) {
        QMenu* menu = parent->addMenu(caption);
        menu->setObjectName(name);
        action = menu->menuAction();
        action->setObjectName(name);
        return menu;
    };
    QMenu* sistem = MM->addMenu(u"Sistem"_s);
    sistem->setObjectName(u"Sistem1"_s);
    Sistem1 = sistem->menuAction();
    Sistem1->setObjectName(u"Sistem1"_s);
    QMenu* ayarlar = nullptr;
    QMenu* raporlar = MM->addMenu(u"Raporlar"_s);
    raporlar->setObjectName(u"Raporlar1"_s);
    Raporlar1 = raporlar->menuAction();
    Raporlar1->setObjectName(u"Raporlar1"_s);

    // The menu path of each row decides its parent: "Sistem/Ayarlar" goes into the nested menu,
    // "Sistem" and "Raporlar" into theirs, and any other text puts the item directly on the bar.
    // Row order is item order.
    for (const MenuRow& row : MenuRows()) {
        QAction* action = nullptr;
        const QString menu = row.Menu();
        if (menu == u"Sistem/Ayarlar"_s) {
            // "Ayarlar" comes where its first item stands in the "Sistem" menu.
            if (!ayarlar)
                ayarlar = submenu(sistem, u"Ayarlar"_s, u"Ayarlar1"_s, Ayarlar1);
            action = ayarlar->addAction(row.Caption());
        } else if (menu == u"Sistem"_s) {
            action = sistem->addAction(row.Caption());
        } else if (menu == u"Raporlar"_s) {
            action = raporlar->addAction(row.Caption());
        } else {
            action = MM->addAction(row.Caption());
        }
        action->setObjectName(row.ObjectName());
        // Wire goes through this map to connect the commands, so a new row in MenuRows is
        // connected without a further line there.
        mMenuActions[row.item] = action;
    }
    Kapat1 = MenuAction(MenuItem::Cikis);
}

// The item must have a row in MenuRows and BuildMenu must have filled the map. The assertion
// checks this in debug builds only.
QAction* TFMain::MenuAction(MenuItem item) const
{
    const auto found = mMenuActions.find(item);
    Q_ASSERT(found != mMenuActions.end());
    return found->second;
}

void TFMain::Wire()
{
    // Turns a member function into a slot that runs inside RunGuarded, because an exception must
    // not escape from a slot into Qt's event dispatch. The slot takes no arguments, so values a
    // signal carries, such as the checked state of clicked or the index of currentChanged, are
    // dropped.
    auto guarded = [this](auto member) { return [this, member] { RunGuarded([this, member] { (this->*member)(); }); }; };

    connect(MR, &QTabWidget::currentChanged, this, guarded(&TFMain::MRChange));
    connect(btnYeniCek, &QPushButton::clicked, this, guarded(&TFMain::btnYeniCekClick));
    connect(btn2, &QPushButton::clicked, this, guarded(&TFMain::btn2Click));
    connect(DBCMasa, &TTileGrid::TileClicked, this, [this](int row) { RunGuarded([this, row] { DBCMasaClick(row); }); });
    connect(cbDept, &TDBLookupComboBox::CloseUp, this, guarded(&TFMain::cbDeptCloseUp));
    // A QLabel has no clicked signal, so an event filter owned by the label stands in for one.
    lblDept->installEventFilter(new ClickFilter(lblDept, [this] { RunGuarded([this] { lblDeptClick(); }); }));
    connect(dbtMasaNo, &TDBText::Clicked, this, guarded(&TFMain::dbtMasaNoClick));
    connect(dbtxtMASANO, &TDBText::Clicked, this, guarded(&TFMain::dbtxtMASANOClick));
    connect(btnGarsonDevret, &QPushButton::clicked, this, guarded(&TFMain::btnGarsonDevretClick));
    // The activated signal comes only from a choice by the user. When AfterLogin sets the index in
    // code, the close-up handlers do not run, as they would with currentIndexChanged.
    connect(cbYI, &QComboBox::activated, this, guarded(&TFMain::cbYICloseUp));
    connect(cbYI2, &QComboBox::activated, this, guarded(&TFMain::cbYI2CloseUp));
    connect(btnVazgec, &QPushButton::clicked, this, guarded(&TFMain::btnVazgecClick));
    for (const auto& [item, action] : mMenuActions) {
        // The init capture copies the item into the lambda. The loop's own binding is gone by the
        // time the action is triggered.
        connect(action, &QAction::triggered, this,
                [this, item = item] { RunGuarded([this, item] { RunMenuCommand(item); }); });
    }
    // The menu on request: a double-click on the small captions of the bill and product pages.
    for (QLabel* caption : {lbl3, lbl4, lbl5, lbl6})
        caption->installEventFilter(new ClickFilter(
            caption, [this] { RunGuarded([this] { lbl4DblClick(); }); }, QEvent::MouseButtonDblClick));

    // The counterpart of guarded for tile clicks, where the handler needs the tile's row.
    auto row = [this](void (TFMain::*member)(int)) {
        return [this, member](int r) { RunGuarded([this, member, r] { (this->*member)(r); }); };
    };

    // Bill entry.
    connect(btnEkle, &QPushButton::clicked, this, guarded(&TFMain::btnEkleClick));
    connect(dblkcbb1, &TDBLookupComboBox::CloseUp, this, guarded(&TFMain::dblkcbb1CloseUp));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(&TFMain::SpeedButton1Click));
    connect(btnUrunEkle, &QPushButton::clicked, this, guarded(&TFMain::btnUrunEkleClick));
    connect(btnEk, &QPushButton::clicked, this, guarded(&TFMain::btnEkClick));
    // The product page repeats some buttons of the bill page. Here and below, such a pair shares
    // one handler, so a change to it shows on both pages.
    connect(SpeedButton6, &QToolButton::clicked, this, guarded(&TFMain::btnEkClick));
    connect(DBCUrun, &TTileGrid::TileClicked, this, row(&TFMain::DBCUrunClick));
    connect(cbUGrup, &TDBLookupComboBox::CloseUp, this, guarded(&TFMain::cbUGrupCloseUp));
    connect(TabAdet, &QButtonGroup::idClicked, this, [this](int id) {
        // A key is pressed, not held: none stays checked.
        if (QAbstractButton* key = TabAdet->button(id))
            key->setChecked(false);
        RunGuarded([this, id] { TabAdetChange(id); });
    });
    connect(Button1, &QPushButton::clicked, this, guarded(&TFMain::Button1Click));
    connect(CBIade, &QCheckBox::toggled, this, guarded(&TFMain::CBIadeClick));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded(&TFMain::SpeedButton2Click));
    connect(SpeedButton10, &QToolButton::clicked, this, guarded(&TFMain::SpeedButton2Click));
    connect(Button2, &QPushButton::clicked, this, guarded(&TFMain::Button2Click));
    // The textEdited signal reports typing only; text set or cleared by code does not start the
    // handler.
    connect(edtAra, &QLineEdit::textEdited, this, guarded(&TFMain::edtAraKeyUp));
    connect(btnAraSil, &QToolButton::clicked, this, guarded(&TFMain::btnAraSilClick));
    connect(SpeedButton8, &QToolButton::clicked, this, guarded(&TFMain::SpeedButton8Click));
    connect(DBCUrunAra, &TTileGrid::TileClicked, this, row(&TFMain::DBCUrunAraClick));
    connect(btnArttir, &QToolButton::clicked, this, guarded(&TFMain::btnArttirClick));
    Label2->installEventFilter(new ClickFilter(Label2, [this] { RunGuarded([this] { Label2Click(); }); }));

    // Line changes.
    connect(btnArtir, &QPushButton::clicked, this, guarded(&TFMain::btnArtirClick));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded(&TFMain::btnArtirClick));
    connect(btnAzalt, &QPushButton::clicked, this, guarded(&TFMain::btnAzaltClick));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded(&TFMain::btnAzaltClick));
    connect(btnSil, &QPushButton::clicked, this, guarded(&TFMain::btnSilClick));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded(&TFMain::btnSilClick));
    connect(btnBtnSil, &QPushButton::clicked, this, guarded(&TFMain::btnBtnSilClick));
    connect(SpeedButton7, &QToolButton::clicked, this, guarded(&TFMain::kramEt1Click));
    connect(IkramEt1, &QAction::triggered, this, guarded(&TFMain::kramEt1Click));
    // For a scroll area Qt gives the position in viewport coordinates. Mapping it through the grid
    // itself would shift the menu by the size of the headers.
    connect(dbgrdRDBD, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PAds->popup(dbgrdRDBD->viewport()->mapToGlobal(at)); });

    // Orders, the bill and payment.
    connect(btnSiparis, &QPushButton::clicked, this, guarded(&TFMain::AraHesapClick));
    connect(btnAdisyon, &QPushButton::clicked, this, guarded(&TFMain::btnAdisyonClick));
    connect(btnOdemeAl, &QPushButton::clicked, this, guarded(&TFMain::btnOdemeAlClick));
    connect(dbtxtTOPLAM, &TDBText::Clicked, this, guarded(&TFMain::dbtxtTOPLAMClick));

    // Without a data module the screen is still built and connected, but its data widgets stay
    // without a source.
    if (FDM) {
        cbDept->SetListSource(FDM->dsDepart.get());
        dbtMasaNo->SetDataSource(FDM->dsAdisyon.get());
        dbtxtMASANO->SetDataSource(FDM->dsAdisyon.get());
        dbtxtGARSONKODU->SetDataSource(FDM->dsAdisyon.get());
        cbGarsonSec->SetDataSource(FDM->dsAdisyon.get());
        cbGarsonSec->SetListSource(FDM->dsGarson.get());
        // The product box, the search list and both tile grids share this one source, so filtering
        // or reopening its dataset affects all four.
        dblkcbb2->SetListSource(FDM->Dsmenu.get());
        cbUrunList->SetListSource(FDM->Dsmenu.get());
        DBCUrun->SetDataSource(FDM->Dsmenu.get());
        DBCUrunAra->SetDataSource(FDM->Dsmenu.get());
        dbgrdRDBD->SetDataSource(FDM->dsAdsSatir.get());
        DBGUrunAra->SetDataSource(FDM->dsAdsSatir.get());
        dbtxtTOPLAM->SetDataSource(FDM->dsAdisyon.get());
        dbtxtTOPLAM2->SetDataSource(FDM->dsAdisyon.get());
        dbtxtADET->SetDataSource(FDM->dsAdsSatir.get());
        dbtxtURUNADI->SetDataSource(FDM->dsAdsSatir.get());
        connect(FDM, &TFDM::BillOpenChanged, this, [this](bool open) {
            btnVazgec->setEnabled(open);
            btnOdemeAl->setEnabled(open);
        });
    }
}

// Put together at each settings read rather than kept, because the department code differs between
// phases: FirstShowBeforeLogin clears it, and the read after the login must use the value current
// by then.
SalesScreenContext TFMain::Context() const
{
    return {WindowsUserName, Pos.CurrentDepartmentCode, BaseCurrency, mDesignProductFontSize};
}

// The first flag is set before any work, so a second call returns even while the login is still
// open. mInFirstShow changes the login's behaviour: a login left unfinished does not close the
// window, and a completed one neither reads the settings again nor attaches the menu. mLoggedIn
// keeps the result.
void TFMain::FirstShow()
{
    if (mFirstShowDone)
        return;
    mFirstShowDone = true;
    mInFirstShow = true;
    FirstShowBeforeLogin();
    mLoggedIn = WaiterLogin(false);
    if (mLoggedIn)
        FirstShowAfterLogin();
    mInFirstShow = false;
}

void TFMain::FirstShowBeforeLogin()
{
    RunGuarded([] {
        if (FDM)
            FDM->tGarson->Open();
    });
    // The columns older sites lack, added once each rather than tried at every start.
    RunGuarded([] { StartupSteps::AddBillColumns(FSDM->DB); });
    // A database the structure check cannot read in part ends the start here, before the
    // steps below write anything.
    bool readable = true;
    // The inner catch only notes that the database is unreadable and rethrows, so RunGuarded still
    // deals with the error as with others. Any other failure leaves the flag true and the start
    // goes on.
    RunGuarded([&readable] {
        try {
            StartupSteps::CreateBillViews(FSDM->DB);
        } catch (const EUnreadableDatabase&) {
            readable = false;
            throw;
        }
    });
    // Thrown outside RunGuarded on purpose: it leaves FirstShow as well and reaches its caller, so
    // neither the settings are read nor the login opened.
    if (!readable)
        throw EAbort();

    LoadSalesScreenSettings(SalesScreenSettingEntry::Phase::BeforeLogin, Context(), Pos, mSettings);
    RunGuarded([] { BillPrintSettings::CreateSettingsRows(); });
    ::BigScreenMode = Pos.BigScreenMode;
    // Every form the point of sale shows is worked by fingers.
    TouchScreenForms = true;
    // Marks the settings as ready. If the widgets exist they are laid out now; if not, BuildScreen
    // sees the flag and does it when it finishes.
    mLayoutRead = true;
    if (mBuilt)
        ApplyLayoutSettings();

    // These defaults come after the settings read, so they replace whatever it may have put in the
    // same fields. The department stays empty until the login.
    Pos.AllowPrintedLineEdit = false;
    ModuleNo = 8;
    UserLevel = 1;
    Pos.CurrentDepartmentCode.clear();
    Pos.DepartmentChangeMode = false;
    // A rate of 1 leaves an amount unchanged whether it is multiplied or divided, so the rates are
    // usable before LoadDayRates is called after the login.
    Pos.UsdRate = 1;
    Pos.EuroRate = 1;

    // The site's own steps come before the login, so that the first login of a new site
    // finds the default waiters to set a PIN for. Each runs on its own: a failure is shown
    // and leaves its flag unset for the next start.
    RunGuarded([] { StartupSteps::EnsureTableGroupColumn(FSDM->DB); });
    RunGuarded([] { StartupSteps::EnsureServiceAndMarchColumns(FSDM->DB); });
    RunGuarded([] { StartupSteps::AddDefaultWaiters(FSDM->DB); });
    RunGuarded([] { StartupSteps::LinkProductDetailsById(FSDM->DB); });
}

// Needs the built widgets, so it is reached only with mBuilt set. It runs once per start;
// ReadSettingsAgain leaves it out, which is why layout changes wait for the next start.
void TFMain::ApplyLayoutSettings()
{
    DBCMasa->SetCaptionPointSize(mSettings.TileFontSize);
    DBCMasa->SetCaptionBold(mSettings.TileFontBold);
    // On the tab bar only: a style sheet on the tab widget would restyle every widget of
    // every page, which costs more than building them.
    // A tab is tapped to reach its page: never lower than a finger, never narrower than its
    // caption.
    MR->tabBar()->setStyleSheet(u"QTabBar::tab { height: %1px; min-width: 60px; }"_s.arg(
        std::max(mSettings.TabHeight, TouchTarget())));
    // The size settings are the window's size when it is not maximized; it opens filling
    // its screen.
    resize(mSettings.WindowWidth, mSettings.WindowHeight);
    // The window's font passes down to child widgets that set none of their own. The grid sets its
    // size explicitly afterwards and so keeps it.
    QFont formFont = font();
    formFont.setPointSize(mSettings.FormFontSize);
    setFont(formFont);
    QFont gridFont = dbgrdRDBD->font();
    gridFont.setPointSize(mSettings.GridFontSize);
    dbgrdRDBD->setFont(gridFont);
    cbGarsonSec->setVisible(Pos.OwnTablesOnlyVisible);
    btnGarsonDevret->setVisible(Pos.OwnTablesOnlyVisible);

    // In the big-screen mode fonts and touch sizes are already half as large again, and the
    // window fills its screen: its "Buyuk Ekran Kullan Genislik" is its restored width, not a
    // scale for every font of the screen.
    if (Pos.BigScreenMode)
        resize(mSettings.BigScreenWidth, height());

    // Indexes 0 and 3 are the H and unit price columns of mBillColumns. The price setting says
    // "hidden", so it is inverted here.
    mBillColumnShown[0] = mSettings.PersonColumnVisible;
    mBillColumnShown[3] = !mSettings.UnitPriceHidden;
    ApplyBillColumns();
    FitForTouch(this);
    // Adds the maximized flag to the present state. On a window not yet shown this does not show
    // it; it takes effect when it is.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFMain::ShowFillingScreen()
{
    // Shown first, so the geometry reaches the window system at once.
    show();
    FillWorkArea(*this);
}

// Changes to mBillColumns or mBillColumnShown reach the grid only through this call. Hidden
// columns are left out altogether, so a grid column's number can differ from its index here: with
// H hidden, the unit price is entry 3 but grid column 2.
void TFMain::ApplyBillColumns()
{
    QList<TDBGridColumn> shown;
    for (qsizetype i = 0; i < mBillColumns.size(); ++i) {
        if (mBillColumnShown[i])
            shown.append(mBillColumns[i]);
    }
    dbgrdRDBD->SetColumns(shown);
}

// Runs after WaiterLogin has succeeded, which means AfterLogin has already built the screen; the
// widget calls below depend on that.
void TFMain::FirstShowAfterLogin()
{
    RunGuarded([] {
        if (FDM)
            FDM->CloseBill();
    });
    MR->setCurrentIndex(0);

    // Read only now because the context carries the department. ApplyLoginSettings and
    // ApplyProductPickers below use the values loaded here.
    LoadSalesScreenSettings(SalesScreenSettingEntry::Phase::AfterLogin, Context(), Pos, mSettings);
    Pos.BillHappyHour = false;
    ApplyLoginSettings();
    SizeQuantityPad();
    RunGuarded([this] { CheckIncomeGroups(); });
    RunGuarded([] { CurrentSalesCommands().OpenStaffFolio(); });
    Pos.GeneralXReport = false;
    RunGuarded([] { CurrentSalesCommands().LoadDayRates(); });
    // Keeps the menu off the window whatever the waiter's level. A double-click on a caption or a
    // later login can attach it.
    SetMainMenu(false, false);
    ApplyProductPickers();
}

// Shared by the first show and each later login, so it must be repeatable.
void TFMain::ApplyLoginSettings()
{
    btnAdisyon->setVisible(mSettings.BillButtonActive);
    Panel6->setVisible(mSettings.FractionalQuantityActive);
    // Has to follow the button's visibility above: with the march command active it shows
    // btnAdisyon again, even when the setting has just hidden it.
    ApplyBillGridRules();
    // The grid edits its lines only where the department allows typed prices; there the
    // unit price is typed and the person and course columns are picked.
    mBillColumns[3].readOnly = !Pos.PriceEntryAllowed;
    // ApplyBillGridRules has already sent the columns to the grid, but with the old read-only mark
    // on the price; they are sent again with the new one.
    ApplyBillColumns();
    dbgrdRDBD->SetReadOnly(!Pos.PriceEntryAllowed);
}

void TFMain::ReadSettingsAgain()
{
    // Changed in "Çalışma Paremetreleri" since the start: the next login takes them; the
    // window's size, fonts and scale stay as the start laid them out.
    LoadSalesScreenSettings(SalesScreenSettingEntry::Phase::BeforeLogin, Context(), Pos, mSettings);
    // Same phase order as at the start, so where both phases write a value the later one still
    // wins. Person and price column visibility and the product tiles are not applied again here.
    LoadSalesScreenSettings(SalesScreenSettingEntry::Phase::AfterLogin, Context(), Pos, mSettings);
    ApplyLoginSettings();
}

void TFMain::SizeQuantityPad()
{
    // The window is not shown yet: the pad's own size stands for its width on screen.
    const QSize pad = TabAdetKeys->sizeHint();
    // Up to a width of 186 the keys keep their natural size. Above it they grow with the pad: a
    // hint of 279 by 63 gives a width of 279 / 186 * 20 = 30 and a height of 63 / 42 * 20 = 30.
    // The fixed sizes change the hint itself, so a second call would measure keys already
    // enlarged; only the first show calls this.
    if (pad.width() <= 186)
        return;
    Panel7->setMinimumWidth(Panel7->sizeHint().width() + 10);
    const int keyHeight = int(std::lround(pad.height() / 42.0 * 20));
    const int keyWidth = int(std::lround(pad.width() / 186.0 * 20));
    for (QAbstractButton* key : TabAdet->buttons())
        key->setFixedSize(keyWidth, keyHeight);
}

// Adjusts widths, fonts and the march column in two separate cases, big screen and normal. It only
// edits the column lists until the call at the end hands them to the grid.
void TFMain::ApplyBillGridRules()
{
    if (Pos.BigScreenMode) {
        if (Pos.MarchCommandActive) {
            btnAdisyon->setText(u"Mars/Ads"_s);
            btnAdisyon->setVisible(true);
            mBillColumnShown[4] = true;
        }
        QFont headerFont = dbgrdRDBD->horizontalHeader()->font();
        headerFont.setPointSize(10);
        dbgrdRDBD->horizontalHeader()->setFont(headerFont);
        // One width for each entry of mBillColumns, in the same order, hidden ones included. The
        // loop runs over the columns, so a sixth column needs a sixth width here.
        const int widths[] = {60, 260, 60, 100, 60};
        for (qsizetype i = 0; i < mBillColumns.size(); ++i)
            mBillColumns[i].width = widths[i];
    } else {
        if (Pos.MarchCommandActive) {
            btnAdisyon->setText(u"Mars/Ads"_s);
            btnAdisyon->setVisible(true);
            mBillColumns[0].width = 20;
            mBillColumns[4].width = 30;
            mBillColumnShown[4] = true;
        }
        // Comes after the march widths and overrides them: with the march command active H is set
        // to 20, but goes back to 30 when the price is hidden. The product name narrows from 150
        // to 130 and the grid font drops to 7 points.
        if (!mBillColumnShown[3]) {
            mBillColumns[0].width = 30;
            mBillColumns[1].width = 130;
            mBillColumns[4].width = 30;
            QFont small = dbgrdRDBD->font();
            small.setPointSize(7);
            dbgrdRDBD->setFont(small);
        }
    }
    ApplyBillColumns();
}

void TFMain::CheckIncomeGroups()
{
    // The count is queried first and nothing is shown for zero. The false marks a plain notice
    // whose result is ignored; Kapat1Click passes true and tests the answer.
    const int count = StartupSteps::ProductsWithoutIncomeGroup(FSDM->DB);
    if (count > 0 && FDM)
        FDM->ShowPosMessage(u"Gelir Grubu Tanımsız Urunler Var Adet :"_s + QString::number(count), false, 20,
                            0xFF0000);
}

void TFMain::ApplyProductPickers()
{
    // What remains is btnGrup, cbYI and btnEkle, the picker's row 0. The widgets are only hidden
    // here, not shown again, which suits a method called once, at the first show.
    if (mSettings.ProductTilesOnScreen) {
        // Only the first row of the picker panel stays: group and product pickers go.
        for (QWidget* w : std::initializer_list<QWidget*>{dblkcbb1, lbl5, dblkcbb2, cbbAdet, SpeedButton1})
            w->setVisible(false);
    }
    DBCUrun->SetColCount(mSettings.ProductTileColumns);
    DBCUrun->SetRowCount(mSettings.ProductTileRows);
    DBCUrun->SetCaptionPointSize(mSettings.ProductTileFontSize);
    // Visibility comes from the setting, while whether the button can be pressed still follows the
    // open bill.
    btnOdemeAl->setVisible(mSettings.CloseBillButtonActive);
    if (mSettings.ProductSearchTiles) {
        DBCUrunAra->setVisible(true);
        DBGUrunAra->setVisible(false);
        // The search panel gives up half its height to the tiles: a hint of 120 becomes a fixed
        // 60.
        pnlAra->setFixedHeight(int(std::lround(pnlAra->sizeHint().height() / 2.0)));
    }
}

// Returns whether the login was completed. The result lives in a local that the form's finished
// handler writes through a reference, so this relies on ShowModalForm not returning before the
// form has closed. If the form is not a TFTSLogin, nothing writes it and the login counts as left.
bool TFMain::WaiterLogin(bool departmentChange)
{
    // "Departman Seç" makes every later login of the run wait for the department.
    Pos.DepartmentChangeMode = departmentChange || Pos.AskDepartmentAtLogin;
    bool completed = false;
    ShowModalForm(
        FormRegistry::Register<TFTSLogin>(),
        [this, &completed](QDialog* form) {
            // The form is freed when it closes: its answer is taken as it finishes.
            if (auto* login = qobject_cast<TFTSLogin*>(form))
                connect(login, &QDialog::finished, login, [&completed, login] { completed = login->Completed(); });
            // A screen still to be built is built while the waiter types, once the login is
            // on screen.
            if (form && !mBuilt)
                new AfterFirstPaint(form, [this] { BuildScreen(); });
        },
        0, this);
    if (!completed) {
        // A login left later in the day ends the program as at the start; the first show's
        // caller decides that itself, the window not being shown yet.
        if (!mInFirstShow)
            close();
        return false;
    }
    AfterLogin(mInFirstShow);
    return true;
}

// Common to each completed login. BuildScreen comes first because everything after it touches
// widgets or helpers; it does nothing when the screen is already there.
void TFMain::AfterLogin(bool firstShow)
{
    // A login completed before it was painted.
    BuildScreen();
    // The bill page names its waiter ("Grs:") from the waiter list: read again, it holds the
    // waiters added since it was opened (a new site's default ones, the back office's).
    RunGuarded([] {
        if (FDM && FDM->tGarson->Active())
            FDM->tGarson->Refresh();
    });
    setWindowTitle(Pos.CurrentDepartmentName);
    lblDept->setText(Pos.CurrentDepartmentName);
    // A negative index means the department matches none of the kinds; both boxes then keep their
    // current choice.
    if (const int kind = BillKindIndex(Pos.CurrentDepartmentCode); kind >= 0) {
        cbYI->setCurrentIndex(kind);
        cbYI2->setCurrentIndex(kind);
    }
    // The first show reads its settings itself in FirstShowAfterLogin, so reading them here too
    // would only repeat the work.
    if (!firstShow)
        RunGuarded([this] { ReadSettingsAgain(); });
    // The first show keeps the menu detached whatever the level; later logins follow it.
    if (!firstShow) {
        const MenuAccess access = MenuAccessFor(Pos.CurrentWaiterLevel);
        SetMainMenu(access.attached, access.sistemVisible);
    }
    DepAyarlari();
    if (FDM)
        FDM->CloseBill();
}

// Can be called repeatedly: the menuWidget tests make sure the bar is attached or taken off only
// on a real change, while the visibility of "Sistem" is set each time.
void TFMain::SetMainMenu(bool attached, bool sistemVisible)
{
    Sistem1->setVisible(sistemVisible);
    if (attached && menuWidget() != MM) {
        setMenuBar(MM);
        MM->show();
    } else if (!attached && menuWidget() == MM) {
        // Taken off the window's layout by its parent change; the window would delete a
        // menu bar it replaces, so MM is never replaced, only taken off and kept hidden.
        MM->hide();
        MM->setParent(nullptr);
        // Clearing the parent takes the bar out of the layout but also leaves it without an owner.
        // Making the window its parent again ensures that the bar is deleted with it.
        MM->setParent(this);
        MM->hide();
    }
}

// Tries three ways in turn: the waiter's level, the named right, then the system password. A level
// that attaches the menu ends the search, even if it leaves "Sistem" hidden; the other two attach
// the menu with "Sistem" shown and write an audit entry first.
void TFMain::lbl4DblClick()
{
    if (menuWidget() == MM && Sistem1->isVisible())
        return;
    const MenuAccess access = MenuAccessFor(Pos.CurrentWaiterLevel);
    if (access.attached) {
        SetMainMenu(true, access.sistemVisible);
        return;
    }
    if (CheckOperationRight(u"ANA MENU"_s)) {
        WriteAuditLog(u"MENU"_s, QString(), u"MENU"_s, u"ANA MENU"_s);
        SetMainMenu(true, true);
        return;
    }
    // A new site has no waiter with a level or a group yet: the system password is its
    // way to the back office that defines them.
    if (!SystemPasswordSet()) {
        ShowMsg(QString::fromUtf16(kNoRightForCommand));
        return;
    }
    // A password not accepted leaves the menu as it was and writes no audit entry. The entry below
    // has its own text, so the log tells this way in from the named right.
    if (!AskSystemPassword())
        return;
    WriteAuditLog(u"MENU"_s, QString(), u"MENU"_s, u"ANA MENU SISTEM SIFRESI"_s);
    SetMainMenu(true, true);
}

void TFMain::RunMenuCommand(MenuItem item)
{
    const MenuRow& row = MenuRowOf(item);
    if (!PassMenuGuard(row))
        return;
    // What opens behind a password or a named right is the holder's to change.
    std::optional<PasswordHolderRights> held;
    // The holder is created only for guarded rows and lasts until this method returns, so its
    // rights cover RunMenu and end even if that throws. Moving it into the if block would end them
    // before the command runs.
    if (row.Guarded())
        held.emplace();
    CurrentSalesCommands().RunMenu(*this, item);
}

// From here to AdisyonKapat2 the methods only forward. The helpers exist once BuildScreen has run,
// so none of these may be called earlier. AfterLogin calls this one directly, outside the guarded
// slots, so an exception from it travels on through the login.
void TFMain::DepAyarlari()
{
    mDepartments->DepAyarlari();
}

void TFMain::MenuGoster()
{
    mDepartments->MenuGoster();
}

void TFMain::cbDeptCloseUp()
{
    mDepartments->cbDeptCloseUp();
}

void TFMain::cbYICloseUp()
{
    mDepartments->cbYICloseUp();
}

void TFMain::cbYI2CloseUp()
{
    mDepartments->cbYI2CloseUp();
}

// Not connected to a signal in Wire, as is also true of MRPageDuzenle and MasaAc: an exception
// goes to the calling code instead of RunGuarded, unless the caller is itself guarded.
void TFMain::MasaGoster()
{
    mTableMap->MasaGoster();
}

void TFMain::MRChange()
{
    mTableMap->MRChange();
}

void TFMain::MRPageDuzenle()
{
    mTableMap->MRPageDuzenle();
}

void TFMain::DBCMasaClick(int row)
{
    mTableMap->DBCMasaClick(row);
}

void TFMain::MasaAc()
{
    mTableMap->MasaAc();
}

void TFMain::btnYeniCekClick()
{
    mTableMap->btnYeniCekClick();
}

void TFMain::dbtMasaNoClick()
{
    mTableMap->dbtMasaNoClick();
}

void TFMain::dbtxtMASANOClick()
{
    mTableMap->dbtxtMASANOClick();
}

void TFMain::btnVazgecClick()
{
    mTableMap->btnVazgecClick();
}

void TFMain::btnGarsonDevretClick()
{
    mTableMap->btnGarsonDevretClick();
}

void TFMain::lblDeptClick()
{
    mTableMap->lblDeptClick();
}

void TFMain::UrunEkle()
{
    mBillEntry->UrunEkle();
}

void TFMain::btnEkleClick()
{
    mBillEntry->btnEkleClick();
}

void TFMain::dblkcbb1CloseUp()
{
    mBillEntry->dblkcbb1CloseUp();
}

void TFMain::SpeedButton1Click()
{
    mBillEntry->SpeedButton1Click();
}

void TFMain::btnUrunEkleClick()
{
    mBillEntry->btnUrunEkleClick();
}

void TFMain::btnEkClick()
{
    mBillEntry->btnEkClick();
}

void TFMain::DBCUrunClick(int row)
{
    mBillEntry->DBCUrunClick(row);
}

void TFMain::cbUGrupCloseUp()
{
    mBillEntry->cbUGrupCloseUp();
}

// The key is a position in the caption list of BuildPage2, not a digit: the key "2" arrives as 4
// and "0" as 12.
void TFMain::TabAdetChange(int key)
{
    mBillEntry->TabAdetChange(key);
}

void TFMain::Button1Click()
{
    mBillEntry->Button1Click();
}

void TFMain::CBIadeClick()
{
    mBillEntry->CBIadeClick();
}

// Serves the "Ads." buttons of both the product page and the search page.
void TFMain::SpeedButton2Click()
{
    mBillEntry->SpeedButton2Click();
}

void TFMain::Button2Click()
{
    mBillEntry->Button2Click();
}

void TFMain::edtAraKeyUp()
{
    mBillEntry->edtAraKeyUp();
}

void TFMain::UrunAra()
{
    mBillEntry->UrunAra();
}

void TFMain::btnAraSilClick()
{
    mBillEntry->btnAraSilClick();
}

void TFMain::SpeedButton8Click()
{
    mBillEntry->SpeedButton8Click();
}

void TFMain::DBCUrunAraClick(int row)
{
    mBillEntry->DBCUrunAraClick(row);
}

void TFMain::btnArttirClick()
{
    mBillEntry->btnArttirClick();
}

void TFMain::Label2Click()
{
    mBillEntry->Label2Click();
}

// Serves the "+" of the bill page and that of the product page; btnAzaltClick and btnSilClick are
// shared in the same way.
void TFMain::btnArtirClick()
{
    mLineChanges->btnArtirClick();
}

void TFMain::btnAzaltClick()
{
    mLineChanges->btnAzaltClick();
}

void TFMain::btnSilClick()
{
    mLineChanges->btnSilClick();
}

void TFMain::btnBtnSilClick()
{
    mLineChanges->btnBtnSilClick();
}

// Reached both from the button SpeedButton7 and from the grid's context menu.
void TFMain::kramEt1Click()
{
    mLineChanges->kramEt1Click();
}

void TFMain::AraHesapClick()
{
    mOrders->AraHesapClick();
}

void TFMain::btnAdisyonClick()
{
    mOrders->btnAdisyonClick();
}

void TFMain::btnOdemeAlClick()
{
    mOrders->btnOdemeAlClick();
}

void TFMain::AdisyonYazKaydet(const QString& zBilgi, bool ciktiAl)
{
    mOrders->AdisyonYazKaydet(zBilgi, ciktiAl);
}

void TFMain::AdisyonYaz(const QString& zBilgi, bool ciktiAl)
{
    mOrders->AdisyonYaz(zBilgi, ciktiAl);
}

bool TFMain::PrintBill()
{
    return mOrders->PrintBill();
}

void TFMain::AdisyonKapat2()
{
    mOrders->AdisyonKapat2();
}

// Only the answer 1 closes the window. Without a data module the question cannot be asked and
// nothing happens. Closing goes through closeEvent, which also closes the bill.
void TFMain::Kapat1Click()
{
    if (FDM && FDM->ShowPosMessage(u"Programdan Çıkmak İstediğinize Emin misiniz?"_s, true, 20, 0x000000) == 1)
        close();
}

void TFMain::btn2Click()
{
    // Despite its caption the button closes nothing directly: it opens the login. Leaving that
    // makes WaiterLogin close the window, while completing it carries on with the waiter who
    // logged in.
    WaiterLogin(false);
}

// Works out the total again on a tap, but only with an open dataset that holds a bill. In Wire
// only the total on the bill page is connected to it, not the one on the product page.
void TFMain::dbtxtTOPLAMClick()
{
    if (FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty())
        FDM->AdisyonToplamHesapla();
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // Guarded so that a failure while closing the bill cannot stop the window from closing: the
    // event is accepted either way.
    RunGuarded([] {
        if (FDM)
            FDM->CloseBill();
    });
    event->accept();
    // The program ends with its sales screen: a report or list window opened while no
    // window was in front belongs to none, and would keep the program running unseen.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // This window is skipped because it is already closing, and hidden ones because they do
        // not keep the program alive. The loop runs over a list Qt returns by value, so closing
        // windows does not disturb it.
        if (window != this && window->isVisible())
            window->close();
    }
}
