#pragma once

#include "tdatasource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class TDataSet;
class TField;

// A table model over a dataset, reached through its data source, for the grids: rows are
// the dataset's visible rows, columns its visible fields headed by their display labels.
// Only the rows a view asks for are read. Edits go through the dataset's own Edit,
// SetValue and Post, guarded so no exception reaches Qt; the model follows the source's
// notices (open, close, refresh, insert, delete, post, scroll).
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The background of the dataset's visible row `row` (0-based); none, or an exception,
    // gives the view's own colours. A coloured row's text takes the window-text colour.
    using RowColorCallback = std::function<std::optional<QColor>(const TDataSet& dataSet, int row)>;

    explicit TDataSetModel(QObject* parent = nullptr);
    // The source is not owned.
    explicit TDataSetModel(TDataSource* source, QObject* parent = nullptr);

    TDataSource* DataSource() const { return mSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    // The field shown in `column`; nullptr outside the columns.
    TField* FieldAt(int column) const;
    // The column showing `field`; -1 when it is not shown.
    int ColumnOf(const TField* field) const;
    // Column titles by field name (case-insensitive), heading those columns instead of
    // the fields' display labels.
    void SetTitles(const QHash<QString, QString>& titles);
    // The title heading `column`: its own title, else its field's display label.
    QString TitleAt(int column) const;
    // Fields by name (case-insensitive) shown as check boxes whatever their type: NULL shows
    // unchecked; a whole-number field is checked at 1 and unchecked at 0, another value
    // showing neither; other types are checked when true.
    void SetCheckBoxFields(const QStringList& fieldNames);
    bool IsCheckBoxField(const TField& field) const;
    void SetRowColorCallback(RowColorCallback callback);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the dataset to the row and writes the value. A row in browse is edited and
    // posted at once; false (with the error reported through the guard) when the dataset
    // refuses it, the edit then being cancelled. A row already in edit or insert takes the
    // value and stays open for its other cells: moving off it, Post or closing the window
    // posts it. A lookup column takes the key of a lookup row (a QVariantList for several
    // key fields, NULL for none) and sets the row's key fields, so the lookup value
    // follows; it is editable only when those key fields are.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The dataset's current row moved (0-based; -1 when there is none).
    void CurrentRowChanged(int row);

private:
    void Reset();
    void OnRecordChanged(TField* field);
    void OnStateChanged();
    void OnRowInserted(int row);
    void OnRowRemoved(int row);
    void OnRowsAppended(int first);
    void OnScrolled();
    int CurrentRow() const;
    // The dataset's row shown as model row `row`; -1 for none.
    int DataSetRow(int row) const;
    std::optional<QColor> RowColor(const TDataSet& dataSet, int row) const;

    QPointer<TDataSource> mSource;
    // Field positions rather than pointers: a reopen may replace the fields before the
    // model hears of it.
    QList<int> mColumns;
    // The dataset and field names the columns were made for.
    const TDataSet* mColumnsOf = nullptr;
    QStringList mColumnNames;
    // Rows as the model last announced them; views see changes only between begin/end.
    int mRowCount = 0;
    // The dataset tells of an inserted or removed row once it is in or gone; until the
    // model's end of the change, the rows from mShiftFrom on are read shifted by mShift so
    // views still see the rows as they were.
    int mShiftFrom = -1;
    int mShift = 0;
    QList<QMetaObject::Connection> mConnections;
    // Keyed by the upper-case field name.
    QHash<QString, QString> mTitles;
    // Upper-case names of the check-box fields.
    QSet<QString> mCheckBoxFields;
    RowColorCallback mRowColor;
};
