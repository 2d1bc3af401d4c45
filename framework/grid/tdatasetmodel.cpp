/*
 * Presents a TDataSet, reached through a TDataSource, as a Qt table model. Reset takes the visible
 * fields into mColumns and the row count into mRowCount; the source's signals then keep the count
 * in step, falling back on Reset when a notice does not fit it. Values are not cached: data()
 * reads them from the dataset, so while a row notice is passed on, DataSetRow translates between
 * old and new row numbers. setData goes the other way: it moves the dataset to the row, edits it
 * and posts the edit it began.
 */
#include "tdatasetmodel.h"

#include "fielddisplay.h"
#include "guard.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tfield.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The data fields a lookup field takes its key from; empty when one is missing or cannot
// be written, so the lookup column stays read-only.
QList<TField*> WritableLookupKeys(const TDataSet& dataSet, const TField& field)
{
    QList<TField*> keys;
    if (field.FieldKind() != fkLookup || !field.LookupDataSet())
        return keys;
    // Key names are parted by semicolons and trimmed: "A; B" gives A and B.
    const QStringList names = field.KeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        TField* key = dataSet.FindField(name.trimmed());
        // One unfit key empties the whole result, so a key of several fields is never written in
        // part.
        if (!key || !key->IsData() || key->ReadOnly() || key->DataType() == ftAutoInc)
            return {};
        keys.append(key);
    }
    return keys;
}

// Sets the key fields of a lookup field from one chosen key (several as a list).
void SetLookupKeys(TDataSet& dataSet, const TField& field, const QVariant& value)
{
    const QList<TField*> keys = WritableLookupKeys(dataSet, field);
    if (keys.isEmpty())
        return;
    // With a single key the value is taken whole, even if it is a list. With several keys a list
    // is spread over them in order; a key beyond its end gets an invalid QVariant from value(i).
    const QVariantList values = keys.size() > 1 && value.userType() == QMetaType::QVariantList
                                    ? value.toList()
                                    : QVariantList{value};
    dataSet.SetTogether([&] {
        for (int i = 0; i < keys.size(); ++i)
            keys.at(i)->SetValue(values.value(i));
    });
}

} // namespace

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::TDataSetModel(TDataSource* source, QObject* parent) : QAbstractTableModel(parent)
{
    SetDataSource(source);
}

void TDataSetModel::SetDataSource(TDataSource* source)
{
    // The old connections go first. Otherwise a former source would still drive this model, and
    // setting the same source twice would run each slot twice per signal.
    for (const QMetaObject::Connection& connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
    mSource = source;
    if (source) {
        mConnections = {
            connect(source, &TDataSource::DataSetChanged, this, &TDataSetModel::Reset),
            connect(source, &TDataSource::RecordChanged, this, &TDataSetModel::OnRecordChanged),
            connect(source, &TDataSource::StateChanged, this, &TDataSetModel::OnStateChanged),
            connect(source, &TDataSource::RowInserted, this, &TDataSetModel::OnRowInserted),
            connect(source, &TDataSource::RowRemoved, this, &TDataSetModel::OnRowRemoved),
            connect(source, &TDataSource::RowsAppended, this, &TDataSetModel::OnRowsAppended),
            connect(source, &TDataSource::DataSetScrolled, this, &TDataSetModel::OnScrolled),
            connect(source, &QObject::destroyed, this, &TDataSetModel::Reset),
        };
    }
    Reset();
}

TDataSet* TDataSetModel::DataSet() const
{
    return mSource ? mSource->DataSet() : nullptr;
}

TField* TDataSetModel::FieldAt(int column) const
{
    const TDataSet* dataSet = DataSet();
    if (!dataSet || column < 0 || column >= mColumns.size())
        return nullptr;
    // mColumns holds positions in the dataset's field list, which also counts hidden fields. With
    // A, hidden B and C it is {0, 2}, so column 1 is C. value() gives null when the list has
    // become shorter since the last Reset.
    return dataSet->Fields().value(mColumns.at(column));
}

// A hidden field stands in no column and gives -1, which makes OnRecordChanged pass over it.
int TDataSetModel::ColumnOf(const TField* field) const
{
    for (int column = 0; column < mColumns.size(); ++column) {
        if (FieldAt(column) == field)
            return column;
    }
    return -1;
}

// Replaces all earlier titles. The names are folded to upper case because TitleAt looks them up
// that way, so the two must stay alike.
void TDataSetModel::SetTitles(const QHash<QString, QString>& titles)
{
    mTitles.clear();
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        mTitles.insert(it.key().toUpper(), it.value());
    if (!mColumns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(mColumns.size()) - 1);
}

void TDataSetModel::SetCheckBoxFields(const QStringList& fieldNames)
{
    QSet<QString> names;
    for (const QString& name : fieldNames)
        names.insert(name.toUpper());
    // The same set, in whatever order or case it was named, causes no repaint of the table.
    if (names == mCheckBoxFields)
        return;
    mCheckBoxFields = names;
    if (mRowCount > 0 && !mColumns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(mRowCount - 1, int(mColumns.size()) - 1));
}

bool TDataSetModel::IsCheckBoxField(const TField& field) const
{
    // Asked for every painted cell: most grids name no such field, so no name is folded then.
    return field.DataType() == ftBoolean ||
           (!mCheckBoxFields.isEmpty() && mCheckBoxFields.contains(field.FieldName().toUpper()));
}

namespace {

bool IsWholeNumber(const TField& field)
{
    switch (field.DataType()) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}

// In a whole-number field only 1 is checked and 0 unchecked; another number, such as 2 or -1,
// shows the partial state so that it is not taken for either. NULL is unchecked, and other types
// go by toBool().
QVariant CheckState(const TField& field, const QVariant& value)
{
    if (value.isNull())
        return Qt::Unchecked;
    if (!IsWholeNumber(field))
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    bool number = false;
    const qlonglong whole = value.toLongLong(&number);
    if (number && whole == 1)
        return Qt::Checked;
    if (number && whole == 0)
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

} // namespace

QString TDataSetModel::TitleAt(int column) const
{
    const TField* field = FieldAt(column);
    if (!field)
        return {};
    const auto own = mTitles.constFind(field->FieldName().toUpper());
    // Presence decides, not content: an own title that is empty still wins over the field's label.
    return own != mTitles.cend() ? *own : field->DisplayLabel();
}

void TDataSetModel::SetRowColorCallback(RowColorCallback callback)
{
    mRowColor = std::move(callback);
    if (mRowCount > 0 && !mColumns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(mRowCount - 1, int(mColumns.size()) - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
}

std::optional<QColor> TDataSetModel::RowColor(const TDataSet& dataSet, int row) const
{
    if (!mRowColor)
        return std::nullopt;
    try {
        const std::optional<QColor> color = mRowColor(dataSet, row);
        // An invalid colour counts as none, so such a row keeps its usual text colour as well.
        if (color && color->isValid())
            return color;
    } catch (...) {
        // A row the callback cannot judge is drawn plain; painting never fails.
    }
    return std::nullopt;
}

// Translates a row as the views still count it into the dataset's row, which has already changed.
// After an insert at 2 (mShift 1), old row 2 is found at 3. After a removal at 2 (mShift -1), row
// 2 gives -1 and old row 3 is found at 2. Rows before mShiftFrom, and all rows while mShift is 0,
// stay as they are.
int TDataSetModel::DataSetRow(int row) const
{
    if (mShift == 0 || row < mShiftFrom)
        return row;
    if (mShift < 0 && row == mShiftFrom)
        return -1; // the removed row
    return row + mShift;
}

int TDataSetModel::CurrentRow() const
{
    const TDataSet* dataSet = DataSet();
    // RecNo counts from 1 and model rows from 0, so a RecNo of 0 also comes out as -1, no current
    // row.
    return dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1;
}

// Rereads columns and row count, choosing between a plain row insert and a full model reset. The
// field names are compared along with the positions, because a dataset opened again may hold other
// fields at the same positions.
void TDataSetModel::Reset()
{
    const TDataSet* dataSet = DataSet();
    QList<int> columns;
    QStringList names;
    int rows = 0;
    if (dataSet) {
        const QList<TField*>& fields = dataSet->Fields();
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i)->Visible()) {
                columns.append(i);
                names.append(fields.at(i)->FieldName());
            }
        }
        // A closed dataset keeps its columns but shows no rows.
        rows = dataSet->Active() ? dataSet->RecordCount() : 0;
    }
    // A list that had no rows and keeps its columns (a dataset opened again) only gains
    // rows: views keep their columns as they were laid out, sparing their rebuild.
    if (mRowCount == 0 && !columns.isEmpty() && dataSet == mColumnsOf && columns == mColumns
        && names == mColumnNames) {
        if (rows > 0) {
            beginInsertRows(QModelIndex(), 0, rows - 1);
            mRowCount = rows;
            endInsertRows();
        }
        // The comparison above does not cover display labels, so the headings are announced even
        // when no row was added.
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(mColumns.size()) - 1);
        return;
    }
    // Columns and count change together between the begin and end calls, so views read them again
    // only when both fit.
    beginResetModel();
    mColumns = columns;
    mColumnNames = names;
    mColumnsOf = dataSet;
    mRowCount = rows;
    endResetModel();
}

void TDataSetModel::OnRecordChanged(TField* field)
{
    const int row = CurrentRow();
    if (row < 0 || row >= mRowCount || mColumns.isEmpty())
        return;
    // A null field stands for the whole record: columns 0 to the last are announced. A given field
    // announces its own cell only.
    const int column = field ? ColumnOf(field) : -1;
    if (field && column < 0)
        return;
    Q_EMIT dataChanged(index(row, field ? column : 0), index(row, field ? column : int(mColumns.size()) - 1));
}

void TDataSetModel::OnStateChanged()
{
    const int row = CurrentRow();
    if (row >= 0 && row < mRowCount)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

void TDataSetModel::OnRowInserted(int row)
{
    const TDataSet* dataSet = DataSet();
    // The dataset already holds the new row here, so its count must be exactly one above
    // mRowCount. A row equal to mRowCount is valid: it is an insert at the end.
    if (!dataSet || row < 0 || row > mRowCount || dataSet->RecordCount() != mRowCount + 1) {
        Reset();
        return;
    }
    // beginInsertRows notifies the views, which may read cells by the old numbers while the
    // dataset has the new ones. The shift must therefore be set before that call and cleared
    // before endInsertRows, after which the new numbers hold.
    mShiftFrom = row;
    mShift = 1;
    beginInsertRows(QModelIndex(), row, row);
    mShift = 0;
    mRowCount = dataSet->RecordCount();
    endInsertRows();
}

// Takes a whole block of rows added at the end. With mRowCount 50 and RecordCount 80, rows 50 to
// 79 are inserted. Existing rows keep their numbers, so no shift is needed.
void TDataSetModel::OnRowsAppended(int first)
{
    const TDataSet* dataSet = DataSet();
    if (!dataSet || first != mRowCount || mColumns.isEmpty() || dataSet->RecordCount() <= mRowCount) {
        Reset();
        return;
    }
    beginInsertRows(QModelIndex(), mRowCount, dataSet->RecordCount() - 1);
    mRowCount = dataSet->RecordCount();
    endInsertRows();
}

void TDataSetModel::OnRowRemoved(int row)
{
    const TDataSet* dataSet = DataSet();
    // Unlike an insert, the row must be one the model still counts, and the dataset must already
    // be exactly one row shorter.
    if (!dataSet || row < 0 || row >= mRowCount || dataSet->RecordCount() != mRowCount - 1) {
        Reset();
        return;
    }
    // The same order as for an insert. While beginRemoveRows runs, the removed row can still be
    // asked for; DataSetRow gives -1 for it and data() answers with nothing.
    mShiftFrom = row;
    mShift = -1;
    beginRemoveRows(QModelIndex(), row, row);
    mShift = 0;
    mRowCount = dataSet->RecordCount();
    endRemoveRows();
}

void TDataSetModel::OnScrolled()
{
    Q_EMIT CurrentRowChanged(CurrentRow());
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : mRowCount;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mColumns.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    const TDataSet* dataSet = DataSet();
    const TField* field = FieldAt(index.column());
    const int row = DataSetRow(index.row());
    // The bound is mRowCount, the count the views were told, not the dataset's own, which may run
    // ahead during a notice. The last test drops a row that is just being removed.
    if (!dataSet || !field || !index.isValid() || index.row() >= mRowCount || row < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // A yes/no column shows its check box only; NULL shows nothing at all.
        const QVariant value = dataSet->ValueAt(row, *field);
        if (value.isNull() || IsCheckBoxField(*field))
            return {};
        return FieldDisplayText(*field, value);
    }
    case Qt::EditRole:
        return dataSet->ValueAt(row, *field);
    case Qt::CheckStateRole:
        if (!IsCheckBoxField(*field))
            return {};
        return CheckState(*field, dataSet->ValueAt(row, *field));
    case Qt::TextAlignmentRole:
        if (field->IsNumeric())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (const std::optional<QColor> color = RowColor(*dataSet, row))
            return QBrush(*color);
        return {};
    // The text colour is set only along with a row colour, so that the two go together; a plain
    // row leaves both to the view.
    case Qt::ForegroundRole:
        if (RowColor(*dataSet, row))
            return QBrush(QGuiApplication::palette().color(QPalette::WindowText));
        return {};
    default:
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (FieldAt(section))
            return TitleAt(section);
        return {};
    }
    // Row headings come from the base class, which numbers them from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    const TDataSet* dataSet = DataSet();
    const TField* field = FieldAt(index.column());
    if (!dataSet || !field || dataSet->ReadOnly() || field->ReadOnly() || field->DataType() == ftAutoInc)
        return result;
    // Lookup fields are judged before IsData, since they are written through their key fields and
    // not directly.
    if (field->FieldKind() == fkLookup)
        return WritableLookupKeys(*dataSet, *field).isEmpty() ? result : result | Qt::ItemIsEditable;
    if (!field->IsData())
        return result;
    // A check box field is checkable but not editable, so it is toggled in place and no text
    // editor opens over it.
    return result | (IsCheckBoxField(*field) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= mRowCount || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    // Set as the last step inside the guarded block, so a failure or an early return leaves it
    // false and the view learns that nothing was stored.
    bool written = false;
    RunGuarded([&] {
        TDataSet* dataSet = DataSet();
        TField* field = FieldAt(index.column());
        if (!dataSet || !field || !dataSet->Active())
            return;
        // RecNo counts from 1. The move is skipped when the dataset already stands on the row, so
        // an edit open there goes on undisturbed.
        if (dataSet->RecNo() != index.row() + 1)
            dataSet->SetRecNo(index.row() + 1);
        // Read after the move and before Edit(), which itself leaves dsBrowse. It tells whether
        // this call opened the edit and so has to post or cancel it.
        const bool started = dataSet->State() == dsBrowse;
        try {
            dataSet->Edit();
            // A lookup value goes to the key fields. For a check box the view sends a
            // Qt::CheckState: Qt::Checked (2) becomes 1 in a whole-number field and true in
            // others, and the remaining states become 0 or false. An edited value is passed on as
            // it came.
            if (field->FieldKind() == fkLookup)
                SetLookupKeys(*dataSet, *field, value);
            else
                field->SetValue(role != Qt::CheckStateRole ? value
                                : IsWholeNumber(*field)   ? QVariant(value.toInt() == Qt::Checked ? 1 : 0)
                                                          : QVariant(value.toInt() == Qt::Checked));
            // A row already being added or edited takes its other cells first: it is posted
            // when the grid leaves it, or by Post, or when its window closes.
            if (started)
                dataSet->Post();
        } catch (...) {
            // An edit the model began does not outlive its failure: the row shows the
            // stored values again.
            if (started && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) {
                // A failing Cancel is swallowed so that the first error, the one that tells why
                // the edit failed, is what the throw below hands to RunGuarded.
                try {
                    dataSet->Cancel();
                } catch (...) {
                }
            }
            throw;
        }
        written = true;
    });
    return written;
}
