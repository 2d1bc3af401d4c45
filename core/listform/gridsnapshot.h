#pragma once

#include "tfieldtype.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TDataSet;
class TField;

// What a list's grid shows, as plain data: the columns in view order and every row's values
// and display texts. Exports and the grid printer work from it, so they need no widgets.

// How a column's values are written where the kind matters (spreadsheet cells, XML).
enum class GridValueKind { Text, Integer, Number, Date, Time, DateTime, Boolean };

struct GridSnapshotColumn
{
    QString fieldName;
    QString caption;
    // Characters, as the dataset's display width; 0 when not known.
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    GridValueKind kind = GridValueKind::Text;
    // The grid's display picture ("#,##0.00", "dd.mm.yyyy"); empty for the default form.
    QString displayFormat;
};

struct GridSnapshotRow
{
    // One per column, NULL as an invalid QVariant.
    std::vector<QVariant> values;
    // One per column: what the grid shows ("" for NULL).
    QStringList texts;
};

struct GridSnapshot
{
    QString title;
    std::vector<GridSnapshotColumn> columns;
    std::vector<GridSnapshotRow> rows;
    // One text per column under the rows (sums, "İlk n kayıt"); empty when there is no footer.
    QStringList footer;
};

// The kind of a column whose field has `type`.
GridValueKind ValueKindOfType(TFieldType type);

// The names of the dataset's visible fields, in field order.
QStringList VisibleFieldNames(const TDataSet& dataSet);
// The names of every field of the dataset, in field order.
QStringList AllFieldNames(const TDataSet& dataSet);

// The column a snapshot makes of `field`: its name, display label and width, the kind of
// its type, numbers aligned right.
GridSnapshotColumn SnapshotColumn(const TField& field);

// Every visible row of `dataSet` (after its filter) for the fields `fieldNames`, in that
// order; names the dataset lacks are left out. The cursor does not move. Texts are the
// system's Turkish display forms (numbers with a decimal comma, dates dd.mm.yyyy,
// "Evet"/"Hayır").
GridSnapshot SnapshotDataSet(const TDataSet& dataSet, const QStringList& fieldNames, const QString& title = {});

// The display text of `value` in `column`, as SnapshotDataSet fills it.
QString SnapshotText(const GridSnapshotColumn& column, const QVariant& value);
