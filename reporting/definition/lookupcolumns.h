#pragma once

class TDataSource;
class TSrvReportDesigner;
struct TSrvGridColumn;
struct TSrvGridView;

// OpenColumnLookupDataset: makes or reuses the definition's dataset named by the column's
// field and id on its data connection and opens it on the column's lookup SQL (LookupSql)
// when that is a SELECT or a table name and runs (TrySql). Otherwise shows the column's
// caption followed by " için oluşturulan SQL hatalı.", two line breaks and the source, and
// leaves the list closed. Returns the list's data source, which the column's editor lists.
TDataSource& OpenColumnLookupDataset(const TSrvGridColumn& column, TSrvReportDesigner& definition);
// OpenLookupColumns: the lookup list of every lookup-combo column with a source, last first.
void OpenLookupColumns(const TSrvGridView& view, TSrvReportDesigner& definition);
