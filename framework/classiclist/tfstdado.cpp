/*
 * Runs a classic list form made of three stacked pages: a list grid with search and filter bars, a
 * record page for editing and a detail page. The constructor builds and wires the widgets;
 * FormCreate reads the design file, and FormShow opens the list, drops pages without content,
 * picks the start page and applies the rights. PCChange then opens and closes the detail and
 * record-row datasets as the page changes. The flags tAcik and tAcikRD remember which datasets
 * were open beforehand, so that the form does not close them. FormClose settles a pending edit
 * before it closes anything.
 */
#include "tfstdado.h"

#include "appglobals.h"
#include "classicdesign.h"
#include "classiclist.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "formdesign.h"
#include "formopener.h"
#include "guard.h"
#include "keptcontrols.h"
#include "rights.h"
#include "schemabuilder.h"
#include "sqlroutines.h"
#include "sitefolder.h"
#include "stripedgrid.h"
#include "tdatasource.h"
#include "tdbcheckbox.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tnmini.h"
#include "translate.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Record-detail rows that are not odd are drawn in this colour.
constexpr QRgb kRecordDetailRowColour = 0xFFFEEBF0;

// The object name is more than a label here: OpenList styles the title bar through the selector
// QFrame#Panel1, and RFOlustur tells the built-in children of Panel3 from others by their names.
// Renaming a frame means checking both.
QFrame* MakeFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

QToolButton* MakeToolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* button = new TKeptToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// BuildControls has to come first, because the later steps use its widgets: BuildPopupMenu ends by
// wiring mDBG, and ConnectControls attaches to the buttons and the grid header. The record-row and
// detail grids do not exist at this point; RDBD() and DBD() create them on first use.
TFStdAdo::TFStdAdo(QWidget* parent)
    : TFormML(parent)
    , mtDBG(std::make_unique<TDDSet>())
{
    setObjectName(u"FStdAdo"_s);
    mtDBG->Name = u"tDBG"_s;
    mdsDBG = new TDataSource(mtDBG.get(), this);
    mdsDBG->setObjectName(u"dsDBG"_s);
    BuildControls();
    BuildPopupMenu();
    ConnectControls();
    WireDesign();
    WireFilter();
    WireEdit();
    WirePrint();
    WireKeys();
    // Key preview: the application sees key presses first; only this form's are handled.
    qApp->installEventFilter(this);
}

TFStdAdo::~TFStdAdo()
{
    // The grids' models hold the data sources; they go before the datasets they read.
    delete mPC;
    mPC = nullptr;
    // The grids were descendants of the page stack and died with it. GridDataSet and RDBDDataSet
    // test these pointers, so clearing them makes both answer null instead of reading a deleted
    // grid.
    mDBG = mRDBD = mDBD = nullptr;
}

QPushButton* TFStdAdo::MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new TKeptPushButton(caption, parent);
    button->setObjectName(name);
    // Enter has its own meaning in this form; no button is clicked by it behind its back.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The pages enter the stack in the order list, record, detail, but their index carries no meaning:
// ActivePage and SetActivePage work with the page widgets, because DropEmptyPages can take a page
// out and shift the rest.
void TFStdAdo::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mStdMenu = new QMenuBar(this);
    mStdMenu->setObjectName(u"StdMenu"_s);
    layout->setMenuBar(mStdMenu);

    // Title bar.
    mPanel1 = MakeFrame(this, u"Panel1"_s);
    mPanel1->setAutoFillBackground(true);
    auto* titleLayout = new QHBoxLayout(mPanel1);
    titleLayout->setContentsMargins(4, 2, 4, 2);
    mRapImg = MakeToolButton(mPanel1, u"RapImg"_s, u"R"_s, u"Rapor Hazırlamak İçin Tıklayınız"_s);
    mLogImage = MakeToolButton(mPanel1, u"LogImage"_s, u"L"_s, u"Log Tutma Aktif ; Kayıt Geçmişi İçin Tıklayınız"_s);
    mGuvenlikImage = MakeToolButton(mPanel1, u"GuvenlikImage"_s, u"G"_s,
                                    u"Güvenlik Sistemi Devrede, Yetkiler İçin Tıklayınız"_s);
    mPanel1Caption = MakeLabel(mPanel1, u"Panel1Caption"_s, u"Formun Adı"_s);
    mPanel1Caption->setAlignment(Qt::AlignCenter);
    QFont titleFont = mPanel1Caption->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    mPanel1Caption->setFont(titleFont);
    mLOGO = MakeToolButton(mPanel1, u"LOGO"_s, u"Kavix"_s, {});
    mbtncevir = MakeButton(mPanel1, u"btncevir"_s, {});
    mbtncevir->hide();
    mPLogHelp = MakeFrame(mPanel1, u"PLogHelp"_s);
    auto* helpLayout = new QHBoxLayout(mPLogHelp);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    mPHvL = MakeLabel(mPLogHelp, u"PHvL"_s, {});
    mSBHelp = MakeToolButton(mPLogHelp, u"SBHelp"_s, u"?"_s, {});
    helpLayout->addWidget(mPHvL);
    helpLayout->addWidget(mSBHelp);
    mPLogHelp->hide();
    titleLayout->addWidget(mRapImg);
    titleLayout->addWidget(mLogImage);
    titleLayout->addWidget(mGuvenlikImage);
    titleLayout->addWidget(mPanel1Caption, 1);
    titleLayout->addWidget(mPLogHelp);
    titleLayout->addWidget(mbtncevir);
    titleLayout->addWidget(mLOGO);
    layout->addWidget(mPanel1);

    mPC = new QStackedWidget(this);
    mPC->setObjectName(u"PC"_s);
    layout->addWidget(mPC, 1);

    // List page.
    mTSG = new QWidget(mPC);
    mTSG->setObjectName(u"TSG"_s);
    mTSG->setWindowTitle(u"Liste"_s);
    auto* listLayout = new QVBoxLayout(mTSG);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    mPanel4 = MakeFrame(mTSG, u"Panel4"_s);
    auto* toolLayout = new QHBoxLayout(mPanel4);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    mNewRec = MakeButton(mPanel4, u"NewRec"_s, u"&Ekle"_s);
    mEditRec = MakeButton(mPanel4, u"EditRec"_s, u"&Yenile"_s);
    mDeleteRec = MakeButton(mPanel4, u"DeleteRec"_s, u" &Sil"_s);
    mSelectRec = MakeButton(mPanel4, u"SelectRec"_s, u" Se&ç"_s);
    mCloneRec = MakeButton(mPanel4, u"CloneRec"_s, u"Ç&oğalt"_s);
    mBtnDetay = MakeButton(mPanel4, u"BtnDetay"_s, u"&Detay"_s);
    mPrintRec = MakeButton(mPanel4, u"PrintRec"_s, u"Ya&z"_s);
    mReport = MakeButton(mPanel4, u"Report"_s, u"&Listele"_s);
    mbtnFilitrele = MakeButton(mPanel4, u"btnFilitrele"_s, u"&Filtrele"_s);
    mBtnPost = MakeButton(mPanel4, u"BtnPost"_s, u"Kapa&t"_s);
    mSelectRecBYKCHE = MakeButton(mPanel4, u"SelectRecBYKCHE"_s, u" Se&Ç "_s);
    mSelectRecBYKCHE->hide();
    for (QPushButton* button : {mNewRec, mEditRec, mDeleteRec, mSelectRec, mCloneRec, mBtnDetay, mPrintRec, mReport,
                                mbtnFilitrele, mBtnPost, mSelectRecBYKCHE})
        toolLayout->addWidget(button);
    toolLayout->addStretch(1);
    listLayout->addWidget(mPanel4);

    mPanel2 = MakeFrame(mTSG, u"Panel2"_s);
    auto* panel2Layout = new QVBoxLayout(mPanel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(0);
    auto* filterBar = new QWidget(mPanel2);
    auto* filterLayout = new QHBoxLayout(filterBar);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(0);
    mPFilitreSil = MakeFrame(filterBar, u"PFilitreSil"_s);
    auto* silLayout = new QHBoxLayout(mPFilitreSil);
    silLayout->setContentsMargins(0, 0, 0, 0);
    mSBSil = MakeToolButton(mPFilitreSil, u"SBSil"_s, u"X"_s, u"Filitreleri Kaldırıp Tüm Kayıtları Gösterir"_s);
    silLayout->addWidget(mSBSil);
    // The filter edits are placed by position under their columns.
    mPFilter = MakeFrame(filterBar, u"PFilter"_s);
    // PFilter has no layout that could give it a height, so the height is fixed here.
    mPFilter->setFixedHeight(32);
    filterLayout->addWidget(mPFilitreSil);
    filterLayout->addWidget(mPFilter, 1);
    panel2Layout->addWidget(filterBar);
    mDBG = new TDBGrid(mPanel2);
    mDBG->setObjectName(u"DBG"_s);
    mDBG->SetDataSource(mdsDBG);
    mDBG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mDBG->setContextMenuPolicy(Qt::CustomContextMenu);
    panel2Layout->addWidget(mDBG, 1);
    mTabG = new QTabBar(mPanel2);
    mTabG->setObjectName(u"TabG"_s);
    mTabG->setShape(QTabBar::RoundedSouth);
    mTabG->hide();
    panel2Layout->addWidget(mTabG);
    mGBALt = MakeFrame(mPanel2, u"GBALt"_s);
    auto* bottomLayout = new QHBoxLayout(mGBALt);
    bottomLayout->setContentsMargins(2, 2, 2, 2);
    mBBul = MakeButton(mGBALt, u"BBul"_s, u"&Bul"_s);
    mEAra = new QLineEdit(mGBALt);
    mEAra->setObjectName(u"EAra"_s);
    mLBul = MakeLabel(mGBALt, u"LBul"_s, {});
    mLBul->hide();
    mLCount = MakeLabel(mGBALt, u"LCount"_s, {});
    mLCount->setToolTip(u"Tüm Kayıtlar İçin % Yazıp Filitreleyiniz..."_s);
    mEkFilitre = MakeLabel(mGBALt, u"EkFilitre"_s, {});
    // White on maroon through the palette: a style sheet would send the label through the
    // style sheet engine on every opening.
    QPalette extraFilter = mEkFilitre->palette();
    extraFilter.setColor(QPalette::WindowText, Qt::white);
    extraFilter.setColor(QPalette::Window, QColor(0x80, 0, 0));
    mEkFilitre->setPalette(extraFilter);
    mEkFilitre->setAutoFillBackground(true);
    mEkFilitre->hide();
    mcbTarihFiltreVar = new QCheckBox(u"Tari&h Filtresi Var"_s, mGBALt);
    mcbTarihFiltreVar->setObjectName(u"cbTarihFiltreVar"_s);
    mcbTarihFiltreVar->setChecked(true);
    mcbTarihFiltreVar->hide();
    mSBEkFilitre = MakeToolButton(mGBALt, u"SBEkFilitre"_s, u"+"_s, u"Ek Filitreler Girmenizi Sağlar"_s);
    bottomLayout->addWidget(mBBul);
    bottomLayout->addWidget(mEAra, 1);
    bottomLayout->addWidget(mLBul);
    bottomLayout->addWidget(mLCount);
    bottomLayout->addWidget(mcbTarihFiltreVar);
    bottomLayout->addWidget(mEkFilitre);
    bottomLayout->addWidget(mSBEkFilitre);
    panel2Layout->addWidget(mGBALt);
    listLayout->addWidget(mPanel2, 1);
    mPC->addWidget(mTSG);

    // Record page: Panel3 is centred on the page (PCResize); the derived form's controls
    // sit on it by position.
    mTSR = new QWidget(mPC);
    mTSR->setObjectName(u"TSR"_s);
    mTSR->setWindowTitle(u"Kayit"_s);
    auto* recordLayout = new QVBoxLayout(mTSR);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    recordLayout->setSpacing(0);
    // Panel3 is a child of this area but sits in no layout of it, which leaves PCResize free to
    // move it. The event filter watches this area's Resize event to centre the panel again.
    auto* recordArea = new QWidget(mTSR);
    recordArea->setObjectName(u"RecordArea"_s);
    recordLayout->addWidget(recordArea, 1);
    mPanel3 = MakeFrame(recordArea, u"Panel3"_s);
    mPanel3->resize(760, 420);
    // MakeRecordDetailGrid casts this layout back to QVBoxLayout with an unchecked static_cast, so
    // the type must not be changed here alone. The same holds for the layout of Panel7 and
    // MakeDetailGrid.
    auto* panel3Layout = new QVBoxLayout(mPanel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    mSCB = new QScrollArea(mPanel3);
    mSCB->setObjectName(u"SCB"_s);
    mSCB->hide();
    mPAltToplam = MakeFrame(mPanel3, u"PAltToplam"_s);
    mPAltToplam->hide();
    panel3Layout->addWidget(mSCB, 1);
    panel3Layout->addStretch(1);
    panel3Layout->addWidget(mPAltToplam);
    mPanel5 = MakeFrame(mTSR, u"Panel5"_s);
    auto* panel5Layout = new QHBoxLayout(mPanel5);
    panel5Layout->setContentsMargins(2, 2, 2, 2);
    mPanel6 = MakeFrame(mPanel5, u"Panel6"_s);
    auto* panel6Layout = new QHBoxLayout(mPanel6);
    panel6Layout->setContentsMargins(0, 0, 0, 0);
    mBtnKaydet = MakeButton(mPanel6, u"BtnKaydet"_s, u"&Kaydet"_s);
    mBtnVazgec = MakeButton(mPanel6, u"BtnVazgec"_s, u"&Vazgeç"_s);
    mBitBtn10 = MakeButton(mPanel6, u"BitBtn10"_s, u"Kaydet ve &Yeni"_s);
    mKYaz = MakeButton(mPanel6, u"KYaz"_s, u"Kaydet ve Ya&zdır"_s);
    mBitBtn22 = MakeButton(mPanel6, u"BitBtn22"_s, u"Satır &Sil  "_s);
    for (QPushButton* button : {mBtnKaydet, mBtnVazgec, mBitBtn10, mKYaz, mBitBtn22})
        panel6Layout->addWidget(button);
    panel5Layout->addStretch(1);
    panel5Layout->addWidget(mPanel6);
    panel5Layout->addStretch(1);
    recordLayout->addWidget(mPanel5);
    mPC->addWidget(mTSR);

    // Detail page.
    mTSD = new QWidget(mPC);
    mTSD->setObjectName(u"TSD"_s);
    mTSD->setWindowTitle(u"Detay"_s);
    auto* detailLayout = new QVBoxLayout(mTSD);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    mPanel7 = MakeFrame(mTSD, u"Panel7"_s);
    auto* panel7Layout = new QVBoxLayout(mPanel7);
    panel7Layout->setContentsMargins(0, 0, 0, 0);
    panel7Layout->setSpacing(0);
    // The detail buttons are spread over the bar by Panel8Resize.
    mPanel8 = MakeFrame(mPanel7, u"Panel8"_s);
    mPanel8->setFixedHeight(36);
    mBtnAdd = MakeButton(mPanel8, u"BtnAdd"_s, u"&Ekle"_s);
    mBitBtn3 = MakeButton(mPanel8, u"BitBtn3"_s, u"&Yenile"_s);
    mBitBtn4 = MakeButton(mPanel8, u"BitBtn4"_s, u" &Sil  "_s);
    mBitBtn5 = MakeButton(mPanel8, u"BitBtn5"_s, u" Se&ç "_s);
    mBitBtn6 = MakeButton(mPanel8, u"BitBtn6"_s, u"Ç&oğalt"_s);
    mBitBtn7 = MakeButton(mPanel8, u"BitBtn7"_s, u"Ya&zdır"_s);
    mBitBtn9 = MakeButton(mPanel8, u"BitBtn9"_s, u"&Yenile"_s);
    mBitBtn8 = MakeButton(mPanel8, u"BitBtn8"_s, u"&Excel"_s);
    mBitBtn1 = MakeButton(mPanel8, u"BitBtn1"_s, u"&Kapat"_s);
    for (QPushButton* button :
         {mBtnAdd, mBitBtn3, mBitBtn4, mBitBtn5, mBitBtn6, mBitBtn7, mBitBtn9, mBitBtn8, mBitBtn1}) {
        // The bar is 36 pixels high and a button 28, so a top offset of 4 leaves 4 pixels below as
        // well. The left position is set later by Panel8Resize, which keeps this offset.
        button->resize(80, 28);
        button->move(button->x(), 4);
    }
    panel7Layout->addWidget(mPanel8);
    mGB1 = MakeFrame(mPanel7, u"GB1"_s);
    auto* gb1Layout = new QHBoxLayout(mGB1);
    gb1Layout->setContentsMargins(2, 2, 2, 2);
    mLCountD = MakeLabel(mGB1, u"LCountD"_s, {});
    mDBakiye = MakeLabel(mGB1, u"DBakiye"_s, {});
    mEAraD = new QLineEdit(mGB1);
    mEAraD->setObjectName(u"EAraD"_s);
    mSpeedButton2 = MakeButton(mGB1, u"SpeedButton2"_s, u"&Bul"_s);
    gb1Layout->addWidget(mLCountD);
    gb1Layout->addWidget(mDBakiye, 1);
    gb1Layout->addWidget(mEAraD);
    gb1Layout->addWidget(mSpeedButton2);
    panel7Layout->addWidget(mGB1);
    detailLayout->addWidget(mPanel7);
    mPC->addWidget(mTSD);

    resize(900, 600);
}

// The menu is driven by a table: a row with a null name becomes a separator, and the other rows
// become actions that carry their name as object name, which is how PupMAction finds them. The
// table holds member pointers and no instance, so one static copy serves all forms of this class.
void TFStdAdo::BuildPopupMenu()
{
    mPupM = new QMenu(this);
    mPupM->setObjectName(u"PupM"_s);
    struct Item
    {
        const char16_t* name;
        const char16_t* text;
        void (TFStdAdo::*handler)();
    };
    static const Item items[] = {
        {u"ListeAlanlar1", u"Form Tasarım Dosyasını Aç", &TFStdAdo::ListeAlanlar1Click},
        {u"ListeAlanlarnKaydet1", u"Form Tasarımını Kaydet", &TFStdAdo::ListeAlanlarnKaydet1Click},
        {u"AlanlarListedenSe1", u"Formda Gözükecek Alanları Seç", &TFStdAdo::AlanlarListedenSe1Click},
        {nullptr, nullptr, nullptr},
        {u"HepsiniSe1", u"Tüm Kayıtları Seçili Yap", &TFStdAdo::HepsiniSe1Click},
        {nullptr, nullptr, nullptr},
        {u"RaporFormat1", u"Liste Çıktısı Dizaynını Göster", &TFStdAdo::RaporFormat1Click},
        {u"YazdrFormat1", u"Kayıt Yaz Formu Dizaynı", &TFStdAdo::YazdrFormat1Click},
        {u"DetayRaporFormu1", u"Detay Listesi Rapor Dizaynı", &TFStdAdo::DetayRaporFormu1Click},
        {u"DetayYazdrFormu1", u"Detay Listesi Kayıt Yaz Formu ", &TFStdAdo::DetayYazdrFormu1Click},
        {u"ListektsnOtomaikDizaynEt1", u"Liste Çıktısını Otomaik Dizayn Et", &TFStdAdo::ListektsnOtomaikDizaynEt1Click},
        {u"RaporTasarm1", u"Rapor Tasarımı", &TFStdAdo::RaporTasarm1Click},
        {nullptr, nullptr, nullptr},
        {u"KaytTarihesiLog1", u"Kayıt Tarihçesi (Log)", &TFStdAdo::KaytTarihesiLog1Click},
        {u"YetkiTanmlar1", u"Yetki Tanımları", &TFStdAdo::YetkiTanmlar1Click},
        {u"elefonRehberi1", u"Telefon Rehberi", &TFStdAdo::elefonRehberi1Click},
        {u"HesapMakinesi1", u"Hesap Makinesi", &TFStdAdo::HesapMakinesi1Click},
        {u"AktifParametreler1", u"Aktif Parametreler", &TFStdAdo::AktifParametreler1Click},
        {u"LanguageDesign1", u"Language Design", &TFStdAdo::LanguageDesign1Click},
    };
    for (const Item& item : items) {
        if (!item.name) {
            mPupM->addSeparator();
            continue;
        }
        QAction* action = mPupM->addAction(QString::fromUtf16(item.text));
        action->setObjectName(QString::fromUtf16(item.name));
        // The member pointer is copied out of the row so that the lambda captures it by value and
        // does not depend on the loop variable.
        const auto handler = item.handler;
        connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    }
    if (QAction* calculator = PupMAction(u"HesapMakinesi1"_s))
        calculator->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    WireGrid(mDBG);
}

// Gives a grid the shared popup menu. Qt emits customContextMenuRequested only under the
// CustomContextMenu policy, which has to be set on the grid as well. For a scroll area such as a
// grid the position is given in viewport coordinates, hence the mapping through viewport() and not
// through the grid itself.
void TFStdAdo::WireGrid(TDBGrid* grid)
{
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& pos) { mPupM->popup(grid->viewport()->mapToGlobal(pos)); });
    // A column narrowed to nothing and saved leaves the design, so the grids let it go
    // that narrow.
    grid->horizontalHeader()->setMinimumSectionSize(1);
}

// Runs on the first call of RDBD(). The grid joins the end of Panel3's layout and starts hidden;
// FormShow makes it visible once it has a data source.
void TFStdAdo::MakeRecordDetailGrid()
{
    auto* layout = static_cast<QVBoxLayout*>(mPanel3->layout());
    mRDBD = new TDBGrid(mPanel3);
    mRDBD->setObjectName(u"RDBD"_s);
    mRDBD->hide();
    mRDBD->setContextMenuPolicy(Qt::CustomContextMenu);
    // Adding 1 turns row 0 into record 1, which is odd and keeps the palette's base colour, and
    // row 1 into record 2, which gets kRecordDetailRowColour.
    mRDBD->SetRowColorCallback(
        [](const TDataSet&, int row) -> std::optional<QColor> { return RDBDDrawColumnCell(row + 1); });
    layout->addWidget(mRDBD, 2);
    WireGrid(mRDBD);
    if (QItemSelectionModel* selection = mRDBD->selectionModel()) {
        connect(selection, &QItemSelectionModel::currentColumnChanged, this, [this](const QModelIndex& current) {
            RunGuarded([this, current] { RDBDColEnter(current.column()); });
        });
    }
}

// Runs on the first call of DBD() and hands the new grid what was parked for it in the meantime:
// the data source from SetDetailSource and the read-only state. Both parking fields are emptied
// afterwards, because from then on the grid itself holds these settings.
void TFStdAdo::MakeDetailGrid()
{
    auto* layout = static_cast<QVBoxLayout*>(mPanel7->layout());
    mDBD = new TDBGrid(mPanel7);
    mDBD->setObjectName(u"DBD"_s);
    mDBD->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mDBD->setContextMenuPolicy(Qt::CustomContextMenu);
    // Between the detail buttons and the detail counter.
    layout->insertWidget(1, mDBD, 1);
    WireGrid(mDBD);
    connect(mDBD, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { DBDDblClick(); }); });
    if (mDetailSource)
        mDBD->SetDataSource(mDetailSource);
    mDetailSource = nullptr;
    if (mDetailReadOnly)
        mDBD->SetReadOnly(*mDetailReadOnly);
    mDetailReadOnly.reset();
    mDBD->show();
}

// The accessor is const for its callers, yet its first call creates the grid, hence the
// const_cast. Code that merely asks whether there are record rows should test mRDBD, as
// RDBDDataSet does; going through this accessor would build a grid as a side effect.
TDBGrid* TFStdAdo::RDBD() const
{
    if (!mRDBD)
        const_cast<TFStdAdo*>(this)->MakeRecordDetailGrid();
    return mRDBD;
}

TDBGrid* TFStdAdo::DBD() const
{
    if (!mDBD)
        const_cast<TFStdAdo*>(this)->MakeDetailGrid();
    return mDBD;
}

// Works before the detail grid exists and does not force it into being: the source waits in
// mDetailSource until MakeDetailGrid attaches it. DetailSource reads from whichever place holds
// it, so DropEmptyPages can judge the detail page without a grid.
void TFStdAdo::SetDetailSource(TDataSource* source)
{
    if (mDBD)
        mDBD->SetDataSource(source);
    else
        mDetailSource = source;
}

TDataSource* TFStdAdo::DetailSource() const
{
    return mDBD ? mDBD->DataSource() : mDetailSource;
}

// Searches the menu's actions one by one and gives null for an unknown name, so the result has to
// be checked before use. Separators carry no object name and do not match a real one.
QAction* TFStdAdo::PupMAction(const QString& objectName) const
{
    for (QAction* action : mPupM->actions()) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

// Handlers are entered through RunGuarded because Qt does not support exceptions that leave a
// slot. A new connection should follow the same pattern.
void TFStdAdo::ConnectControls()
{
    // A call through a member pointer still dispatches virtually, so for a virtual handler the
    // override of a derived form runs.
    const auto guarded = [this](QAbstractButton* button, void (TFStdAdo::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(mNewRec, &TFStdAdo::NewRecClick);
    guarded(mEditRec, &TFStdAdo::EditRecClick);
    guarded(mDeleteRec, &TFStdAdo::KayitSil);
    guarded(mSelectRec, &TFStdAdo::SelectRecClick);
    // Both select buttons share one handler; this one starts hidden.
    guarded(mSelectRecBYKCHE, &TFStdAdo::SelectRecClick);
    guarded(mCloneRec, &TFStdAdo::CloneRecClick);
    guarded(mBtnDetay, &TFStdAdo::BtnDetayClick);
    guarded(mReport, &TFStdAdo::ReportClick);
    guarded(mbtnFilitrele, &TFStdAdo::btnFilitreleClick);
    guarded(mBtnPost, &TFStdAdo::BtnPostClick);
    guarded(mSBSil, &TFStdAdo::SBSilClick);
    guarded(mBBul, &TFStdAdo::BBulClick);
    guarded(mcbTarihFiltreVar, &TFStdAdo::cbTarihFiltreVarClick);
    guarded(mSBEkFilitre, &TFStdAdo::SBEkFilitreClick);
    guarded(mBtnKaydet, &TFStdAdo::BtnKaydetClick);
    guarded(mBtnVazgec, &TFStdAdo::BtnVazgecClick);
    guarded(mBitBtn10, &TFStdAdo::BitBtn10Click);
    guarded(mKYaz, &TFStdAdo::KYazClick);
    guarded(mBitBtn22, &TFStdAdo::SatirSil);
    guarded(mBtnAdd, &TFStdAdo::BtnAddClick);
    guarded(mBitBtn3, &TFStdAdo::BitBtn3Click);
    guarded(mBitBtn4, &TFStdAdo::BitBtn4Click);
    guarded(mBitBtn6, &TFStdAdo::BitBtn6Click);
    guarded(mBitBtn7, &TFStdAdo::BitBtn7Click);
    guarded(mBitBtn9, &TFStdAdo::BitBtn9Click);
    guarded(mBitBtn8, &TFStdAdo::BitBtn8Click);
    guarded(mBitBtn1, &TFStdAdo::BitBtn1Click);
    guarded(mRapImg, &TFStdAdo::RaporTasarm1Click);
    guarded(mLogImage, &TFStdAdo::LogImageClick);
    guarded(mGuvenlikImage, &TFStdAdo::GuvenlikImageClick);
    guarded(mLOGO, &TFStdAdo::LOGOClick);

    connect(mEAra, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { EAraChange(); }); });
    connect(mTabG, &QTabBar::currentChanged, this, [this] { RunGuarded([this] { TabGChange(); }); });
    connect(mDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunGuarded([this, column] { DBGTitleClick(column); }); });
    connect(mDBG, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { EditRecClick(); }); });
    // When a grid loses its current cell, Qt reports an invalid index, whose column is -1. The
    // handlers get that value too and must accept it.
    const auto columnEnter = [this](TDBGrid* grid, void (TFStdAdo::*handler)(int)) {
        if (QItemSelectionModel* selection = grid->selectionModel()) {
            connect(selection, &QItemSelectionModel::currentColumnChanged, this,
                    [this, handler](const QModelIndex& current) {
                        RunGuarded([this, handler, current] { (this->*handler)(current.column()); });
                    });
        }
    };
    columnEnter(mDBG, &TFStdAdo::DBGColEnter);
}

// ---- datasets

TDDSet& TFStdAdo::tDBG()
{
    return *mtDBG;
}

// Gives the dataset the list grid really shows, which need not be mtDBG, since another source can
// be attached to the grid. The result is null when the grid is gone or has no source, so callers
// test it.
TDataSet* TFStdAdo::GridDataSet() const
{
    return mDBG && mDBG->DataSource() ? mDBG->DataSource()->DataSet() : nullptr;
}

TDataSet* TFStdAdo::RDBDDataSet() const
{
    return mRDBD && mRDBD->DataSource() ? mRDBD->DataSource()->DataSet() : nullptr;
}

TDataSet* TFStdAdo::DBDDataSet() const
{
    TDataSource* source = DetailSource();
    return source ? source->DataSet() : nullptr;
}

// Null has two meanings here: the grid shows no dataset, or it shows one that is not a TDDSet.
// Members such as eTop, eFilter and eTransaction can be reached only after this test.
TDDSet* TFStdAdo::GridDDSet() const
{
    return dynamic_cast<TDDSet*>(GridDataSet());
}

// ---- IListForm

TDDSet& TFStdAdo::ListDataSet()
{
    // Falls back to the form's own dataset when the grid shows none or one of another type, so the
    // returned reference refers to a real object in either case.
    if (TDDSet* dataSet = GridDDSet())
        return *dataSet;
    return *mtDBG;
}

// Only records the wish. FormShow turns AP into an actual page and falls back to the list if the
// wanted page has been dropped.
void TFStdAdo::SetPage(int page)
{
    AP = page;
}

void TFStdAdo::SetOpenerFilter(const QString& filter)
{
    // The openers compose the condition into eFilter themselves (PrepareList and the
    // select-mode opener); adding it here as well would repeat it.
    OpenerFilter = filter;
}

void TFStdAdo::SetModal(bool modal)
{
    Modal = modal;
}

// The flag is acted on in FormShow, so it has to be set before the form is shown; setting it on a
// visible form does not switch off its buttons.
void TFStdAdo::SetReadOnly(bool readOnly)
{
    ReadOnlyOpen = readOnly;
}

// Lasts for one showing: FormClose clears it once the close goes ahead, so an opener sets it again
// each time.
void TFStdAdo::SetSelectMode(bool selectMode)
{
    SecModu = selectMode;
}

// ---- pages

int TFStdAdo::ActivePage() const
{
    // The test for a current widget is needed because a dropped page has a null pointer. Without
    // it an empty stack, whose current widget is also null, would be taken for the record page.
    QWidget* current = mPC->currentWidget();
    if (current && current == mTSR)
        return PageRecord;
    if (current && current == mTSD)
        return PageDetail;
    return PageList;
}

// Only brings the page's widget to the front and ignores a page that was dropped. The datasets
// that belong to a page are opened and closed by PCChange, which RecordShow calls right after
// this.
void TFStdAdo::SetActivePage(int page)
{
    QWidget* widget = page == PageRecord ? mTSR : page == PageDetail ? mTSD : mTSG;
    if (widget)
        mPC->setCurrentWidget(widget);
}

QString TFStdAdo::TitleText() const
{
    return mPanel1Caption->text();
}

void TFStdAdo::SetTitleText(const QString& text)
{
    mPanel1Caption->setText(text);
}

// The list and record captions are used as they stand, and an empty one leaves the present title
// alone. The detail caption is passed through CTSD_Olustur first, so it can contain values of the
// current list record; if it comes out empty, the window title takes its place below.
void TFStdAdo::ShowPageCaption(int page)
{
    if (page == PageList) {
        if (!CTSG.isEmpty())
            SetTitleText(CTSG);
    } else if (page == PageRecord) {
        if (!CTSR.isEmpty())
            SetTitleText(CTSR);
    } else {
        SetTitleText(CTSD_Olustur(CTSD));
    }
    // A page without a caption of its own is headed by the window's title, never by the
    // design's placeholder.
    if ((TitleText().isEmpty() || TitleText() == u"Formun Adı"_s) && !windowTitle().isEmpty())
        SetTitleText(windowTitle());
}

// ---- creation and showing

QString TFStdAdo::CreationTnmFile() const
{
    return ClassicList::FileStem(objectName());
}

// Takes two things from the design file: this form's record limit and whether the window opens
// maximised, stored as window state 2. The file object is moved to mCreationDesign last, so an
// ESystemError on the way leaves that member untouched and the standard limit in force.
void TFStdAdo::FormCreate()
{
    // The base form's creation step does not run for classic list forms.
    const QString standardLimit = QString::number(Settings::StdRecordCount());
    try {
        auto file = std::make_unique<ClassicDesignFile>(TnmFilePath(CreationTnmFile()));
        const bool maximised = file->WindowState() == 2;
        // The limit belongs to this form alone; other forms keep their own.
        MaxKayit = file->Value(ClassicDesignKeys::Max, ClassicDesignKeys::MaxRecords, standardLimit);
        file->Save();
        if (maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
        // The design reading of this showing takes the file as read here.
        mCreationDesign = std::move(file);
    } catch (const ESystemError& error) {
        // A damaged design file must not keep the form from opening: the defaults hold and
        // the file stays for the user to mend (the design step reports it).
        SaveErrorLog(QString::fromUtf8(error.what()));
        MaxKayit = standardLimit;
    }
}

void TFStdAdo::showEvent(QShowEvent* event)
{
    TFormML::showEvent(event);
    // Kept only for the design reading of the showing that read it.
    mCreationDesign.reset();
}

bool TFStdAdo::HasOwnRecordControls() const
{
    // Panel3's layout is among its children too, which is why objects that are not widgets are
    // passed over. The three built-in widgets do not count, so one further child widget is enough
    // to keep the record page.
    for (QObject* child : mPanel3->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != mSCB && widget != mRDBD && widget != mPAltToplam)
            return true;
    }
    return false;
}

// The null pointer is the mark of a dropped page that ActivePage, SetActivePage, RecordShow and
// PCResize test. removeWidget leaves the stack as the page's parent, so the page is still deleted
// together with mPC. Nothing here puts a page back, so detail sources and record controls have to
// be in place before the form is shown.
void TFStdAdo::DropEmptyPages()
{
    // A dropped page stays alive out of sight, so its controls remain valid for the
    // handlers that look at them; only the page is gone.
    if (mTSD && !DetailSource()) {
        mPC->removeWidget(mTSD);
        mTSD->hide();
        mTSD = nullptr;
    }
    if (mTSR && !HasOwnRecordControls()) {
        mPC->removeWidget(mTSR);
        mTSR->hide();
        mTSR = nullptr;
    }
}

// The order of the steps matters. The fields are read before the list opens, the empty pages go
// before the start page is chosen, and the rights come after the page is set up, so that they
// decide last on the buttons.
void TFStdAdo::FormShow()
{
    // The base form's show step does not run for classic list forms.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    TabFilitresi.clear();
    TabFilitresiParams.clear();
    mBtnVazgec->setVisible(true);
    // Guarded on its own, so that a failure while reading the fields does not keep the list from
    // opening.
    RunGuarded([this] { AlanlariOku(); });
    OpenList();
    Secildi = false;
    DropEmptyPages();
    if (mTSR && mRDBD)
        mRDBD->setVisible(mRDBD->DataSource() != nullptr);

    // A wanted page that was dropped falls back to the list: with AP at PageRecord and mTSR null,
    // page becomes PageList.
    const int page = (AP == PageRecord && mTSR) ? PageRecord : (AP == PageDetail && mTSD) ? PageDetail : PageList;
    SetActivePage(page);
    ShowPageCaption(page);
    if (page == PageDetail) {
        RunGuarded([this] { BtnDetayClick(); });
    } else if (page == PageRecord) {
        try {
            TDataSet* dataSet = GridDataSet();
            // OldRecord is a snapshot of the values before editing, in field order. For a record
            // being inserted each entry is an empty QVariant, so the list has one entry per field
            // in both modes and can be matched to the fields by position.
            OldRecord.clear();
            if (dataSet) {
                const bool inserting = dataSet->State() == dsInsert;
                IslemMode = inserting ? u"EKLE"_s : u"YENILE"_s;
                for (TField* field : dataSet->Fields())
                    OldRecord.append(inserting ? QVariant() : field->Value());
            }
        } catch (const ESystemError& error) {
            ShowMsg(error.Message());
        }
    }
    // Focus after the page is in front; failures are of no consequence.
    if (page == PageList && mEAra->isVisible())
        mEAra->setFocus();
    else if (page == PageRecord) {
        // The focus chain is a ring through the whole window. The next widget may therefore lie
        // outside Panel3, which means the panel has nothing to focus, and the focus is then left
        // where it is.
        if (QWidget* next = mPanel3->nextInFocusChain(); next && mPanel3->isAncestorOf(next))
            next->setFocus();
    }
    else if (page == PageDetail && mEAraD->isVisible())
        mEAraD->setFocus();

    // Rights fail closed: when they cannot be read, the record commands stay off.
    if (!RunGuarded([this] { Yetkilendirme(FSDM ? FSDM->UserG : QString(), windowTitle(), mStdMenu); })) {
        for (QPushButton* button : {mNewRec, mEditRec, mDeleteRec, mSelectRec, mCloneRec, mPrintRec, mReport, mBtnDetay})
            button->setEnabled(false);
        mDBG->SetReadOnly(true);
    }
    // Opened to look at records only: nothing that changes them stays on.
    if (ReadOnlyOpen) {
        // Placed after the rights step, so that a button switched on by the user's rights cannot
        // undo the read-only opening.
        for (QPushButton* button : {mNewRec, mEditRec, mDeleteRec, mCloneRec})
            button->setEnabled(false);
        mDBG->SetReadOnly(true);
    }
    PCResize();
    // LBul, which is hidden, takes the field name of the first visible column, while BBul shows
    // the header title of that column to the user. With no visible columns both keep the text they
    // had.
    const QStringList fields = mDBG->VisibleFieldNames();
    if (!fields.isEmpty()) {
        const QString field = fields.first();
        mLBul->setText(field);
        QString title = field;
        if (auto* model = mDBG->model())
            title = model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
        mBBul->setText((TranslationActive ? u"&Find "_s : u"&Bul  "_s) + title);
    }
    RunGuarded([this] { CaptionKaydet(); });
    // Override cursors form a stack. The guard is dismissed before the cursor is restored by hand,
    // because a second restore would remove a cursor that somebody else had set.
    restoreCursor.dismiss();
    QGuiApplication::restoreOverrideCursor();
    mGuvenlikImage->setVisible(RightsActive);
    TDataSet* list = GridDataSet();
    // The list's own connection is preferred and the shared one of FSDM is the fallback. Without
    // any connection, or with an empty user code, the log button stays hidden.
    TSorvanaDB* connection = list && list->Connection() ? list->Connection() : (FSDM ? &FSDM->DB : nullptr);
    mLogImage->setVisible(connection && !connection->eUserCode.isEmpty());
}

// Called after a dataset failed to open. Columns are added only if the user agrees, the dataset is
// a TDDSet and the user holds the design right; without FSDM the right is checked for an empty
// user name. The method does not open the dataset again itself, so callers must not count on it
// being active afterwards.
void TFStdAdo::AskStructureRepair(TDataSet& dataSet, const QString& error)
{
    const QString question = Translate(u"Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?"_s) +
                             u"\n"_s + u"Hata Mesajı"_s + u" : "_s + error;
    if (!AskYesNoCancel(question))
        return;
    auto* ddset = dynamic_cast<TDDSet*>(&dataSet);
    if (!ddset)
        return;
    // Changing a table's structure is a design change: it needs the design right.
    if (!HasFormDesignRight(FSDM ? FSDM->User : QString())) {
        ShowMsg(u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s);
        return;
    }
    AddMissingColumns(*ddset);
}

// Opens the list through Filitrele and, when the failure was a lost connection, closes and opens
// the connection and tries once more. Another kind of failure, or a failed second try, ends in the
// repair question with the latest error message.
void TFStdAdo::OpenList()
{
    TDataSet* dataSet = GridDataSet();
    if (!dataSet)
        return;
    if (dataSet->Active()) {
        // An active dataset was opened by someone else; tAcik tells FormClose to leave it open.
        tAcik = true;
    } else {
        tAcik = false;
        auto* ddset = dynamic_cast<TDDSet*>(dataSet);
        // Clears a filter left on the dataset, except when it reports eTransaction. FormClose
        // makes the same exception.
        if (ddset && !ddset->eTransaction()) {
            ddset->SetFilter(QString());
            ddset->SetFiltered(false);
        }
        // The comparison is with the exact text, surrounding spaces included: " 1=1 " keeps the
        // command text, "1=1" would not.
        if (ddset && !ddset->eNotClrCT && ddset->eFilter != u" 1=1 "_s)
            ddset->SetCommandText(QString());
        mReconnected = false;
        const auto open = [this] { Filitrele(); };
        try {
            open();
        } catch (const ESystemError& first) {
            QString failure = first.Message();
            bool opened = false;
            // mReconnected was reset just before the first try. If it is true here, the connection
            // was already renewed during that try, and it is not renewed a second time.
            if (ClassicList::IsConnectionFailure(first) && dataSet->Connection() && !mReconnected) {
                mReconnected = true;
                try {
                    TSorvanaDB* connection = dataSet->Connection();
                    connection->Close();
                    connection->Open();
                    ShowStatus(u"Bağlantı Açılıp Kapatıldı"_s);
                    // Coloured before the second try, so a maroon title bar tells that the
                    // connection was renewed, not that the list opened.
                    mPanel1->setStyleSheet(u"QFrame#Panel1 { background-color: maroon; color: white; }"_s);
                    open();
                    opened = true;
                } catch (const ESystemError& second) {
                    failure = second.Message();
                }
            }
            if (!opened)
                RunGuarded([this, dataSet, failure] { AskStructureRepair(*dataSet, failure); });
        } catch (const EAbort&) {
        }
    }
    if (TDataSet* recordDetail = RDBDDataSet()) {
        // Read before the rows are opened below, so that it tells whether they were open before
        // this form touched them.
        tAcikRD = recordDetail->Active();
        try {
            if (ActivePage() == PageRecord || AP == PageRecord)
                recordDetail->Open();
            else if (!tAcikRD)
                recordDetail->Close();
        } catch (const ESystemError& error) {
            ShowMsg(error.Message() + u" :  Table Açılamadı"_s);
        }
    }
}

// ---- pages and the counter

void TFStdAdo::PCChange()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The datasets follow the page. The detail set is open while its page is in front and is
    // closed on leaving it. The record rows open on the record page and are closed on leaving only
    // when tAcikRD says that they were not open before.
    const int page = ActivePage();
    // Can become true only on the detail page; the record rows are then left as they are for this
    // page change.
    bool balanceFailed = false;
    if (TDataSet* detail = DBDDataSet()) {
        if (page == PageDetail) {
            RunGuarded([this] { DetayAlanlariOku(); });
            try {
                detail->Open();
            } catch (const ESystemError& error) {
                // The detail table's structure is repaired only with the design right,
                // and only after the question.
                RunGuarded([this, detail, message = error.Message()] { AskStructureRepair(*detail, message); });
            }
            if (detail->Active() && FSDM) {
                try {
                    // An empty text, as for a detail set without a BORC field, leaves DBakiye
                    // showing what it had.
                    if (const QString balance = DetailBalanceText(*detail); !balance.isEmpty())
                        mDBakiye->setText(balance);
                } catch (const ESystemError&) {
                    mDBakiye->setText(u"Bakiye Hesaplanamadı "_s);
                    balanceFailed = true;
                }
            }
        } else if (detail->Active()) {
            detail->Close();
        }
    }
    if (!balanceFailed) {
        if (TDataSet* recordDetail = RDBDDataSet()) {
            if (page == PageRecord)
                OpenRecordDetail();
            else if (!tAcikRD && recordDetail->Active())
                recordDetail->Close();
        }
    }
    ShowPageCaption(page);
    update();
}

// Chooses the balance by the fields present. With BORC and ALACAK, FSDM supplies the finished
// text. With BORC alone, the number is formatted here in the Turkish locale with two decimals, so
// 1234.5 reads "Bakiye : 1.234,50". Without BORC the text is empty. FSDM is used unchecked, so the
// caller has to make sure that it is set, as PCChange does.
QString TFStdAdo::DetailBalanceText(TDataSet& detail)
{
    if (detail.FindField(u"BORC"_s) && detail.FindField(u"ALACAK"_s))
        return FSDM->BABHesapla(detail, u"BORC"_s, u"ALACAK"_s);
    if (detail.FindField(u"BORC"_s)) {
        const double balance = FSDM->BakiyeHesapla(detail, u"BORC"_s);
        return u"Bakiye : "_s + QLocale(QLocale::Turkish, QLocale::Turkey).toString(balance, 'f', 2);
    }
    return {};
}

void TFStdAdo::RecordShow()
{
    RecordNoShow();
    // Without a record page the call comes down to refreshing the counter and focusing the list.
    if (!mTSR) {
        mDBG->setFocus();
        return;
    }
    mBtnVazgec->setVisible(true);
    SetActivePage(PageRecord);
    // The page change opens the record rows once and remembers whether they were open
    // before; a second look would find them open and leave them so on leaving the page.
    PCChange();
}

void TFStdAdo::OpenRecordDetail()
{
    TDataSet* recordDetail = RDBDDataSet();
    if (!recordDetail)
        return;
    // Set on each call, also when the rows are already open, because PCChange reads it when the
    // record page is left.
    tAcikRD = recordDetail->Active();
    if (tAcikRD)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    try {
        recordDetail->Open();
    } catch (const ESystemError& error) {
        AskStructureRepair(*recordDetail, error.Message());
    }
}

// A missing or closed list counts as 0 records. The limit comes from eTop, which only a TDDSet
// has; for another dataset an empty limit is passed on.
QString TFStdAdo::CounterText() const
{
    TDataSet* dataSet = GridDataSet();
    const qint64 count = dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
    TDDSet* ddset = GridDDSet();
    return ClassicList::CounterText(count, ddset ? ddset->eTop : QString(), TranslationActive);
}

void TFStdAdo::RecordNoShow()
{
    mLCount->setText(CounterText());
}

// Fills field placeholders in a caption from the current list record. The callback gives nullopt
// when the list is closed or has no such field, and ExpandPlaceholders decides what becomes of
// that placeholder.
QString TFStdAdo::CTSD_Olustur(const QString& text) const
{
    TDataSet* dataSet = GridDataSet();
    return ClassicList::ExpandPlaceholders(text, [dataSet](const QString& name) -> std::optional<QString> {
        if (!dataSet || !dataSet->Active())
            return std::nullopt;
        TField* field = dataSet->FindField(name);
        if (!field)
            return std::nullopt;
        return field->AsString();
    });
}

// Generates a record page from the dataset's fields for a form that has put no controls of its own
// on Panel3. A single child widget whose name is not on the kept list ends the method at once.
// With fewer than kMinAutoRecordFields fields no editors are made and the record page is dropped
// in the same way as in DropEmptyPages.
void TFStdAdo::RFOlustur()
{
    for (QObject* child : mPanel3->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        static const QStringList kept = {u"RDBD"_s, u"PAltToplam"_s, u"LOrnek"_s, u"EnabledEditOrnek"_s,
                                         u"DisabledEditOrnek"_s, u"SCB"_s};
        if (widget && !kept.contains(widget->objectName()))
            return;
    }
    TDataSet* dataSet = GridDataSet();
    if (!dataSet)
        return;
    if (dataSet->FieldCount() < ClassicList::kMinAutoRecordFields) {
        if (mTSR) {
            mPC->removeWidget(mTSR);
            mTSR->hide();
            mTSR = nullptr;
        }
        return;
    }
    QList<ClassicList::RecordField> fields;
    for (TField* field : dataSet->Fields()) {
        ClassicList::RecordField item;
        item.name = field->FieldName();
        item.tag = field->Tag();
        // The lookup test comes before the type test, so a boolean lookup field gets a drop-down
        // and not a check box.
        item.kind = field->FieldKind() == fkLookup      ? ClassicList::EditorKind::Lookup
                    : field->DataType() == ftBoolean     ? ClassicList::EditorKind::Check
                                                         : ClassicList::EditorKind::Edit;
        fields.append(item);
    }
    mSCB->show();
    auto* area = new QWidget;
    area->setObjectName(u"SCBArea"_s);
    int bottom = 0;
    for (const ClassicList::RecordSlot& slot : ClassicList::RecordPageLayout(fields)) {
        TField* field = dataSet->FindField(slot.name);
        auto* label = new QLabel(field->DisplayLabel() + u' ', area);
        // Label and editor are named after the field with a one-letter prefix: a field KOD gives
        // LKOD and EKOD.
        label->setObjectName(u"L"_s + slot.name);
        label->setGeometry(slot.label);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setStyleSheet(u"color: maroon;"_s);
        QWidget* editor = nullptr;
        switch (slot.kind) {
        case ClassicList::EditorKind::Lookup: {
            auto* combo = new TDBLookupComboBox(area);
            // The editors share the list grid's data source, so they show and edit the record that
            // is current in the list.
            combo->SetDataSource(mDBG->DataSource());
            combo->SetDataField(slot.name);
            editor = combo;
            break;
        }
        case ClassicList::EditorKind::Check: {
            auto* check = new TDBCheckBox(area);
            check->SetDataSource(mDBG->DataSource());
            check->SetDataField(slot.name);
            editor = check;
            break;
        }
        case ClassicList::EditorKind::Edit: {
            auto* edit = new TDBEdit(area);
            edit->SetDataSource(mDBG->DataSource());
            edit->SetDataField(slot.name);
            editor = edit;
            break;
        }
        }
        editor->setObjectName(u"E"_s + slot.name);
        editor->setGeometry(slot.editor);
        bottom = std::max(bottom, slot.editor.bottom());
        // A click on the label renames it.
        label->setProperty("stdAdoRenameLabel", true);
    }
    // QRect::bottom() is top plus height minus 1. If the lowest editor starts at 10 and is 21
    // high, bottom is 30 and the area becomes at least 50 high, which leaves a margin below it.
    area->setMinimumSize(760, bottom + 20);
    // The scroll area takes ownership of the area, which was created without a parent, and deletes
    // a widget set earlier. A repeated call thus replaces the generated editors.
    mSCB->setWidget(area);
    update();
}

// The leading :: selects the free function. Without it the name would find this method, which
// takes no argument, and the call would not compile.
void TFStdAdo::CaptionKaydet()
{
    ::CaptionKaydet(windowTitle());
}

void TFStdAdo::PCResize()
{
    if (!mTSR)
        return;
    // Centring alone would give a negative position in an area smaller than the panel: 700 pixels
    // for a panel of 760 puts the left edge at -30, which is raised to 0 below.
    QWidget* area = mPanel3->parentWidget();
    const QPoint pos = ClassicList::CentredPanel(area->size(), 0, mPanel3->size());
    // Never above or left of the page: the panel's top left stays reachable.
    mPanel3->move(std::max(0, pos.x()), std::max(0, pos.y()));
}

void TFStdAdo::Panel8Resize()
{
    // The order of this list is the order of the buttons on the bar from left to right. BtnAdd's
    // width stands for all of them, since BuildControls gives them one size.
    const QList<QPushButton*> buttons = {mBtnAdd, mBitBtn3, mBitBtn4, mBitBtn5, mBitBtn6,
                                         mBitBtn7, mBitBtn9, mBitBtn8, mBitBtn1};
    const QList<int> lefts = ClassicList::SpreadButtons(mPanel8->width(), mBtnAdd->width(), int(buttons.size()));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->move(lefts[i], buttons[i]->y());
}

void TFStdAdo::FormDeactivate()
{
    // Nothing to clear: the main window's tab bar always has its front page's tab
    // selected, and a click on a selected tab brings its form back as well.
}

QColor TFStdAdo::DBGDrawColumnCell(int recNo)
{
    return StripedRowColor(recNo, QApplication::palette().color(QPalette::Base));
}

QColor TFStdAdo::DBDDrawColumnCell(int recNo)
{
    return StripedRowColor(recNo, QApplication::palette().color(QPalette::Base));
}

QColor TFStdAdo::RDBDDrawColumnCell(int recNo)
{
    if (recNo % 2 == 1)
        return QApplication::palette().color(QPalette::Base);
    return QColor::fromRgb(kRecordDetailRowColour);
}

int TFStdAdo::GetNumScrollLines()
{
    return QApplication::wheelScrollLines();
}

// Moves the current record and does not merely scroll the view. Each wheel event with a vertical
// part moves by the full system line count, whatever the size of the delta: with 3 lines, a delta
// of 120 gives MoveBy(-3), towards the first record, and -120 gives MoveBy(3). A purely horizontal
// turn has a y of 0 and is ignored.
void TFStdAdo::DBGridMouseWheel(TDBGrid* grid, QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    TDataSet* dataSet = grid->DataSet();
    if (delta == 0 || !dataSet || !dataSet->Active())
        return;
    const int lines = GetNumScrollLines();
    dataSet->MoveBy(delta > 0 ? -lines : lines);
    grid->viewport()->update();
}

// ---- closing

void TFStdAdo::FormClose(CloseAction& action)
{
    // The base form's close step does not run for classic list forms.
    if (TDataSet* dataSet = GridDataSet(); dataSet && dataSet->Active() && dataSet->State() != dsBrowse) {
        // A record that cannot be saved is never dropped silently: the user retries,
        // discards it or stays on the form with the edits.
        for (;;) {
            try {
                dataSet->Post();
                break;
            } catch (const ESystemError& error) {
                // Yes runs the loop again and posts once more, No discards the edit and goes on
                // closing. Any other answer sets None and returns before a filter or dataset has
                // been touched, so the form stays usable with the edit still pending.
                const Dialogs::Answer answer = AskYesNoCancelAnswer(
                    error.Message() + u" : Kayıt Yapılamadı."_s + u"\n"_s +
                    u"Tekrar Denensin mi? (Hayır: Değişiklikler Silinip Form Kapanır)"_s);
                if (answer == Dialogs::Answer::Yes)
                    continue;
                if (answer == Dialogs::Answer::No) {
                    dataSet->Cancel();
                    break;
                }
                action = CloseAction::None;
                return;
            }
        }
    }
    try {
        TDataSet* dataSet = GridDataSet();
        if (dataSet && dataSet->Filtered()) {
            auto* ddset = dynamic_cast<TDDSet*>(dataSet);
            // A dataset that is not a TDDSet cannot report eTransaction and is treated as being
            // outside one, so its filter is removed.
            if (!ddset || !ddset->eTransaction()) {
                dataSet->SetFiltered(false);
                dataSet->SetFilter(QString());
            }
        }
        if (dataSet && !tAcik)
            dataSet->Close();
        ShowStatus(QString());
        if (mTSD) {
            // A pending edit in the detail set is cancelled without a question; the list record
            // above is the one that gets asked about.
            if (TDataSet* detail = DBDDataSet(); detail && detail->Active()) {
                if (detail->State() != dsBrowse)
                    detail->Cancel();
                detail->Close();
            }
        }
    } catch (const ESystemError& error) {
        ShowMsg(error.Message() + u" : Table Kapatılamıyor"_s);
    }
    SecModu = false;
    // Under MDI the form is freed and its tab goes with it. Otherwise it is only hidden, and the
    // same object can be shown again, which is why FormShow resets state such as Secildi and the
    // tab filter.
    action = Settings::MdiActive() ? CloseAction::Free : CloseAction::Hide;
    if (action == CloseAction::Free)
        RemoveFormTab(this);
}

// ---- events

bool TFStdAdo::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here (installed once on it, for the key
    // preview); only this form's controls are looked at.
    auto* watchedWidget = qobject_cast<QWidget*>(watched);
    // isAncestorOf holds only inside one window, so the events of menus and dialogs opened from
    // this form are passed over as well.
    if (!watchedWidget || (watchedWidget != this && !isAncestorOf(watchedWidget)))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A press not taken goes on to the parents; only the first receiver's is handled.
        QWidget* focus = focusWidget();
        if (watchedWidget != (focus ? focus : this))
            break;
        bool consumed = false;
        // If FormKeyDown fails, consumed stays false and the key press goes on to its widget.
        RunGuarded([&] { consumed = FormKeyDown(static_cast<QKeyEvent*>(event)); });
        if (consumed)
            return true;
        break;
    }
    case QEvent::KeyRelease:
        if (watched == mEAra) {
            bool consumed = false;
            RunGuarded([&] { consumed = EAraKeyUp(static_cast<QKeyEvent*>(event)); });
            if (consumed)
                return true;
        }
        break;
    case QEvent::Wheel:
        // Wheel events arrive at a grid's viewport and not at the grid, hence the comparison. The
        // record-row and detail grids are null until first used.
        for (TDBGrid* grid : {mDBG, mRDBD, mDBD}) {
            if (grid && watched == grid->viewport()) {
                RunGuarded([&] { DBGridMouseWheel(grid, static_cast<QWheelEvent*>(event)); });
                // The grid's own wheel step follows.
                break;
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == mPFilter)
            RunGuarded([this] { PFilterDblClick(); });
        break;
    case QEvent::MouseButtonPress:
        if (watched->property("stdAdoRenameLabel").toBool()) {
            // The unchecked cast relies on the property being set on QLabel objects alone, as
            // RFOlustur does. Another kind of widget must not be given it.
            auto* label = static_cast<QLabel*>(watched);
            RunGuarded([label] {
                // A cancelled question returns no text and leaves the label unchanged.
                const std::optional<QString> text =
                    CurrentDialogs().AskText(Translate(u"Label Adı"_s), Translate(u"Adını Giriniz"_s), label->text());
                if (text && *text != label->text())
                    label->setText(*text);
            });
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (watched == mRDBD)
            RunGuarded([this] { RDBDEnter(); });
        break;
    case QEvent::FocusOut:
        if (watched == mDBD)
            RunGuarded([this] { DBDExit(); });
        break;
    case QEvent::Resize:
        if (mPanel3 && watched == mPanel3->parentWidget())
            PCResize();
        else if (watched == mPanel8)
            Panel8Resize();
        break;
    default:
        break;
    }
    // The base form's caption editor is not installed on classic list forms.
    return QDialog::eventFilter(watched, event);
}

void TFStdAdo::changeEvent(QEvent* event)
{
    TFormML::changeEvent(event);
    // ActivationChange is sent both when the window gains and when it loses activation; the second
    // test keeps the loss only.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        RunGuarded([this] { FormDeactivate(); });
}

void TFStdAdo::resizeEvent(QResizeEvent* event)
{
    TFormML::resizeEvent(event);
    PCResize();
}
