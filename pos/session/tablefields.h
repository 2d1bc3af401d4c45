#pragma once

class TDataSet;
class TField;

namespace schema {
struct ColumnDef;
struct TableDef;
} // namespace schema

// One column of a table definition as a dataset's persistent field, with the column's width,
// type and range (schema::ColumnRange): a value past the range is refused by the field's name
// when it is set.
TField* AddColumnField(TDataSet& ds, const schema::TableDef& table, const schema::ColumnDef& column);
