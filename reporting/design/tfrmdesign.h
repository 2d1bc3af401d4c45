#pragma once

#include "gridpagedesign.h"
#include "reportdesignactions.h"
#include "reporttypes.h"
#include "tsrvgridview.h"

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;
class TColumnEditor;
class TDataSet;
class TGridView;
class TSqlEditor;
class TSrvReportDesigner;

// The frame one report definition is designed in: its SQL in a highlighting editor, its title,
// the rows of the SQL in a grid whose columns are described in the column editor, the key
// field, and the commands that save it, clone it, exchange it with the master catalogue and
// build its page design. The definition is the caller's unless the frame made it itself.
class TfrmDesign : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmDesign(QWidget* parent = nullptr);
    ~TfrmDesign() override;

    // Shows `ADesigner` (not owned) and runs its SQL; errors of the SQL are shown and the frame
    // stays usable.
    void Load(TSrvReportDesigner* ADesigner);
    // Runs the editor's SQL into the grid (read-only).
    void ExecuteQuery();
    void FreeAll();
    bool isLoading() const { return FLoading; }
    TSrvReportDesigner* Designer() const { return FDesigner; }
    TSrvReportTypes GetDefatulReportType() const;
    void SetDefaultReportType(TSrvReportTypes type);

    // The commands.
    void AResetColumnsExecute();
    void ASaveReportExecute();
    void ASaveToServerExecute();
    void AUpdateFromServerExecute();
    void AOpenRprExecute();
    void ASqlWizardExecute();
    void ACloneReportExecute();
    void AShowReportExecute();
    void AShowAsFRExecute();
    void ACreateFRDesingExecute(int AFRReportType);
    // The layout designer on the stored page-report design; its save stores the design in
    // the definition and marks it designed.
    void ADesignFRExecute();
    // "Sayfa Ayarları": the page settings of the definition's grid page; taken ones are stored
    // in the definition and mark it designed.
    void APageSetupExecute();
    void AClearFRDesignExecute();
    void AShowGridPreviewExecute();
    void CopyReportId();
    void CopyAllSettings();
    void PasteSettings();
    // The grid's column chooser, listing the columns under their current captions.
    void CustomizationPopupShow();

    // The column editor's selection (indexes into the view's columns) and focus.
    void FocusColumn(int column);
    void ClickColumn(int column, bool control);
    int FocusedColumn() const { return mFocused; }
    // The focused column's caption; empty without one.
    QString FocusedColumnCaption() const;
    // Sets the focused column's caption and marks the definition designed; nothing without
    // a focused column.
    void SetFocusedColumnCaption(const QString& caption);
    const QList<int>& SelectedColumns() const { return FSelectedCells; }
    // Opens the totals editor for the focused column, after setting the footer (0) or group
    // footer (1) kind when `kind` is given.
    void ShowTotalsEditor(int position = -1, int kind = -1);
    // The footer popup opening over `column`'s footer cell: the column gets the focus and the
    // selection follows the Ctrl key; the item of its footer total is checked. False without
    // such a column.
    bool FooterPopupFor(int column);
    QMenu* FooterPopup() const { return popFooter; }
    const TSrvGridView& View() const { return FView; }
    TColumnEditor* ColumnEditor() const { return cxVerticalGrid1; }
    QList<QAction*> Commands() const;

Q_SIGNALS:
    void reportSaved(TSrvReportDesigner* ADesigner);
    void focusedColumnChanged(const QString& fieldName);
    // After "Raporu Göster" handed the report to the result window.
    void reportRun(const QString& guid);
    // A finished step, for the window's status line.
    void statusMessage(const QString& text);

private:
    void RefreshColumnEditor();
    void PaintSelection();
    void ShowColumns();
    void TakeGrid();
    void ColumnEdited(const QString& caption, const QString& value);
    void UpdateActions();
    QAction* Command(QAction*& target, const char* name, const QString& caption, void (TfrmDesign::*slot)());
    void ACreateLaserDesign() { ACreateFRDesingExecute(0); }
    void ACreateDotMatrixDesign() { ACreateFRDesingExecute(1); }
    // The grid page's texts: the title edit's text as caption.
    GridPageTexts PageTexts() const;

    TSrvReportDesigner* FDesigner = nullptr;
    std::unique_ptr<TSrvReportDesigner> mOwned;
    std::unique_ptr<TDataSet> Q;
    TSrvGridView FView;
    QList<int> FSelectedCells;
    int mFocused = -1;
    bool FLoading = false;
    bool FDestroying = false;
    bool mShowingTotals = false;
    QStringList mFields;
    // The page settings of the grid page, read from the definition on Load.
    GridPrintLink mLink;

    TSqlEditor* FMemo = nullptr;
    QLineEdit* txtReportTitle = nullptr;
    QTabWidget* DPage = nullptr;
    TGridView* cxGrid1 = nullptr;
    QComboBox* cbKeyFields = nullptr;
    QLineEdit* txtReportId = nullptr;
    TColumnEditor* cxVerticalGrid1 = nullptr;
    QMenu* popContent = nullptr;
    QMenu* popFooter = nullptr;

public:
    QAction* AExecuteQuery = nullptr;
    QAction* AHideAllColumns = nullptr;
    QAction* AShowAllColumns = nullptr;
    QAction* AFocusPreColumn = nullptr;
    QAction* AFocusNextColumn = nullptr;
    QAction* AMoveColumnLeft = nullptr;
    QAction* AMoveColumnRight = nullptr;
    QAction* ABestFitAllColumns = nullptr;
    QAction* AResetColumns = nullptr;
    QAction* ASqlWizard = nullptr;
    QAction* ASaveReport = nullptr;
    QAction* ASaveToServer = nullptr;
    QAction* AUpdateFromServer = nullptr;
    QAction* AOpenRpr = nullptr;
    QAction* AShowReport = nullptr;
    QAction* ACloneReport = nullptr;
    QAction* AShowAsFR = nullptr;
    QAction* ACreateFRDesing = nullptr;
    QAction* ACreateFRDesingDM = nullptr;
    QAction* ADesignFR = nullptr;
    QAction* AClearFRDesign = nullptr;
    QAction* APageSetup = nullptr;
    QAction* AShowGridPreview = nullptr;
    QAction* ACopyAllSettings = nullptr;
    QAction* APasteSettings = nullptr;
};

inline constexpr char16_t kReportIdCopied[] = u"Rapor Id bilgisi panoya kopyalandı.";
inline constexpr char16_t kClearPageDesignQuestion[] = u"Rapor tasarımını silmek istediğinizden emin misiniz ?";
inline constexpr char16_t kDesignCloneTitlePrompt[] = u"Yani oluşacak rapor için başlık yazınız";
inline constexpr char16_t kSaveReportFirst[] = u"Rapor henüz kaydedilmedi. Önce raporu kaydediniz.";
inline constexpr char16_t kSentToServer[] = u"Rapor merkezi rapor sunucusuna gönderildi: %1";
inline constexpr char16_t kTakenFromServer[] =
    u"Raporun sunucudaki kopyası yüklendi; Kaydet ile bu bilgisayardaki rapora yazılır.";
inline constexpr char16_t kSettingsCopied[] = u"Sütun ayarları panoya kopyalandı: %1";
inline constexpr char16_t kSettingsPasted[] = u"Sütun ayarları yapıştırıldı.";
inline constexpr char16_t kNotAnRprFile[] = u"Seçilen dosya bir rapor dosyası (.rpr) değil: %1";
