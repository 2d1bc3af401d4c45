#pragma once

#include "filterwhere.h"
#include "gridcriteria.h"
#include "reporttypes.h"
#include "resultquery.h"
#include "tfieldtype.h"
#include "tformml.h"
#include "tsrvgridview.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolBar;
class ResultPageOutput;
struct ViewPickerRow;
class TDataSet;
class TDataSource;
class TfrmFilter;
class TGridView;
class TSorvanaDB;
class TSrvReportDesigner;

// How a result window reads its rows: a first page at once, then pages in the background
// until the result ends, "Durdur" is pressed or the row limit is reached.
struct ResultFetchSizes
{
    int firstPage = 500;
    int page = 5000;
    int rowLimit = 0; // 0: none
};

// The non-modal result window of a report: the report's rows on the framework's grid with
// the layout of its definition, read page by page in a stable order while the window stays
// responsive ("Durdur" ends the reading). Without summary items the grid runs in grid mode:
// its filter and sort become SQL (GridFilterPushDown) and the rows are read again; with
// them the grid filters, sorts and totals the rows it holds. "Filtrele" asks the filter
// again and keeps the grid's sort and filter. The grid page's outputs, the page report,
// the spreadsheet page and the saved views come from ResultPageOutput.
class TFReportingToolPreview : public TFormML
{
    Q_OBJECT

public:
    ~TFReportingToolPreview() override;

    // ShowReport: the window for `ADesigner`, which it takes over, with the entries of
    // `AFilter` (a prepared frame, only read). nullptr when the type ends without a window
    // (the list preview, the spreadsheet export).
    static TFReportingToolPreview* ShowReport(std::unique_ptr<TSrvReportDesigner> ADesigner, const TfrmFilter& AFilter,
                                              TSrvReportTypes AType, ResultFetchSizes sizes = {});
    // The same on a copy of the caller's definition (the caller keeps its own).
    static TFReportingToolPreview* ShowReportCopy(const TSrvReportDesigner& ADesigner, const TfrmFilter& AFilter,
                                                  TSrvReportTypes AType, ResultFetchSizes sizes = {});

    // FinalSql: the business-date macro is replaced on every assignment.
    const QString& FinalSql() const { return mQuery.finalSql; }
    void SetFinalSql(const QString& sql);
    const ResultQuery& Query() const { return mQuery; }
    TSrvReportDesigner* Designer() const { return mDesigner.get(); }
    TGridView* Grid() const { return cxGrid1; }
    TDataSet* Rows() const { return QAdo.get(); }
    ResultPageOutput& PageOutput() const { return *mOutput; }
    // Grid mode: the grid's filter and sort go to the database.
    bool GridMode() const { return mGridMode; }
    void SetGridMode(bool on);
    // A page report is being made, printed or exported: "Filtrele", "Tasarla", a page
    // change and closing are ignored meanwhile.
    bool Busy() const;
    // Reading pages is under way.
    bool Fetching() const;
    // Reads every remaining page now (outputs that need the whole result).
    void FetchAll();
    // What the grid's filter left with the client, or why the last read failed.
    QString StatusNote() const;

    // Commands.
    void ARefreshExecute();
    void Durdur();
    void TasarlaClick();

protected:
    // Refused while a page output is busy; otherwise the reading stops and the window goes.
    void FormClose(CloseAction& action) override;

private:
    TFReportingToolPreview(std::unique_ptr<TSrvReportDesigner> designer, ResultFetchSizes sizes);

    void BuildControls();
    // The report's fields, the layout fitted to them, its sort, time columns and page key.
    void LearnFields(TSorvanaDB& db);
    void OpenData();
    void StartFetch();
    void FetchNextPage();
    void StopFetch(const QString& status = {});
    // The grid shows no rows and none are read further.
    void DropRows();
    void OnGridCriteriaChanged();
    void OnGridSortChanged();
    void ApplyClientFilter();
    void ShowStatus(const QString& text);
    QAction* AddAction(const QString& name, const QString& caption);
    // "Rapor Görünümleri": the slot (1 … 5) to save the view into; nothing when cancelled.
    std::optional<int> PickViewSlot(const QList<ViewPickerRow>& rows, int checkedSlot);
    // The rows of the page report: every page read first.
    void PageEntered(int index);
    void WidenCutColumns();
    void UpdateNavigatorInfo();
    // The navigator's row count follows the grid's data source.
    void FollowRows();

    std::unique_ptr<TSrvReportDesigner> mDesigner;
    TfrmFilter* FFilter = nullptr;
    ResultFetchSizes mSizes;
    ResultQuery mQuery;
    TSrvGridView mLayout;
    std::unique_ptr<TDataSet> QAdo;
    FilterSettings mFilterSettings;
    QStringList mFieldNames;
    QList<TFieldType> mFieldTypes;
    bool mFieldsLearnt = false;
    bool mLayoutShown = false;
    QStringList mTieBreak;
    QStringList mTimeFields;
    TCriteriaGroup mClientCriteria;
    QString mNote;
    int mFetched = 0;
    bool mMore = false;
    bool mGridMode = false;

    QTabBar* Ribbon = nullptr;
    QStackedWidget* PC = nullptr;
    QLabel* grpReporTitle = nullptr;
    QLabel* grpReporTitle2 = nullptr;
    TGridView* cxGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* SBar = nullptr;
    QLabel* mStatusText = nullptr;
    QTimer* mFetchTimer = nullptr;
    QAction* AGridMode = nullptr;
    QAction* mDurdur = nullptr;
    QToolBar* mGridTools = nullptr;
    QLabel* mNavigatorInfo = nullptr;
    TDataSource* mFollowed = nullptr;
    // Last: it lets go of the tabs and the rows' reader before anything they show goes.
    std::unique_ptr<ResultPageOutput> mOutput;
};
