/*
 * Shows a data-aware table with strips above and below it, and keeps the arrangement of its
 * columns by field name in mColumns. ApplyColumns carries that arrangement to the header after
 * each model reset or change by code, and RememberColumns reads it back when the user moves or
 * resizes a heading; mApplying keeps the first from setting off the second. The sort in mSort is
 * announced by signal and reorders rows here only while the client-sort proxy is in place.
 * Criteria from the filter row and the filter builder are joined by Criteria and announced
 * likewise. State and ApplyState turn all this into a saved layout and back.
 */
#include "tgridview.h"

#include "formstyle.h"
#include "guard.h"
#include "tbandheaderview.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tfield.h"
#include "tfilterbuilder.h"
#include "tgridcolumnchooser.h"
#include "tgridfilterrow.h"
#include "turkishtext.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinChars = 4;
constexpr int kMaxChars = 40;

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The table of the view: the data-aware grid that also paints the empty-list text over
// a table without rows.
class TGridTable : public TDBGrid
{
public:
    explicit TGridTable(QWidget* parent) : TDBGrid(parent) {}

    QString emptyText;

    // updateGeometries is protected in the table; ApplyColumns needs it to have the layout settled
    // at once after moving sections.
    void LayOut() { updateGeometries(); }
    // The width the column's heading-less cells ask for, over the rows shown.
    int ContentWidth(int column) const { return sizeHintForColumn(column); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The rows and background are painted first, and the painter below is opened only
        // afterwards, so the text lies on top of a finished viewport.
        TDBGrid::paintEvent(event);
        if (emptyText.isEmpty() || !model() || model()->rowCount() > 0)
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        const QRect area = viewport()->rect().adjusted(TouchSize(8), TouchSize(8), -TouchSize(8), 0);
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyText);
    }
};

// Sorts the rows in the view by several columns; the dataset keeps its own order.
class TGridSortProxy : public QSortFilterProxyModel
{
public:
    explicit TGridSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

    void SetKeys(const QList<std::pair<int, Qt::SortOrder>>& keys)
    {
        mKeys = keys;
        if (mKeys.isEmpty()) {
            // Sorting by column -1 puts the proxy back into the order of its source.
            sort(-1);
            return;
        }
        // Every key carries its own order, so the proxy itself always sorts ascending.
        invalidate();
        // Column 0 is only a placeholder, since lessThan takes its columns from mKeys. Because
        // column and order are the same on every call, it is the invalidation before it that makes
        // changed keys take effect.
        sort(0, Qt::AscendingOrder);
    }

protected:
    // The first key on which the rows differ decides. With city ascending and amount descending,
    // (Ankara, 5) and (Ankara, 9) tie on city, then 5 against 9 compares as -1, which is not above
    // 0, so the 9 comes first.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        for (const auto& [column, order] : mKeys) {
            const QVariant a = sourceModel()->index(left.row(), column).data(Qt::EditRole);
            const QVariant b = sourceModel()->index(right.row(), column).data(Qt::EditRole);
            const int compared = Compare(a, b);
            if (compared != 0)
                return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
        }
        // Rows equal on all keys keep the order of the dataset.
        return left.row() < right.row();
    }

private:
    static int Compare(const QVariant& a, const QVariant& b)
    {
        // Empty values come first, as the database orders NULLs.
        if (a.isNull() || b.isNull())
            return int(!a.isNull()) - int(!b.isNull());
        // If either side is text, both are compared as text by Turkish collation.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return TurkishCompare(a.toString(), b.toString());
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        // Values that are equal or can't be ordered against each other count as a tie, which
        // leaves the decision to the next key.
        return 0;
    }

    QList<std::pair<int, Qt::SortOrder>> mKeys;
};

} // namespace

TGridView::TGridView(QWidget* parent) : QWidget(parent), mLayout(new QVBoxLayout(this))
{
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);

    mFilterBoxStrip = new QWidget(this);
    mFilterBoxStrip->setObjectName(u"FilterBox"_s);
    auto* boxLayout = new QHBoxLayout(mFilterBoxStrip);
    boxLayout->setContentsMargins(TouchSize(4), TouchSize(2), TouchSize(4), TouchSize(2));
    mFilterClear = new QToolButton(mFilterBoxStrip);
    mFilterClear->setObjectName(u"FilterClear"_s);
    mFilterClear->setText(u"X"_s);
    mFilterClear->setToolTip(u"Filtreyi Temizle"_s);
    mFilterText = new QLabel(mFilterBoxStrip);
    mFilterText->setObjectName(u"FilterText"_s);
    mFilterText->setTextFormat(Qt::PlainText);
    mFilterCustomize = new QPushButton(u"Özelleştir..."_s, mFilterBoxStrip);
    mFilterCustomize->setObjectName(u"FilterCustomize"_s);
    boxLayout->addWidget(mFilterClear);
    boxLayout->addWidget(mFilterText, 1);
    boxLayout->addWidget(mFilterCustomize);

    auto* table = new TGridTable(this);
    mTable = table;
    mTable->setObjectName(u"Table"_s);
    mTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->emptyText = mEmptyText = u"<Listelenecek Kayit Yok>"_s;
    QHeaderView* header = mTable->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse and resize events reach the viewports, not the header or table themselves, so
    // eventFilter has to watch these.
    header->viewport()->installEventFilter(this);
    mTable->viewport()->installEventFilter(this);

    // Looks the column up at each call, because the model's columns change with the dataset's
    // fields.
    auto columnOf = [this](const QString& fieldName) { return ModelColumn(fieldName); };
    mBands = new TBandHeaderView(header, columnOf, this);
    mBands->setObjectName(u"Bands"_s);
    mBands->hide();
    mFilterRow = new TGridFilterRow(header, mTable->Model(), this);
    mFilterRow->setObjectName(u"FilterRow"_s);
    mFilterRow->SetPlaceholderText(u"Filtrelemek için burayi kullaniniz"_s);
    mNewItemRow = new QPushButton(u"Yeni Kayıt İçin Buraya Tıklayınız"_s, this);
    mNewItemRow->setObjectName(u"NewItemRow"_s);
    mNewItemRow->setFlat(true);
    mNewItemRow->hide();

    mLayout->addWidget(mFilterBoxStrip);
    mLayout->addWidget(mBands);
    mLayout->addWidget(mFilterRow);
    mLayout->addWidget(mNewItemRow);
    mLayout->addWidget(mTable, 1);
    mFilterBoxStrip->hide();

    connect(mFilterClear, &QToolButton::clicked, this, [this] { ClearCriteria(); });
    connect(mFilterCustomize, &QPushButton::clicked, this, [this] { EditCriteria(); });
    connect(mNewItemRow, &QPushButton::clicked, this, [this] { Q_EMIT newItemRequested(); });
    connect(mFilterRow, &TGridFilterRow::criteriaChanged, this, [this] {
        UpdateFilterBox();
        Q_EMIT criteriaChanged();
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { OnSectionClicked(column); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { RememberColumns(); });
    connect(header, &QHeaderView::sectionResized, this, [this] { RememberColumns(); });
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        // Right of the last heading logicalIndexAt gives -1, which CreateHeaderMenu accepts. popup
        // returns at once, so the menu is left to delete itself on closing.
        QMenu* menu = CreateHeaderMenu(header->logicalIndexAt(pos), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header->mapToGlobal(pos));
    });
    // After the table's own handling of a reset (its columns laid out anew), the view puts
    // back its arrangement.
    // While the table lays out the new columns, their sections say nothing of the arrangement.
    connect(mTable->Model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { mApplying = true; });
    // The flag raised before the reset stays up until ApplyColumns lowers it. Each path from here
    // must therefore end in ApplyColumns, or RememberColumns would ignore the user's changes from
    // then on.
    connect(mTable->Model(), &QAbstractItemModel::modelReset, this, [this] {
        // Under client sort the proxy has not taken the reset in yet: the headings are put
        // back when it has (its own modelReset).
        if (mProxy) {
            mFilterRow->Rebuild();
            return;
        }
        OnModelReset();
    });
    connect(mTable->Model(), &QAbstractItemModel::headerDataChanged, this, [this] { mBands->update(); });
    // Columns sized to their contents follow the rows read and changed.
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(mTable->Model(), changed, this, [this] { FitContentColumns(); });
    connect(mTable->Model(), &QAbstractItemModel::dataChanged, this, [this] { FitContentColumns(); });
    connect(mTable->Model(), &QAbstractItemModel::layoutChanged, this, [this] { FitContentColumns(); });
}

TGridView::~TGridView() = default;

// Wraps the dataset in a data source owned by the view, made on first use and used again for later
// datasets.
void TGridView::SetDataSet(TDataSet* dataSet)
{
    if (!mOwnSource)
        mOwnSource = new TDataSource(this);
    mOwnSource->SetDataSet(dataSet);
    SetDataSource(mOwnSource);
}

void TGridView::SetDataSource(TDataSource* source)
{
    mTable->SetDataSource(source);
    // A navigator made later picks up the source in SetNavigatorVisible.
    if (mNavigator)
        mNavigator->SetDataSource(source);
    // A source with the same columns as before is not reset by the model.
    OnModelReset();
}

TDataSource* TGridView::DataSource() const
{
    return mTable->DataSource();
}

TDataSet* TGridView::DataSet() const
{
    return mTable->DataSet();
}

TDataSetModel* TGridView::Model() const
{
    return mTable->Model();
}

QHeaderView* TGridView::Header() const
{
    return mTable->horizontalHeader();
}

// Gives the model's logical column of a field, or -1 if the dataset has no such field now. Names
// are compared without regard to case.
int TGridView::ModelColumn(const QString& fieldName) const
{
    const TDataSetModel* model = mTable->Model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const TField* field = model->FieldAt(column);
        if (field && SameName(field->FieldName(), fieldName))
            return column;
    }
    return -1;
}

// Gives the place in mColumns, not a model column. The two differ once columns are moved, and a
// field the dataset lacks can have a place here while ModelColumn returns -1.
int TGridView::ColumnIndex(const QString& fieldName) const
{
    for (int i = 0; i < mColumns.size(); ++i) {
        if (SameName(mColumns.at(i).fieldName, fieldName))
            return i;
    }
    return -1;
}

int TGridView::ColumnOfField(const QString& fieldName) const
{
    return ModelColumn(fieldName);
}

void TGridView::SetColumns(const QList<TGridColumn>& columns)
{
    mColumns.clear();
    for (const TGridColumn& column : columns)
        mColumns.append({column.fieldName, column.caption, column.width, column.visible});
    // Decides what happens to fields not listed: hidden after a designed list, shown after an
    // empty one, which thus brings back all fields of the dataset.
    mDesigned = !columns.isEmpty();
    ApplyColumns();
}

QList<TGridColumn> TGridView::Columns() const
{
    QList<TGridColumn> columns;
    const QHeaderView* header = Header();
    for (const ColumnInfo& info : mColumns) {
        const int column = ModelColumn(info.fieldName);
        TGridColumn result{info.fieldName, info.caption, info.width, info.visible};
        if (column >= 0) {
            if (result.caption.isEmpty())
                result.caption = mTable->Model()->TitleAt(column);
            // A hidden section measures 0, so its remembered width is reported instead.
            if (!header->isSectionHidden(column))
                result.width = header->sectionSize(column);
        }
        columns.append(result);
    }
    return columns;
}

QStringList TGridView::ColumnFieldNames() const
{
    QStringList names;
    for (const ColumnInfo& info : mColumns)
        names.append(info.fieldName);
    return names;
}

QStringList TGridView::VisibleFieldNames() const
{
    QStringList names;
    for (const ColumnInfo& info : mColumns) {
        if (info.visible && ModelColumn(info.fieldName) >= 0)
            names.append(info.fieldName);
    }
    return names;
}

QString TGridView::ColumnCaption(const QString& fieldName) const
{
    const int index = ColumnIndex(fieldName);
    // The arrangement's own caption wins over the model's title; a field known to neither gives an
    // empty string.
    if (index >= 0 && !mColumns.at(index).caption.isEmpty())
        return mColumns.at(index).caption;
    const int column = ModelColumn(fieldName);
    return column >= 0 ? mTable->Model()->TitleAt(column) : QString();
}

bool TGridView::ColumnVisible(const QString& fieldName) const
{
    const int index = ColumnIndex(fieldName);
    return index >= 0 && mColumns.at(index).visible;
}

void TGridView::SetColumnVisible(const QString& fieldName, bool visible)
{
    const int index = ColumnIndex(fieldName);
    if (index < 0 || mColumns.at(index).visible == visible)
        return;
    mColumns[index].visible = visible;
    ApplyColumns();
    Q_EMIT columnsChanged();
}

void TGridView::SetCheckBoxColumns(const QStringList& fieldNames)
{
    mTable->Model()->SetCheckBoxFields(fieldNames);
}

// Takes the wider of the data and the heading. A display width of 100 counts as 40 characters, so
// at an average of 7 pixels the data asks for 280 plus padding, and a longer title still widens
// the column. A column without a field counts as 10 characters.
int TGridView::DefaultWidth(int column) const
{
    const TField* field = mTable->Model()->FieldAt(column);
    const int padding = TouchSize(12);
    const int chars = field ? std::clamp(field->DisplayWidth(), kMinChars, kMaxChars) : 10;
    const int data = mTable->fontMetrics().averageCharWidth() * chars + padding;
    const int title = Header()->fontMetrics().horizontalAdvance(mTable->Model()->TitleAt(column)) + padding;
    return std::max(data, title);
}

void TGridView::UpdateTitles()
{
    QHash<QString, QString> titles;
    for (const ColumnInfo& info : std::as_const(mColumns)) {
        if (!info.caption.isEmpty())
            titles.insert(info.fieldName, info.caption);
    }
    mTable->Model()->SetTitles(titles);
}

void TGridView::OnModelReset()
{
    // ApplyColumns rebuilds the filter row once the columns are in place.
    ApplyColumns();
}

// Brings the header in line with mColumns: order, visibility and widths, then everything that
// depends on them. It starts from field names each time, so it can be called again after any
// change.
void TGridView::ApplyColumns()
{
    TDataSetModel* model = mTable->Model();
    QHeaderView* header = Header();
    const int count = model->columnCount();
    // Fields the arrangement does not know yet: shown unless the form designed its columns.
    for (int column = 0; column < count; ++column) {
        // A new field goes to the end with width 0, which stands for DefaultWidth.
        const TField* field = model->FieldAt(column);
        if (field && ColumnIndex(field->FieldName()) < 0)
            mColumns.append({field->FieldName(), QString(), 0, !mDesigned});
    }
    // Done before the widths are set, because DefaultWidth measures the titles.
    UpdateTitles();
    // Moving and resizing sections signals RememberColumns, which would replace mColumns while the
    // loop below is walking through it.
    mApplying = true;
    // Sections are placed from left to right, so a move does not disturb those already placed.
    // With A B C in the header and C A B wanted, C moves from 2 to 0 and the other two are then in
    // place. Fields the dataset lacks take up no position.
    int visual = 0;
    for (ColumnInfo& info : mColumns) {
        const int logical = ModelColumn(info.fieldName);
        if (logical < 0)
            continue;
        if (header->visualIndex(logical) != visual)
            header->moveSection(header->visualIndex(logical), visual);
        ++visual;
        header->setSectionHidden(logical, !info.visible);
        // When columns fit the view's width, the header deals out the widths and the remembered
        // ones are left aside.
        if (info.visible && !mFitToWidth)
            header->resizeSection(logical, info.width > 0 ? info.width : DefaultWidth(logical));
    }
    mApplying = false;
    UpdateFit();
    // The cast holds because the constructor makes mTable as a TGridTable.
    static_cast<TGridTable*>(mTable)->LayOut();
    UpdateSortIndicator();
    mFilterRow->Rebuild();
    mBands->update();
}

// Rebuilds mColumns from the header in visual order after the user moved or resized a section. It
// must stay silent while the code itself arranges the header.
void TGridView::RememberColumns()
{
    if (mApplying)
        return;
    const TDataSetModel* model = mTable->Model();
    const QHeaderView* header = Header();
    QList<ColumnInfo> ordered;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const TField* field = model->FieldAt(logical);
        if (!field)
            continue;
        const int index = ColumnIndex(field->FieldName());
        ColumnInfo info = index >= 0 ? mColumns.at(index) : ColumnInfo{field->FieldName(), QString(), 0, !mDesigned};
        // A hidden section measures 0 and a fitted one has a width given by the view, so in both
        // cases the earlier width is kept.
        if (!header->isSectionHidden(logical) && !mFitToWidth)
            info.width = header->sectionSize(logical);
        ordered.append(info);
    }
    // Columns of fields the dataset does not have now keep their place for a later open.
    for (const ColumnInfo& info : std::as_const(mColumns)) {
        if (ModelColumn(info.fieldName) < 0)
            ordered.append(info);
    }
    mColumns = ordered;
    Q_EMIT columnsChanged();
}

void TGridView::BestFitColumn(const QString& fieldName)
{
    const int column = ModelColumn(fieldName);
    if (column < 0 || Header()->isSectionHidden(column))
        return;
    // The resize signal leads to RememberColumns, which stores the new width.
    mTable->resizeColumnToContents(column);
}

void TGridView::BestFitColumns()
{
    for (const QString& name : VisibleFieldNames())
        BestFitColumn(name);
}

void TGridView::SetColumnsFitToWidth(bool fit)
{
    if (mFitToWidth == fit)
        return;
    mFitToWidth = fit;
    // RememberColumns leaves the widths in mColumns alone while fitting is on, so the earlier ones
    // are still there when it is turned off.
    ApplyColumns();
}

// Marks a column to be as wide as its contents while the others share the rest. It shows only with
// ColumnsFitToWidth on; until then the name is just kept.
void TGridView::SetColumnFitsContents(const QString& fieldName)
{
    if (!mContentColumns.contains(fieldName))
        mContentColumns.append(fieldName);
    UpdateFit();
}

void TGridView::UpdateFit()
{
    QHeaderView* header = Header();
    // Sets the mode of all sections at once, so the exceptions for content columns have to follow.
    // Those must be interactive, because the header itself determines the size of a stretched
    // section.
    header->setSectionResizeMode(mFitToWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!mFitToWidth)
        return;
    for (const QString& name : std::as_const(mContentColumns)) {
        if (const int column = ModelColumn(name); column >= 0)
            header->setSectionResizeMode(column, QHeaderView::Interactive);
    }
    FitContentColumns();
}

// Gives the content columns their widths and leaves the rest of the view to the stretched ones. It
// runs whenever rows change or the viewport is resized, and does nothing unless fitting is on and
// a shown column is marked.
void TGridView::FitContentColumns()
{
    if (!mFitToWidth || mContentColumns.isEmpty() || mFitting)
        return;
    const QHeaderView* header = Header();
    struct Wanted
    {
        int column;
        int width;
    };
    QList<Wanted> wanted;
    int others = 0;
    int otherTitles = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const TField* field = mTable->Model()->FieldAt(column);
        const bool fits = field && std::any_of(mContentColumns.begin(), mContentColumns.end(),
                                               [&](const QString& name) { return SameName(name, field->FieldName()); });
        if (fits) {
            // The heading counts as well, so a column of short values still shows its title.
            wanted.append({column, std::max(static_cast<const TGridTable*>(mTable)->ContentWidth(column), header->sectionSizeHint(column))});
        } else {
            ++others;
            otherTitles += header->sectionSizeHint(column);
        }
    }
    if (wanted.isEmpty())
        return;
    const int room = mTable->viewport()->width();
    // The stretched columns (a list's values) keep room of their own inside the view, so
    // long keys never push them out of sight.
    const int kept = others == 0 ? 0 : std::max(otherTitles, room / 3);
    // With a viewport of 900 and one stretched column whose title needs 100, a third of the view,
    // 300, is kept and 600 is left.
    int left = std::max(0, room - kept);
    // The narrowest first: a column that needs less than an equal share of what is left
    // stays whole, and the wider ones share the rest.
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.width < b.width; });
    // Resizing sections can lead back into this method through the table's own signals and events;
    // the flag ends such a call at once.
    mFitting = true;
    // The former value is put back afterwards rather than false, in case an arrangement or reset
    // is under way around this call.
    const bool applying = std::exchange(mApplying, true);
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // With 600 left and 100, 250 and 400 wanted, the shares are 200, 250 and 250: the first
        // two columns get all they ask for and the last is cut to 250.
        const int share = left / int(wanted.size() - i);
        // The header's minimum wins over the share, so in a very narrow view the columns may take
        // more than is left; the remainder then stops at 0.
        const int width = std::max(header->minimumSectionSize(), std::min(wanted.at(i).width, share));
        Header()->resizeSection(wanted.at(i).column, width);
        left = std::max(0, left - width);
    }
    mApplying = applying;
    mFitting = false;
}

void TGridView::AddBand(const QString& caption, const QStringList& fields)
{
    mBands->AddBand({caption, fields});
    mBands->show();
}

void TGridView::ClearBands()
{
    mBands->Clear();
    mBands->hide();
}

// A first click sorts ascending, and a further click on the only sort column turns it round. Among
// several sort columns a plain click starts afresh with that one ascending, while a Ctrl click
// turns it round or adds it.
void TGridView::OnSectionClicked(int column)
{
    const TField* field = mTable->Model()->FieldAt(column);
    if (!field)
        return;
    const QString name = field->FieldName();
    // The click signal carries no modifiers; eventFilter noted them from the mouse event before
    // the header handled it.
    const bool add = mClickModifiers.testFlag(Qt::ControlModifier);
    auto known = std::find_if(mSort.begin(), mSort.end(), [&](const TGridSortColumn& sorted) {
        return SameName(sorted.fieldName, name);
    });
    Qt::SortOrder order = Qt::AscendingOrder;
    if (known != mSort.end() && (add || mSort.size() == 1))
        order = known->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    SortBy(name, order, add);
}

// Replaces the sort or extends it. A column already in the sort keeps its rank and changes only
// its order; a new one ranks last.
void TGridView::SortBy(const QString& fieldName, Qt::SortOrder order, bool addToSort)
{
    if (!addToSort) {
        mSort = {{fieldName, order}};
    } else {
        auto known = std::find_if(mSort.begin(), mSort.end(), [&](const TGridSortColumn& sorted) {
            return SameName(sorted.fieldName, fieldName);
        });
        if (known != mSort.end())
            known->order = order;
        else
            mSort.append({fieldName, order});
    }
    // Before the signal, so listeners find the heading and any client sort up to date.
    UpdateSortIndicator();
    Q_EMIT sortChanged();
}

void TGridView::ClearSort()
{
    if (mSort.isEmpty())
        return;
    mSort.clear();
    UpdateSortIndicator();
    Q_EMIT sortChanged();
}

// Unlike SortBy, it sends no sortChanged, so the caller has to act on the new sort itself.
void TGridView::SetSortColumns(const QList<TGridSortColumn>& columns)
{
    mSort = columns;
    UpdateSortIndicator();
}

void TGridView::UpdateSortIndicator()
{
    QHeaderView* header = Header();
    // The header can mark only one column, so the one of highest rank gets the arrow. If its field
    // is not in the dataset, no arrow is shown.
    const int first = mSort.isEmpty() ? -1 : ModelColumn(mSort.first().fieldName);
    header->setSortIndicatorShown(first >= 0);
    if (first >= 0)
        header->setSortIndicator(first, mSort.first().order);
    // The proxy sorts by column number while mSort holds names. ApplyColumns comes through here
    // too, so the numbers are looked up anew when the fields change; sort columns without a field
    // are passed over.
    if (auto* proxy = static_cast<TGridSortProxy*>(mProxy)) {
        QList<std::pair<int, Qt::SortOrder>> keys;
        for (const TGridSortColumn& sorted : std::as_const(mSort)) {
            const int column = ModelColumn(sorted.fieldName);
            if (column >= 0)
                keys.append({column, sorted.order});
        }
        proxy->SetKeys(keys);
    }
}

void TGridView::SetClientSort(bool clientSort)
{
    if (clientSort == ClientSort())
        return;
    if (clientSort) {
        mProxy = new TGridSortProxy(this);
        mProxy->setSourceModel(mTable->Model());
        mTable->setModel(mProxy);
        // The proxy resets after the dataset's model, and the headings with it.
        connect(mProxy, &QAbstractItemModel::modelReset, this, [this] { ApplyColumns(); });
    } else {
        // The table must let go of the proxy before it is deleted.
        mTable->setModel(mTable->Model());
        delete mProxy;
        mProxy = nullptr;
    }
    // A new model gives the headings and the selection anew.
    mTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Arranges the fresh headings and, through UpdateSortIndicator, hands an existing sort to a
    // new proxy.
    ApplyColumns();
}

// Returns dataset rows in ascending order, whatever order the view shows. Under client sort a
// selected top row that shows dataset row 7 is reported as 7.
QList<int> TGridView::SelectedRows() const
{
    QList<int> rows;
    const QItemSelectionModel* selection = mTable->selectionModel();
    if (!selection)
        return rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows.append(mProxy ? mProxy->mapToSource(index).row() : index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TGridView::SelectAll()
{
    mTable->selectAll();
}

void TGridView::ClearSelection()
{
    mTable->clearSelection();
}

// Joins the two sources of criteria. The builder's group is added as a single node, so the way its
// own conditions are joined stays inside it; if one source is empty, the other is returned as it
// is.
TCriteriaGroup TGridView::Criteria() const
{
    TCriteriaGroup criteria = mFilterRow->Criteria();
    if (!mBuilderCriteria.IsEmpty()) {
        if (criteria.IsEmpty())
            return mBuilderCriteria;
        criteria.nodes.emplace_back(mBuilderCriteria);
    }
    return criteria;
}

void TGridView::SetCriteria(const TCriteriaGroup& criteria)
{
    {
        // Clearing the filter row would send a criteriaChanged of its own, with the old builder
        // criteria still in place. Blocked, the change is announced once, at the end.
        const QSignalBlocker quiet(mFilterRow);
        mFilterRow->Clear();
    }
    mBuilderCriteria = criteria;
    UpdateFilterBox();
    Q_EMIT criteriaChanged();
}

// Replaces only the builder's part and leaves the filter row as it is. Equal criteria change
// nothing and send no signal.
void TGridView::SetBuilderCriteria(const TCriteriaGroup& criteria)
{
    if (mBuilderCriteria == criteria)
        return;
    mBuilderCriteria = criteria;
    UpdateFilterBox();
    Q_EMIT criteriaChanged();
}

void TGridView::ClearCriteria()
{
    // Must be read before anything is cleared; it decides whether listeners are told.
    const bool had = !Criteria().IsEmpty();
    {
        const QSignalBlocker quiet(mFilterRow);
        mFilterRow->Clear();
    }
    mBuilderCriteria = {};
    UpdateFilterBox();
    if (had)
        Q_EMIT criteriaChanged();
}

// Edits the builder's part alone; what is typed in the filter row is not shown there. Columns
// whose field the dataset lacks are not offered, and cancelling leaves the criteria as they were.
void TGridView::EditCriteria()
{
    const TDataSet* dataSet = DataSet();
    if (!dataSet)
        return;
    QList<TFilterBuilderField> fields;
    for (const TGridColumn& column : Columns()) {
        if (dataSet->FindField(column.fieldName))
            fields.append({column.fieldName, column.caption});
    }
    TFilterBuilder builder(*dataSet, fields, this);
    builder.SetCriteria(mBuilderCriteria);
    if (builder.exec() == QDialog::Accepted)
        SetBuilderCriteria(builder.Criteria());
}

bool TGridView::FilterRowVisible() const
{
    // isHidden tells the row's own setting. isVisible would also be false while the view itself is
    // not on screen, and State would then save a wrong answer.
    return !mFilterRow->isHidden();
}

void TGridView::SetFilterRowVisible(bool visible)
{
    mFilterRow->setVisible(visible);
}

void TGridView::SetFilterBox(FilterBoxMode mode)
{
    mFilterBoxMode = mode;
    UpdateFilterBox();
}

void TGridView::UpdateFilterBox()
{
    // Read under the columns' captions, as the person sees them above the grid.
    const QString text =
        CriteriaText(Criteria(), [this](const QString& field) { return ColumnCaption(field); });
    mFilterText->setText(text);
    mFilterText->setToolTip(text);
    mFilterClear->setEnabled(!text.isEmpty());
    // In any mode other than these two the strip stays hidden, even with criteria set.
    const bool shown = mFilterBoxMode == FilterBoxMode::Always ||
                       (mFilterBoxMode == FilterBoxMode::WhenNotEmpty && !text.isEmpty());
    mFilterBoxStrip->setVisible(shown);
}

void TGridView::SetEmptyText(const QString& text)
{
    mEmptyText = text;
    // The table paints from its own copy of the text, so both are set and the viewport is
    // repainted.
    static_cast<TGridTable*>(mTable)->emptyText = text;
    mTable->viewport()->update();
}

bool TGridView::NewItemRowVisible() const
{
    return !mNewItemRow->isHidden();
}

void TGridView::SetNewItemRowVisible(bool visible)
{
    mNewItemRow->setVisible(visible);
}

void TGridView::SetNewItemRowText(const QString& text)
{
    mNewItemRow->setText(text);
}

void TGridView::SetNavigatorVisible(bool visible)
{
    // Made when first shown; hiding a navigator that was never made does nothing.
    if (visible && !mNavigator) {
        mNavigator = new TDBNavigator(this);
        mNavigator->setObjectName(u"Navigator"_s);
        mNavigator->SetDataSource(DataSource());
        mNavigator->HandleKeysOf(mTable);
        mLayout->insertWidget(mLayout->indexOf(mBottom ? mBottom.data() : mTable) + 1, mNavigator);
    }
    if (mNavigator)
        mNavigator->setVisible(visible);
}

// The view takes the widget over: the one before it is deleted, and null just empties the slot.
// Giving the same widget again must return early, or it would be deleted and then inserted.
void TGridView::SetTopWidget(QWidget* widget)
{
    if (mTop == widget)
        return;
    delete mTop.data();
    mTop = widget;
    if (widget)
        mLayout->insertWidget(0, widget);
}

void TGridView::SetBottomWidget(QWidget* widget)
{
    if (mBottom == widget)
        return;
    delete mBottom.data();
    mBottom = widget;
    if (widget) {
        // The bottom slot lies below the center view if there is one, since that stands after the
        // table in the layout.
        QWidget* center = mCenter ? static_cast<QWidget*>(mCenter.data()) : mTable;
        mLayout->insertWidget(mLayout->indexOf(center) + 1, widget);
    }
}

// Puts another view in the table's place, with the table kept hidden beside it. The view is taken
// over and deleted when replaced; null deletes it and brings the table back.
void TGridView::SetCenterView(QAbstractItemView* view)
{
    if (!view) {
        ShowTable();
        delete mCenter.data();
        return;
    }
    if (mCenter != view) {
        delete mCenter.data();
        mCenter = view;
        mLayout->insertWidget(mLayout->indexOf(mTable) + 1, view, 1);
    }
    // The same view given again (after ShowTable) comes back in front.
    mTable->hide();
    view->show();
}

// Only hides the center view, so SetCenterView can bring the same one back without building it
// again.
void TGridView::ShowTable()
{
    if (mCenter)
        mCenter->hide();
    mTable->show();
}

QAbstractItemView* TGridView::CenterView() const
{
    // Returns whichever of the two is in front; a center view hidden by ShowTable does not count.
    return mCenter && !mCenter->isHidden() ? mCenter.data() : static_cast<QAbstractItemView*>(mTable);
}

void TGridView::ChooseColumns()
{
    TGridColumnChooser chooser(Columns(), this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    QList<ColumnInfo> chosen;
    for (const TGridColumn& column : chooser.Columns()) {
        const int index = ColumnIndex(column.fieldName);
        // Known columns are copied from mColumns, not from the chooser. Columns() fills in the
        // model's titles and current widths, and storing those would fix captions and widths that
        // were left to default.
        ColumnInfo info = index >= 0 ? mColumns.at(index) : ColumnInfo{column.fieldName, column.caption, 0, true};
        info.visible = column.visible;
        chosen.append(info);
    }
    mColumns = chosen;
    ApplyColumns();
    Q_EMIT columnsChanged();
}

// Takes -1 for a place outside the headings: sorting by column is then disabled, and the best fit
// applies to all columns.
QMenu* TGridView::CreateHeaderMenu(int column, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(u"HeaderMenu"_s);
    const TField* field = column >= 0 ? mTable->Model()->FieldAt(column) : nullptr;
    // The actions capture the name, not the field, since the field may be gone when one is
    // triggered.
    const QString name = field ? field->FieldName() : QString();
    QAction* ascending = menu->addAction(u"Artan Sırala"_s, this, [this, name] {
        SortBy(name, Qt::AscendingOrder);
    });
    QAction* descending = menu->addAction(u"Azalan Sırala"_s, this, [this, name] {
        SortBy(name, Qt::DescendingOrder);
    });
    ascending->setEnabled(field);
    descending->setEnabled(field);
    menu->addAction(u"Sıralamayı Temizle"_s, this, [this] { ClearSort(); })->setEnabled(!mSort.isEmpty());
    menu->addSeparator();
    menu->addAction(u"Kolon Seçimi"_s, this, [this] { RunGuarded([this] { ChooseColumns(); }); });
    QAction* filterRow = menu->addAction(u"Filtre Satırı"_s, this, [this] { SetFilterRowVisible(!FilterRowVisible()); });
    filterRow->setCheckable(true);
    filterRow->setChecked(FilterRowVisible());
    menu->addAction(u"Özelleştir..."_s, this, [this] { RunGuarded([this] { EditCriteria(); }); });
    QAction* bestFit = menu->addAction(u"En Uygun Genişlik"_s, this, [this, name] {
        if (name.isEmpty())
            BestFitColumns();
        else
            BestFitColumn(name);
    });
    bestFit->setEnabled(mTable->Model()->columnCount() > 0);
    return menu;
}

GridViewState TGridView::State() const
{
    GridViewState state;
    const QList<TGridColumn> columns = Columns();
    for (int i = 0; i < columns.size(); ++i) {
        const TGridColumn& column = columns.at(i);
        GridColumnState saved;
        saved.fieldName = column.fieldName;
        // The place in the arrangement is saved as the position, so ApplyState can restore the
        // order by sorting on it.
        saved.position = i;
        saved.width = column.width;
        saved.visible = column.visible;
        for (int s = 0; s < mSort.size(); ++s) {
            if (SameName(mSort.at(s).fieldName, column.fieldName)) {
                saved.sortIndex = s;
                saved.sortOrder = mSort.at(s).order;
            }
        }
        state.columns.append(saved);
    }
    state.filterRowVisible = FilterRowVisible();
    for (int b = 0; b < mBands->Bands().size(); ++b) {
        const TGridBand& band = mBands->Bands().at(b);
        state.bands.append({band.caption, band.fields, mBands->BandWidth(b)});
    }
    // Sent when the view's own part is complete, so that others, such as the grouping, can add
    // theirs before the state is returned.
    Q_EMIT stateAboutToSave(state);
    return state;
}

// Merges a saved layout into the present arrangement: saved columns come first in their saved
// order, columns the layout does not name follow as they are.
void TGridView::ApplyState(const GridViewState& state)
{
    QList<GridColumnState> saved = state.columns;
    std::stable_sort(saved.begin(), saved.end(), [](const GridColumnState& a, const GridColumnState& b) {
        return a.position < b.position;
    });
    // Before a dataset is open and without designed columns there is nothing to check the names
    // against, so all saved columns are taken and wait for their fields.
    const bool known = mTable->Model()->columnCount() > 0 || !mColumns.isEmpty();
    QList<ColumnInfo> columns;
    QList<std::pair<int, TGridSortColumn>> sort;
    for (const GridColumnState& column : saved) {
        const int index = ColumnIndex(column.fieldName);
        // A layout saved for other fields names columns the dataset no longer has.
        if (known && index < 0 && ModelColumn(column.fieldName) < 0)
            continue;
        ColumnInfo info = index >= 0 ? mColumns.at(index) : ColumnInfo{column.fieldName, QString(), 0, true};
        info.fieldName = index >= 0 ? info.fieldName : column.fieldName;
        info.visible = column.visible;
        // A saved width of 0 or less means none was known, and the present one stays.
        if (column.width > 0)
            info.width = column.width;
        columns.append(info);
        // Sort columns are met in column order and ranked afterwards: City with sort index 1 and
        // Date with 0 give a sort by Date, then City. A negative index means not sorted.
        if (column.sortIndex >= 0)
            sort.append({column.sortIndex, {info.fieldName, column.sortOrder}});
    }
    for (const ColumnInfo& info : std::as_const(mColumns)) {
        const bool named = std::any_of(columns.cbegin(), columns.cend(), [&](const ColumnInfo& other) {
            return SameName(other.fieldName, info.fieldName);
        });
        if (!named)
            columns.append(info);
    }
    mColumns = columns;
    std::stable_sort(sort.begin(), sort.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    mSort.clear();
    for (const auto& [index, column] : sort)
        mSort.append(column);
    SetFilterRowVisible(state.filterRowVisible);
    // A layout without bands leaves the present bands alone.
    if (!state.bands.isEmpty()) {
        QList<TGridBand> bands;
        for (const GridBandState& band : state.bands)
            bands.append({band.caption, band.fields});
        mBands->SetBands(bands);
        mBands->show();
    }
    ApplyColumns();
    // Sent after the columns are in place, so that listeners restoring their own part find the
    // view arranged. The restored sort is not announced by sortChanged.
    Q_EMIT stateRestored(state);
}

bool TGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Header()->viewport()) {
        // The modifiers of the click that sorts: Ctrl adds the column to the sort.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            mClickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    } else if (watched == mTable->viewport() && event->type() == QEvent::Resize) {
        // The viewport's width is what FitContentColumns divides up, so its shares have to be
        // worked out again.
        FitContentColumns();
    }
    // The events are only observed; passing them to the base class lets the header and table
    // handle them as usual.
    return QWidget::eventFilter(watched, event);
}

void TGridView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    mBands->update();
}
