/*
 * Runs a database list form with a list page, a record page and a detail page, and the bars of
 * commands around them. Commands are found by action name and run through Execute, which guards
 * them against errors and refreshes the actions; the controller handles record commands and
 * rights, and the filter object applies the list's conditions. FormCreate prepares datasets and
 * stored form values; FormShow then opens the list, restores column layouts, drops pages without
 * content and applies rights, in that order. Record editors, the record and detail grids and the
 * filter parts are made only when first needed, so code must allow for them being absent.
 */
#include "tfstddev.h"

#include "adminforms.h"
#include "appglobals.h"
#include "classicreportdesigner.h"
#include "dialogs.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "editors.h"
#include "formdesign.h"
#include "formopener.h"
#include "formregistry.h"
#include "gridlayoutstate.h"
#include "guard.h"
#include "keptcontrols.h"
#include "listformcontroller.h"
#include "listformfilter.h"
#include "listformkeys.h"
#include "listformoutput.h"
#include "listformrules.h"
#include "pasterows.h"
#include "rights.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqlbasics.h"
#include "sqlroutines.h"
#include "tactionbar.h"
#include "tdatasource.h"
#include "tdbcheckbox.h"
#include "tdbedit.h"
#include "tdbmemo.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tddtransaction.h"
#include "tfformlist.h"
#include "tfstdbelge.h"
#include "tfsdm.h"
#include "tgridgrouping.h"
#include "tgridview.h"
#include "translate.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// The warning level keeps the debug trace silent unless logging rules turn this category on.
Q_LOGGING_CATEGORY(lcListForm, "kavix.listform", QtWarningMsg)

namespace {

// The steps of creating and showing a form, as the trace shows them.
void Trace(const QString& step)
{
    qCDebug(lcListForm).noquote() << step;
}

constexpr char16_t kNoRecordHistory[] = u"Kayıt geçmişi bu sürümde henüz yok.";
constexpr char16_t kNoDesignRight[] = u"Rapor tasarımı için form tasarım yetkiniz yok.";
constexpr char16_t kDesignerPasswordName[] = u"Rapor Tasarıma Giriş Şifresi";

// A page number that is neither the record nor the detail page counts as the list.
ListPage ToListPage(int page)
{
    return page == TFStdDev::PageRecord ? ListPage::Record
           : page == TFStdDev::PageDetail ? ListPage::Detail
                                           : ListPage::List;
}

int FromListPage(ListPage page)
{
    return page == ListPage::Record ? TFStdDev::PageRecord
           : page == ListPage::Detail ? TFStdDev::PageDetail
                                       : TFStdDev::PageList;
}

// Empty when no TFSDM object exists, so the form can be used without touching FSDM.
QString UserGroup()
{
    return TFSDM::Exists() ? FSDM->UserG : QString();
}

QString UserCodeOfModule()
{
    return TFSDM::Exists() ? FSDM->User : QString();
}

// A design right that cannot be read counts as not held; the error goes to the log and not to the
// user.
bool DesignRight()
{
    try {
        return HasFormDesignRight(UserCodeOfModule());
    } catch (const EDatabaseError& error) {
        SaveErrorLog(ErrorLogText(error));
        return false;
    }
}

} // namespace

// Members are destroyed in reverse order of declaration, so the two datasets, declared first,
// outlive the data sources and the controller that refer to them. Keep them at the top.
struct TFStdDev::Private
{
    TDDSet tDBG;
    TDDSet TDBD;
    TDataSource dsDBG;
    TDataSource dsDBD;
    // Feeds the record page's grid; it has no dataset until SetRecordDataSet gives it one.
    TDataSource dsRec;
    ListFormController controller;
    ListFormFilter* filter = nullptr;
    ListFormKeys* keys = nullptr;
    TGridGrouping* grouping = nullptr;

    QVBoxLayout* layout = nullptr;
    QTabWidget* PC = nullptr;
    QWidget* TSG = nullptr;
    QWidget* TSR = nullptr;
    QWidget* TSD = nullptr;
    QWidget* LC = nullptr;
    QFormLayout* lcLayout = nullptr;
    TActionBar* captionBar = nullptr;
    TActionBar* stdBar = nullptr;
    TActionBar* navBar = nullptr;
    QLabel* mnuFormCaption = nullptr;
    QLabel* mnuRecInfo = nullptr;
    QStatusBar* SBar = nullptr;
    QMenu* islemMenu = nullptr;
    QMenu* araclarMenu = nullptr;
    QMenu* gonderMenu = nullptr;
    // Actions and commands share their names as keys: the action is what the user sees, the
    // command is the function Execute runs for it.
    QHash<QString, QAction*> actions;
    QHash<QString, std::function<void()>> commands;

    FormValues values;
    PageCaptions captions;
    bool dataSetsReady = false;
    // Set while code switches the page, so the tab widget's signal does not run PCChange as well.
    bool settingUp = false;
    bool grown = false;
    // Tells the next FormClose to hide the form even where it would otherwise be freed.
    bool hideRequested = false;
    bool readOnly = false;
    bool fieldsCreated = false;
    // The detail grid takes edits (DGIRIS); kept for a grid made later.
    bool detailEditable = false;
    // DropEmptyPages ran: the record grid shows when it has a dataset.
    bool pagesSettled = false;
    QList<TDDSet*> savedDetails;

    Private() : dsDBG(&tDBG), dsDBD(&TDBD) {}
};

TFStdDev::TFStdDev(QWidget* parent)
    : TFormML(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(u"FStdDev"_s);
    d->tDBG.Name = u"tDBG"_s;
    d->TDBD.Name = u"TDBD"_s;
    BuildControls();
    BuildActions();
    // The record page goes through RecordShow, which first sets whether its editors may be typed
    // into and falls back to the list when there is no record page.
    connect(&d->controller, &ListFormController::PageRequested, this, [this](ListPage page) {
        if (page == ListPage::Record)
            RecordShow();
        else
            ShowPage(FromListPage(page));
    });
    // The picked key is published before done(), so it is already there when an opener waiting for
    // the dialog goes on.
    connect(&d->controller, &ListFormController::CloseRequested, this, [this](int modalResult) {
        Secildi = d->controller.Picked();
        // The openers read the picked row's key from the shared value.
        if (Secildi)
            SelectedKey = d->controller.SelectedKey();
        done(modalResult);
    });
    connect(&d->controller, &ListFormController::HideRequested, this, [this] {
        // Set before done(), because FormClose reads it to choose between hiding and freeing.
        d->hideRequested = true;
        done(QDialog::Rejected);
    });
    connect(&d->controller, &ListFormController::RecordsChanged, this, [this] {
        RecordNoShow();
        UpdateActions();
    });
    connect(&d->dsDBG, &TDataSource::StateChanged, this, [this] {
        UpdateStatus();
        UpdateActions();
    });
    // Runs on each move of the list's row. Only a detail dataset without a master source is
    // reopened here; one that has a master source is left to that link.
    connect(&d->dsDBG, &TDataSource::DataSetScrolled, this, [this] {
        RecordNoShow();
        UpdateActions();
        // The record and detail pages follow the list's row.
        if (ActivePage() == PageDetail && mDetay && mDetay->Active() && mDetay->MasterSource() == nullptr)
            RunGuarded([this] { mDetay->CloseOpen(); });
        if (ActivePage() != PageList)
            d->mnuFormCaption->setText(PageCaption(ActivePage()));
    });
    connect(&d->dsDBG, &TDataSource::DataSetChanged, this, [this] {
        RecordNoShow();
        UpdateActions();
    });
}

// Child widgets left to the QWidget destructor would be deleted only after the members, when the
// data sources and datasets in `d` are already gone.
TFStdDev::~TFStdDev()
{
    // The grids' models hold the data sources; they go before the datasets they read.
    delete d->PC;
    d->PC = nullptr;
}

// Builds the widgets that exist from the start and connects them; BuildActions follows and needs
// the bars made here.
void TFStdDev::BuildControls()
{
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    d->filter = new ListFormFilter(this);
    d->keys = new ListFormKeys(this);

    d->captionBar = new TActionBar(this);
    d->captionBar->setObjectName(u"BMBarCaption"_s);
    d->captionBar->setWindowTitle(u"Form Baslik"_s);
    d->stdBar = new TActionBar(this);
    d->stdBar->setObjectName(u"BMBarSmlStd"_s);
    d->stdBar->setWindowTitle(u"Standart (Küçük)"_s);
    d->stdBar->SetToolButtonStyle(Qt::ToolButtonTextOnly);
    d->navBar = new TActionBar(this);
    d->navBar->setObjectName(u"BMBarDBNav"_s);
    d->navBar->setWindowTitle(u"Gezgin"_s);

    d->PC = new QTabWidget(this);
    d->PC->setObjectName(u"PC"_s);
    // The form switches the pages itself.
    d->PC->tabBar()->hide();
    d->PC->setDocumentMode(true);

    // Pages are made without a parent; addTab takes them over.
    d->TSG = new QWidget;
    d->TSG->setObjectName(u"TSG"_s);
    auto* listLayout = new QVBoxLayout(d->TSG);
    listLayout->setContentsMargins(0, 0, 0, 0);
    mDBG = new TGridView(d->TSG);
    mDBG->setObjectName(u"DBG"_s);
    mDBG->SetDataSource(&d->dsDBG);
    mDBG->SetEmptyText(u"<Listelenecek Kayit Yok>"_s);
    mDBG->SetFilterRowVisible(true);
    mDBG->SetColumnsFitToWidth(true);
    // The list starts read-only. Stored form values or, without a record page, the user's rights
    // may open it for typing later.
    mDBG->Table()->SetReadOnly(true);
    mDBG->Table()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->grouping = new TGridGrouping(mDBG);
    listLayout->addWidget(mDBG, 1);
    d->PC->addTab(d->TSG, u"Liste"_s);

    d->TSR = new QWidget;
    d->TSR->setObjectName(u"TSR"_s);
    auto* recordLayout = new QVBoxLayout(d->TSR);
    d->LC = new QWidget(d->TSR);
    d->LC->setObjectName(u"LC"_s);
    d->lcLayout = new QFormLayout(d->LC);
    d->LC->hide();
    recordLayout->addWidget(d->LC);
    // The record grid is later inserted at index 1, between the field editors and this stretch.
    recordLayout->addStretch(0);
    d->PC->addTab(d->TSR, u"Kayit"_s);

    // The record page's grid and the detail grid are made when a dataset is bound to them
    // (or they are asked for): most lists have neither.
    d->TSD = new QWidget;
    d->TSD->setObjectName(u"TSD"_s);
    auto* detailLayout = new QVBoxLayout(d->TSD);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    d->PC->addTab(d->TSD, u"Detay"_s);

    d->mnuFormCaption = new QLabel(this);
    d->mnuFormCaption->setObjectName(u"mnuFormCaption"_s);
    QFont captionFont(u"Arial"_s);
    captionFont.setPixelSize(21);
    d->mnuFormCaption->setFont(captionFont);
    d->mnuRecInfo = new QLabel(u"0/0"_s, this);
    d->mnuRecInfo->setObjectName(u"mnuRecInfo"_s);
    d->SBar = new QStatusBar(this);
    d->SBar->setObjectName(u"SBar"_s);
    // Hidden, but still written by UpdateStatus and read by StatusText.
    d->SBar->hide();

    d->layout->addWidget(d->captionBar);
    d->layout->addWidget(d->stdBar);
    d->layout->addWidget(d->PC, 1);
    d->layout->addWidget(d->navBar);
    d->layout->addWidget(d->SBar);

    // Only the form's own grids turn the wheel into row moves.
    d->keys->WatchWheel(mDBG->Table());
    // End and Home move the detail rows while the detail page is in front, otherwise the list
    // rows.
    d->keys->OnEndHome = [this](bool last) {
        TDDSet* dataSet = ActivePage() == PageDetail ? mDetay : tGrid();
        if (dataSet && dataSet->Active())
            last ? dataSet->Last() : dataSet->First();
    };
    d->keys->OnEnterInGrid = [this] { RecordNoShow(); };
    // On the record page this saves the record and at once starts a new one; on the other pages it
    // does nothing.
    d->keys->OnCtrlInsert = [this] {
        if (ActivePage() == PageRecord) {
            SaveRecord();
            Execute(u"AEkle"_s);
        }
    };
    d->keys->OnAddressBook = [] { CurrentListFormOutput().ShowAddressBook(); };

    // Filter parts are created on demand, so each is placed in the form when it reports that it
    // was made.
    connect(d->filter, &ListFormFilter::PartMade, this, [this](QWidget* part) { PlaceFilterPart(part); });
    connect(d->filter, &ListFormFilter::FilterRequested, this, [this] { RunGuarded([this] { Filitrele(); }); });
    connect(d->filter, &ListFormFilter::BranchesRequested, this, [this] { RunGuarded([this] { PickBranches(); }); });
    // Changing the grid's criteria or sorting reads the list again with them, instead of only
    // rearranging the rows already there.
    connect(mDBG, &TGridView::criteriaChanged, this, [this] { RunGuarded([this] { Filitrele(); }); });
    connect(mDBG, &TGridView::sortChanged, this, [this] { RunGuarded([this] { Filitrele(); }); });
    connect(mDBG->Table(), &QAbstractItemView::doubleClicked, this, [this] { Execute(u"AYenile"_s); });
    connect(mDBG, &TGridView::newItemRequested, this, [this] { Execute(u"AEkle"_s); });
    connect(d->grouping, &TGridGrouping::rowDoubleClicked, this, [this](int row) {
        // Rows count from 0 and record numbers from 1, so a double click on row 4 moves to record
        // 5 before the edit starts.
        RunGuarded([this, row] { tGrid()->SetRecNo(row + 1); });
        Execute(u"AYenile"_s);
    });
    connect(d->PC, &QTabWidget::currentChanged, this, [this] {
        // ShowPage calls PCChange itself, so the signal is ignored while it switches pages.
        if (!d->settingUp)
            RunGuarded([this] { PCChange(); });
    });
}

void TFStdDev::BuildActions()
{
    struct Item
    {
        const char16_t* name;
        const char16_t* caption;
        std::function<void()> run;
    };
    // Wraps a controller method as a command without arguments, so it fits the same table as the
    // lambdas.
    const auto record = [this](void (ListFormController::*command)()) {
        return [this, command] { (d->controller.*command)(); };
    };
    const QList<Item> items = {
        {u"AEkle", u"&Ekle ", record(&ListFormController::Add)},
        {u"AYenile", u"&Yenile", record(&ListFormController::Edit)},
        {u"AGor", u"&Göster", record(&ListFormController::View)},
        {u"ASil", u"&Sil", [this] { DeleteRows(); }},
        {u"ASec", u"Se&ç", record(&ListFormController::Pick)},
        {u"ACogalt", u"K&opyala", record(&ListFormController::Copy)},
        {u"ADetay", u"&Detaylar", [this] { ADetayExecute(); }},
        {u"ABelgeler", u"&Belgeler", [this] { Documents(); }},
        {u"AYazdir", u"Ya&zdır", [this] { Print(); }},
        {u"AListele", u"&Gönder", [this] { Preview(); }},
        {u"AKaydet", u"&Kaydet", [this] { SaveRecord(); }},
        {u"AIptal", u"&Vazgeç", [this] { BtnVazgecClick(); }},
        {u"Kapat", u"Kapa&t", record(&ListFormController::Kapat)},
        {u"ADgeri", u"Geri", record(&ListFormController::Geri)},
        {u"AFilitre", u"&Filitrele", [this] {
             // On the detail page only the detail rows are read again; the list keeps its rows.
             if (ActivePage() == PageDetail) {
                 if (mDetay)
                     mDetay->CloseOpen();
                 return;
             }
             ReopenList();
         }},
        {u"AShowSQL", u"SQL", [this] { ShowSql(); }},
        {u"AYetkiler", u"Form Yetki Tanımları", [this] { RightsEditor(); }},
        {u"AYetkiler2", u"Form Yetki Tanımları", [this] { RightsEditor(); }},
        {u"AKayitGecmisi", u"Kayıt Geçmişi", [this] { RecordHistory(); }},
        {u"AKayitGecmisi2", u"Kayıt Geçmişi", [this] { RecordHistory(); }},
        {u"AManual", u"Manual", [this] {
             if (!OpenRegisteredForm(u"TFManual"_s, {}, this))
                 ShowMsg(u"Kullanım kılavuzu bu sürümde henüz yok."_s);
         }},
        {u"ARaporlama", u"Rapor Tasarım", [this] { ReportDesigner(); }},
        {u"AExceleGonder", u"Listeyi Excel e Gonder", [this] { Export(int(ListExportKind::Xlsx)); }},
        {u"ATextGonder", u"Listeyi Text Olarak Gönder", [this] { Export(int(ListExportKind::Text)); }},
        {u"AHTMLGonder", u"Listeyi HTML Gönder", [this] { Export(int(ListExportKind::Html)); }},
        {u"AXMLGonder", u"Listeyi XML e Gönder", [this] { Export(int(ListExportKind::Xml)); }},
        {u"ASrExcel", u"Sorvana Excele Gönder", [this] { SorvanaExcel(); }},
        {u"ADexcel", u"Excel", [this] {
             if (mDetay && mDetay->Active())
                 CurrentListFormOutput().ExportToSpreadsheet(*mDetay, d->mnuFormCaption->text());
         }},
        {u"AFormTasKaydet", u"Kolon Tasarımını Kaydet", [this] { ListeAlanlariniKaydet(); }},
        {u"AKolonTasSifirla", u"Kolon Tasarımını Sil", [this] { ResetLayouts(); }},
        {u"AFormTasAc", u"Form Tasarımı", [this] { FormList(); }},
        {u"AFormSil", u"Form Tasarımını Sil", [this] { DropFormDesign(); }},
        {u"AFormBoyutKaydet", u"Form Boyutlarını Kaydet", [this] { SaveFormSize(); }},
        {u"AFormParametre", u"Form Çalışma Parametreleri", [this] { FormSettings(); }},
        {u"ADosyadanOku", u"Dosyadan Oku", [this] { LoadFromFile(); }},
        {u"AZorunlu", u"Zorunlu Alanları Seç", [this] { RequiredFieldsEditor(); }},
        {u"ATumunuSec", u"Listedeki Tüm Kayıtları Seç", [this] {
             if (TGridView* view = AktifTblView())
                 view->SelectAll();
         }},
        {u"ATumBirak", u"Tüm Seçimleri Kaldır", [this] {
             if (TGridView* view = AktifTblView())
                 view->ClearSelection();
         }},
        {u"ACopyClip", u"Seçili Olanları Clipboarda Kopyala", [this] { CopyToClipboard(); }},
        {u"AOtoKolonGenis", u"Otomatik Kolon Genişliği Ver", [this] {
             if (TGridView* view = AktifTblView())
                 view->BestFitColumns();
         }},
        {u"AEkranaSig", u"Tüm Kolonları Ekrana Sığdır", [this] {
             if (TGridView* view = AktifTblView())
                 view->SetColumnsFitToWidth(!view->ColumnsFitToWidth());
         }},
        {u"AOtoEdit", u"Listeden Oto Edit", [this] {
             // Needs both a form that is not read-only and the edit right; it then opens only the
             // list grid for typing.
             if (!d->readOnly && d->controller.Rights().Yenile)
                 mDBG->Table()->SetReadOnly(false);
         }},
        {u"ADilTablo", u"Language Conversion Table", [this] { CurrentEditors().ShowDictionaryEditor(objectName()); }},
        {u"AExceldenOku", u"Excelden Kopyala ve Yapıştır", [this] { ExceldenOku(); }},
        {u"AMenuOlustur", u"Menu Olustur", [] {}},
        {u"AIlkKayit", u"Ilk Kayit", [this] { Navigate(0); }},
        {u"AOnceki", u"Önceki", [this] { Navigate(1); }},
        {u"ASonraki", u"Sonraki", [this] { Navigate(2); }},
        {u"ASonKayit", u"Son Kayit", [this] { Navigate(3); }},
        {u"AGruplama", u"Gruplama", [this] {
             // A checkable action has already changed its state when it reports being triggered,
             // so this is the new state.
             d->grouping->SetGroupBoxVisible(Action(u"AGruplama"_s)->isChecked());
         }},
        {u"AAltBilgi", u"Liste Alt Bilgi", [this] {
             d->grouping->SetFooterVisible(Action(u"AAltBilgi"_s)->isChecked());
         }},
        {u"AGrupAltBilgi", u"Grup AltBilgi", [this] {
             d->grouping->SetGroupFootersVisible(Action(u"AGrupAltBilgi"_s)->isChecked());
         }},
        {u"AGFilitre", u"Ek Filitre", [this] {
             mDBG->SetFilterBox(Action(u"AGFilitre"_s)->isChecked() ? TGridView::FilterBoxMode::Always
                                                                     : TGridView::FilterBoxMode::WhenNotEmpty);
         }},
        {u"AHizliMod", u"Hızlı Mod Aktif", [this] { ReopenList(); }},
        {u"ADYenile", u"Yenile", [this] {
             if (mDetay)
                 mDetay->CloseOpen();
         }},
        {u"ADYazdir", u"Yazdyr", [this] { Print(); }},
        {u"ARecSatirSil", u"Satyr Sil", [this] {
             if (mRDBD)
                 d->controller.DeleteRecordGridRows(SelectedBookmarks(mRDBD));
         }},
    };
    for (const Item& item : items) {
        auto* action = new QAction(QString::fromUtf16(item.caption), this);
        const QString name = QString::fromUtf16(item.name);
        action->setObjectName(name);
        // Command and action are stored under the action's object name. The slot keeps only the
        // name, so a command replaced later under that name takes effect for this action too.
        d->commands.insert(name, item.run);
        connect(action, &QAction::triggered, this, [this, name] { Execute(name); });
        d->actions.insert(name, action);
        // Adding the action to the form itself makes its shortcut work even while the menu that
        // lists it has not been filled.
        addAction(action);
    }
    for (const char16_t* name : {u"AGruplama", u"AAltBilgi", u"AGrupAltBilgi", u"AGFilitre", u"AHizliMod"})
        Action(QString::fromUtf16(name))->setCheckable(true);
    // Keeps the button in step when the group box is switched from elsewhere. setChecked does not
    // emit triggered, so the command is not run again.
    connect(d->grouping, &TGridGrouping::groupBoxVisibleChanged, Action(u"AGruplama"_s), &QAction::setChecked);
    Action(u"AGrupAltBilgi"_s)->setChecked(d->grouping->GroupFootersVisible());
    Action(u"Kapat"_s)->setShortcut(Qt::Key_Escape);
    Action(u"ATumunuSec"_s)->setShortcut(QKeySequence::SelectAll);
    Action(u"AYetkiler2"_s)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    Action(u"AMenuOlustur"_s)->setEnabled(false);

    // The caption bar.
    d->captionBar->AddAction(Action(u"AShowSQL"_s));
    d->captionBar->AddAction(Action(u"AYetkiler2"_s));
    d->captionBar->AddAction(Action(u"AKayitGecmisi2"_s));
    d->islemMenu = new QMenu(u"İş&lemler"_s, this);
    d->islemMenu->setObjectName(u"bbislemMenu"_s);
    auto* islem = new TKeptToolButton(d->captionBar);
    islem->setObjectName(u"bbislem"_s);
    islem->setText(u"İş&lemler"_s);
    islem->setMenu(d->islemMenu);
    islem->setPopupMode(QToolButton::InstantPopup);
    d->captionBar->AddWidget(islem);
    // "Servis" commands need the service level; read when the menu opens.
    connect(d->islemMenu, &QMenu::aboutToShow, this, [this] {
        // The level is read at every opening, so both a changed setting and a changed user level
        // take effect. Items are recognised by the word "Servis" in their text, in any case.
        const int level = Settings::ServicesRightLevel();
        for (QAction* action : d->islemMenu->actions()) {
            if (action->text().contains(u"Servis"_s, Qt::CaseInsensitive))
                action->setEnabled(UserLevel >= level);
        }
    });
    d->captionBar->AddWidget(d->mnuFormCaption);
    auto* spacer = new QWidget(d->captionBar);
    // Takes up the free width, so widgets added to the caption bar later, such as the branch box,
    // stand at its right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    d->captionBar->AddWidget(spacer);

    // The standard bar.
    for (const char16_t* name : {u"AEkle", u"AYenile", u"AGor", u"ASil", u"ASec", u"ACogalt", u"ADetay", u"ABelgeler",
                                 u"AYazdir"})
        d->stdBar->AddAction(Action(QString::fromUtf16(name)));
    // The two menus of the bar take their commands when they first open: most lists are
    // closed without, and a menu takes each command in with connections of its own.
    const auto fillAtFirstOpen = [this](QMenu* menu, std::function<void()> fill) {
        // The slot has to know its own connection to end it, but connect returns that only after
        // the slot is built; the shared holder bridges the two. The connection ends before the
        // fill, so the commands are added once.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(menu, &QMenu::aboutToShow, this, [once, fill = std::move(fill)] {
            QObject::disconnect(*once);
            fill();
        });
    };
    d->gonderMenu = new QMenu(this);
    d->gonderMenu->setObjectName(u"PMnuListele"_s);
    fillAtFirstOpen(d->gonderMenu, [this] {
        for (const char16_t* name : {u"AExceleGonder", u"AHTMLGonder", u"AXMLGonder", u"ATextGonder", u"ASrExcel"})
            d->gonderMenu->addAction(Action(QString::fromUtf16(name)));
        d->gonderMenu->addSeparator();
        d->gonderMenu->addAction(Action(u"ARaporlama"_s));
    });
    // Pressing the button runs the preview command; its arrow opens the export menu.
    auto* gonder = new TKeptToolButton(d->stdBar);
    gonder->setObjectName(u"mnuSSend"_s);
    gonder->setDefaultAction(Action(u"AListele"_s));
    gonder->setMenu(d->gonderMenu);
    gonder->setPopupMode(QToolButton::MenuButtonPopup);
    d->stdBar->AddWidget(gonder);
    d->araclarMenu = new QMenu(u"&Araçlar"_s, this);
    d->araclarMenu->setObjectName(u"mnuAraclarMenu"_s);
    fillAtFirstOpen(d->araclarMenu, [this] {
        const QList<QList<const char16_t*>> groups = {
            {u"AKayitGecmisi", u"AYetkiler", u"AFormParametre", u"ARaporlama", u"AManual"},
            {u"ATumunuSec", u"ATumBirak", u"ACopyClip", u"AExceldenOku", u"ADosyadanOku"},
            {u"AFormTasAc", u"AFormBoyutKaydet", u"AFormSil"},
            {u"AFormTasKaydet", u"AOtoKolonGenis", u"AEkranaSig", u"AKolonTasSifirla"},
            {u"AZorunlu", u"AOtoEdit", u"ADilTablo", u"AMenuOlustur"},
        };
        for (const auto& group : groups) {
            // Puts a separator between groups but none before the first.
            if (!d->araclarMenu->isEmpty())
                d->araclarMenu->addSeparator();
            for (const char16_t* name : group)
                d->araclarMenu->addAction(Action(QString::fromUtf16(name)));
        }
    });
    auto* araclar = new TKeptToolButton(d->stdBar);
    araclar->setObjectName(u"mnuAraclar"_s);
    araclar->setText(u"&Araçlar"_s);
    araclar->setMenu(d->araclarMenu);
    araclar->setPopupMode(QToolButton::InstantPopup);
    d->stdBar->AddWidget(araclar);
    for (const char16_t* name : {u"AKaydet", u"AIptal", u"Kapat"})
        d->stdBar->AddAction(Action(QString::fromUtf16(name)));

    // The navigator bar.
    d->navBar->AddAction(Action(u"AIlkKayit"_s));
    d->navBar->AddAction(Action(u"AOnceki"_s));
    d->navBar->AddWidget(d->mnuRecInfo);
    d->navBar->AddAction(Action(u"ASonraki"_s));
    d->navBar->AddAction(Action(u"ASonKayit"_s));
    for (const char16_t* name : {u"AGruplama", u"AGrupAltBilgi", u"AAltBilgi", u"AGFilitre", u"AHizliMod"})
        d->navBar->AddAction(Action(QString::fromUtf16(name)));
}

// Recognises a part by its object name and puts it in its place; a part with another name is only
// handed to AdoptControls.
void TFStdDev::PlaceFilterPart(QWidget* part)
{
    // Where the parts stood when every form made them at once.
    if (part->objectName() == u"PStdT"_s) {
        // Goes directly above the pages. The part of this name must be a QToolBar, since the cast
        // is not checked.
        d->layout->insertWidget(d->layout->indexOf(d->PC), part);
        if (QAction* filter = Action(u"AFilitre"_s))
            static_cast<QToolBar*>(part)->addAction(filter);
    } else if (part->objectName() == u"TabG"_s) {
        d->TSG->layout()->addWidget(part);
    } else if (part->objectName() == u"BESubeler"_s) {
        d->captionBar->AddWidget(part);
    }
    AdoptControls(part);
}

// Makes sure SetupDataSets has run, so openers can set up the list before the form is created in
// full.
TDDSet& TFStdDev::ListDataSet()
{
    EnsureDataSets();
    return *tGrid();
}

void TFStdDev::EnsureDataSets()
{
    if (d->dataSetsReady)
        return;
    // Set before the call, so a SetupDataSets that asks for ListDataSet does not start itself
    // again.
    d->dataSetsReady = true;
    SetupDataSets();
}

void TFStdDev::SetPage(int page)
{
    // The sign is dropped: -1 starts on the same page as 1.
    AP = qAbs(page);
    d->controller.SetStartPage(ToListPage(AP));
}

void TFStdDev::SetOpenerFilter(const QString& filter)
{
    FCSRFilitre = filter;
    OrgEFilter = filter;
}

void TFStdDev::SetModal(bool modal)
{
    Modal = modal;
    d->controller.SetModal(modal);
}

// Kept here as well as in the controller, because the action states, in-place editing and the
// record editors test this copy.
void TFStdDev::SetReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    d->controller.SetReadOnly(readOnly);
    UpdateActions();
}

void TFStdDev::SetSelectMode(bool selectMode)
{
    SecModu = selectMode;
    d->controller.SetSelectMode(selectMode);
}

TDDSet& TFStdDev::tDBG()
{
    return d->tDBG;
}

TDDSet& TFStdDev::TDBD()
{
    return d->TDBD;
}

// Creates the grid at the first call, although it is const. Code that only wants to know whether
// the grid exists must test mRDBD.
TGridView* TFStdDev::RDBD() const
{
    if (!mRDBD)
        const_cast<TFStdDev*>(this)->MakeRecordGrid();
    return mRDBD;
}

// Makes the detail grid on demand in the same way; mDBD tells whether there is one.
TGridView* TFStdDev::DBD() const
{
    if (!mDBD)
        const_cast<TFStdDev*>(this)->MakeDetailGrid();
    return mDBD;
}

// Forces the parts that are otherwise made late, for callers that must find a control by name. The
// record editors still wait if the list has no fields yet.
void TFStdDev::MakeAllParts()
{
    MakeRecordFields();
    RDBD();
    DBD();
    d->filter->DateBar();
    d->filter->TabG();
    d->filter->BESubeler();
}

void TFStdDev::MakeRecordFields()
{
    // Made at the record page's first showing: most list forms are only looked through.
    // Not before the list's fields are known, which the editors follow.
    if (d->fieldsCreated || tGrid()->Fields().isEmpty())
        return;
    d->fieldsCreated = true;
    CreateFields(d->lcLayout);
    // The panel stays hidden when CreateFields added no row.
    d->LC->setVisible(d->lcLayout->rowCount() > 0);
    AdoptControls(d->LC);
}

void TFStdDev::MakeRecordGrid()
{
    mRDBD = new TGridView(d->TSR);
    mRDBD->setObjectName(u"RDBD"_s);
    mRDBD->SetDataSource(&d->dsRec);
    mRDBD->SetFilterRowVisible(true);
    // Shown with its dataset once the form has decided its pages.
    mRDBD->setVisible(d->pagesSettled && mFtRec != nullptr);
    // Index 1 is between the field editors and the stretch; the factor gives the grid the free
    // height.
    static_cast<QVBoxLayout*>(d->TSR->layout())->insertWidget(1, mRDBD, 1);
    d->keys->WatchWheel(mRDBD->Table());
    // A double click starts a new row in the record dataset, unlike in the list, where it edits
    // the row.
    connect(mRDBD->Table(), &QAbstractItemView::doubleClicked, this, [this] {
        if (mFtRec && mFtRec->Active())
            RunGuarded([this] { mFtRec->Append(); });
    });
    AdoptControls(mRDBD);
}

// The grid is made without a data source; SetDetailDataSet binds it. Its read-only state comes
// from the remembered flag, since the form values may have been applied before the grid existed.
void TFStdDev::MakeDetailGrid()
{
    mDBD = new TGridView(d->TSD);
    mDBD->setObjectName(u"DBD"_s);
    mDBD->SetEmptyText(u"Kayıt Yok"_s);
    mDBD->SetFilterRowVisible(true);
    mDBD->Table()->SetReadOnly(!d->detailEditable);
    static_cast<QVBoxLayout*>(d->TSD->layout())->addWidget(mDBD, 1);
    d->keys->WatchWheel(mDBD->Table());
    AdoptControls(mDBD);
}

// A dataset bound to the list grid takes the place of the form's own tDBG. With none bound, or one
// that is not a TDDSet, tDBG is returned, so the result is never null.
TDDSet* TFStdDev::tGrid() const
{
    auto* bound = dynamic_cast<TDDSet*>(mDBG->DataSet());
    return bound ? bound : &d->tDBG;
}

void TFStdDev::SetRecordDataSet(TDDSet* dataSet)
{
    // A row added to a new record is written with the record, in the save's one
    // transaction (the engine gives it the record's key then), never ahead of it.
    mFtRec = dataSet;
    // Passing null makes no grid; it only unbinds and hides an existing one.
    if (dataSet)
        RDBD();
    if (mRDBD && d->pagesSettled)
        mRDBD->setVisible(dataSet != nullptr);
    d->dsRec.SetDataSet(dataSet);
    d->controller.SetRecordDataSet(dataSet);
}

void TFStdDev::SetDetailDataSet(TDDSet* dataSet)
{
    mDetay = dataSet;
    d->dsDBD.SetDataSet(dataSet);
    // DBD() makes the grid if needed, so binding a detail dataset is also what creates it.
    DBD()->SetDataSource(&d->dsDBD);
}

void TFStdDev::AddSavedDetail(TDDSet* dataSet)
{
    d->savedDetails.append(dataSet);
    d->controller.AddDetailDataSet(dataSet);
}

// Returns null for an unknown name. Several callers use the result without a test, so the names
// they pass must be registered in BuildActions.
QAction* TFStdDev::Action(const QString& name) const
{
    return d->actions.value(name);
}

// Registers a menu command the same way as the built-in ones, so Execute can run it by name.
// Reusing an existing name replaces the command and the action stored under it.
QAction* TFStdDev::AddIslem(const QString& caption, const QString& objectName, std::function<void()> run)
{
    auto* action = d->islemMenu->addAction(caption);
    action->setObjectName(objectName);
    d->commands.insert(objectName, std::move(run));
    connect(action, &QAction::triggered, this, [this, objectName] { Execute(objectName); });
    d->actions.insert(objectName, action);
    return action;
}

QWidget* TFStdDev::PageWidget(int page) const
{
    QWidget* widget = page == PageRecord ? d->TSR : page == PageDetail ? d->TSD : d->TSG;
    // Null once the page has been taken out of the tab widget, which is how HasRecordPage and
    // HasDetailPage know that it was dropped.
    return widget && d->PC->indexOf(widget) >= 0 ? widget : nullptr;
}

int TFStdDev::ActivePage() const
{
    QWidget* current = d->PC->currentWidget();
    return current == d->TSR ? PageRecord : current == d->TSD && current ? PageDetail : PageList;
}

bool TFStdDev::HasRecordPage() const
{
    return PageWidget(PageRecord) != nullptr;
}

bool TFStdDev::HasDetailPage() const
{
    return PageWidget(PageDetail) != nullptr;
}

// Falls back to the list when the page was dropped. PCChange is called by hand and the signal is
// held off, so it runs exactly once, also when the page was already in front.
void TFStdDev::ShowPage(int page)
{
    QWidget* widget = PageWidget(page);
    if (!widget)
        widget = d->TSG;
    if (widget == d->TSR)
        MakeRecordFields();
    d->settingUp = true;
    d->PC->setCurrentWidget(widget);
    d->settingUp = false;
    PCChange();
}

// On the record page the list grid is returned while there is no record grid or it is hidden.
// isVisibleTo asks about the grid's own setting, so the answer does not depend on the form being
// on the screen.
TGridView* TFStdDev::AktifTblView() const
{
    switch (ActivePage()) {
    case PageRecord:
        return mRDBD && mRDBD->isVisibleTo(d->TSR) ? mRDBD : mDBG;
    case PageDetail:
        return DBD();
    default:
        return mDBG;
    }
}

TDDSet* TFStdDev::AktifTable() const
{
    TGridView* view = AktifTblView();
    // Null also when the view's dataset is of another type, so callers must test it.
    return view ? dynamic_cast<TDDSet*>(view->DataSet()) : nullptr;
}

// Reads the list with the present conditions, criteria and sorting. Commands, grid changes and the
// first opening all come through here.
void TFStdDev::Filitrele()
{
    BeginWait();
    // A destructor ends the wait state also when the reading or the post below throws.
    struct EndWaitOnExit
    {
        ~EndWaitOnExit() { EndWait(); }
    } endWait;
    TDDSet* list = tGrid();
    // A changed row is posted first, because reading the list again would take it away; if the
    // post fails, the abort leaves the list as it is.
    if (AP == PageList && (list->State() == dsEdit || list->State() == dsInsert) && list->Modified()) {
        try {
            PostRepairingCounter(*list);
        } catch (const ESystemError& error) {
            AbortWithErrorFmt(u"Kayıt yapılamadı : %s"_s, {error.Message()});
        }
    }
    // The button's state is read at each run, which is why its command only has to reopen the
    // list.
    d->filter->SetFastMode(Action(u"AHizliMod"_s)->isChecked());
    d->filter->Apply(d->tDBG, *list, mDBG->Criteria(), mDBG->SortColumns());
    // The footer says when its sums cover only the rows the limit let through.
    d->grouping->SetRowLimit(list->eTop.trimmed().toInt());
    AfterOpenList();
    RecordNoShow();
    UpdateActions();
}

// Closes the list only when it is being browsed with nothing unsaved, so pending rows are not lost
// by the close.
void TFStdDev::ReopenList()
{
    // The list is read again even when no condition changed (a new row limit, rows
    // other terminals wrote); a row being edited is saved by Filitrele first.
    if (tGrid()->State() == dsBrowse && !tGrid()->HasChanges())
        tGrid()->Close();
    Filitrele();
}

// Opens the list at the first showing, with one retry for a lost connection. Other database errors
// go straight to the repair offer.
void TFStdDev::OpenList()
{
    TDDSet* list = tGrid();
    // Nothing is done for a list already open, or for one that has neither a table name nor a
    // command text.
    if (list->Active() || (list->eTableName.isEmpty() && list->CommandText().isEmpty()))
        return;
    if (!list->eTransaction()) {
        list->SetFiltered(false);
        list->SetFilter(QString());
    }
    // A command text left on a list with a table name is cleared, unless eNotClrCT asks to keep
    // it.
    if (!list->eNotClrCT && !list->eTableName.isEmpty())
        list->SetCommandText(QString());
    try {
        Filitrele();
        return;
    } catch (const EDatabaseError& error) {
        // Only a connection error goes on to the second try; for others the same statement would
        // fail again.
        if (!IsConnectionError(error)) {
            OfferRepair(*list, error.Message(), OfferStructureRepair(error, DesignRight()));
            return;
        }
        SaveErrorLog(ErrorLogText(error));
    }
    // A lost connection is opened again on demand; the list is tried once more.
    try {
        // Closing drops the dead connection, so the next use has to open it afresh.
        if (TSorvanaDB* db = list->Connection())
            db->Close();
        Filitrele();
    } catch (const EDatabaseError& error) {
        OfferRepair(*list, error.Message(), OfferStructureRepair(error, DesignRight()));
    }
}

// The message is shown in every case; the question about adding columns follows only when a column
// is missing.
void TFStdDev::OfferRepair(TDDSet& dataSet, const QString& message, bool missingColumn)
{
    ShowMsg(message);
    if (!missingColumn)
        return;
    const QString question = Translate(u"Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?"_s) +
                             u"\n"_s + Translate(u"Hata Mesajı"_s) + u" : "_s + message + u" "_s + dataSet.Name;
    if (AskYesNoCancel(question)) {
        AddMissingColumns(dataSet);
        RecordNoShow();
    }
}

// Collects the form as designed and hands it over as the starting values, then applies what comes
// back with the stored settings merged in.
void TFStdDev::ReadFormValues()
{
    EnsureDataSets();
    FormValues design;
    design.caption = windowTitle();
    design.maximized = isMaximized();
    design.width = width();
    design.height = height();
    design.maxKayit = QString::number(Settings::StdRecordCount());
    design.lBaslik = windowTitle();
    // Record and detail captions fall back to the window title when the form gives none of its
    // own.
    design.stdKayitFormCaption = StdKayitFormCaption.isEmpty() ? windowTitle() : StdKayitFormCaption;
    design.stdDetayFormCaption = StdDetayFormCaption.isEmpty() ? windowTitle() : StdDetayFormCaption;
    design.kBaslik = design.stdKayitFormCaption;
    design.dBaslik = design.stdDetayFormCaption;
    design.lGiris = !mDBG->Table()->ReadOnly();
    // The detail grid may not exist yet; the remembered flag then stands for it.
    design.dGiris = mDBD ? !mDBD->Table()->ReadOnly() : d->detailEditable;
    design.eTableName = d->tDBG.eTableName;
    design.eFilter = d->tDBG.eFilter;
    design.eColumns = d->tDBG.eColumns;
    design.eOrder = d->tDBG.eOrder;
    design.tarihAlani = QString();
    design.tarihAraligi = 1;
    d->values = ::ReadFormValues(objectName(), design);
    // Values that are SQL pieces or name columns are used only when they fit the tables.
    if (TSorvanaDB* db = tGrid()->Connection() ? tGrid()->Connection() : TDDSet::DefaultConnection())
        CheckFormIdentifiers(d->values, tGrid()->TableNameFind(), *db);
    // Applied after the identifier check, because the values reach the filter and the fields from
    // here.
    ApplyRegistryValues();
}

void TFStdDev::ApplyRegistryValues()
{
    const FormValues& values = d->values;
    // Without stored values the form keeps its design and nothing below runs.
    if (!values.fromRegistry)
        return;
    if (values.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        // A stored size of 100 or less is ignored, each direction by itself: 80 by 600 changes
        // only the height.
        if (values.width > 100)
            resize(values.width, height());
        if (values.height > 100)
            resize(width(), values.height);
    }
    // When this is not reached the captions stay empty and PageCaption uses the window title.
    d->captions = FormPageCaptions(values);
    d->filter->SetMaxKayit(values.maxKayit);
    mDBG->Table()->SetReadOnly(!values.lGiris);
    mDBG->SetNewItemRowVisible(values.lGiris);
    // Remembered for a detail grid made later; one that exists is set at once.
    d->detailEditable = values.dGiris;
    if (mDBD)
        mDBD->Table()->SetReadOnly(!values.dGiris);
    d->filter->SetDateField(values.tarihAlani);
    d->filter->SetTarihAralik(values.tarihAraligi);
    d->controller.SetRequiredFields(values.zorunluAlan);
    if (tGrid()->Active()) {
        // Field flags can be set only on an open list. The controller has the names in any case.
        const QStringList required = RequiredFieldNames(values.zorunluAlan);
        for (TField* field : tGrid()->Fields())
            field->SetRequired(required.contains(field->FieldName(), Qt::CaseInsensitive));
    }
    ApplyEtiketler(values.etiketler);
}

void TFStdDev::ApplyEtiketler(const QString& etiketler)
{
    for (const CaptionOverride& pair : ParseEtiketler(etiketler)) {
        QObject* target = findChild<QObject*>(pair.component);
        // The first name not found makes all late parts and is looked up once more; a name still
        // unknown is skipped.
        if (!target) {
            // The caption may belong to a part not made yet.
            MakeAllParts();
            target = findChild<QObject*>(pair.component);
        }
        if (!target)
            continue;
        // The tests go from special to general: labels and buttons are widgets too, so the plain
        // widget case has to come last.
        if (auto* action = qobject_cast<QAction*>(target))
            action->setText(pair.caption);
        else if (auto* label = qobject_cast<QLabel*>(target))
            label->setText(pair.caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(target))
            button->setText(pair.caption);
        else if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setWindowTitle(pair.caption);
    }
}

// Prepares the form before it is shown: datasets, controller, stored values, a detail table named
// in those values, filter tabs and shortcuts. The list itself is opened in FormShow.
void TFStdDev::FormCreate()
{
    Trace(u"FormCreate_1 "_s);
    // The default name from the constructor is cleared, so a form given no name of its own is not
    // looked up under it in the stored values.
    if (objectName().toUpper() == u"FSTDDEV"_s)
        setObjectName(QString());
    d->settingUp = true;
    d->PC->setCurrentWidget(d->TSG);
    d->settingUp = false;
    EnsureDataSets();
    Trace(u"FormCreate_2 "_s);
    Trace(u"FormCreate_3 "_s);
    d->filter->SetTarihAralik(1);
    // A list dataset other than the form's own borrows tDBG's connection when it has none.
    if (TDDSet* list = tGrid(); list != &d->tDBG && !list->Connection())
        list->SetConnection(d->tDBG.Connection());
    d->controller.SetListDataSet(tGrid());
    d->controller.SetFormName(objectName());
    d->controller.SetCaption(windowTitle());
    Trace(u"FormCreate_4 "_s);
    ReadFormValues();
    Trace(u"FormCreate_5 "_s);
    // A detail table named in the stored values is used only when the form has not set a detail
    // dataset itself.
    if (!d->values.detayTablo.isEmpty() && !mDetay) {
        d->TDBD.Close();
        d->TDBD.SetConnection(tGrid()->Connection());
        // With detayKey FISNO and masterKey ID the link below becomes "FISNO=:ID", filled from the
        // list's current row.
        d->TDBD.eTableName = d->values.detayTablo;
        // The link is a bound value taken from the list's row, never text.
        d->TDBD.eMasterDetayFilter = d->values.detayKey + u"=:"_s + d->values.masterKey;
        d->TDBD.SetMasterSource(&d->dsDBG);
        SetDetailDataSet(&d->TDBD);
    }
    Trace(u"FormCreate_6 "_s);
    Trace(u"FormCreate_7 "_s);
    // The tab settings come from the stored values, so this must follow ReadFormValues.
    d->filter->SetupTabs(d->values.tabAlan, d->values.tabSql, d->values.tabs, d->values.tabGenislik);
    Trace(u"FormCreate_8 "_s);
    TFormML::FormCreate();
    for (const char16_t* name : {u"AEkle", u"AYenile", u"AYazdir", u"ASil", u"ASec", u"ACogalt", u"ADetay",
                                 u"AKaydet", u"AIptal", u"AListele"})
        ApplyShortcutFromConfig(Action(QString::fromUtf16(name)));
}

// Brings the form up in a fixed order: the list is opened first, because layouts, page decisions
// and the branch box depend on its fields, and rights come after the pages are settled.
void TFStdDev::FormShow()
{
    BeginWait();
    struct EndWaitOnExit
    {
        ~EndWaitOnExit() { EndWait(); }
    } endWait;
    GrowOnce();
    const QStringList branchFields = {u"KSKODU"_s, u"SKODU"_s, u"SUBEID"_s};
    // Set before the list opens, since opening it runs the filter.
    d->filter->SetBranchCodes(UserBranchCodes);
    Trace(u"FormShow_1  "_s);
    OpenList();
    // Known only after the opening, when the fields exist. One of the three field names is enough
    // to show the branch box.
    const bool branchList = std::any_of(branchFields.begin(), branchFields.end(),
                                        [this](const QString& name) { return d->tDBG.FindField(name); });
    d->filter->SetBranchBoxShown(branchList);
    Trace(u"FormShow_2  "_s);
    AlanlariOku();
    Trace(u"FormShow_3  "_s);
    Trace(u"FormShow_4  "_s);
    Secildi = false;
    Trace(u"FormShow_5  "_s);
    // Must run before ShowPage, which falls back to the list if the start page was dropped here.
    DropEmptyPages();
    Trace(u"FormShow_6  "_s);
    ShowPage(AP);
    if (AP == PageList)
        mDBG->Table()->setFocus();
    if (AP == PageDetail)
        ADetayExecute();
    Trace(u"FormShow_7  "_s);
    // Must follow the page decisions: whether the list is edited in place depends on having a
    // record page.
    Yetkilendirme();
    Trace(u"FormShow_8  "_s);
    TFormML::FormShow();
    Trace(u"FormShow_9  "_s);
    CaptionKaydet(windowTitle());
    Trace(u"FormShow_10  "_s);
    RecordNoShow();
    UpdateStatus();
    UpdateActions();
}

void TFStdDev::GrowOnce()
{
    // Only once, at the first showing: a form the user makes smaller stays so.
    if (d->grown || isMaximized() || !Settings::GrowSmallForms())
        return;
    // Set before the main window is looked up, so a form shown without one is not grown at a later
    // showing either.
    d->grown = true;
    QWidget* main = FormMainWindow();
    if (!main)
        return;
    // With a main window of 1000 by 800 the form becomes at least 700 by 560; a larger form keeps
    // its size.
    const int minWidth = main->width() * 70 / 100;
    const int minHeight = main->height() * 70 / 100;
    resize(qMax(width(), minWidth), qMax(height(), minHeight));
}

// Takes out the detail and record pages that would have nothing to show. Their widgets live on,
// because removeTab does not delete them.
void TFStdDev::DropEmptyPages()
{
    if (HasDetailPage() && !KeepDetailPage(!d->values.detayTablo.isEmpty(), mDetay != nullptr)) {
        d->PC->removeTab(d->PC->indexOf(d->TSD));
        d->TSD->hide();
    }
    if (HasRecordPage() &&
        !KeepRecordPage(d->values.kayitSayfasiAktif, 0, mFtRec ? 3 : 0, HasRecordFields())) {
        d->PC->removeTab(d->PC->indexOf(d->TSR));
        d->TSR->hide();
    }
    // From here on SetRecordDataSet shows or hides the record grid itself; before this the grid
    // stays hidden.
    d->pagesSettled = true;
    if (mRDBD)
        mRDBD->setVisible(mFtRec != nullptr);
    d->controller.SetRecordGridShown(mFtRec != nullptr && HasRecordPage());
}

void TFStdDev::Yetkilendirme()
{
    d->controller.SetCaption(windowTitle());
    try {
        d->controller.ApplyRights(UserGroup());
    } catch (const EDatabaseError& error) {
        // Rights that cannot be read are not held.
        SaveErrorLog(ErrorLogText(error));
        d->controller.SetRights(ListFormRights{false, false, false, false, false, false, false, false});
    }
    const ListFormRights& rights = d->controller.Rights();
    // Without a record page the list is edited in place, as far as the rights go; an
    // added row could not be typed into otherwise.
    if (!HasRecordPage()) {
        // Replaces what ApplyRegistryValues set for the list grid, so rights have to be applied
        // after the stored values.
        mDBG->Table()->SetReadOnly(d->readOnly || !rights.Yenile);
        mDBG->SetNewItemRowVisible(!d->readOnly && rights.Ekle);
    }
    UpdateActions();
}

// Sets each command's state from the controller, the read-only flag, the rights and the page in
// front. It runs after commands and on the list's signals, so it must stay cheap and must not
// change data.
void TFStdDev::UpdateActions()
{
    // The list's signals can arrive before BuildActions has filled the table.
    if (d->actions.isEmpty())
        return;
    // The controller is told the page in front before it is asked about the commands.
    d->controller.SetPage(ToListPage(ActivePage()));
    const std::pair<const char16_t*, ListAction> mapped[] = {
        {u"AEkle", ListAction::AEkle},     {u"AYenile", ListAction::AYenile}, {u"ASil", ListAction::ASil},
        {u"ASec", ListAction::ASec},       {u"ACogalt", ListAction::ACogalt}, {u"AKaydet", ListAction::AKaydet},
        {u"ADetay", ListAction::ADetay},   {u"AIlkKayit", ListAction::First}, {u"AOnceki", ListAction::Prior},
        {u"ASonraki", ListAction::Next},   {u"ASonKayit", ListAction::Last},
    };
    // Collected first and applied afterwards, so an error halfway turns all of these commands off
    // instead of leaving a mixture.
    bool enabled[std::size(mapped)];
    // Rights or data that cannot be read leave the commands off.
    if (!RunGuarded([&] {
            for (size_t i = 0; i < std::size(mapped); ++i)
                enabled[i] = d->controller.Enabled(mapped[i].second);
        }))
        std::fill(std::begin(enabled), std::end(enabled), false);
    for (size_t i = 0; i < std::size(mapped); ++i)
        Action(QString::fromUtf16(mapped[i].first))->setEnabled(enabled[i]);
    // Overrides the controller's answer for the commands that change rows.
    if (d->readOnly) {
        for (const char16_t* name : {u"AEkle", u"AYenile", u"ASil", u"ACogalt"})
            Action(QString::fromUtf16(name))->setEnabled(false);
    }
    const ListFormRights& rights = d->controller.Rights();
    const TDDSet* list = tGrid();
    Action(u"AGor"_s)->setEnabled(list->Active() && !list->IsEmpty());
    Action(u"AYazdir"_s)->setEnabled(rights.Yazdir);
    Action(u"AListele"_s)->setEnabled(rights.Rapor);
    // On the list page there is something to cancel only while a row is being edited or added; the
    // other pages can always be left.
    Action(u"AIptal"_s)->setEnabled(ActivePage() != PageList || list->State() != dsBrowse);
    const bool onList = ActivePage() == PageList;
    for (const char16_t* name : {u"AGruplama", u"AGrupAltBilgi", u"AAltBilgi", u"AGFilitre"})
        Action(QString::fromUtf16(name))->setVisible(onList);
}

// A state that has no text leaves the previous message standing.
void TFStdDev::UpdateStatus()
{
    const TDDSet* list = tGrid();
    if (const std::optional<QString> text = DataSetStateText(list->State()))
        d->SBar->showMessage(*text);
}

QString TFStdDev::RecInfoText() const
{
    return d->mnuRecInfo->text();
}

QString TFStdDev::StatusText() const
{
    return d->SBar->currentMessage();
}

QString TFStdDev::FormCaptionText() const
{
    return d->mnuFormCaption->text();
}

void TFStdDev::RecordNoShow()
{
    d->mnuRecInfo->setText(RecordCounterText(*tGrid()));
}

void TFStdDev::RecordShow()
{
    if (HasRecordPage()) {
        // "Göster" shows the record to be read, not changed.
        const bool viewOnly = d->readOnly || d->controller.ViewOnly();
        // The editors must exist before the loops below can set them.
        MakeRecordFields();
        for (TDBEdit* edit : d->LC->findChildren<TDBEdit*>())
            edit->SetReadOnlyField(viewOnly);
        for (TDBMemo* memo : d->LC->findChildren<TDBMemo*>())
            memo->SetReadOnlyField(viewOnly);
        ShowPage(PageRecord);
        // The next widget in the focus chain is the panel's first editor only if it lies inside
        // the panel; an empty panel would lead to a widget elsewhere.
        if (QWidget* first = d->LC->nextInFocusChain(); first && d->LC->isAncestorOf(first))
            first->setFocus();
        return;
    }
    // Without a record page the row is edited in the list, so the list gets the focus.
    ShowPage(PageList);
    mDBG->Table()->setFocus();
}

void TFStdDev::ADetayExecute()
{
    if (HasDetailPage())
        ShowPage(PageDetail);
}

// Opens a page's dataset when its page comes to the front and closes it when the page is left. One
// with unsaved changes stays open, so nothing typed is lost by changing pages.
void TFStdDev::OpenPageDataSet(TDDSet* dataSet, bool open)
{
    if (!dataSet)
        return;
    if (!open) {
        if (dataSet->Active() && !dataSet->HasChanges())
            dataSet->Close();
        return;
    }
    if (dataSet->Active())
        return;
    try {
        // Only database errors are handled here; others go on to the caller.
        dataSet->Open();
    } catch (const EDatabaseError& error) {
        // The page opens without its rows; the columns its table lacks are added.
        SaveErrorLog(ErrorLogText(error));
        if (error.ConstraintOf() == EDatabaseError::Constraint::MissingColumn && DesignRight())
            AddMissingColumns(*dataSet);
    }
}

// The record and detail pages share a caption built with the list's current row, which is why
// moving the row sets it again.
QString TFStdDev::PageCaption(int page) const
{
    const QString caption = page == PageList
                                ? d->captions.list
                                : RecordPageCaption(d->captions.detail, d->captions.record, tGrid());
    return caption.isEmpty() ? windowTitle() : caption;
}

// Brings everything that depends on the page in line with the one in front. It may run again for
// the same page, as ShowPage and Print do.
void TFStdDev::PCChange()
{
    const int page = ActivePage();
    d->controller.SetPage(ToListPage(page));
    // The date bar is shown on the detail page in any case, on the list only while a date filter
    // is active, and not on the record page.
    d->filter->SetDateBarShown(page == PageDetail || (page == PageList && d->filter->DateFilterActive()));
    if (mDetay) {
        OpenPageDataSet(mDetay, page == PageDetail);
        // The detail opens at its last row.
        if (page == PageDetail && mDetay->Active())
            mDetay->Last();
    }
    if (mFtRec)
        OpenPageDataSet(mFtRec, page == PageRecord);
    d->mnuFormCaption->setText(PageCaption(page));
    UpdateActions();
}

void TFStdDev::BtnVazgecClick()
{
    // Text still in an editor is written first, so the controller sees the record as the user
    // does.
    WriteEditors();
    if (!d->controller.Cancel())
        return;
    // Reached only when the controller did cancel; otherwise the detail tables keep their changes.
    CancelBatch_DigerDetayTablolar();
}

void TFStdDev::AddCloneIgnore(const QString& fieldName)
{
    d->controller.AddCloneIgnore(fieldName);
}

void TFStdDev::ExceldenOku()
{
    // Rows go to the record grid while the record page is in front, else to the list.
    const bool record = ActivePage() == PageRecord && mFtRec;
    // The record grid exists here, because SetRecordDataSet makes it for any dataset that is not
    // null.
    TGridView* view = record ? mRDBD : mDBG;
    TDDSet* target = record ? mFtRec : tGrid();
    if (!target || !target->Active())
        return;
    // The paste itself does not check the right to add, so it must be refused before the call.
    if (!d->controller.Rights().Ekle)
        AbortWithError(u"Yetkiniz Yok"_s);
    // Visible columns in view order: without a heading line, pasted cells are matched by that
    // order.
    QList<PasteColumn> columns;
    for (const QString& field : view->VisibleFieldNames())
        columns.append({field, view->ColumnCaption(field)});
    ::ExceldenOku(*target, columns, FormCaptionText(), d->controller.RequiredFields());
    RecordNoShow();
}

// Runs the command stored under the name. False means either an unknown name or a command that
// ended with an error.
bool TFStdDev::Execute(const QString& actionName)
{
    const auto command = d->commands.constFind(actionName);
    if (command == d->commands.constEnd())
        return false;
    // Each command checks its right itself: a disabled button is no guard.
    const bool done = RunGuarded(*command);
    // Runs after a failed command as well, since it may have changed something before failing.
    UpdateActions();
    return done;
}

void TFStdDev::WriteEditors()
{
    // What is typed in a field editor reaches its field before the record is judged,
    // whether or not the editor lost the focus.
    for (TDBEdit* edit : findChildren<TDBEdit*>())
        edit->UpdateRecord();
    for (TDBMemo* memo : findChildren<TDBMemo*>())
        memo->UpdateRecord();
}

void TFStdDev::SaveRecord()
{
    // An open cell editor hands its value over as it loses the focus.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    WriteEditors();
    // Runs after the editors are written, so the hook sees the final values and can still change
    // them before the save.
    BeforeSaveHook();
    // Passed on for this one save and then reset, so a later ordinary save does not act as one
    // made for printing.
    d->controller.SetSaveForPrint(KaydettenSonraKapatma);
    const bool saved = d->controller.Save();
    d->controller.SetSaveForPrint(false);
    KaydettenSonraKapatma = false;
    // The other detail tables are written only after the record itself was saved.
    if (saved)
        UpdateBatch_DigerDetayTablolar();
    RecordNoShow();
}

// Turns the selected rows into bookmarks, because row numbers shift as soon as one of the rows is
// deleted. The cursor visits each row and is put back at the end.
QList<qint64> TFStdDev::SelectedBookmarks(TGridView* view) const
{
    QList<qint64> bookmarks;
    TDataSet* dataSet = view->DataSet();
    if (!dataSet || !dataSet->Active())
        return bookmarks;
    const TBookmark current = dataSet->GetBookmark();
    // Keeps bound controls from following the cursor through the selected rows.
    dataSet->DisableControls();
    for (int row : view->SelectedRows()) {
        // Selected row 2 is record number 3.
        dataSet->SetRecNo(row + 1);
        bookmarks.append(dataSet->GetBookmark());
    }
    // Goes back only when there was a current row and its bookmark still holds.
    if (current != kNoBookmark && dataSet->BookmarkValid(current))
        dataSet->GotoBookmark(current);
    dataSet->EnableControls();
    return bookmarks;
}

// On the record page rows are deleted only while the record grid is shown, on the list page the
// selected rows; the detail page deletes nothing here.
void TFStdDev::DeleteRows()
{
    if (ActivePage() == PageRecord && mFtRec && mRDBD && mRDBD->isVisibleTo(d->TSR)) {
        d->controller.DeleteRecordGridRows(SelectedBookmarks(mRDBD));
    } else if (ActivePage() == PageList) {
        d->controller.Delete(SelectedBookmarks(mDBG));
    }
    RecordNoShow();
}

// 0 is first, 1 prior, 2 next, and any other number last.
void TFStdDev::Navigate(int how)
{
    TDDSet* list = tGrid();
    if (!list->Active())
        return;
    switch (how) {
    case 0:
        list->First();
        break;
    case 1:
        list->Prior();
        break;
    case 2:
        list->Next();
        break;
    default:
        list->Last();
        break;
    }
    // The old selection is dropped, so a following command does not act on rows the user has moved
    // away from.
    mDBG->ClearSelection();
    // The record grid's rows belong to the list row, so they are read again for the new one. A
    // detail with a master source is not reopened here.
    if (ActivePage() == PageRecord && mFtRec)
        mFtRec->CloseOpen();
    if (ActivePage() == PageDetail && mDetay && !mDetay->MasterSource())
        mDetay->CloseOpen();
    if (ActivePage() != PageList)
        d->mnuFormCaption->setText(PageCaption(ActivePage()));
}

namespace {

// Fills the parts common to printing, preview and export; captions stand in the same order as
// fields. The form name and the row selection are left for the caller.
ListOutputRequest RequestOf(TGridView* view, const QString& title)
{
    ListOutputRequest request;
    request.dataSet = view->DataSet();
    request.fields = view->VisibleFieldNames();
    for (const QString& field : std::as_const(request.fields))
        request.captions.append(view->ColumnCaption(field));
    request.title = title;
    request.parent = view;
    return request;
}

} // namespace

void TFStdDev::Print()
{
    TGridView* view = AktifTblView();
    if (!view || !view->DataSet())
        return;
    if (ActivePage() == PageRecord) {
        // The record is saved for the print and stays on the screen.
        KaydettenSonraKapatma = true;
        SaveRecord();
    }
    if (!d->controller.Rights().Yazdir)
        AbortWithError(u"Yetkiniz Yok"_s);
    // The request is built from the list grid whichever page is in front; the record and detail
    // datasets go along beside it.
    ListOutputRequest request = RequestOf(mDBG, windowTitle());
    request.formName = objectName();
    request.specialFolder = FOzelYazdirDizin;
    request.recordDataSet = mFtRec;
    request.detailDataSet = mDetay;
    request.fromGrid = true;
    request.selectedRows = mDBG->SelectedRows();
    // Record numbers count from 1 and the request's rows from 0: record 5 is row 4, and no dataset
    // gives -1.
    request.focusedRow = request.dataSet ? request.dataSet->RecNo() - 1 : -1;
    CurrentListFormOutput().PrintWithLayout(request);
    // Brings datasets, caption and commands back in line with the page after the layout has run.
    PCChange();
}

void TFStdDev::Preview()
{
    if (!d->controller.Rights().Rapor)
        AbortWithError(u"Yetkiniz Yok"_s);
    if (TGridView* view = AktifTblView(); view && view->DataSet())
        CurrentListFormOutput().PreviewList(RequestOf(view, windowTitle()));
}

// `kind` is a ListExportKind value passed as an int. A view whose dataset is not open exports
// nothing.
void TFStdDev::Export(int kind)
{
    TGridView* view = AktifTblView();
    if (!view || !view->DataSet() || !view->DataSet()->Active())
        return;
    ListOutputRequest request = RequestOf(view, windowTitle());
    request.formName = objectName();
    CurrentListFormOutput().ExportList(ListExportKind(kind), request);
}

void TFStdDev::SorvanaExcel()
{
    TGridView* view = AktifTblView();
    TDDSet* dataSet = AktifTable();
    if (!view || !dataSet || !dataSet->Active())
        return;
    BeginWait();
    // The spreadsheet takes the fields shown in the grid; every field is visible again
    // afterwards, also after a failure.
    QList<TField*> hidden;
    for (TField* field : dataSet->Fields()) {
        // Hides only fields that have a grid column which is hidden, and remembers just the ones
        // changed here. A field that was already invisible is therefore not made visible
        // afterwards.
        if (view->ColumnOfField(field->FieldName()) >= 0 && !view->ColumnVisible(field->FieldName()) &&
            field->Visible()) {
            field->SetVisible(false);
            hidden.append(field);
        }
    }
    // The guard keeps an error from skipping the restoring of the fields and the end of the wait
    // state.
    const bool done = RunGuarded([&] { CurrentListFormOutput().ExportToSpreadsheet(*dataSet, d->mnuFormCaption->text()); });
    for (TField* field : std::as_const(hidden))
        field->SetVisible(true);
    EndWait();
    Q_UNUSED(done);
}

void TFStdDev::RightsEditor()
{
    if (!AskSystemPassword())
        return;
    // The shared caption is set before the editor opens.
    RightsFormCaption = windowTitle();
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(windowTitle()));
    // The editor may have changed rights, so cached ones are dropped and read again at the next
    // use.
    RightsCacheClear();
}

void TFStdDev::RecordHistory()
{
    TDDSet* dataSet = AktifTable();
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty() || dataSet->FieldCount() == 0)
        return;
    // The row is identified by its first field and its table name. Both are quoted, as they become
    // part of the filter text.
    const QString filter = u"KAYITNO="_s + SqlQuote(dataSet->Fields().constFirst()->AsString()) +
                           u" AND [TABLOADI]="_s + SqlQuote(dataSet->TableNameFind());
    if (!OpenRegisteredForm(u"TFLog"_s, filter, this))
        ShowMsg(QString::fromUtf16(kNoRecordHistory));
}

void TFStdDev::ReportDesigner()
{
    // The designer runs statements the user types: the design right comes first, then the
    // designer's own password.
    if (!HasFormDesignRight(FSDM ? FSDM->User : QString()))
        AbortWithError(QString::fromUtf16(kNoDesignRight));
    TDDSet* dataSet = AktifTable();
    QString sql = dataSet ? dataSet->CommandText() : QString();
    // A dataset without a command text of its own hands over the select it would build.
    if (dataSet && sql.isEmpty())
        sql = dataSet->BuildSelect();
    if (sql.isEmpty() || !AskNamedPassword(QString::fromUtf16(kDesignerPasswordName)))
        return;
    CurrentClassicReportDesigner().Show(sql);
}

// Shows the list's statement, then for the detail and record datasets whether they are open and
// their statements, and last the database and form name.
void TFStdDev::ShowSql()
{
    QString text = tGrid()->CommandText().isEmpty() ? tGrid()->BuildSelect() : tGrid()->CommandText();
    if (mDetay)
        text += (mDetay->Active() ? u"\nDetay : (Acık) "_s : u"\nDetay : (Kapalı) "_s) + mDetay->CommandText();
    if (mFtRec)
        text += (mFtRec->Active() ? u"\nRecord : (Acık) "_s : u"\nRecord : (Kapalı) "_s) + mFtRec->CommandText();
    if (TSorvanaDB* db = tGrid()->Connection())
        text += u"\nDB: "_s + db->DefaultDatabase();
    text += u"\nFormName "_s + objectName();
    ShowMsg(text);
}

void TFStdDev::Documents()
{
    // The documents of the list row in front, keyed by its first field.
    TDDSet* list = tGrid();
    // Without a row the key is empty, and the documents window is still opened.
    const QString key = list->Active() && !list->IsEmpty() && list->FieldCount() > 0
                            ? list->Fields().constFirst()->AsString()
                            : QString();
    // A read-only form does not allow documents to be deleted, whatever the rights say.
    const bool deleteRight = d->controller.Rights().Sil && !d->readOnly;
    TFStdBelge::ShowRecordDocuments(objectName(), key, list->TableNameFind(), deleteRight);
}

void TFStdDev::SaveFormSize()
{
    if (!Confirm(u"Form Boyutları Değiştirilecektir; Emin misiniz ?"_s))
        return;
    // A maximized window stores state 2, others 0, together with the present size. A window of 800
    // by 600 gives 0, 800, 600; all values are bound as parameters.
    RunSql(u"UPDATE FORMLAR SET WSTATE=?, WIDTH=?, HEIGHT=? WHERE FORMADI=?"_s,
           {isMaximized() ? 2 : 0, width(), height(), FormKey(objectName())});
}

void TFStdDev::FormSettings()
{
    EditFormConfig(windowTitle());
}

void TFStdDev::LoadFromFile()
{
    // Rows go into the record dataset, so it must be open before the user is asked for a file.
    if (!mFtRec || !mFtRec->Active())
        AbortWithError(u"Bu formda kayıt tablosu yok."_s);
    const QString path = QFileDialog::getOpenFileName(this, u"Dosyadan Oku"_s, UserFolder, u"XML (*.xml)"_s);
    if (!path.isEmpty())
        CurrentListFormOutput().LoadRecordSet(path, *mFtRec);
}

bool TFStdDev::ReadDesignRight()
{
    // Asked when a design command runs, not at every opening: few lists ever use one.
    d->controller.SetDesignRight(DesignRight());
    return d->controller.DesignRight();
}

// Needs the design right first and the system password second; the password is not asked of a user
// without the right.
void TFStdDev::FormList()
{
    if (!ReadDesignRight())
        AbortWithError(u"Yetkiniz Yok"_s);
    if (!AskSystemPassword())
        return;
    ShowFormList(objectName());
}

void TFStdDev::DropFormDesign()
{
    ::DropFormDesign(objectName(), LayoutFilePath(objectName()), ReadDesignRight());
}

// Uses the members and not RDBD() and DBD(), which would create the missing grids just to find
// them empty.
QList<std::pair<QString, TGridView*>> TFStdDev::LayoutViews() const
{
    QList<std::pair<QString, TGridView*>> views;
    for (TGridView* view : {mDBG, mRDBD, mDBD}) {
        // A view without a dataset (or never made) has no columns to keep.
        if (view && view->DataSet())
            views.append({view->objectName(), view});
    }
    return views;
}

// Writes the state of each bound grid under the grid's object name, the name AlanlariOku reads it
// back by. Renaming a grid would cut it off from its saved layout.
void TFStdDev::ListeAlanlariniKaydet()
{
    if (Settings::LayoutSaveNeedsPassword() && !AskSystemPassword())
        return;
    const QString path = LayoutFilePath(objectName());
    QList<NamedGridViewState> states;
    for (const auto& [name, view] : LayoutViews())
        states.append({name, view->State()});
    WriteGridLayouts(path, states);
    QHash<QString, QString> captions;
    // Captions are kept for the list grid only, keyed by the field name in capitals.
    for (const QString& field : mDBG->ColumnFieldNames())
        captions.insert(field.toUpper(), mDBG->ColumnCaption(field));
    WriteCaptionList(path, CaptionListLines(mDBG->State(), captions));
}

void TFStdDev::ResetLayouts()
{
    DeleteGridLayout(LayoutFilePath(objectName()));
    AlanlariOku();
}

void TFStdDev::AlanlariOku()
{
    const QString path = LayoutFilePath(objectName());
    for (const auto& [name, view] : LayoutViews()) {
        // A missing, foreign or damaged layout leaves the view as designed.
        if (const std::optional<GridViewState> state = ReadGridLayout(path, name))
            view->ApplyState(*state);
    }
}

// Needs an open list, since its fields are what the user picks from, and both a user level of at
// least 5 and the design right.
void TFStdDev::RequiredFieldsEditor()
{
    TDDSet* list = tGrid();
    if (!list->Active())
        return;
    if (UserLevel < 5)
        AbortWithError(u"Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."_s);
    if (!ReadDesignRight())
        AbortWithError(u"Yetkiniz Yok"_s);
    QStringList names;
    QStringList current = d->controller.RequiredFields();
    for (const TField* field : list->Fields())
        names.append(field->FieldName());
    const std::optional<QStringList> picked = CurrentDialogs().PickFromList(u"Zorunlu Alanları Seç"_s, names, current);
    // A cancelled or unchanged choice writes nothing.
    if (!picked || *picked == current)
        return;
    const QStringList chosen = *picked;
    // The choice is saved first and then put in force for the open form: on the fields and in the
    // controller.
    SaveRequiredFields(objectName(), chosen, true);
    for (TField* field : list->Fields())
        field->SetRequired(chosen.contains(field->FieldName(), Qt::CaseInsensitive));
    QString stored;
    // Picking KOD and AD gives "KOD,AD,", with a comma after each name.
    for (const QString& name : chosen)
        stored += name + u',';
    d->controller.SetRequiredFields(stored);
}

void TFStdDev::CopyToClipboard()
{
    TGridView* view = AktifTblView();
    TDataSet* dataSet = view ? view->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active())
        return;
    // The list copies its selected rows, the other pages all rows of their grid.
    QList<int> rows = view->SelectedRows();
    // A list without a selection copies all its rows too.
    if (ActivePage() != PageList || rows.isEmpty()) {
        rows.clear();
        for (int row = 0; row < dataSet->RecordCount(); ++row)
            rows.append(row);
    }
    const QStringList fields = view->VisibleFieldNames();
    QStringList lines;
    QStringList heads;
    for (const QString& field : fields)
        heads.append(view->ColumnCaption(field));
    // The headings form the first line. Cells are parted by tabs and rows by line breaks, which
    // spreadsheets paste into separate cells.
    lines.append(heads.join(u'\t'));
    for (int row : std::as_const(rows)) {
        QStringList cells;
        for (const QString& name : fields) {
            const TField* field = dataSet->FindField(name);
            // A column without a field in the dataset gives an empty cell, so the cells after it
            // stay under their headings.
            cells.append(field ? dataSet->ValueAt(row, *field).toString() : QString());
        }
        lines.append(cells.join(u'\t'));
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

// The present codes are offered for change, then only the page in front is read again: the detail
// rows on the detail page, otherwise the list.
void TFStdDev::PickBranches()
{
    d->filter->SetBranchCodes(::PickBranches(d->filter->BranchCodes()));
    if (ActivePage() == PageDetail && mDetay)
        mDetay->CloseOpen();
    else
        Filitrele();
}

// Uses the same test as CreateFields, so it tells whether the record page would get editors.
bool TFStdDev::HasRecordFields() const
{
    const QList<TField*>& fields = tGrid()->Fields();
    return std::any_of(fields.begin(), fields.end(),
                       [](const TField* field) { return field->Visible() && field->FieldKind() == fkData; });
}

// Makes one editor per visible data field. They are bound to the list's data source, so they edit
// the list's current row.
void TFStdDev::CreateFields(QFormLayout* layout)
{
    TDDSet* list = tGrid();
    for (const TField* field : list->Fields()) {
        if (!field->Visible() || field->FieldKind() != fkData)
            continue;
        QWidget* editor = nullptr;
        if (field->DataType() == ftBoolean) {
            auto* box = new TDBCheckBox(field->DisplayLabel(), d->LC);
            box->SetDataSource(&d->dsDBG);
            box->SetDataField(field->FieldName());
            editor = box;
        } else {
            auto* edit = new TDBEdit(d->LC);
            edit->SetDataSource(&d->dsDBG);
            edit->SetDataField(field->FieldName());
            editor = edit;
        }
        // The field KOD gets an editor named "edKOD", which is the name a stored caption can refer
        // to.
        editor->setObjectName(u"ed"_s + field->FieldName());
        // A check box carries its label itself, so its row has none.
        layout->addRow(field->DataType() == ftBoolean ? QString() : field->DisplayLabel(), editor);
    }
}

void TFStdDev::FormClose(CloseAction& action)
{
    // Typed text reaches the record first, so the controller's question about closing takes it
    // into account.
    WriteEditors();
    if (!d->controller.CloseQuery()) {
        // The controller refused, so the form stays open and nothing below is undone.
        action = CloseAction::None;
        return;
    }
    TFormML::FormClose(action);
    d->controller.Closed();
    if (mDetay && mDetay->Active()) {
        try {
            // A detail row still being edited is given up here, then the dataset is closed. An
            // error is shown but does not stop the form from closing.
            if (mDetay->State() != dsBrowse)
                mDetay->Cancel();
            mDetay->Close();
        } catch (const ESystemError& error) {
            ShowMsg(error.Message() + u" : Table Kapatılamıyor"_s);
        }
    }
    ShowStatus(QString());
    SecModu = false;
    // The form is freed only in MDI mode and when the controller did not ask for hiding; in the
    // other cases it is kept hidden.
    action = d->hideRequested || !Settings::MdiActive() ? CloseAction::Hide : CloseAction::Free;
    // Cleared so the next closing is decided anew.
    d->hideRequested = false;
}

void TFStdDev::FormDestroy()
{
    TFormML::FormDestroy();
}
