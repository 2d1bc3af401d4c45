#pragma once

#include "ilistform.h"
#include "tformml.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <QVariantList>

#include <memory>
#include <optional>

class QCheckBox;
class QDateTimeEdit;
class QEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWheelEvent;
class QWidget;
class ClassicDesignFile;
class TDataSet;
class TDataSource;
class TDBGrid;
class TDDSet;
struct DesignTabSettings;

// One edit of the list's filter row: the column's field, the edit (named after the field,
// owned by the filter row PFilter), the date picker laid over it for the date-filter field
// and the edit's tag (99: a date column that takes the date keys).
struct TFStdAdoFilterEdit
{
    QString fieldName;
    QPointer<QLineEdit> edit;
    QPointer<QDateTimeEdit> picker;
    int tag = 0;
};

// The classic list-and-record form: a list page ("TSG") with a filter row, search box, tabs
// and a record counter; a record page ("TSR") holding the derived form's controls on
// Panel3 and an optional grid of record-detail rows; a detail page ("TSD") with its own
// grid. A derived form sets up tDBG (or binds DBG to a dataset of its own), puts its
// controls on Panel3 and binds RDBD and DBD when it has such rows; a grid left without a
// data source means the form has no such dataset. Each area of the form lives in its own
// source file, marked below.
class TFStdAdo : public TFormML, public IListForm
{
    Q_OBJECT

public:
    enum Page { PageList = 0, PageRecord = 1, PageDetail = 2 };

    explicit TFStdAdo(QWidget* parent = nullptr);
    ~TFStdAdo() override;

    // IListForm
    TDDSet& ListDataSet() override;
    void SetPage(int page) override;
    void SetOpenerFilter(const QString& filter) override;
    void SetModal(bool modal) override;
    void SetReadOnly(bool readOnly) override;
    void SetSelectMode(bool selectMode) override;
    bool Selected() const override { return Secildi; }

    // ---- datasets
    // The form's own list dataset on the company connection; DBG shows it unless a
    // derived form binds DBG to another one.
    TDDSet& tDBG();
    TDataSource* dsDBG() const { return mdsDBG; }
    // The datasets the three grids show; null when the grid has no data source (or no
    // dataset). GridDataSet is "the list dataset" of the form's rules.
    TDataSet* GridDataSet() const;
    TDataSet* RDBDDataSet() const;
    TDataSet* DBDDataSet() const;
    // The list dataset as a TDDSet (the form's statement builder needs one); null when
    // DBG shows another kind of dataset.
    TDDSet* GridDDSet() const;

    // ---- pages and layout (tfstdado.cpp)
    QStackedWidget* PC() const { return mPC; }
    // The page widgets; TSR and TSD become null when they are dropped at showing.
    QWidget* TSG() const { return mTSG; }
    QWidget* TSR() const { return mTSR; }
    QWidget* TSD() const { return mTSD; }
    // The page in front: PageList, PageRecord or PageDetail.
    int ActivePage() const;
    // Brings a page that still exists to the front (without PCChange).
    void SetActivePage(int page);

    // Title bar.
    QFrame* Panel1() const { return mPanel1; }
    QLabel* Panel1Caption() const { return mPanel1Caption; }
    QToolButton* RapImg() const { return mRapImg; }
    QToolButton* LogImage() const { return mLogImage; }
    QToolButton* GuvenlikImage() const { return mGuvenlikImage; }
    QToolButton* LOGO() const { return mLOGO; }
    QPushButton* btncevir() const { return mbtncevir; }
    QFrame* PLogHelp() const { return mPLogHelp; }
    QLabel* PHvL() const { return mPHvL; }
    QToolButton* SBHelp() const { return mSBHelp; }
    // The title bar's caption text.
    QString TitleText() const;
    void SetTitleText(const QString& text);

    // List toolbar.
    QFrame* Panel4() const { return mPanel4; }
    QPushButton* NewRec() const { return mNewRec; }
    QPushButton* EditRec() const { return mEditRec; }
    QPushButton* DeleteRec() const { return mDeleteRec; }
    QPushButton* SelectRec() const { return mSelectRec; }
    QPushButton* CloneRec() const { return mCloneRec; }
    QPushButton* BtnDetay() const { return mBtnDetay; }
    QPushButton* PrintRec() const { return mPrintRec; }
    QPushButton* Report() const { return mReport; }
    QPushButton* btnFilitrele() const { return mbtnFilitrele; }
    QPushButton* BtnPost() const { return mBtnPost; }
    QPushButton* SelectRecBYKCHE() const { return mSelectRecBYKCHE; }

    // List page.
    QFrame* Panel2() const { return mPanel2; }
    // The filter row: its edits are children placed by position (no layout).
    QFrame* PFilter() const { return mPFilter; }
    QFrame* PFilitreSil() const { return mPFilitreSil; }
    QToolButton* SBSil() const { return mSBSil; }
    TDBGrid* DBG() const { return mDBG; }
    QTabBar* TabG() const { return mTabG; }
    QFrame* GBALt() const { return mGBALt; }
    QPushButton* BBul() const { return mBBul; }
    QLineEdit* EAra() const { return mEAra; }
    QLabel* LBul() const { return mLBul; }
    QLabel* LCount() const { return mLCount; }
    QLabel* EkFilitre() const { return mEkFilitre; }
    QCheckBox* cbTarihFiltreVar() const { return mcbTarihFiltreVar; }
    QToolButton* SBEkFilitre() const { return mSBEkFilitre; }

    // Record page: Panel3 holds the derived form's record controls (placed by position).
    QFrame* Panel3() const { return mPanel3; }
    // The record-detail grid, made at the first call: most forms have no such rows.
    TDBGrid* RDBD() const;
    QFrame* PAltToplam() const { return mPAltToplam; }
    QScrollArea* SCB() const { return mSCB; }
    QFrame* Panel5() const { return mPanel5; }
    QFrame* Panel6() const { return mPanel6; }
    QPushButton* BtnKaydet() const { return mBtnKaydet; }
    QPushButton* BtnVazgec() const { return mBtnVazgec; }
    QPushButton* BitBtn10() const { return mBitBtn10; }
    QPushButton* KYaz() const { return mKYaz; }
    QPushButton* BitBtn22() const { return mBitBtn22; }

    // Detail page.
    QFrame* Panel7() const { return mPanel7; }
    QFrame* Panel8() const { return mPanel8; }
    QPushButton* BtnAdd() const { return mBtnAdd; }
    QPushButton* BitBtn3() const { return mBitBtn3; }
    QPushButton* BitBtn4() const { return mBitBtn4; }
    QPushButton* BitBtn5() const { return mBitBtn5; }
    QPushButton* BitBtn6() const { return mBitBtn6; }
    QPushButton* BitBtn7() const { return mBitBtn7; }
    QPushButton* BitBtn9() const { return mBitBtn9; }
    QPushButton* BitBtn8() const { return mBitBtn8; }
    QPushButton* BitBtn1() const { return mBitBtn1; }
    // The detail grid, made at the first call (its page shown, its columns read).
    TDBGrid* DBD() const;
    // Binds the detail grid to `source` (not owned; null unbinds) without making the grid
    // before it is needed.
    void SetDetailSource(TDataSource* source);
    QFrame* GB1() const { return mGB1; }
    QLabel* LCountD() const { return mLCountD; }
    QLabel* DBakiye() const { return mDBakiye; }
    QLineEdit* EAraD() const { return mEAraD; }
    QPushButton* SpeedButton2() const { return mSpeedButton2; }

    // Menus: StdMenu is empty in the base form (derived forms add top-level menus; the
    // rights switch them); PupM is the grids' popup menu.
    QMenuBar* StdMenu() const { return mStdMenu; }
    QMenu* PupM() const { return mPupM; }
    // A popup menu action by object name ("ListeAlanlar1", "KaytTarihesiLog1", ...).
    QAction* PupMAction(const QString& objectName) const;

    // ---- public fields
    bool Modal = false;
    // WHERE condition of the last list statement and the values its parameters bind.
    QString AllFilter;
    QVariantHash AllFilterParams;
    int PMargin = 0;
    // Field values before the current operation, one per field of its dataset (no cap).
    QVariantList OldRecord;
    QString FieldEditButton;
    QString FieldDown;
    QString FilitrelemeAlani;
    QString TabFilitresi;
    // Values TabFilitresi's parameters bind.
    QVariantHash TabFilitresiParams;
    bool TarihFiltresiAktif = false;
    bool TarihFiltreAlanSaatIceriyor = false;
    QString TarihFilitrelemeAlani;
    QString CTSG;
    QString CTSR;
    QString CTSD;
    int AP = 0;
    bool tAcik = false;
    bool tAcikD = false;
    bool tAcikRD = false;
    bool SecModu = false;
    bool Secildi = false;
    QString IslemMode;
    // Required fields; absent until the design file has been read.
    std::optional<QStringList> ZorunluAlanlar;
    bool KaydetYeni = false;
    // Row limit of this form's list without a filter (design file "Max"); never shared
    // with other forms.
    QString MaxKayit;
    // Opened with the right to look at records but not to change them.
    bool ReadOnlyOpen = false;
    // The condition the form opener handed over; the opener adds it to the list's filter
    // itself.
    QString OpenerFilter;
    // Field of the sort-marked list column; empty: no sort field.
    QString SortFieldName;
    // The filter row's edits, in column order (filled by the design file's column set-up).
    QList<TFStdAdoFilterEdit> FilterEdits;

    // Per-form properties a derived form sets (defaults: the base form's behaviour).
    // Ctrl+Insert on the record page saves and starts a new record.
    bool CtrlInsertSavesAndAdds = true;
    // Enter past the last column of an editable grid appends a row.
    bool EnterAppendsRows = true;

    // ---- opening, pages, counter (tfstdado.cpp)
    virtual void RecordNoShow();
    virtual void PCChange();
    // The balance DBakiye shows when the detail page opens on `detail` (open): the debit,
    // credit and balance over its rows when it has BORC and ALACAK, the balance of BORC
    // alone when it has only BORC; empty leaves the label as it is. A failure shows
    // "Bakiye Hesaplanamadı ". A derived form gives its own balance here.
    virtual QString DetailBalanceText(TDataSet& detail);
    void RecordShow();
    QString CTSD_Olustur(const QString& text) const;
    void RFOlustur();
    void CaptionKaydet();
    void PCResize();
    void Panel8Resize();
    void FormDeactivate();
    static int GetNumScrollLines();
    // Row backgrounds of the three grids by record number (from 1): the list and detail
    // grids striped, the record-detail grid tinted on even rows.
    static QColor DBGDrawColumnCell(int recNo);
    static QColor DBDDrawColumnCell(int recNo);
    static QColor RDBDDrawColumnCell(int recNo);
    // Opens the list dataset (show step 4): reconnect once on a connection failure, the
    // structure question on any other.
    void OpenList();
    // The exact record counter text of the list.
    QString CounterText() const;
    // Design file of the form's creation step: always named by the component name.
    QString CreationTnmFile() const;

    // ---- design file (tfstdado_design.cpp)
    void AlanlariOku();
    // The detail grid's columns, read from the design when its page first opens.
    void DetayAlanlariOku();
    void DetayAlanlariOku(ClassicDesignFile& file);
    void ListeAlanlar1Click();
    void ListeAlanlarnKaydet1Click();
    void AlanlarListedenSe1Click();
    // The design file's path (Tnm folder, eight-character name, ".tnm"); "FGeneric" takes
    // its caption's first eight characters.
    QString TnmFile() const;
    // The eight-character name of the design file.
    QString TnmName() const;
    // The filter row's edits for the list's columns (and the date picker of the date
    // filter's field), then placed under their columns.
    void BuildFilterRow();
    // Lays each filter edit under its column as the grid's header shows it now (after a
    // column was resized, moved or scrolled).
    void PlaceFilterEdits();
    // The tab strip from the design file's tab settings: its own values or a query's rows.
    void FillDesignTabs(const DesignTabSettings& settings);
    // The filter row entry of an edit or date picker; nullptr for another control.
    const TFStdAdoFilterEdit* FilterEditOf(const QWidget* control) const;
    // ---- end design file



    // ---- search, filter, tabs, select mode (tfstdado_filter.cpp)
    // Builds the list statement and runs it when it changed. Database errors reach the
    // caller.
    virtual void Filitrele();
    void btnFilitreleClick();
    void PFilterDblClick();
    void SBSilClick();
    void cbTarihFiltreVarClick();
    void dtpEFiltreCloseUp();
    // Tab change; the design file's tab filling blocks TabG's signals.
    void TabGChange();
    void SBEkFilitreClick();
    // A click on the title of list column `column`.
    void DBGTitleClick(int column);
    void Bul();
    void BBulClick();
    void EAraChange();
    // Key released in the search box; true when consumed.
    bool EAraKeyUp(QKeyEvent* event);
    void SelectRecClick();
    // Enter, Up and Down in a filter-row control (key steps 6 and 7); true when consumed.
    bool FilterRowKeyDown(QWidget* control, QKeyEvent* event);
    // ---- end search, filter, tabs, select mode



    // ---- record editing, rights, change log (tfstdado_edit.cpp)
    void NewRecClick();
    void EditRecClick();
    void KayitSil();
    void CloneRecClick();
    void BtnKaydetClick();
    void BtnVazgecClick();
    void BitBtn10Click();
    void KYazClick();
    void SatirSil();
    void ZorunluAlanKontrol();
    void HepsiniSe1Click();
    void BtnDetayClick();
    void BtnAddClick();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn9Click();
    void BitBtn1Click();
    void DBDDblClick();
    void DBDExit();
    void RDBDEnter();
    void RDBDColEnter(int column);
    void DBGColEnter(int column);
    // Rights of group `UG` on form caption `FC` and its menu `SMenu`.
    void Yetkilendirme(const QString& UG, const QString& FC, QMenuBar* SMenu);
    void LogTut();
    // Makes every post of the list dataset run the required-field check while the form is
    // shown; once per dataset (Yetkilendirme calls it at every showing).
    void InstallRequiredCheck();
    // The dataset InstallRequiredCheck last hooked (not owned).
    TDataSet* mRequiredCheckedDataSet = nullptr;
    // ---- end record editing, rights, change log



    // ---- printing (tfstdado_print.cpp)
    void RaporOlustur(TDBGrid* D);
    void ReportClick();
    void PrintRecClick();
    void IslemleriIleYazdir();
    void BitBtn7Click();
    void BitBtn8Click();
    void RaporFormat1Click();
    void YazdrFormat1Click();
    void DetayRaporFormu1Click();
    void DetayYazdrFormu1Click();
    void ListektsnOtomaikDizaynEt1Click();
    void RaporTasarm1Click();
    // ---- end printing



    // ---- keys and tool menu (tfstdado_keys.cpp)
    // Every key pressed in the form (key preview); true when consumed.
    virtual bool FormKeyDown(QKeyEvent* event);
    void KaytTarihesiLog1Click();
    void LogImageClick();
    void YetkiTanmlar1Click();
    void GuvenlikImageClick();
    void elefonRehberi1Click();
    void HesapMakinesi1Click();
    void AktifParametreler1Click();
    void LanguageDesign1Click();
    void LOGOClick();
    void BtnPostClick();
    // An Esc no control took: FormKeyDown has had it, so the dialog's own Esc (reject)
    // never closes a form whose record is being edited.
    void keyPressEvent(QKeyEvent* event) override;
    // ---- end keys and tool menu

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void showEvent(QShowEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Wheel scrolling of the three grids; the event goes on to the grid.
    void DBGridMouseWheel(TDBGrid* grid, QWheelEvent* event);

    // Set-up of each area, run once at the end of the constructor when every control
    // exists (connections of their own, extra menu items).
    void WireDesign();
    void WireFilter();
    void WireEdit();
    void WirePrint();
    void WireKeys();

private:
    void BuildControls();
    void MakeRecordDetailGrid();
    void MakeDetailGrid();
    // What every grid of the form gets: the popup menu and columns that may go narrow.
    void WireGrid(TDBGrid* grid);
    // The detail grid's data source, whether or not the grid is made yet.
    TDataSource* DetailSource() const;
    void BuildPopupMenu();
    void ConnectControls();
    QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption);
    void DropEmptyPages();
    void ShowPageCaption(int page);
    // Opens the record rows, remembering whether they were open (tAcikRD); a failure asks
    // the structure question.
    void OpenRecordDetail();
    // The structure question after an open failure; Yes repairs when the user may.
    void AskStructureRepair(TDataSet& dataSet, const QString& error);
    bool HasOwnRecordControls() const;

    std::unique_ptr<TDDSet> mtDBG;
    TDataSource* mdsDBG = nullptr;

    QStackedWidget* mPC = nullptr;
    QWidget* mTSG = nullptr;
    QWidget* mTSR = nullptr;
    QWidget* mTSD = nullptr;

    QFrame* mPanel1 = nullptr;
    QLabel* mPanel1Caption = nullptr;
    QToolButton* mRapImg = nullptr;
    QToolButton* mLogImage = nullptr;
    QToolButton* mGuvenlikImage = nullptr;
    QToolButton* mLOGO = nullptr;
    QPushButton* mbtncevir = nullptr;
    QFrame* mPLogHelp = nullptr;
    QLabel* mPHvL = nullptr;
    QToolButton* mSBHelp = nullptr;

    QFrame* mPanel4 = nullptr;
    QPushButton* mNewRec = nullptr;
    QPushButton* mEditRec = nullptr;
    QPushButton* mDeleteRec = nullptr;
    QPushButton* mSelectRec = nullptr;
    QPushButton* mCloneRec = nullptr;
    QPushButton* mBtnDetay = nullptr;
    QPushButton* mPrintRec = nullptr;
    QPushButton* mReport = nullptr;
    QPushButton* mbtnFilitrele = nullptr;
    QPushButton* mBtnPost = nullptr;
    QPushButton* mSelectRecBYKCHE = nullptr;

    QFrame* mPanel2 = nullptr;
    QFrame* mPFilter = nullptr;
    QFrame* mPFilitreSil = nullptr;
    QToolButton* mSBSil = nullptr;
    TDBGrid* mDBG = nullptr;
    QTabBar* mTabG = nullptr;
    QFrame* mGBALt = nullptr;
    QPushButton* mBBul = nullptr;
    QLineEdit* mEAra = nullptr;
    QLabel* mLBul = nullptr;
    QLabel* mLCount = nullptr;
    QLabel* mEkFilitre = nullptr;
    QCheckBox* mcbTarihFiltreVar = nullptr;
    QToolButton* mSBEkFilitre = nullptr;

    QFrame* mPanel3 = nullptr;
    TDBGrid* mRDBD = nullptr;
    QFrame* mPAltToplam = nullptr;
    QScrollArea* mSCB = nullptr;
    QFrame* mPanel5 = nullptr;
    QFrame* mPanel6 = nullptr;
    QPushButton* mBtnKaydet = nullptr;
    QPushButton* mBtnVazgec = nullptr;
    QPushButton* mBitBtn10 = nullptr;
    QPushButton* mKYaz = nullptr;
    QPushButton* mBitBtn22 = nullptr;

    QFrame* mPanel7 = nullptr;
    QFrame* mPanel8 = nullptr;
    QPushButton* mBtnAdd = nullptr;
    QPushButton* mBitBtn3 = nullptr;
    QPushButton* mBitBtn4 = nullptr;
    QPushButton* mBitBtn5 = nullptr;
    QPushButton* mBitBtn6 = nullptr;
    QPushButton* mBitBtn7 = nullptr;
    QPushButton* mBitBtn9 = nullptr;
    QPushButton* mBitBtn8 = nullptr;
    QPushButton* mBitBtn1 = nullptr;
    TDBGrid* mDBD = nullptr;
    QFrame* mGB1 = nullptr;
    QLabel* mLCountD = nullptr;
    QLabel* mDBakiye = nullptr;
    QLineEdit* mEAraD = nullptr;
    QPushButton* mSpeedButton2 = nullptr;

    QMenuBar* mStdMenu = nullptr;
    QMenu* mPupM = nullptr;

    // The connection was reopened once during this opening.
    bool mReconnected = false;
    // Whether the detail grid has its design's columns since the design was last read.
    bool mDetailDesignRead = false;
    // Kept for the detail grid until it is made.
    TDataSource* mDetailSource = nullptr;
    std::optional<bool> mDetailReadOnly;
    // The design file as the creation step read it, for the design reading of the same
    // showing when both name the same file.
    std::unique_ptr<ClassicDesignFile> mCreationDesign;
};
