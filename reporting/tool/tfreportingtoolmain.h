#pragma once

#include "reporttooltabs.h"
#include "tformml.h"
#include "tsrvreportdesigner.h"

#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QToolBar;
class TSorvanaDB;
class TfrmDesign;
class TfrmTree;

// The reporting tool's main window ("Raporlama Aracı"): the report tree on page 0 and the
// design frame on page 1, driven from a ribbon of tabs. It serves as the one catalogue
// window of a module's reports (ShowReports) or as the modal designer of one definition
// (DesignReport). Which tabs show and which page is in front is ToolTabState's.
class TFReportingToolMain : public TFormML
{
    Q_OBJECT

public:
    explicit TFReportingToolMain(ToolRole role, QWidget* parent = nullptr);
    ~TFReportingToolMain() override;

    // Opens the catalogue window on the reports of module `module` in the catalogue on
    // `listDb` (`db` when null) of kind `catalogue`, for the rights group `userG`; `db` is
    // the data connection. A window already open is brought up and the arguments are
    // ignored. `ownedList`, when given, is the catalogue connection the window keeps until
    // it closes. A tree that cannot be filled shows its error, the tool's tables are made
    // and the window opens empty.
    static TFReportingToolMain* ShowReports(TSorvanaDB& db, int module, const QString& userG, TSorvanaDB* listDb,
                                            ReportCatalogue catalogue,
                                            std::unique_ptr<TSorvanaDB> ownedList = nullptr);
    // The catalogue window; null when none is open.
    static TFReportingToolMain* CatalogueWindow();
    // Opens the modal design window on `definition` (not owned) of the catalogue `catalogue`;
    // returns when it is closed.
    static void DesignReport(TSrvReportDesigner& definition, ReportCatalogue catalogue);
    // After "Tüm raporlar sunucudan güncellenecek. Emin misiniz ?": the site's catalogue on
    // `local` gets the reports of `module` it lacks from the master catalogue on `server`
    // (DownloadReports); what happened, or why nothing did, is shown. False when declined
    // or failed.
    static bool DownloadReportsFromServer(TSorvanaDB& server, TSorvanaDB& local, int module);

    ToolRole Role() const { return mRole; }
    void SetDatabaseName(ReportCatalogue catalogue);
    ReportCatalogue DatabaseName() const { return mCatalogue; }
    const ToolTabState& Tabs() const { return mTabs; }
    TfrmTree* Tree() const { return frmTree1; }
    TfrmDesign* Design() const { return frmDesign1; }

    // The commands handled here.
    void RaporlaClick();
    void NewButtonClick();
    void RaporDuzenleClick();
    void YetkilendirmeClick();
    void BakimYapClick();
    void IndirClick();
    void Action1Execute();
    // Activates `tab` as a click on its header would, the change rules applied.
    void ActivateTab(ToolTab tab);
    // The design frame's grid or the tree took (`entered`) or lost the focus.
    void ContextFocus(ToolTab context, bool entered);
    // "Varsayılan Rapor Çıktısı": the item `type` was clicked.
    void SetDefaultOutput(TSrvReportTypes type);

    // Data connection, catalogue connection, rights group and module.
    TSorvanaDB* DB = nullptr;
    TSorvanaDB* DBList = nullptr;
    QString FUserG;
    int AktifModul = 0;
    bool FStartNewReport = false;

protected:
    void FormClose(CloseAction& action) override;

private:
    void BuildControls();
    QAction* Command(const QString& name, const QString& caption, void (TFReportingToolMain::*handler)());
    QToolBar* AddTab(ToolTab tab, const QString& name, const QString& caption);
    // A further row of commands on the tab page `page`, below those it has.
    QToolBar* AddRow(QWidget* page, const QString& name);
    void ShowTabs();
    void TabChanged(int index);
    // The tree opened (`newReport`: made) a report in the design frame: "Tasarım" comes to
    // the front, with "Rapor" beside it to go back to the tree.
    void StartDesign(bool newReport);
    void DesignSaved(TSrvReportDesigner* definition);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The site's own catalogue: the catalogue connection unless it is the master's.
    TSorvanaDB& LocalCatalogue() const;
    // Refuses, with kNoReportAdministrationRight shown, a user who may not design.
    void RequireDesigner() const;
    // The selected report's GUID; empty when none, or when the tree cannot tell.
    QString SelectedGuid() const;
    // SelectedGuid for a command that needs a report: when there is none, the status line
    // says to choose one.
    QString ChosenGuid();

    ToolRole mRole;
    ReportCatalogue mCatalogue = ReportCatalogue::Local;
    ToolTabState mTabs;
    std::unique_ptr<TSorvanaDB> mOwnedList;
    QTabWidget* Ribbon = nullptr;
    QStackedWidget* PC = nullptr;
    TfrmTree* frmTree1 = nullptr;
    TfrmDesign* frmDesign1 = nullptr;
    QPushButton* btnRaporla = nullptr;
    // Saves and other finished steps are confirmed here.
    QStatusBar* SBar = nullptr;
    // "Sütun Başlığı": the focused design column's caption.
    QLineEdit* txtColumnCaption = nullptr;
    QMenu* mDefaultOutput = nullptr;
    QActionGroup* mDefaultOutputs = nullptr;
    bool mEditing = false;
    bool mSwitching = false;
};

inline constexpr char16_t kServerModeCaption[] = u" (Server Mod)";
inline constexpr char16_t kUpkeepDone[] = u"Raporlama aracının tabloları denetlendi.";
inline constexpr char16_t kReadOnlyCaption[] = u" (Salt Okunur)";
