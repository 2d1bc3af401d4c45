#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>

class TDataSet;
class TDataSetModel;
class TDataSource;
class TDBGridDelegate;
class TDBNavigator;

// One column of a TDBGrid as a form designs it. A column of a lookup field (TField of kind
// fkLookup) is edited with a drop-down of its lookup dataset's rows showing the lookup's
// result field; choosing one sets the row's key field(s) to that row's lookup key(s), so
// the lookup value follows. The drop-down offers an empty first item, which clears the
// keys, unless a key field is required.
struct TDBGridColumn
{
    QString fieldName;
    // Pixels at the design size (grown in BigScreenMode); 0 sizes the column from the
    // field's display width.
    int width = 0;
    // Fixed items the cell is chosen from.
    QStringList pickList;
    bool readOnly = false;
    // The column's heading; empty: the field's display label.
    QString title = {};
};

// The data-aware grid: a table view over a dataset (TDataSetModel) with the columns a form
// designs (their fields, order, widths, pick lists, read-only columns and titles), a column
// without its own title headed by its field's display label. It follows the dataset's
// cursor both ways: choosing a row moves the dataset, and a move of the dataset selects
// and shows its row. A row being added or edited stays open while its cells are typed in
// and is posted when the grid moves to another row (a refused post keeps the grid on it);
// a post from elsewhere first takes what is typed in the open cell editor.
// Only the rows on screen are read, whatever the size of the dataset. Lookup fields are
// edited with a drop-down of the lookup rows, with or without designed columns (see
// TDBGridColumn).
class TDBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TDBGrid(QWidget* parent = nullptr);

    TDataSource* DataSource() const;
    // The source is not owned.
    void SetDataSource(TDataSource* source);
    TDataSetModel* Model() const { return mModel; }
    TDataSet* DataSet() const;

    // The designed columns, in their order. Empty: every visible field in field order.
    const QList<TDBGridColumn>& Columns() const { return mColumns; }
    void SetColumns(const QList<TDBGridColumn>& columns);
    // The view column showing the field; -1 when it is not shown.
    int ColumnOfField(const QString& fieldName) const;
    // The field names in the order shown.
    QStringList VisibleFieldNames() const;

    // Row backgrounds by a callback (see TDataSetModel::RowColorCallback); an empty
    // callback gives the plain striped rows.
    void SetRowColorCallback(std::function<std::optional<QColor>(const TDataSet& dataSet, int row)> callback);

    // A read-only grid offers no editors.
    using QTableView::edit;
    bool ReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool readOnly);
    // The model may be a proxy over Model() (rows sorted in the view); the grid still
    // follows the dataset's row through it.
    void setModel(QAbstractItemModel* model) override;

    // `navigator` works this grid: the grid's keys work it (TDBNavigator::HandleKeysOf), and a
    // row it adds takes the keys typed next, from the column of `firstField` on (the first
    // shown column that takes typing when empty). The navigator is not owned.
    void WorkedBy(TDBNavigator* navigator, const QString& firstField = {});

    // Settles the rows left open in the grids inside `window` (the grids' datasets in edit
    // or insert), details before their masters: a changed row is posted, an untouched new
    // one dropped. A refused post throws and leaves that row open with its values, so a
    // closing window stays open on it.
    static void PostPendingRows(const QWidget& window);

Q_SIGNALS:
    // The user chose a row (by tap, click or key) and the dataset moved to it.
    void RowChosen(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void timerEvent(QTimerEvent* event) override;
    // Esc outside a cell editor drops the row being added or edited.
    void keyPressEvent(QKeyEvent* event) override;
    // Not while the dataset's model is reset: the design is applied to the new columns at
    // the reset's end, and the view laid out then.
    void updateGeometries() override;

private:
    // The first column, in the order shown, whose cell on `row` is shown and editable; -1
    // when none is.
    int FirstTypedColumn(int row) const;
    void ApplyColumns();
    void FollowDataSet();
    // Rows of the view and of the dataset differ when the view's model is a proxy over
    // the dataset's model (rows sorted in the view).
    QModelIndex ViewIndex(int row, int column) const;
    int DataSetRowOf(const QModelIndex& index) const;
    int DefaultWidth(int column) const;
    // Writes the text of the open cell editor into the row and closes the editor: the row
    // is about to be posted by something other than the grid (a navigator's "Kaydet").
    void WriteOpenEditor();

    TDataSetModel* mModel;
    QList<TDBGridColumn> mColumns;
    QHash<QString, TDBGridDelegate*> mDelegates;
    bool mReadOnly = false;
    bool mFollowing = false;
    bool mResetting = false;
    bool mCommitting = false;
    EditTrigger mLastTrigger = NoEditTriggers;
    QBasicTimer mClickEdit;
    QPersistentModelIndex mClickedCell;
    QMetaObject::Connection mUpdateRecord;
};
