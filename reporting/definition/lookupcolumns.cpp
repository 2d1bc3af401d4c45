/*
 * Opens the lists behind lookup-combo columns, one dataset per column, held by the report
 * definition.
 */
#include "lookupcolumns.h"

#include "dialogroutines.h"
#include "reportstatement.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tsrvgridview.h"
#include "tsrvreportdesigner.h"

using namespace Qt::StringLiterals;

TDataSource& OpenColumnLookupDataset(const TSrvGridColumn& column, TSrvReportDesigner& definition)
{
    // Made before the SQL is checked, because a reference has to be returned even when the list
    // stays closed.
    TDataSource& source = definition.CreateDataset(column.fieldName + u'_' + QString::number(column.id));
    const std::optional<QString> sql = LookupSql(column.alternateCaption, column.keyFieldNames, column.listFieldNames);
    // The order counts: the SQL and the connection must exist before TrySql dereferences them.
    if (sql && definition.Cnn && TrySql(*sql, *definition.Cnn)) {
        source.DataSet()->SetCommandText(*sql);
        source.DataSet()->Open();
        return source;
    }
    ShowMsg(column.caption + QString::fromUtf16(kLookupSourceRefused) + u"\r\r"_s +
            sql.value_or(column.alternateCaption));
    return source;
}

void OpenLookupColumns(const TSrvGridView& view, TSrvReportDesigner& definition)
{
    for (qsizetype i = view.columns.size() - 1; i >= 0; --i) {
        const TSrvGridColumn& column = view.columns.at(i);
        if (!column.alternateCaption.isEmpty() && column.editor == TSrvEditorKind::LookupComboBox)
            OpenColumnLookupDataset(column, definition);
    }
}
