#pragma once

#include "reporttreestore.h"
#include "reporttypes.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QButtonGroup;
class QLineEdit;
class QToolButton;
class QTreeWidgetItem;
class TSorvanaDB;
class TSrvReportDesigner;
class TTreeList;
class TfrmDesign;

// The catalogue frame of the reporting tool: the categories and reports of one module the
// user's group may see, searched by title, run in one of six outputs, opened for design, and
// arranged (new, rename, move, drop, clone, delete, reorder) by users with the tool's
// administration right. Each arrangement writes the one row it changes.
class TfrmTree : public QWidget
{
    Q_OBJECT

public:
    // Item data roles of a node.
    enum Role { GuidRole = Qt::UserRole + 1, MasterGuidRole, ReportTypeRole, ReportIdRole, ParentIdRole, ImgIndexRole };

    explicit TfrmTree(QWidget* parent = nullptr);
    ~TfrmTree() override;

    // Fills the tree with the module's reports `group` may see, read through `ListDB`; reports
    // run on `DB`. `AFrameDesign` (optional, not owned) is the frame that edits a report.
    void PrepareReports(TSorvanaDB& DB, TfrmDesign* AFrameDesign, int AAktif_Modul, TSorvanaDB& ListDB,
                        const QString& FUserG);
    // After a definition was saved: its node gets the caption, or is added beside the
    // selection; the node is focused and returned.
    QTreeWidgetItem* ReportSaved(const TSrvReportDesigner& ADesigned);
    // The selected report's GUID when `OnlyReport` and a report is selected (prepared when
    // needed); empty otherwise.
    QString GetSelectedReportUUID(bool OnlyReport);
    bool isLoading() const { return FLoading; }
    void FreeAll();

    // The commands; the main window shows them in its ribbon.
    void AEditReportExecute();
    void APrepareExecute();
    void APreviewExecute();
    void ANewReportExecute();
    void ATreeNewNodeExecute();
    void ATreeNewSubNodeExecute();
    void ATreeNewReportExecute();
    void ATreeDeleteNodeExecute();
    void ATreeMoveUpExecute();
    void ATreeMoveDownExecute();
    void ATreeMoveLeftExecute();
    void ATreeRenameExecute();
    void ATreeCloneReportExecute();
    void Reorder();
    // Search: from the selection on; "Sonraki": from the node after it, once more from the top.
    void SearchTyped(const QString& text);
    void SearchNext();
    // Presses the output-type button `type` and runs the selected report in it.
    void ReportTypeClick(TSrvReportTypes type);
    TSrvReportTypes PressedReportType() const;

    TTreeList* Tree() const { return TTree; }
    TSrvReportDesigner* Designer() const { return dsg.get(); }
    QList<QAction*> Commands() const;
    // A node is a report when its REPORTTYPE is 1.
    static bool IsReportNode(const QTreeWidgetItem* item);

Q_SIGNALS:
    void startDesign(TSrvReportDesigner* ADesigner);
    void newReport(TSrvReportDesigner* ADesigner);
    void reportTypeClicked(TSrvReportTypes AType);
    // After a report was handed to the result window.
    void reportRun(const QString& guid);
    // A finished step, or why a step could not be taken, for the window's status line.
    void statusMessage(const QString& text);

private Q_SLOTS:
    void DesignSaved(TSrvReportDesigner* ADesigner);

private:
    void FillTree(const QList<ReportTreeRow>& rows);
    QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, int reportType, const QString& title);
    void AddNode(int reportType, bool besideSelection);
    bool SaveNode(QTreeWidgetItem* item);
    ReportTreeRow RowOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* Selected() const;
    QTreeWidgetItem* CategoryForNew() const;
    bool MayArrange() const;
    // Tells the user the command needs the administration right; true when it does.
    bool RefusedWithoutRight() const;
    bool LoadSelected(bool forPreview);
    // "Hazırla" without its confirmation: false when the selected report could not be read.
    bool Prepare();
    void Reparent(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index);
    // Moves the selected node `by` places among its siblings (-1 up, 1 down) and saves it.
    void MoveAmongSiblings(int by);
    void UpdateActions();
    void StyleNode(QTreeWidgetItem* item);

    std::unique_ptr<TSrvReportDesigner> dsg;
    QPointer<TfrmDesign> frmDesign;
    TSorvanaDB* FDB = nullptr;
    TSorvanaDB* FListDB = nullptr;
    int FAktif_Modul = -1;
    bool FLoading = false;
    QString mPreparedGuid;

    QLineEdit* txtSearch = nullptr;
    TTreeList* TTree = nullptr;
    QButtonGroup* mTypeButtons = nullptr;
    std::array<QToolButton*, 6> btnRType{};

public:
    QAction* AEditReport = nullptr;
    QAction* APrepare = nullptr;
    QAction* APreview = nullptr;
    QAction* ANewReport = nullptr;
    QAction* ATreeNewNode = nullptr;
    QAction* ATreeNewSubNode = nullptr;
    QAction* ATreeNewReport = nullptr;
    QAction* ATreeDeleteNode = nullptr;
    QAction* ATreeExpand = nullptr;
    QAction* ATreeColapse = nullptr;
    QAction* ATreeMoveUp = nullptr;
    QAction* ATreeMoveDown = nullptr;
    QAction* ATreeMoveLeft = nullptr;
    QAction* ATreeRename = nullptr;
    QAction* ATreeReorderAll = nullptr;
    QAction* ATreeCloneReport = nullptr;
};

inline constexpr char16_t kDeleteReportQuestion[] = u"Rapor kaydını silmek istediğinizden emin misiniz ?";
inline constexpr char16_t kDeleteCategoryQuestion[] = u"Kırılımı silmek istediğinizden emin misiniz ?";
inline constexpr char16_t kCloneTitlePrompt[] = u"Yeni oluşacak rapor için başlık yazınız";
inline constexpr char16_t kChooseAReport[] = u"Önce ağaçtan bir rapor seçiniz.";
inline constexpr char16_t kReportPrepared[] = u"Rapor hazırlandı: %1 (çıktı: %2)";
inline constexpr char16_t kNewCategoryUnnamed[] =
    u"Yeni kategori eklendi. \"İsim Değiştir\" ile ad verildiğinde kaydedilir.";
inline constexpr char16_t kTreeOrderSaved[] = u"Rapor ağacının sıralaması kaydedildi.";
inline constexpr char16_t kSearchNotFound[] = u"Ağaçta \"%1\" ile başlayan bir başlık bulunamadı.";
