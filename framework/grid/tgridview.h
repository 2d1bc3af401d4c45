#pragma once

#include "gridcriteria.h"
#include "gridviewstate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractItemView;
class QHeaderView;
class QLabel;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QToolButton;
class QVBoxLayout;
class TBandHeaderView;
class TDataSet;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TGridFilterRow;

// One column of a grid view as a form designs it: its field, heading (empty: the field's
// display label), width in pixels (0: from the field's display width) and visibility.
struct TGridColumn
{
    QString fieldName;
    QString caption = {};
    int width = 0;
    bool visible = true;

    bool operator==(const TGridColumn& other) const = default;
};

// A sorted column of the view, in sort order.
struct TGridSortColumn
{
    QString fieldName;
    Qt::SortOrder order = Qt::AscendingOrder;

    bool operator==(const TGridSortColumn& other) const = default;
};

// The grid every list form and the reporting tool show: a data-aware table (TDBGrid) over
// a dataset with a filter row, a filter box with the criteria builder, band headings,
// multi-column sorting, a column chooser, the empty-list text, an optional new-item row and
// navigator, and slots above and below the table for grouping and footers. The view does
// not filter or sort the dataset itself: it hands the criteria and sort columns to its
// owner through signals, which turns them into the list's SQL (unless client sort is on).
// Columns keep their order, widths and visibility when the dataset is opened again.
class TGridView : public QWidget
{
    Q_OBJECT

public:
    explicit TGridView(QWidget* parent = nullptr);
    ~TGridView() override;

    // The dataset is not owned; the view reads it through a data source of its own.
    void SetDataSet(TDataSet* dataSet);
    // The source is not owned (a form's data source shared with other controls).
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const;
    TDataSet* DataSet() const;
    TDataSetModel* Model() const;
    // The table inside the view (objectName "Table").
    TDBGrid* Table() const { return mTable; }
    QHeaderView* Header() const;

    // Designed columns in their order; fields of the dataset not named stay hidden (the
    // column chooser can show them). Empty: every visible field of the dataset in field
    // order, headed by its display label, sized by its display width.
    void SetColumns(const QList<TGridColumn>& columns);
    // Every column the view knows, in visual order, with its current width and visibility.
    QList<TGridColumn> Columns() const;
    // Field names of every column in visual order (hidden ones included).
    QStringList ColumnFieldNames() const;
    // Field names of the shown columns in visual order.
    QStringList VisibleFieldNames() const;
    // The model column of a field; -1 when the dataset has no such field.
    int ColumnOfField(const QString& fieldName) const;
    QString ColumnCaption(const QString& fieldName) const;
    bool ColumnVisible(const QString& fieldName) const;
    void SetColumnVisible(const QString& fieldName, bool visible);
    // Fields shown as check boxes (TDataSetModel::SetCheckBoxFields); Boolean fields always are.
    void SetCheckBoxColumns(const QStringList& fieldNames);
    // Sizes one column, or every shown column, to its heading and the rows read so far.
    void BestFitColumn(const QString& fieldName);
    void BestFitColumns();
    // Columns stretched to fill the view's width (no horizontal scrolling).
    bool ColumnsFitToWidth() const { return mFitToWidth; }
    void SetColumnsFitToWidth(bool fit);
    // While the columns fit the width, the column of `fieldName` keeps the width of its
    // heading and longest value, and the other columns share what is left. The others keep
    // at least a third of the width: where that leaves too little, the widest of these
    // columns are cut (their text ends in "…" and shows whole in a tooltip).
    void SetColumnFitsContents(const QString& fieldName);

    // Bands: captions over groups of columns, shown in a row above the headings while any
    // band exists.
    void AddBand(const QString& caption, const QStringList& fields);
    void ClearBands();
    TBandHeaderView* BandHeader() const { return mBands; }

    // Sorting. A heading click sorts by that column alone (a second click turns the order
    // round), Ctrl+click adds the column to the sort. Without client sort the rows stay as
    // the dataset has them and sortChanged() tells the owner.
    QList<TGridSortColumn> SortColumns() const { return mSort; }
    // Sets the sort without emitting sortChanged() (a restored layout).
    void SetSortColumns(const QList<TGridSortColumn>& columns);
    // Sorts by the field as a heading click or the menu does, emitting sortChanged().
    void SortBy(const QString& fieldName, Qt::SortOrder order, bool addToSort = false);
    void ClearSort();
    // Sorts the rows in the view through a proxy, for datasets whose owner has no server
    // query to order.
    bool ClientSort() const { return mProxy != nullptr; }
    void SetClientSort(bool clientSort);

    // Selection: whole rows, several with Ctrl and Shift.
    // The selected rows as dataset rows (0-based), ascending.
    QList<int> SelectedRows() const;
    void SelectAll();
    void ClearSelection();

    // Criteria: the filter row's conditions ANDed with the builder's tree (as a nested
    // group). Empty when neither holds anything.
    TCriteriaGroup Criteria() const;
    // Sets the builder's tree and empties the filter row; emits criteriaChanged().
    void SetCriteria(const TCriteriaGroup& criteria);
    TCriteriaGroup BuilderCriteria() const { return mBuilderCriteria; }
    void SetBuilderCriteria(const TCriteriaGroup& criteria);
    TGridFilterRow* FilterRow() const { return mFilterRow; }
    bool FilterRowVisible() const;
    void SetFilterRowVisible(bool visible);
    // Empties the filter row and the builder's tree; emits criteriaChanged() when anything
    // was set.
    void ClearCriteria();
    // Opens the criteria builder on the current tree; OK takes its tree.
    void EditCriteria();

    // The filter box above the headings shows the criteria's text with a clear button and
    // the builder's "Özelleştir..." button.
    enum class FilterBoxMode
    {
        Never,
        WhenNotEmpty,
        Always
    };
    FilterBoxMode FilterBox() const { return mFilterBoxMode; }
    void SetFilterBox(FilterBoxMode mode);

    // Text painted over an empty table.
    QString EmptyText() const { return mEmptyText; }
    void SetEmptyText(const QString& text);
    // A row above the table the user clicks to start a new record (newItemRequested()).
    bool NewItemRowVisible() const;
    void SetNewItemRowVisible(bool visible);
    void SetNewItemRowText(const QString& text);
    // A navigator bound to the view's data source, under the table.
    TDBNavigator* Navigator() const { return mNavigator; }
    void SetNavigatorVisible(bool visible);

    // Slots for the grouping box (above the filter box) and footers (below the table); the
    // widgets become the view's children. nullptr empties the slot.
    void SetTopWidget(QWidget* widget);
    void SetBottomWidget(QWidget* widget);
    // Shows `view` (a grouped tree) in place of the table; ShowTable() brings the table
    // back, and the same view given again shows it again. The view becomes the grid view's
    // child; another view, or nullptr, deletes the one given before.
    void SetCenterView(QAbstractItemView* view);
    void ShowTable();
    QAbstractItemView* CenterView() const;

    // The column chooser (the heading menu's "Kolon Seçimi"); OK applies its choice.
    void ChooseColumns();
    // The heading menu for model column `column` (-1: outside the columns), owned by the
    // caller; the view shows it on a right click on the headings.
    QMenu* CreateHeaderMenu(int column, QWidget* parent);

    // The arrangement for a layout file and back. Columns of the state that the dataset
    // lacks are left out; columns the state does not name keep their place after the
    // named ones. Applying emits neither sortChanged() nor criteriaChanged().
    GridViewState State() const;
    void ApplyState(const GridViewState& state);

Q_SIGNALS:
    void sortChanged();
    void criteriaChanged();
    void newItemRequested();
    // Columns shown, hidden, moved or resized by the user or the chooser.
    void columnsChanged();
    // Emitted inside State() so parts kept elsewhere (grouping, summaries) add their fields.
    void stateAboutToSave(GridViewState& state) const;
    // Emitted at the end of ApplyState() for the same parts.
    void stateRestored(const GridViewState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ColumnInfo
    {
        QString fieldName;
        QString caption;
        int width = 0;
        bool visible = true;
    };

    void ApplyColumns();
    void RememberColumns();
    void UpdateTitles();
    void UpdateFilterBox();
    void UpdateSortIndicator();
    void UpdateFit();
    void FitContentColumns();
    void OnSectionClicked(int column);
    void OnModelReset();
    int DefaultWidth(int column) const;
    int ModelColumn(const QString& fieldName) const;
    int ColumnIndex(const QString& fieldName) const;

    QVBoxLayout* mLayout;
    QPointer<QWidget> mTop;
    QWidget* mFilterBoxStrip;
    QLabel* mFilterText;
    QToolButton* mFilterClear;
    QPushButton* mFilterCustomize;
    TBandHeaderView* mBands;
    TGridFilterRow* mFilterRow;
    QPushButton* mNewItemRow;
    TDBGrid* mTable;
    QPointer<QAbstractItemView> mCenter;
    QPointer<QWidget> mBottom;
    TDBNavigator* mNavigator = nullptr;
    TDataSource* mOwnSource = nullptr;
    QSortFilterProxyModel* mProxy = nullptr;

    QList<ColumnInfo> mColumns;
    bool mDesigned = false;
    bool mApplying = false;
    QList<TGridSortColumn> mSort;
    TCriteriaGroup mBuilderCriteria;
    FilterBoxMode mFilterBoxMode = FilterBoxMode::WhenNotEmpty;
    QString mEmptyText;
    bool mFitToWidth = false;
    bool mFitting = false;
    QStringList mContentColumns;
    Qt::KeyboardModifiers mClickModifiers;
};
