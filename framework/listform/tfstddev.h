#pragma once

#include "ilistform.h"
#include "tformml.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QAction;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TDataSource;
class TDDSet;
class TGridView;
class TDataSet;

// The list-and-record form: the rows of one table in a filterable list (page "TSG"), one
// row on a record page ("TSR", with an optional grid of rows edited with the record) and
// the rows of a detail table ("TSD"). Adding, editing, copying, deleting, printing, export
// and layouts come without code of the child; what a screen shows is decided by its
// datasets and by its row in the form registry FORMLAR, created with defaults at its first
// open. Children set up their datasets in SetupDataSets, may put editors on the record
// page in CreateFields and add commands to the "İş&lemler" menu with AddIslem.
class TFStdDev : public TFormML, public IListForm
{
    Q_OBJECT

public:
    // Page indexes of AP and SetPage.
    enum Page { PageList = 0, PageRecord = 1, PageDetail = 2 };

    explicit TFStdDev(QWidget* parent = nullptr);
    ~TFStdDev() override;

    // IListForm
    TDDSet& ListDataSet() override;
    void SetPage(int page) override;
    void SetOpenerFilter(const QString& filter) override;
    void SetModal(bool modal) override;
    void SetReadOnly(bool readOnly) override;
    void SetSelectMode(bool selectMode) override;
    bool Selected() const override { return Secildi; }

    // The list dataset of the design (its table, filter, columns and order set by the
    // child) and the datasets the three grids are bound to. tGrid is the dataset DBG shows:
    // tDBG unless the child bound DBG to one of its own. FtRec and tDetay are null while
    // the record grid or the detail grid has no dataset.
    TDDSet& tDBG();
    TDDSet& TDBD();
    TDDSet* tGrid() const;
    TDDSet* FtRec() const { return mFtRec; }
    TDDSet* tDetay() const { return mDetay; }

    // The grids: the list "DBG", the record page's "RDBD" and the detail "DBD". The last
    // two are made when a dataset is bound to them or on the first call here.
    TGridView* DBG() const { return mDBG; }
    TGridView* RDBD() const;
    TGridView* DBD() const;

    // Binds the record page's grid to `dataSet` (not owned; null unbinds): it is opened on
    // the record page, saved and cancelled with the record.
    void SetRecordDataSet(TDDSet* dataSet);
    // Binds the detail grid to a dataset of the child's own instead of TDBD.
    void SetDetailDataSet(TDDSet* dataSet);
    // Another detail table the child keeps (not owned): saved with the record in the same
    // transaction and cancelled with it.
    void AddSavedDetail(TDDSet* dataSet);

    // The action with that object name ("AEkle", "AKaydet", …); nullptr when unknown.
    QAction* Action(const QString& name) const;
    // Adds a command to the "İş&lemler" menu of the caption bar and returns its action.
    // The callback runs guarded; a caption holding "Servis" is held by the service level.
    QAction* AddIslem(const QString& caption, const QString& objectName, std::function<void()> run);

    // The page in front (PageList, PageRecord or PageDetail) and whether the form still
    // has the record and detail pages (empty ones are dropped at showing).
    int ActivePage() const;
    // Brings the page to the front and runs the page change; a page the form dropped
    // shows the list instead.
    void ShowPage(int page);
    bool HasRecordPage() const;
    bool HasDetailPage() const;

    // Builds the list query from the grid's filter row, the date bar, the tab strip and the
    // branch box and reopens the list when a part changed. Throws (EAbort after the
    // message) when a pending edit cannot be saved.
    virtual void Filitrele();
    // Reads the form's registry row, inserting one with defaults at the first open.
    void ReadFormValues();
    // Shows the record page (or focuses the list when the form has none).
    virtual void RecordShow();
    // Writes the record counter "n / m".
    virtual void RecordNoShow();
    // Everything that follows a page switch: bars, detail and record datasets, caption.
    virtual void PCChange();
    virtual void ADetayExecute();
    // Cancel: drops the record's edits after the question when there are any.
    virtual void BtnVazgecClick();
    // Field names a record copy leaves empty.
    void AddCloneIgnore(const QString& fieldName);
    // Rows pasted from a spreadsheet into the list ("Excelden Kopyala ve Yapıştır").
    virtual void ExceldenOku();
    // Runs the action's command as a click does, its right checked; false when it was
    // refused or failed.
    bool Execute(const QString& actionName);

    // The record page's editors (once the list's fields are known), the record and detail
    // grids and the list's date bar, tab strip and branch box.
    void MakeAllParts() override;

    // The texts the form shows, for tests and children.
    QString RecInfoText() const;
    QString StatusText() const;
    QString FormCaptionText() const;

    // State the openers and children read or preset.
    int AP = 0;
    bool Modal = false;
    bool SecModu = false;
    bool Secildi = false;
    QString FCSRFilitre;
    QString OrgEFilter;
    QString StdKayitFormCaption;
    QString StdDetayFormCaption;
    // Optional sub-folder of the form's print layouts.
    QString FOzelYazdirDizin;
    // The save under way belongs to a print: it neither closes nor leaves the record.
    bool KaydettenSonraKapatma = false;

protected:
    // Hooks for children, in the order they run at creation.
    // Sets up tDBG (table, filter, columns, order), binds other datasets, adds actions.
    virtual void SetupDataSets() {}
    // Puts editors for the record onto the record page's layout, when the page is first
    // shown. The base form builds one editor per visible data field of tGrid.
    virtual void CreateFields(QFormLayout* layout);
    // Whether CreateFields puts any editor on the page; asked when the form decides its
    // pages, before any editor is made. The base answers for its own editors; a child that
    // makes others answers for them.
    virtual bool HasRecordFields() const;
    // After the list was opened or reopened by Filitrele.
    virtual void AfterOpenList() {}
    // Before the record is saved; throw (EAbort after a message) to refuse the save.
    virtual void BeforeSaveHook() {}
    // After every save that succeeded and after every cancel of the record. The detail
    // tables of AddSavedDetail are saved and cancelled with the record already.
    virtual void UpdateBatch_DigerDetayTablolar() {}
    virtual void CancelBatch_DigerDetayTablolar() {}

    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void FormDestroy() override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void BuildControls();
    void BuildActions();
    void MakeRecordGrid();
    // The record page's editors, made once.
    void MakeRecordFields();
    void MakeDetailGrid();
    // Puts a part of the list's conditions made later (date bar, tab strip, branch box)
    // where it belongs.
    void PlaceFilterPart(QWidget* part);
    void EnsureDataSets();
    void OpenList();
    void ReopenList();
    void OfferRepair(TDDSet& dataSet, const QString& message, bool missingColumn);
    void UpdateActions();
    void UpdateStatus();
    void ApplyRegistryValues();
    void ApplyEtiketler(const QString& etiketler);
    void DropEmptyPages();
    void Yetkilendirme();
    // The user's form design right as it stands now.
    bool ReadDesignRight();
    void OpenPageDataSet(TDDSet* dataSet, bool open);
    QWidget* PageWidget(int page) const;
    // The caption bar's text for the page: the list caption, or the record caption (a
    // list field's value when DBASLIK names one); the form caption when none is set.
    QString PageCaption(int page) const;
    TGridView* AktifTblView() const;
    TDDSet* AktifTable() const;
    QList<qint64> SelectedBookmarks(TGridView* view) const;
    void WriteEditors();
    void SaveRecord();
    void DeleteRows();
    void Navigate(int how);
    void Print();
    void Preview();
    void Export(int kind);
    void SorvanaExcel();
    void RightsEditor();
    void RecordHistory();
    void ReportDesigner();
    void ShowSql();
    void Documents();
    void SaveFormSize();
    void FormSettings();
    void LoadFromFile();
    void FormList();
    void DropFormDesign();
    void ListeAlanlariniKaydet();
    void ResetLayouts();
    void AlanlariOku();
    QList<std::pair<QString, TGridView*>> LayoutViews() const;
    void RequiredFieldsEditor();
    void CopyToClipboard();
    void PickBranches();
    void GrowOnce();

    TGridView* mDBG = nullptr;
    TGridView* mRDBD = nullptr;
    TGridView* mDBD = nullptr;
    TDDSet* mFtRec = nullptr;
    TDDSet* mDetay = nullptr;
};
