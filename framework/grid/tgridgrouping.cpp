/*
 * Adds grouping and summaries to a grid view by joining a group box, a footer and a tree with its
 * model. The group box holds the list of grouped fields; a change to it leads to ApplyGrouping,
 * which puts the tree or the table in the view's centre and hands the footer the matching heading.
 * Changes in the data go through a timer to Refresh, which brings the footer and the tree model up
 * to date. Mouse events on the table's heading are filtered for the header menu and for dragging a
 * column to the box, and the view's state signals save and restore the whole setup.
 */
#include "tgridgrouping.h"

#include "guard.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tfield.h"
#include "tgridfooter.h"
#include "tgridgroupbox.h"
#include "tgridgroupmodel.h"
#include "tgridview.h"
#include "turkishtext.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

TGridGrouping::TGridGrouping(TGridView* view)
    : QObject(view), mView(view), mGroupBox(new TGridGroupBox(view)), mFooter(new TGridFooter(view)),
      mModel(new TGridGroupModel(this)), mRefreshTimer(new QTimer(this))
{
    setObjectName(u"GridGrouping"_s);
    // A single shot of 0 ms runs once control is back in the event loop, so a burst of row changes
    // costs one Refresh.
    mRefreshTimer->setSingleShot(true);
    mRefreshTimer->setInterval(0);
    connect(mRefreshTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { Refresh(); }); });

    mGroupBox->SetCaptionOf([this](const QString& field) { return CaptionOf(field); });
    mGroupBox->setVisible(false);
    view->SetTopWidget(mGroupBox);
    connect(mGroupBox, &TGridGroupBox::groupFieldsChanged, this, [this] { RunGuarded([this] { ApplyGrouping(); }); });

    mFooter->SetFieldOfSection([this](int section) { return FieldOfColumn(section); });
    mFooter->setVisible(false);
    view->SetBottomWidget(mFooter);

    connect(view, &TGridView::stateAboutToSave, this, [this](GridViewState& state) { SaveState(state); });
    connect(view, &TGridView::stateRestored, this, [this](const GridViewState& state) { RestoreState(state); });
    connect(view, &TGridView::columnsChanged, this, [this] { SyncTreeColumns(); });
    // A dataset given to the view later is followed too.
    if (TDataSetModel* model = view->Model())
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // The new source is taken over at once, while the regrouping waits for the timer.
            Bind();
            ScheduleRefresh();
        });

    // In a scroll area the mouse events arrive at the viewport, so the filter sits there and not
    // on the header itself.
    if (QHeaderView* header = view->Header())
        header->viewport()->installEventFilter(this);
    Bind();
}

TGridGrouping::~TGridGrouping() = default;

QTreeView* TGridGrouping::GroupTree() const
{
    // The tree is made on first request, also from this const getter, so a caller never has to
    // make it first.
    if (!mTree)
        const_cast<TGridGrouping*>(this)->MakeTree();
    return mTree;
}

void TGridGrouping::MakeTree()
{
    // Made at the first grouping: most lists are never grouped.
    mTree = new QTreeView(mView);
    mTree->setObjectName(u"GroupTree"_s);
    mTree->setModel(mModel);
    // The view measures one row and takes that height for the rest, so rows must not differ in
    // height.
    mTree->setUniformRowHeights(true);
    mTree->setAlternatingRowColors(true);
    mTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTree->setVisible(false);
    // The dataset follows the row chosen in the tree, as it follows the table.
    connect(mTree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // A negative row means the index stands for no dataset row, and the click then leaves the
        // dataset where it is. Record numbers start at 1, so row 0 becomes record 1.
        const int row = mModel->DataSetRow(index);
        if (TDataSet* dataSet = mView->DataSet(); row >= 0 && dataSet)
            RunGuarded([&] { dataSet->SetRecNo(row + 1); });
    });
    connect(mTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = mModel->DataSetRow(index);
        if (row >= 0)
            Q_EMIT rowDoubleClicked(row);
    });
}

// May be called at any time and does nothing when model and source are unchanged, so other methods
// call it first to be sure they work on the current source.
void TGridGrouping::Bind()
{
    TDataSource* source = mView->DataSource();
    if (mModel->SourceModel() != mView->Model())
        mModel->SetSourceModel(mView->Model());
    if (source == mBoundSource)
        return;
    // Without this a source used earlier would go on scheduling refreshes.
    for (const QMetaObject::Connection& connection : std::as_const(mSourceConnections))
        disconnect(connection);
    mSourceConnections.clear();
    mBoundSource = source;
    mFooter->SetDataSource(source);
    if (source) {
        const auto changed = [this] { ScheduleRefresh(); };
        mSourceConnections = {
            connect(source, &TDataSource::DataSetChanged, this, changed),
            connect(source, &TDataSource::RowInserted, this, changed),
            connect(source, &TDataSource::RowRemoved, this, changed),
            // A posted or cancelled row: its values are final now.
            connect(source, &TDataSource::StateChanged, this,
                    [this] {
                        // Entering edit or insert changes the state too, but only the return to
                        // browse calls for new values.
                        if (mBoundSource && mBoundSource->State() == dsBrowse)
                            ScheduleRefresh();
                    }),
        };
    }
}

void TGridGrouping::ScheduleRefresh()
{
    // Starting a running timer restarts it, so ten calls in a row still lead to one timeout.
    mRefreshTimer->start();
}

void TGridGrouping::Refresh()
{
    // This run does the work of a pending one, so the timer is stopped to avoid doing it twice.
    mRefreshTimer->stop();
    Bind();
    // A hidden footer is not recounted; SetFooterVisible makes up for it when the footer is shown.
    if (mFooterVisible)
        mFooter->Refresh();
    // Without grouping the tree model is left as it is. ApplyGrouping calls Refresh when grouping
    // starts, so the tree is filled before it is shown.
    if (Grouped()) {
        mModel->SetGroupFields(GroupFields());
        QList<SummaryItem> items;
        for (auto it = mGroupKinds.constBegin(); it != mGroupKinds.constEnd(); ++it)
            items.append({it.key(), it.value()});
        mModel->SetGroupSummaries(items);
        mModel->SetSummariesVisible(mGroupFootersVisible);
        mModel->Refresh();
        SyncTreeColumns();
    }
}

// Table and tree use the same logical column numbers, so this serves the footer under either
// heading as well as the header menu and drags.
QString TGridGrouping::FieldOfColumn(int column) const
{
    const TDataSetModel* model = mView->Model();
    const TField* field = model ? model->FieldAt(column) : nullptr;
    return field ? field->FieldName() : QString();
}

QString TGridGrouping::CaptionOf(const QString& fieldName) const
{
    const QString caption = mView->ColumnCaption(fieldName);
    return caption.isEmpty() ? fieldName : caption;
}

void TGridGrouping::SetGroupBoxVisible(bool visible)
{
    if (mGroupBoxVisible == visible)
        return;
    mGroupBoxVisible = visible;
    mGroupBox->setVisible(visible);
    // Hiding the box ends the grouping, so a list does not stay grouped without the box that could
    // undo it. The signal comes after the table is back.
    if (!visible)
        ClearGrouping();
    Q_EMIT groupBoxVisibleChanged(visible);
}

void TGridGrouping::SetFooterVisible(bool visible)
{
    mFooterVisible = visible;
    mFooter->setVisible(visible);
    if (visible) {
        Bind();
        mFooter->Refresh();
    }
}

void TGridGrouping::SetGroupFootersVisible(bool visible)
{
    mGroupFootersVisible = visible;
    mModel->SetSummariesVisible(visible);
}

QStringList TGridGrouping::GroupFields() const
{
    return mGroupBox->GroupFields();
}

void TGridGrouping::SetGroupFields(const QStringList& fields)
{
    // An empty list leaves the box as it is; fields to group by bring it into view.
    if (!fields.isEmpty())
        SetGroupBoxVisible(true);
    // The box takes the list without a signal, so ApplyGrouping has to be called here. GroupBy and
    // Ungroup need no such call, because the box emits groupFieldsChanged for them.
    mGroupBox->SetGroupFields(fields);
    ApplyGrouping();
}

void TGridGrouping::GroupBy(const QString& fieldName, int position)
{
    SetGroupBoxVisible(true);
    mGroupBox->AddField(fieldName, position);
}

void TGridGrouping::Ungroup(const QString& fieldName)
{
    mGroupBox->RemoveField(fieldName);
}

void TGridGrouping::ClearGrouping()
{
    // Clearing an empty box emits nothing, so ApplyGrouping is called directly to make sure the
    // table and its footer heading are back.
    if (mGroupBox->GroupFields().isEmpty()) {
        ApplyGrouping();
        return;
    }
    mGroupBox->Clear();
}

void TGridGrouping::ApplyGrouping()
{
    const QStringList fields = GroupFields();
    if (fields.isEmpty()) {
        if (mView->CenterView() == mTree)
            mView->ShowTable();
    } else {
        // Called for its side effect: it makes mTree if there is none yet, and the lines below
        // depend on it.
        GroupTree();
        Refresh();
        if (mView->CenterView() != mTree) {
            mView->SetCenterView(mTree);
            // The view keeps the tree it was given once; after ShowTable it only hides it.
            if (mView->CenterView() != mTree) {
                mView->Table()->hide();
                mTree->show();
            }
        }
    }
    // Done last, when the tree exists and is filled, so that the footer can take over its heading.
    UpdateFooterHeader();
    Q_EMIT groupingChanged(fields);
}

void TGridGrouping::UpdateFooterHeader()
{
    QHeaderView* header = Grouped() && mTree ? mTree->header() : mView->Header();
    // Setting the same heading again would only cut and remake its connections.
    if (mFooter->Header() != header)
        mFooter->SetHeader(header);
}

void TGridGrouping::SyncTreeColumns()
{
    QHeaderView* table = mView->Header();
    if (!mTree || !table)
        return;
    QHeaderView* tree = mTree->header();
    const QStringList grouped = GroupFields();
    const auto isGrouped = [&](int column) {
        const QString field = TurkishUpper(FieldOfColumn(column));
        return std::any_of(grouped.begin(), grouped.end(), [&](const QString& g) { return TurkishUpper(g) == field; });
    };
    // The tree shows the table's columns in the table's order and widths, grouped ones left out.
    for (int visual = 0; visual < table->count() && visual < tree->count(); ++visual) {
        // Places before this one are already settled, and the wanted section comes from further
        // right, so moving it does not disturb them. With the table at 2, 0, 1 and the tree at 0,
        // 1, 2, the first step moves section 2 to the front and the other two then fit.
        const int logical = table->logicalIndex(visual);
        const int from = tree->visualIndex(logical);
        if (from != visual)
            tree->moveSection(from, visual);
        tree->resizeSection(logical, table->sectionSize(logical));
        tree->setSectionHidden(logical, table->isSectionHidden(logical) || isGrouped(logical));
    }
    // The tree's branches and group captions go in the first column shown.
    for (int visual = 0; visual < tree->count(); ++visual) {
        // With the columns Ad, Kod, Tutar grouped by Ad, the column of Ad is hidden and the
        // captions go to Kod. If no column is shown, the position stays as it was.
        const int logical = tree->logicalIndex(visual);
        if (!tree->isSectionHidden(logical)) {
            mTree->setTreePosition(logical);
            mModel->SetCaptionColumn(logical);
            break;
        }
    }
    mFooter->update();
}

SummaryKind TGridGrouping::Summary(const QString& fieldName) const
{
    return mFooter->Summary(fieldName);
}

bool TGridGrouping::SetSummary(const QString& fieldName, SummaryKind kind)
{
    // The footer checks the kind against the field's type, so it needs the current dataset first.
    Bind();
    return mFooter->SetSummary(fieldName, kind);
}

SummaryKind TGridGrouping::GroupSummary(const QString& fieldName) const
{
    return mGroupKinds.value(TurkishUpper(fieldName), SummaryKind::None);
}

bool TGridGrouping::SetGroupSummary(const QString& fieldName, SummaryKind kind)
{
    const TDataSet* dataSet = mView->DataSet();
    const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
    // A field that is not found is accepted, as in the footer, so that a layout can be restored
    // before the list opens.
    if (fieldName.isEmpty() || (kind != SummaryKind::None && field && !SummaryAllowed(kind, field->DataType())))
        return false;
    if (kind == SummaryKind::None)
        mGroupKinds.remove(TurkishUpper(fieldName));
    else
        mGroupKinds.insert(TurkishUpper(fieldName), kind);
    // In an ungrouped list the kind is only remembered; Refresh hands it to the model once there
    // are groups.
    if (Grouped())
        Refresh();
    return true;
}

void TGridGrouping::SetRowLimit(int limit)
{
    mFooter->SetRowLimit(limit);
}

void TGridGrouping::SaveState(GridViewState& state) const
{
    const QStringList grouped = GroupFields();
    // Gives the place in the grouping order, 0 for the outermost: with Ad, Kod grouped, Ad gets 0,
    // Kod 1 and other fields -1.
    const auto groupIndex = [&](const QString& field) {
        for (qsizetype i = 0; i < grouped.size(); ++i) {
            if (TurkishUpper(grouped[i]) == TurkishUpper(field))
                return int(i);
        }
        return -1;
    };
    QStringList named;
    for (GridColumnState& column : state.columns) {
        column.groupIndex = groupIndex(column.fieldName);
        column.summaryKind = int(Summary(column.fieldName));
        column.groupSummaryKind = int(GroupSummary(column.fieldName));
        named.append(TurkishUpper(column.fieldName));
    }
    // Parts on fields the view lists no column for are kept all the same.
    QStringList others = grouped;
    // The keys of both hashes are upper-case, so the grouped names stand first: a field in several
    // lists is then saved with the spelling it was grouped by.
    others += mFooter->Summaries().keys();
    others += mGroupKinds.keys();
    for (const QString& field : std::as_const(others)) {
        // One field can be in all three lists or among the view's columns; named lets it be
        // written once.
        if (named.contains(TurkishUpper(field)))
            continue;
        named.append(TurkishUpper(field));
        GridColumnState column;
        column.fieldName = field;
        column.visible = false;
        column.groupIndex = groupIndex(field);
        column.summaryKind = int(Summary(field));
        column.groupSummaryKind = int(GroupSummary(field));
        state.columns.append(column);
    }
    state.groupBoxVisible = mGroupBoxVisible;
    state.footerVisible = mFooterVisible;
    state.groupFootersVisible = mGroupFootersVisible;
}

void TGridGrouping::RestoreState(const GridViewState& state)
{
    const auto kindOf = [](int stored) {
        // Stored numbers may lie outside the enum; those become None, which the loop below skips.
        return stored >= int(SummaryKind::None) && stored <= int(SummaryKind::Average) ? SummaryKind(stored)
                                                                                        : SummaryKind::None;
    };
    QList<const GridColumnState*> grouped;
    // Old kinds are dropped first, since fields missing from the state would otherwise keep
    // theirs.
    mFooter->ClearSummaries();
    mGroupKinds.clear();
    for (const GridColumnState& column : state.columns) {
        // These pointers lead into state.columns, which stays unchanged until the function ends.
        if (column.groupIndex >= 0)
            grouped.append(&column);
        if (kindOf(column.summaryKind) != SummaryKind::None)
            mFooter->SetSummary(column.fieldName, kindOf(column.summaryKind));
        if (kindOf(column.groupSummaryKind) != SummaryKind::None)
            SetGroupSummary(column.fieldName, kindOf(column.groupSummaryKind));
    }
    // Only the order of the stored places matters, so gaps do no harm: 0, 2, 5 become the first
    // three levels. Columns with equal places keep the order they have in the state.
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const GridColumnState* a, const GridColumnState* b) { return a->groupIndex < b->groupIndex; });
    QStringList fields;
    for (const GridColumnState* column : std::as_const(grouped))
        fields.append(column->fieldName);
    // The switches are set before ApplyGrouping, so the tree is built once with the restored
    // settings.
    SetGroupFootersVisible(state.groupFootersVisible);
    SetFooterVisible(state.footerVisible);
    // Fields to group by bring the box up even if the state has it hidden. With neither, hiding a
    // visible box also clears the grouping that was there.
    SetGroupBoxVisible(state.groupBoxVisible || !fields.isEmpty());
    // The silent setter is used so that ApplyGrouping runs once, just below, also for an empty
    // list, which brings the table back.
    mGroupBox->SetGroupFields(fields);
    ApplyGrouping();
}

void TGridGrouping::AddHeaderMenuActions(QMenu* menu, int column)
{
    const QString field = FieldOfColumn(column);
    if (field.isEmpty())
        return;
    menu->addSeparator();
    const bool grouped = GroupFields().contains(field, Qt::CaseInsensitive);
    QAction* group = menu->addAction(grouped ? u"Bu Kolonun Gruplamasını Kaldır"_s : u"Bu Kolona Göre Grupla"_s);
    group->setObjectName(u"mnuGroupByColumn"_s);
    // Whether the item groups or ungroups is settled when the menu is made, so it does what its
    // text says.
    connect(group, &QAction::triggered, this, [this, field, grouped] {
        RunGuarded([&] {
            if (grouped)
                Ungroup(field);
            else
                GroupBy(field);
        });
    });
    QAction* box = menu->addAction(u"Gruplama Kutusu"_s);
    box->setObjectName(u"mnuGroupBox"_s);
    box->setCheckable(true);
    box->setChecked(mGroupBoxVisible);
    // Connected after setChecked, so giving the item its present state does not run the handler.
    connect(box, &QAction::toggled, this, [this](bool on) { RunGuarded([&] { SetGroupBoxVisible(on); }); });
    QAction* footer = menu->addAction(u"Liste Alt Bilgi"_s);
    footer->setObjectName(u"mnuFooter"_s);
    footer->setCheckable(true);
    footer->setChecked(mFooterVisible);
    connect(footer, &QAction::toggled, this, [this](bool on) { RunGuarded([&] { SetFooterVisible(on); }); });
}

bool TGridGrouping::ShowHeaderMenu(const QPoint& globalPos, int column)
{
    QMenu* menu = mView->CreateHeaderMenu(column, mView);
    if (!menu)
        menu = new QMenu(mView);
    AddHeaderMenuActions(menu, column);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    // The result goes back through eventFilter and marks the event as handled, so no second menu
    // opens for the same click.
    return true;
}

void TGridGrouping::StartHeaderDrag(int column)
{
    const QString field = FieldOfColumn(column);
    if (field.isEmpty())
        return;
    auto* drag = new QDrag(mView->Header());
    drag->setMimeData(TGridGroupBox::MakeMimeData(field));
    // exec() blocks until the heading is dropped or the drag is given up; a drop on the box has
    // changed the grouping by then.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

bool TGridGrouping::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = mView->Header();
    if (!header || watched != header->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        return ShowHeaderMenu(menuEvent->globalPos(), header->logicalIndexAt(menuEvent->pos()));
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the column is noted and the event goes on, so sorting, resizing and moving sections
        // work as usual. A press beside the sections gives -1, which starts no drag.
        mPressedColumn = mouse->button() == Qt::LeftButton ? header->logicalIndexAt(mouse->position().toPoint()) : -1;
        mPressPos = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        // With a distance of 10 and a heading 24 high, the drag starts above y -10 or below y 34.
        // Moves along the row are left to the heading, which reorders its sections with them.
        const int margin = QApplication::startDragDistance();
        // A heading pulled up or down out of the heading row goes to the group-by box.
        if (mPressedColumn >= 0 && (mouse->buttons() & Qt::LeftButton) && mGroupBoxVisible &&
            (pos.y() < -margin || pos.y() > header->height() + margin)) {
            const int column = mPressedColumn;
            // Cleared before the blocking drag, so that further mouse moves cannot start a second
            // one.
            mPressedColumn = -1;
            StartHeaderDrag(column);
            // The heading still thinks its section is held: let it go where it was.
            QMouseEvent release(QEvent::MouseButtonRelease, mPressPos, header->viewport()->mapToGlobal(mPressPos),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            // The release carries the place of the press, so the heading sees no movement. It
            // passes through this filter too, which lets it go on to the heading.
            QCoreApplication::sendEvent(header->viewport(), &release);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        mPressedColumn = -1;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
