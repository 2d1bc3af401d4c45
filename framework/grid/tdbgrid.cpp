#include "tdbgrid.h"

#include "fielddisplay.h"
#include "formstyle.h"
#include "guard.h"
#include "keptpainting.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgriddelegate.h"
#include "tdbnavigator.h"
#include "tfield.h"

#include <QEvent>
#include <QHeaderView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QScrollBar>
#include <QScroller>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionHeaderV2>
#include <QStyleOptionSlider>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinChars = 4;
constexpr int kMaxChars = 40;

QString Key(const QString& fieldName)
{
    return fieldName.toUpper();
}

// The least width of a column that shows its whole heading, with the cell's margin.
int HeadingWidth(const QHeaderView& header, const QString& title)
{
    return header.fontMetrics().horizontalAdvance(title) + TouchSize(12);
}

bool Editing(const TDataSet& dataSet)
{
    return dataSet.State() == dsEdit || dataSet.State() == dsInsert;
}

// A header that measures each heading once: the view asks the header's size after every
// change of its columns (a reset, each column moved into the designed order), and the
// style measures every heading's text anew each time. The sizes are shared by every grid,
// by font and style, as a window of grids opened again shows the same headings.
class TDBGridHeader : public QHeaderView
{
public:
    // Clickable and highlighting, as the view's own header is.
    explicit TDBGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QAbstractItemModel* source = model();
        if (!source)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        // A heading with its own size, font or picture is measured by the style each time.
        for (int role : {Qt::SizeHintRole, Qt::FontRole, Qt::DecorationRole}) {
            if (source->headerData(logicalIndex, orientation(), role).isValid())
                return QHeaderView::sectionSizeFromContents(logicalIndex);
        }
        if (mLook.isEmpty())
            mLook = font().key() + QChar(0x1f) + style()->name() + QChar(0x1f);
        QString key = mLook;
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
            key += QChar(sortIndicatorOrder() == Qt::AscendingOrder ? u'+' : u'-');
        key += source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        static QHash<QString, QSize> sizes;
        const auto known = sizes.constFind(key);
        if (known != sizes.cend())
            return *known;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        sizes.insert(key, size);
        return size;
    }

    // A heading is drawn from a kept picture of it, shared by every grid: a list opened again
    // shows the same headings at the same widths, and the style lays each caption out anew.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const QAbstractItemModel* source = model();
        if (!rect.isValid() || !source || testAttribute(Qt::WA_StyleSheet) || OwnLook(*source, logicalIndex)) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = QRect(QPoint(0, 0), rect.size());
        const qreal ratio = devicePixelRatioF();
        QString key = u"TDBGridHeader/"_s + style()->name() + u'/' + KeptFontKey(painter->font()) + u'/';
        AppendLookNumbers(key, {option.palette.cacheKey(), qRound(ratio * 100), rect.width(), rect.height(),
                                int(option.state), option.position, option.selectedPosition, option.sortIndicator,
                                option.orientation, int(option.textAlignment), int(option.iconAlignment),
                                option.icon.cacheKey(), option.textElideMode, option.isSectionDragTarget,
                                int(painter->layoutDirection())});
        key += option.text;
        const QPixmap kept = KeptPicture(key, rect.size(), ratio, Qt::transparent, [&](QPainter& keptPainter) {
            keptPainter.setFont(painter->font());
            keptPainter.setLayoutDirection(painter->layoutDirection());
            style()->drawControl(QStyle::CE_Header, &option, &keptPainter, this);
        });
        painter->drawPixmap(rect.topLeft(), kept);
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            mLook.clear();
        QHeaderView::changeEvent(event);
    }

private:
    // A heading the model gives a font or colours of its own is drawn by the style each time.
    bool OwnLook(const QAbstractItemModel& source, int logicalIndex) const
    {
        for (int role : {Qt::FontRole, Qt::ForegroundRole, Qt::BackgroundRole}) {
            if (source.headerData(logicalIndex, orientation(), role).isValid())
                return true;
        }
        return false;
    }

    mutable QString mLook; // the font and style the sizes are kept under
};

// A scroll bar drawn from a kept copy (DrawKept) while neither the mouse nor a drag is on
// it: a list opened again shows the same bar at the same place.
class TDBGridScrollBar : public QScrollBar
{
public:
    TDBGridScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

    // Kept until the style or the font changes: the view lays its bars out after every
    // change of its rows, columns and size, asking the style each time.
    QSize sizeHint() const override
    {
        if (!mHint.isValid() || mHintOrientation != orientation()) {
            mHint = QScrollBar::sizeHint();
            mHintOrientation = orientation();
        }
        return mHint;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
            mHint = QSize();
        QScrollBar::changeEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        // Under the mouse the style draws the hovered or pressed part.
        if (underMouse() || isSliderDown()) {
            QScrollBar::paintEvent(event);
            return;
        }
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        const QString look = u"%1/%2/%3/%4/%5/%6/%7"_s.arg(int(option.state))
                                 .arg(option.minimum)
                                 .arg(option.maximum)
                                 .arg(option.sliderPosition)
                                 .arg(option.pageStep)
                                 .arg(option.singleStep)
                                 .arg(option.upsideDown);
        QPainter painter(this);
        DrawKept(*this, painter, look, [&](QPainter& keptPainter) {
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &keptPainter, this);
        }, event->region());
    }

private:
    mutable QSize mHint;
    mutable Qt::Orientation mHintOrientation = Qt::Horizontal;
};

} // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), mModel(new TDataSetModel(this))
{
    setHorizontalHeader(new TDBGridHeader(this));
    setVerticalScrollBar(new TDBGridScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new TDBGridScrollBar(Qt::Horizontal, this));
    setFont(FormFont());
    setLocale(DisplayLocale());
    setModel(mModel);
    // Columns without a designed editor still edit lookup fields with their drop-down.
    setItemDelegate(new TDBGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Every row has the same height, so the view never measures rows it does not show.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    const int rowHeight = std::max(fontMetrics().height() + TouchSize(10), TouchSize(26));
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
    rows->hide();
    QHeaderView* columns = horizontalHeader();
    columns->setFont(FormFont(1.0, true));
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // A finger drags the list; the mouse works as it always does.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);

    // The view lays itself out as the header takes the new columns, measuring the heading
    // of every field of the dataset, most of them about to be hidden: it is laid out once,
    // when the design has been applied.
    connect(mModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { mResetting = true; });
    connect(mModel, &QAbstractItemModel::modelReset, this, [this] {
        mResetting = false;
        ApplyColumns();
        FollowDataSet();
    });
    connect(mModel, &TDataSetModel::CurrentRowChanged, this, [this] { FollowDataSet(); });
    connect(mModel, &QAbstractItemModel::rowsInserted, this, [this] { FollowDataSet(); });
}

TDataSource* TDBGrid::DataSource() const
{
    return mModel->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* source)
{
    disconnect(mUpdateRecord);
    mModel->SetDataSource(source);
    if (source)
        mUpdateRecord = connect(source, &TDataSource::UpdateRecord, this, [this] { WriteOpenEditor(); });
}

void TDBGrid::commitData(QWidget* editor)
{
    // Writing the cell may post the row, which asks the grid for its editor's text again.
    const bool committing = std::exchange(mCommitting, true);
    const auto restore = qScopeGuard([this, committing] { mCommitting = committing; });
    QTableView::commitData(editor);
}

void TDBGrid::WriteOpenEditor()
{
    if (mCommitting || state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

TDataSet* TDBGrid::DataSet() const
{
    return mModel->DataSet();
}

void TDBGrid::SetColumns(const QList<TDBGridColumn>& columns)
{
    mColumns = columns;
    QHash<QString, QString> titles;
    for (const TDBGridColumn& column : std::as_const(mColumns)) {
        if (!column.title.isEmpty())
            titles.insert(column.fieldName, column.title);
    }
    mModel->SetTitles(titles);
    for (TDBGridDelegate* delegate : std::as_const(mDelegates))
        delegate->deleteLater();
    mDelegates.clear();
    for (const TDBGridColumn& column : std::as_const(mColumns)) {
        if (column.pickList.isEmpty() && !column.readOnly)
            continue;
        auto* delegate = new TDBGridDelegate(this);
        delegate->SetPickList(column.pickList);
        delegate->SetReadOnly(column.readOnly);
        mDelegates.insert(Key(column.fieldName), delegate);
    }
    ApplyColumns();
}

void TDBGrid::SetRowColorCallback(std::function<std::optional<QColor>(const TDataSet& dataSet, int row)> callback)
{
    mModel->SetRowColorCallback(std::move(callback));
    viewport()->update();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    mReadOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                   QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

int TDBGrid::ColumnOfField(const QString& fieldName) const
{
    for (int column = 0; column < mModel->columnCount(); ++column) {
        const TField* field = mModel->FieldAt(column);
        if (field && field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return horizontalHeader()->isSectionHidden(column) ? -1 : column;
    }
    return -1;
}

QStringList TDBGrid::VisibleFieldNames() const
{
    QStringList names;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        if (const TField* field = mModel->FieldAt(logical))
            names.append(field->FieldName());
    }
    return names;
}

int TDBGrid::DefaultWidth(int column) const
{
    const TField* field = mModel->FieldAt(column);
    if (!field)
        return TouchSize(80);
    const int chars = std::clamp(field->DisplayWidth(), kMinChars, kMaxChars);
    const int data = fontMetrics().averageCharWidth() * chars + TouchSize(12);
    return std::max(data, HeadingWidth(*horizontalHeader(), mModel->TitleAt(column)));
}

void TDBGrid::ApplyColumns()
{
    QHeaderView* header = horizontalHeader();
    // The view hears nothing of the header until the whole design is applied: it lays
    // itself out once, not after each column hidden, moved and sized.
    const auto layOut = qScopeGuard([this] {
        updateGeometries();
        viewport()->update();
    });
    const QSignalBlocker quiet(header);
    const int count = mModel->columnCount();
    // The designed editors by column; a column keeps the one it has when it is the same, as
    // the view connects to a delegate anew each time one is set.
    QList<TDBGridDelegate*> delegates(count, nullptr);
    const auto setDelegates = qScopeGuard([&] {
        for (int column = 0; column < count; ++column) {
            if (itemDelegateForColumn(column) != delegates.at(column))
                setItemDelegateForColumn(column, delegates.at(column));
        }
    });
    if (mColumns.isEmpty()) {
        for (int column = 0; column < count; ++column) {
            header->setSectionHidden(column, false);
            // A stretched heading takes its share of the width whatever size it is given:
            // measuring it would be lost work.
            const QHeaderView::ResizeMode mode = header->sectionResizeMode(column);
            if (mode == QHeaderView::Interactive || mode == QHeaderView::Fixed)
                header->resizeSection(column, DefaultWidth(column));
        }
        return;
    }
    // A dataset has many more fields than a grid shows: the designed ones are found by name
    // once, the columns then matched by field, not by folding every field's name.
    const TDataSet* dataSet = mModel->DataSet();
    QList<const TField*> designedFields;
    QHash<const TField*, int> designedColumns;
    for (const TDBGridColumn& designed : std::as_const(mColumns)) {
        const TField* field = dataSet ? dataSet->FindField(designed.fieldName) : nullptr;
        designedFields.append(field);
        if (field)
            designedColumns.insert(field, -1);
    }
    for (int column = 0; column < count; ++column) {
        const TField* field = mModel->FieldAt(column);
        const auto designed = field ? designedColumns.find(field) : designedColumns.end();
        const bool shown = designed != designedColumns.end();
        if (shown && *designed < 0)
            *designed = column;
        header->setSectionHidden(column, !shown);
    }
    // The designed order, from the first visual position on.
    int visual = 0;
    for (int i = 0; i < mColumns.size(); ++i) {
        const TDBGridColumn& designed = mColumns.at(i);
        const int logical = designedColumns.value(designedFields.at(i), -1);
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), visual++);
        // A designed width never cuts the column's heading.
        header->resizeSection(logical, designed.width > 0 ? std::max(TouchSize(designed.width),
                                                                     HeadingWidth(*header, mModel->TitleAt(logical)))
                                                          : DefaultWidth(logical));
        delegates[logical] = mDelegates.value(Key(designed.fieldName));
    }
}

void TDBGrid::updateGeometries()
{
    if (mResetting)
        return;
    QTableView::updateGeometries();
}

void TDBGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    // A proxy settles its rows only after the dataset's model was reset, so the row is
    // followed again then.
    if (model && model != mModel)
        connect(model, &QAbstractItemModel::modelReset, this, [this] { FollowDataSet(); });
}

QModelIndex TDBGrid::ViewIndex(int row, int column) const
{
    const QModelIndex source = mModel->index(row, column);
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model());
    if (!proxy)
        return source;
    // Between the dataset model's reset and the proxy's own, the proxy still maps the old rows.
    if (proxy->rowCount() != mModel->rowCount())
        return {};
    return proxy->mapFromSource(source);
}

int TDBGrid::DataSetRowOf(const QModelIndex& index) const
{
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
    return proxy ? proxy->mapToSource(index).row() : index.row();
}

void TDBGrid::FollowDataSet()
{
    const TDataSet* dataSet = DataSet();
    const int row = dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1;
    mFollowing = true;
    if (row < 0 || row >= mModel->rowCount()) {
        selectionModel()->clear();
    } else if (DataSetRowOf(currentIndex()) != row) {
        const QHeaderView* header = horizontalHeader();
        int column = currentIndex().column();
        for (int visual = 0; (column < 0 || header->isSectionHidden(column)) && visual < header->count(); ++visual)
            column = header->logicalIndex(visual);
        const QModelIndex target = ViewIndex(row, std::max(column, 0));
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    }
    mFollowing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (mFollowing || !current.isValid() || current.row() == previous.row())
        return;
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    // The row chosen, followed while the row left open is settled: a new row dropped
    // untouched takes its place away from the rows below it.
    const QPersistentModelIndex target(current);
    int row = DataSetRowOf(current);
    const bool moved = RunGuarded([&] {
        dataSet->CheckBrowseMode();
        row = target.isValid() ? DataSetRowOf(target) : -1;
        if (row >= 0 && dataSet->RecNo() != row + 1)
            dataSet->SetRecNo(row + 1);
    });
    if (moved && row >= 0 && dataSet->RecNo() == row + 1) {
        Q_EMIT RowChosen(row);
        return;
    }
    // The dataset stayed (a post before the move failed): the view goes back to its row
    // once this change is over.
    QMetaObject::invokeMethod(this, [this] { FollowDataSet(); }, Qt::QueuedConnection);
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (mReadOnly)
        return false;
    const EditTrigger last = std::exchange(mLastTrigger, trigger);
    // A click on a cell of the chosen row opens its editor once no double click follows, as
    // the view does; but a key typed meanwhile opens it at once and is its first letter (the
    // view would drop it).
    if (trigger == SelectedClicked) {
        // The release that ends a double click is no click of its own.
        if (last == DoubleClicked || !(editTriggers() & SelectedClicked))
            return false;
        // A tick box has no editor to wait for: the first tap on the chosen row ticks it.
        if (index.flags() & Qt::ItemIsUserCheckable)
            return QTableView::edit(index, trigger, event);
        mClickedCell = index;
        mClickEdit.start(QApplication::doubleClickInterval(), this);
        return true;
    }
    if (trigger != NoEditTriggers)
        mClickEdit.stop();
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != mClickEdit.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    mClickEdit.stop();
    if (state() != EditingState && mClickedCell.isValid() && mClickedCell == currentIndex())
        QTableView::edit(mClickedCell, AllEditTriggers, nullptr);
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    TDataSet* dataSet = DataSet();
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState && dataSet && dataSet->Active() && Editing(*dataSet)) {
        RunGuarded([dataSet] { dataSet->Cancel(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::WorkedBy(TDBNavigator* navigator, const QString& firstField)
{
    navigator->HandleKeysOf(this);
    connect(navigator, &TDBNavigator::Clicked, this, [this, firstField](TDBNavigator::Button button) {
        if (button != TDBNavigator::nbInsert)
            return;
        // The navigator's buttons take no focus: without this the keys typed after "Ekle"
        // go wherever the focus was and the new row's first cell stays empty.
        const int row = currentIndex().row();
        const int column = firstField.isEmpty() ? FirstTypedColumn(row) : ColumnOfField(firstField);
        if (column >= 0 && row >= 0)
            setCurrentIndex(model()->index(row, column));
        setFocus(Qt::OtherFocusReason);
    });
}

int TDBGrid::FirstTypedColumn(int row) const
{
    if (row < 0 || !model())
        return -1;
    // A hidden column (a row number the database gives) or a read-only one takes no keys.
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && (model()->index(row, logical).flags() & Qt::ItemIsEditable))
            return logical;
    }
    return -1;
}

void TDBGrid::PostPendingRows(const QWidget& window)
{
    QList<TDataSet*> details;
    QList<TDataSet*> masters;
    for (const TDBGrid* grid : window.findChildren<TDBGrid*>()) {
        TDataSet* dataSet = grid->DataSet();
        if (!dataSet || !dataSet->Active() || !Editing(*dataSet) || details.contains(dataSet) ||
            masters.contains(dataSet))
            continue;
        (dataSet->MasterSource() ? details : masters).append(dataSet);
    }
    for (TDataSet* dataSet : details + masters)
        dataSet->CheckBrowseMode();
}
