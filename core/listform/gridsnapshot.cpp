/*
 * Copies a dataset into plain columns, values and display texts. SnapshotDataSet resolves the
 * field names first, builds one column per field found, then walks the rows. Each text comes from
 * SnapshotText, which chooses the form by the column's kind, so a column must be complete before
 * its cells are written.
 */
#include "gridsnapshot.h"

#include "displayformat.h"
#include "tdataset.h"
#include "tfield.h"

using namespace Qt::StringLiterals;

GridValueKind ValueKindOfType(TFieldType type)
{
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        return GridValueKind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return GridValueKind::Number;
    case ftDate:
        return GridValueKind::Date;
    case ftTime:
        return GridValueKind::Time;
    case ftDateTime:
        return GridValueKind::DateTime;
    case ftBoolean:
        return GridValueKind::Boolean;
    default:
        // A type not listed above becomes Text, so its values are shown through toString and
        // aligned left.
        return GridValueKind::Text;
    }
}

QStringList VisibleFieldNames(const TDataSet& dataSet)
{
    QStringList names;
    for (const TField* field : dataSet.Fields())
        if (field->Visible())
            names.append(field->FieldName());
    return names;
}

QStringList AllFieldNames(const TDataSet& dataSet)
{
    QStringList names;
    for (const TField* field : dataSet.Fields())
        names.append(field->FieldName());
    return names;
}

QString SnapshotText(const GridSnapshotColumn& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case GridValueKind::Boolean:
        return value.toBool() ? u"Evet"_s : u"Hayır"_s;
    case GridValueKind::Date:
        return FormatDisplay(column.displayFormat.isEmpty() ? u"dd.mm.yyyy"_s : column.displayFormat,
                             value.toDateTime());
    case GridValueKind::Time:
        return FormatDisplay(column.displayFormat.isEmpty() ? u"hh:nn:ss"_s : column.displayFormat,
                             value.toDateTime());
    case GridValueKind::DateTime:
        // No picture is filled in here as for dates and times: an empty one goes to FormatDisplay
        // as it is.
        return FormatDisplay(column.displayFormat, value.toDateTime());
    case GridValueKind::Integer:
        // Whole numbers past a double's 15 digits stay exact unless a picture is asked for.
        if (column.displayFormat.isEmpty())
            return QString::number(value.toLongLong());
        // The picture path goes through a double, which holds every whole number exactly only up
        // to 2^53: 9007199254740993 would be formatted as 9007199254740992.
        return FormatDisplay(column.displayFormat, value.toDouble());
    case GridValueKind::Number:
        return FormatDisplay(column.displayFormat, value.toDouble());
    case GridValueKind::Text:
        break;
    }
    return FormatDisplay(column.displayFormat, value.toString());
}

GridSnapshotColumn SnapshotColumn(const TField& field)
{
    // displayFormat stays empty, so SnapshotDataSet's texts take the default forms; a picture set
    // later does not change texts already made.
    GridSnapshotColumn column;
    column.fieldName = field.FieldName();
    column.caption = field.DisplayLabel();
    column.width = field.DisplayWidth();
    column.kind = ValueKindOfType(field.DataType());
    const bool number = column.kind == GridValueKind::Integer || column.kind == GridValueKind::Number;
    column.alignment = number ? Qt::AlignRight : Qt::AlignLeft;
    return column;
}

GridSnapshot SnapshotDataSet(const TDataSet& dataSet, const QStringList& fieldNames, const QString& title)
{
    GridSnapshot snapshot;
    snapshot.title = title;
    // Runs parallel to snapshot.columns: both grow only when a name is found, so index c means the
    // same field in both.
    std::vector<const TField*> fields;
    for (const QString& name : fieldNames) {
        const TField* field = dataSet.FindField(name);
        if (!field)
            continue;
        snapshot.columns.push_back(SnapshotColumn(*field));
        fields.push_back(field);
    }
    // A closed dataset still gives its columns, with no rows.
    const int rowCount = dataSet.Active() ? dataSet.RecordCount() : 0;
    snapshot.rows.reserve(std::size_t(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        GridSnapshotRow line;
        line.values.reserve(fields.size());
        for (std::size_t c = 0; c < fields.size(); ++c) {
            QVariant value = dataSet.ValueAt(row, *fields[c]);
            if (value.isNull())
                value = QVariant();
            line.texts.append(SnapshotText(snapshot.columns[c], value));
            // The move comes last because SnapshotText above still needs the value.
            line.values.push_back(std::move(value));
        }
        snapshot.rows.push_back(std::move(line));
    }
    return snapshot;
}
