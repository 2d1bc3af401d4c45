#include "tfreportingtoolpreview.h"

#include "bugunmacro.h"
#include "connectionlost.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "formopener.h"
#include "gridexport.h"
#include "gridlayouttext.h"
#include "gridpagecommands.h"
#include "gridpushdown.h"
#include "gridsnapshot.h"
#include "gridviewbinding.h"
#include "guard.h"
#include "laidoutroutines.h"
#include "pagereportcontroller.h"
#include "reportstatement.h"
#include "reportview.h"
#include "reportviewactions.h"
#include "resultpageoutput.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tfield.h"
#include "tfreportingtoolfilter.h"
#include "tfreportingtoolmain.h"
#include "tfreportingviews.h"
#include "tfrmfilter.h"
#include "tgridgrouping.h"
#include "tgridview.h"
#include "tpagereportframe.h"
#include "translate.h"
#include "tsorvanadb.h"
#include "tspreadsheetpage.h"
#include "tsrvreportdesigner.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void BindParams(TDataSet& data, const QVariantHash& params)
{
    for (const QString& name : data.ParamNames())
        data.ParamByName(name) = params.value(name, params.value(name.toUpper()));
}

// The window a new result window belongs to (WindowOwner). A result window hands on its
// own owner, so the window that replaces itself after a redesign does not take the new one
// with it.
QWidget* ResultWindowOwner()
{
    QWidget* owner = WindowOwner();
    while (qobject_cast<TFReportingToolPreview*>(owner))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    return owner;
}

} // namespace

TFReportingToolPreview::TFReportingToolPreview(std::unique_ptr<TSrvReportDesigner> designer, ResultFetchSizes sizes)
    : mDesigner(std::move(designer)), mSizes(sizes)
{
    setObjectName(u"FReportingToolPreview"_s);
    setWindowTitle(mDesigner->ReportCaption());
    BuildControls();
}

TFReportingToolPreview::~TFReportingToolPreview()
{
    mOutput.reset();
    if (mFetchTimer)
        mFetchTimer->stop();
    // The grid lets go of the rows before they go.
    if (cxGrid1)
        cxGrid1->SetDataSet(nullptr);
}

QAction* TFReportingToolPreview::AddAction(const QString& name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    return action;
}

void TFReportingToolPreview::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"Ribbon_Bar"_s);
    const auto add = [&](const QString& name, const QString& caption, auto&& slot) {
        QAction* action = AddAction(name, caption);
        bar->addAction(action);
        connect(action, &QAction::triggered, this, [slot] { RunGuarded(slot); });
        return action;
    };
    add(u"ATasarla"_s, u"Tasarla"_s, [this] { TasarlaClick(); });
    add(u"ARefresh"_s, u"Filtrele"_s, [this] { ARefreshExecute(); });
    mDurdur = add(u"ADurdur"_s, u"Durdur"_s, [this] { Durdur(); });
    mDurdur->setEnabled(false);
    bar->addSeparator();
    cxGrid1 = new TGridView(this);
    GridPageTexts texts;
    texts.caption = mDesigner->ReportCaption();
    // A child of the window, so its actions are found by name; the window lets go of it first.
    mOutput = std::make_unique<ResultPageOutput>(
        *mDesigner, nullptr, *cxGrid1, nullptr, texts,
        [this](const QList<ViewPickerRow>& rows, int checkedSlot) { return PickViewSlot(rows, checkedSlot); }, this);
    // The grid's spreadsheet is the window's own: it reads the whole result first.
    for (QAction* action : mOutput->GridActions()) {
        if (action->objectName() != u"AGridExcel"_s)
            bar->addAction(action);
    }
    add(u"AExcel"_s, u"Excel'e Gönder"_s, [this] {
        FetchAll();
        const PrintResult result = mOutput->Commands().ExportExcel();
        if (!result.ok)
            ShowMsg(result.error);
    });
    // The saved views have a row of their own under the commands.
    auto* viewsBar = new QToolBar(this);
    viewsBar->setObjectName(u"ViewsBar"_s);
    viewsBar->addAction(mOutput->Views().SaveAction());
    connect(&mOutput->Views(), &ReportViewActions::viewSaved, this,
            [this](int slot) { ShowStatus(u"%1 kaydedildi."_s.arg(ReportViewName(slot))); });
    for (int slot = 1; slot <= 5; ++slot)
        viewsBar->addAction(mOutput->Views().ViewAction(slot));
    // The grid's own commands sit at the foot by the status bar, shown while the grid page is.
    mGridTools = new QToolBar(this);
    mGridTools->setObjectName(u"GridTools"_s);
    mGridTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar = mGridTools;
    AGridMode = add(u"AGridMode"_s, u"Grid Mod"_s, [this] { SetGridMode(AGridMode->isChecked()); });
    AGridMode->setCheckable(true);
    add(u"AHideAll"_s, u"Tüm Sütunları Gizle"_s, [this] {
        for (const QString& field : cxGrid1->ColumnFieldNames())
            cxGrid1->SetColumnVisible(field, false);
    });
    add(u"AShowAll"_s, u"Tüm Sütunları Göster"_s, [this] {
        for (const QString& field : cxGrid1->ColumnFieldNames())
            cxGrid1->SetColumnVisible(field, true);
    });
    add(u"ABestFit"_s, u"En Uygun Genişlik"_s, [this] { cxGrid1->BestFitColumns(); });
    // "Kapat" has a bar of its own at the right end, so a long command row never hides it.
    auto* closeBar = new QToolBar(this);
    closeBar->setObjectName(u"CloseBar"_s);
    bar = closeBar;
    add(u"mnuClose"_s, u"Kapat"_s, [this] { close(); });
    auto* commands = new QHBoxLayout;
    commands->setContentsMargins(0, 0, 0, 0);
    commands->addWidget(findChild<QToolBar*>(u"Ribbon_Bar"_s), 1);
    commands->addWidget(closeBar);
    layout->addLayout(commands);
    layout->addWidget(viewsBar);

    Ribbon = new QTabBar(this);
    Ribbon->setObjectName(u"Ribbon"_s);
    Ribbon->addTab(u"Grid"_s);
    Ribbon->addTab(u"Çapraz"_s);
    Ribbon->addTab(u"Fast-Report"_s);
    Ribbon->addTab(u"Sorvana Excel"_s);
    Ribbon->setTabVisible(1, false);
    layout->addWidget(Ribbon);

    PC = new QStackedWidget(this);
    PC->setObjectName(u"PC"_s);
    auto* gridPage = new QWidget(PC);
    auto* gridLayout = new QVBoxLayout(gridPage);
    grpReporTitle = new QLabel(mDesigner->ReportCaption(), gridPage);
    grpReporTitle->setObjectName(u"grpReporTitle"_s);
    grpReporTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = grpReporTitle->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    grpReporTitle->setFont(titleFont);
    gridLayout->addWidget(grpReporTitle);
    cxGrid1->setParent(gridPage);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->SetFilterRowVisible(true);
    cxGrid1->SetNavigatorVisible(true);
    // The result is read, never edited, and read again only through "Filtrele" (a plain
    // refresh would read every row at once): the navigator tells the current row.
    for (const TDBNavigator::Button button : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit,
                                              TDBNavigator::nbPost, TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        cxGrid1->Navigator()->ButtonOf(button)->setVisible(false);
    mNavigatorInfo = new QLabel(cxGrid1->Navigator());
    mNavigatorInfo->setObjectName(u"NavigatorInfo"_s);
    cxGrid1->Navigator()->layout()->addWidget(mNavigatorInfo);
    new TGridGrouping(cxGrid1);
    gridLayout->addWidget(cxGrid1, 1);
    ProgressBar1 = new QProgressBar(gridPage);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setVisible(false);
    gridLayout->addWidget(ProgressBar1);
    PC->addWidget(gridPage);
    PC->addWidget(new QWidget(PC)); // the pivot page, never shown
    // The page-report tab and the spreadsheet are made when first shown.
    auto* reportPage = new QWidget(PC);
    new QVBoxLayout(reportPage);
    reportPage->layout()->setContentsMargins(0, 0, 0, 0);
    PC->addWidget(reportPage);
    auto* sheetPage = new QWidget(PC);
    auto* sheetLayout = new QVBoxLayout(sheetPage);
    grpReporTitle2 = new QLabel(mDesigner->ReportCaption(), sheetPage);
    grpReporTitle2->setObjectName(u"grpReporTitle2"_s);
    grpReporTitle2->setAlignment(Qt::AlignCenter);
    sheetLayout->addWidget(grpReporTitle2);
    PC->addWidget(sheetPage);
    mOutput->SetTabHosts(reportPage, sheetPage);
    layout->addWidget(PC, 1);
    connect(Ribbon, &QTabBar::currentChanged, this, [this](int index) {
        if (Busy()) {
            // The page report being made keeps its page.
            const QSignalBlocker block(Ribbon);
            Ribbon->setCurrentIndex(PC->currentIndex());
            return;
        }
        PC->setCurrentIndex(index);
        mGridTools->setVisible(index == int(ResultPage::Grid));
        RunGuarded([this, index] { PageEntered(index); });
    });

    SBar = new QStatusBar(this);
    SBar->setObjectName(u"SBar"_s);
    mStatusText = new QLabel(SBar);
    mStatusText->setObjectName(u"SBarText"_s);
    mStatusText->setMinimumWidth(300);
    SBar->addWidget(mStatusText, 1);
    // The grid's commands beside the status texts, at the window's foot.
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(0, 0, 0, 0);
    foot->addWidget(SBar, 1);
    foot->addWidget(mGridTools);
    layout->addLayout(foot);

    mFetchTimer = new QTimer(this);
    mFetchTimer->setSingleShot(true);
    mFetchTimer->setInterval(0);
    connect(mFetchTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { FetchNextPage(); }); });
    connect(cxGrid1, &TGridView::criteriaChanged, this, [this] { RunGuarded([this] { OnGridCriteriaChanged(); }); });
    connect(cxGrid1, &TGridView::sortChanged, this, [this] { RunGuarded([this] { OnGridSortChanged(); }); });
}

void TFReportingToolPreview::SetFinalSql(const QString& sql)
{
    mQuery.finalSql = ExpandBugunAsSubquery(sql);
}

TFReportingToolPreview* TFReportingToolPreview::ShowReportCopy(const TSrvReportDesigner& ADesigner,
                                                                const TfrmFilter& AFilter, TSrvReportTypes AType,
                                                                ResultFetchSizes sizes)
{
    auto copy = std::make_unique<TSrvReportDesigner>();
    copy->CopyFrom(ADesigner);
    copy->Cnn = ADesigner.Cnn;
    copy->CnnList = ADesigner.CnnList;
    copy->Catalogue = ADesigner.Catalogue;
    copy->ReportId = ADesigner.ReportId;
    copy->Aktif_Modul = ADesigner.Aktif_Modul;
    copy->SelectedReportType = AType;
    return ShowReport(std::move(copy), AFilter, AType, sizes);
}

TFReportingToolPreview* TFReportingToolPreview::ShowReport(std::unique_ptr<TSrvReportDesigner> ADesigner,
                                                            const TfrmFilter& AFilter, TSrvReportTypes AType,
                                                            ResultFetchSizes sizes)
{
    auto* window = new TFReportingToolPreview(std::move(ADesigner), sizes);
    // In front of the window that opened it, taking input while that one is modal, and
    // gone with it.
    if (QWidget* owner = ResultWindowOwner())
        window->setParent(owner, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    TSrvReportDesigner& designer = *window->mDesigner;
    // The caller's frame is read once; the window makes a frame of its own only for "Filtrele".
    window->mFilterSettings = AFilter.Settings();
    window->mFieldNames = AFilter.FieldNames();
    window->mFieldTypes = AFilter.FieldTypes();
    const FilterWhere where = TfrmFilter::WhereFor(window->mFilterSettings, designer);
    if (!where.problems.isEmpty())
        ShowMsg(where.problems.join(u"\n"_s));
    window->SetFinalSql(FilteredReportSql(designer.GetSql(), where.condition.text));
    window->mQuery.finalParams = where.condition.params;
    LoadGridDesign(window->mLayout, designer);
    window->mGridMode = designer.SummaryItems.isEmpty();
    window->cxGrid1->SetClientSort(!window->mGridMode);
    window->AGridMode->setChecked(window->mGridMode);
    window->OpenData();

    PageReportController& pageReport = window->mOutput->Controller();
    if (AType == TSrvReportTypes::tsrvRTCustom || AType == TSrvReportTypes::tsrvRTDynLaser ||
        AType == TSrvReportTypes::tsrvRTDynDotMatrix)
        window->mOutput->PageReportTab();
    const auto showPageReport = [window](const PrintResult& result) {
        if (!result.ok)
            ShowMsg(result.error);
        window->Ribbon->setCurrentIndex(2);
    };
    switch (AType) {
    case TSrvReportTypes::tsrvRTGridPre: {
        // The list preview of the whole result; no window stays behind.
        window->FetchAll();
        const PrintResult result = window->mOutput->Commands().Preview();
        if (!result.ok)
            ShowMsg(result.error);
        delete window;
        return nullptr;
    }
    case TSrvReportTypes::tsrvRTCustom:
        window->FetchAll();
        showPageReport(pageReport.ShowCustom());
        break;
    case TSrvReportTypes::tsrvRTDynLaser:
        window->FetchAll();
        showPageReport(pageReport.ShowDynamic(GridReportType::Laser));
        break;
    case TSrvReportTypes::tsrvRTDynDotMatrix:
        window->FetchAll();
        showPageReport(pageReport.ShowDynamic(GridReportType::DotMatrix));
        break;
    case TSrvReportTypes::tsrvRTExcel:
        // The spreadsheet output is the export of the whole result; no window stays behind.
        window->findChild<QAction*>(u"AExcel"_s)->trigger();
        delete window;
        return nullptr;
    default:
        break;
    }
    window->showMaximized();
    return window;
}

void TFReportingToolPreview::LearnFields(TSorvanaDB& db)
{
    // The frame the report was asked with learnt its fields already; its condition never
    // changes them. Without them the statement is asked under WHERE 1=0.
    if (mFieldNames.isEmpty()) {
        mFieldTypes.clear();
        TDataSet probe(&db);
        probe.SetCommandText(u"SELECT * FROM ("_s + mQuery.finalSql + u") T WHERE 1=0"_s);
        BindParams(probe, mQuery.finalParams);
        OpenReportDataSet(probe);
        for (const TField* field : probe.Fields()) {
            mFieldNames.append(field->FieldName());
            mFieldTypes.append(field->DataType());
        }
    }
    // A layout saved before the report's columns changed keeps only the columns the report
    // still has.
    mLayout.SyncGridColumns(mFieldNames, true);
    ApplySummaryItems(mLayout, *mDesigner);
    for (TSrvGridColumn& column : mLayout.columns)
        column.caption = Translate(column.caption.isEmpty() ? column.fieldName : column.caption);
    QList<const TSrvGridColumn*> sorted;
    mTimeFields.clear();
    for (const TSrvGridColumn& column : mLayout.columns) {
        if (column.sortOrder != 0)
            sorted.append(&column);
        const qsizetype at = FieldIndex(mFieldNames, column.fieldName);
        if (at >= 0 && mFieldTypes.value(at) == ftDateTime && column.displayFormat.toUpper() == u"HH:MM"_s)
            mTimeFields.append(mFieldNames[at]);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TSrvGridColumn* a, const TSrvGridColumn* b) { return a->sortIndex < b->sortIndex; });
    QList<TGridSortColumn> sort;
    for (const TSrvGridColumn* column : sorted)
        sort.append({column->fieldName, column->sortOrder == 2 ? Qt::DescendingOrder : Qt::AscendingOrder});
    mQuery.gridOrder = mGridMode ? BuildGridOrder(sort, mFieldNames) : QString();
    mTieBreak.clear();
    for (const QString& key : mDesigner->KeyFields().split(QRegularExpression(u"[;,]"_s), Qt::SkipEmptyParts)) {
        const qsizetype at = FieldIndex(mFieldNames, key.trimmed());
        if (at >= 0)
            mTieBreak.append(mFieldNames[at]);
    }
}

void TFReportingToolPreview::OpenData()
{
    StopFetch();
    mOutput->Controller().SetData(nullptr);
    QAdo.reset();
    mFetched = 0;
    TSorvanaDB* db = mDesigner->Cnn;
    if (!db)
        return;
    try {
        if (!mFieldsLearnt) {
            LearnFields(*db);
            mFieldsLearnt = true;
        }
        QAdo = std::make_unique<TDataSet>(db);
        const int first = mSizes.rowLimit > 0 ? std::min(mSizes.firstPage, mSizes.rowLimit) : mSizes.firstPage;
        QAdo->SetCommandText(mQuery.PageText(0, first, int(mFieldNames.size()), mTieBreak));
        BindParams(*QAdo, mQuery.Params());
        OpenReportDataSet(*QAdo);
        mFetched = QAdo->RecordCount();
        // The rows held are the first page; the footers and group summaries are worked out
        // by the database over the statement the dataset names, so it names the whole result.
        QAdo->SetCommandText(mQuery.Text());
        BindParams(*QAdo, mQuery.Params());
        cxGrid1->SetDataSet(QAdo.get());
        FollowRows();
        mOutput->Controller().SetData(QAdo.get());
        if (!mLayoutShown) {
            ApplyToGridView(mLayout, *cxGrid1);
            WidenCutColumns();
            mLayoutShown = true;
        }
        ApplyClientFilter();
        mMore = mFetched == first && (mSizes.rowLimit == 0 || mFetched < mSizes.rowLimit);
        if (mMore)
            StartFetch();
        else
            StopFetch();
    } catch (const ESystemError& error) {
        // The grid is cleared; a filter the database refused is not kept for the next read.
        DropRows();
        mQuery.gridFilter = {};
        mNote = error.Message();
        ShowStatus(mNote);
        ShowMsg(ReportErrorText(error, db));
    }
}

void TFReportingToolPreview::DropRows()
{
    cxGrid1->SetDataSet(nullptr);
    mOutput->Controller().SetData(nullptr);
    QAdo.reset();
    mMore = false;
}

void TFReportingToolPreview::WidenCutColumns()
{
    // On first show no value of the first rows is cut: a column narrower than its heading or
    // its longest value there widens; a wider one keeps the width its layout gave it. Only the
    // first screen's rows are measured, so a large result opens as fast.
    constexpr int kMeasuredRows = 25;
    QTableView* table = cxGrid1->Table();
    const QAbstractItemModel* model = table->model();
    QHeaderView* header = table->horizontalHeader();
    if (!model)
        return;
    const QFontMetrics metrics(table->font());
    const int padding = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 8;
    const int rows = std::min(model->rowCount(), kMeasuredRows);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        int needed = header->sectionSizeHint(column);
        for (int row = 0; row < rows; ++row)
            needed = std::max(needed, metrics.horizontalAdvance(model->index(row, column).data().toString()) + padding);
        if (header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
}

void TFReportingToolPreview::FollowRows()
{
    // The grid's own source lives from its first dataset on, through every new read.
    TDataSource* source = cxGrid1->DataSource();
    if (!source || source == mFollowed)
        return;
    mFollowed = source;
    connect(source, &TDataSource::DataSetScrolled, this, [this] { UpdateNavigatorInfo(); });
    connect(source, &TDataSource::DataSetChanged, this, [this] { UpdateNavigatorInfo(); });
    connect(source, &TDataSource::RowsAppended, this, [this] { UpdateNavigatorInfo(); });
    UpdateNavigatorInfo();
}

void TFReportingToolPreview::UpdateNavigatorInfo()
{
    const TDataSet* rows = cxGrid1->DataSet();
    if (!rows || !rows->Active()) {
        mNavigatorInfo->clear();
        return;
    }
    mNavigatorInfo->setText(u"%1 / %2"_s.arg(rows->IsEmpty() ? 0 : rows->RecNo()).arg(rows->RecordCount()));
}

void TFReportingToolPreview::StartFetch()
{
    mDurdur->setEnabled(true);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setVisible(true);
    ShowStatus(u"Hazırlanıyor... %1"_s.arg(mFetched));
    mFetchTimer->start();
}

void TFReportingToolPreview::FetchNextPage()
{
    if (!QAdo || !mMore)
        return;
    int count = mSizes.page;
    if (mSizes.rowLimit > 0)
        count = std::min(count, mSizes.rowLimit - mFetched);
    TDataSet page(mDesigner->Cnn);
    page.SetCommandText(mQuery.PageText(mFetched, count, int(mFieldNames.size()), mTieBreak));
    BindParams(page, mQuery.Params());
    try {
        OpenReportDataSet(page);
    } catch (const ESystemError& error) {
        // The pages read are no result once the connection is gone: none is shown.
        if (IsConnectionLost(error))
            DropRows();
        StopFetch(error.Message());
        ShowMsg(ReportErrorText(error, mDesigner->Cnn));
        return;
    }
    const int read = page.RecordCount();
    QAdo->AppendRowsOf(page);
    mFetched += read;
    mMore = read == count && (mSizes.rowLimit == 0 || mFetched < mSizes.rowLimit);
    if (mMore) {
        ShowStatus(u"Hazırlanıyor... %1"_s.arg(mFetched));
        mFetchTimer->start();
    } else {
        StopFetch();
    }
}

void TFReportingToolPreview::StopFetch(const QString& status)
{
    const bool wasFetching = mFetchTimer && mFetchTimer->isActive();
    if (mFetchTimer)
        mFetchTimer->stop();
    if (mDurdur)
        mDurdur->setEnabled(false);
    if (ProgressBar1)
        ProgressBar1->setVisible(false);
    if (wasFetching || QAdo) {
        if (auto* grouping = cxGrid1->findChild<TGridGrouping*>())
            grouping->Refresh();
    }
    QString text = status;
    if (text.isEmpty() && QAdo) {
        text = u"%1 kayıt"_s.arg(QAdo->RecordCount());
        if (mSizes.rowLimit > 0 && mFetched >= mSizes.rowLimit)
            text = u"İlk %1 kayıt"_s.arg(mFetched);
    }
    if (!mNote.isEmpty())
        text += u" - "_s + mNote;
    ShowStatus(text);
}

bool TFReportingToolPreview::Fetching() const
{
    return mFetchTimer->isActive();
}

void TFReportingToolPreview::FetchAll()
{
    while (QAdo && mMore)
        FetchNextPage();
}

void TFReportingToolPreview::Durdur()
{
    mMore = false;
    StopFetch();
}

QString TFReportingToolPreview::StatusNote() const
{
    return mNote;
}

void TFReportingToolPreview::ShowStatus(const QString& text)
{
    mStatusText->setText(text);
}

void TFReportingToolPreview::ApplyClientFilter()
{
    if (!QAdo)
        return;
    if (mClientCriteria.IsEmpty()) {
        QAdo->OnFilterRecord = nullptr;
        QAdo->SetFiltered(false);
        return;
    }
    QAdo->OnFilterRecord = [this](TDataSet& data) { return CriteriaMatchesRow(mClientCriteria, data, mTimeFields); };
    QAdo->SetFiltered(false);
    QAdo->SetFiltered(true);
}

void TFReportingToolPreview::OnGridCriteriaChanged()
{
    const TCriteriaGroup criteria = cxGrid1->Criteria();
    if (!mGridMode) {
        mClientCriteria = criteria;
        mNote.clear();
        ApplyClientFilter();
        StopFetch();
        return;
    }
    if (!QAdo)
        return;
    GridFilterPushDown translator(*QAdo, mDesigner->Cnn->Dialect());
    translator.SetTimeFields(mTimeFields);
    const GridPushDown pushed = translator.Translate(criteria);
    mQuery.gridFilter = pushed.where;
    mClientCriteria = pushed.clientRest;
    mNote = pushed.note;
    OpenData();
}

void TFReportingToolPreview::OnGridSortChanged()
{
    if (!mGridMode || !QAdo)
        return;
    const QString order = BuildGridOrder(cxGrid1->SortColumns(), mFieldNames);
    const bool changed = order != mQuery.gridOrder;
    mQuery.gridOrder = order;
    // Clearing the sort keeps the rows as they are.
    if (changed && !order.isEmpty())
        OpenData();
}

void TFReportingToolPreview::SetGridMode(bool on)
{
    if (on == mGridMode)
        return;
    mGridMode = on;
    AGridMode->setChecked(on);
    cxGrid1->SetClientSort(!on);
    mQuery.gridFilter = {};
    mQuery.gridOrder = on && QAdo ? BuildGridOrder(cxGrid1->SortColumns(), mFieldNames) : QString();
    mClientCriteria = {};
    if (on) {
        OnGridCriteriaChanged();
    } else {
        OpenData();
        OnGridCriteriaChanged();
    }
}

bool TFReportingToolPreview::Busy() const
{
    return mOutput && mOutput->Busy();
}

void TFReportingToolPreview::ARefreshExecute()
{
    if (Busy())
        return;
    if (!FFilter) {
        FFilter = new TfrmFilter(this);
        FFilter->setVisible(false);
        FFilter->PrepareFilter(*mDesigner);
    }
    FFilter->SetSettings(mFilterSettings);
    if (!TFReportingToolFilter::ShowFilterForm(*FFilter, false))
        return;
    mFilterSettings = FFilter->Settings();
    const FilterWhere where = FFilter->GetWhere();
    if (!where.problems.isEmpty())
        ShowMsg(where.problems.join(u"\n"_s));
    // The grid's sort and filter are kept apart from the report's SQL, so they stay.
    SetFinalSql(FilteredReportSql(mDesigner->GetSql(), where.condition.text));
    mQuery.finalParams = where.condition.params;
    OpenData();
    // The page report asked for last is made again over the new rows.
    if (mOutput->Controller().LastKind() != PageReportController::Kind::None)
        FetchAll();
    mOutput->RowsChanged();
}

std::optional<int> TFReportingToolPreview::PickViewSlot(const QList<ViewPickerRow>& rows, int checkedSlot)
{
    TFReportingViews picker(this);
    QStringList titles;
    QList<bool> used;
    for (const ViewPickerRow& row : rows) {
        titles.append(row.title);
        used.append(row.holdsView);
    }
    picker.SetSlots(titles, used);
    picker.SetFocusedSlot(checkedSlot > 0 ? checkedSlot - 1 : 0);
    const int answer = CurrentDialogs().ModalForm(picker.objectName(), [&picker] { return picker.exec(); });
    if (answer != QDialog::Accepted || picker.FocusedSlot() < 0)
        return std::nullopt;
    return picker.FocusedSlot() + 1;
}

void TFReportingToolPreview::PageEntered(int index)
{
    // A page report or spreadsheet shows the whole result.
    if (index == int(ResultPage::PageReport) || index == int(ResultPage::Spreadsheet))
        FetchAll();
    mOutput->PageEntered(ResultPage(index));
}

void TFReportingToolPreview::TasarlaClick()
{
    if (Busy())
        return;
    StopFetch();
    TFReportingToolMain::DesignReport(*mDesigner, ReportCatalogue::Local);
    // The new window learns the fields of the SQL as the designer left it, with this
    // window's filter entries.
    TfrmFilter frame;
    frame.PrepareFilter(*mDesigner);
    frame.SetSettings(mFilterSettings);
    ShowReportCopy(*mDesigner, frame, mDesigner->SelectedReportType, mSizes);
    close();
}

void TFReportingToolPreview::FormClose(CloseAction& action)
{
    if (Busy()) {
        action = CloseAction::None;
        return;
    }
    StopFetch();
    TFormML::FormClose(action);
    // The window is the report's only holder: it goes when closed.
    action = CloseAction::Free;
}
