/*
 * Carries a report definition through its design-time steps against a grid view and a dataset.
 * ExecuteDesignQuery runs the definition's SQL read-only and passes the column layout from the
 * view into the definition and back, so it outlasts a changed statement. ResetDesignColumns
 * empties that layout state, and UpdateDesignFromServer replaces the definition's content with the
 * master catalogue's copy.
 */
#include "reportdesignactions.h"

#include "dialogroutines.h"
#include "gridlayouttext.h"
#include "lookupcolumns.h"
#include "reportcatalogue.h"
#include "reportstatement.h"
#include "sqldialect.h"
#include "tdataset.h"
#include "tsorvanadb.h"
#include "tsrvgridview.h"
#include "tsrvreportdesigner.h"

#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

void OpenDesignDataSet(TDataSet& q)
{
    TSorvanaDB& db = *q.Connection();
    const SqlDialect& dialect = db.Dialect();
    dialect.BeginReadOnly(db);
    // Ends the read-only session even when Open throws, so the connection is usable for writing
    // afterwards.
    const auto end = qScopeGuard([&] { dialect.EndReadOnly(db); });
    q.Open();
}

DesignQueryRun ExecuteDesignQuery(TSrvReportDesigner& definition, TSrvGridView& view, TDataSet& q)
{
    DesignQueryRun run;
    const QString sql = definition.GetSql();
    if (sql.trimmed().isEmpty()) {
        view.columns.clear();
        q.Close();
        return run;
    }
    q.Close();
    q.ClearFields();
    run.fields = GetSqlFieldList(sql, *definition.Cnn);
    const QString key = definition.KeyFields().trimmed();
    // The comparison ignores case, but the definition's spelling is kept: key "id" with fields ID
    // and AD stays "id", while key "KOD" falls back to "ID". With no fields at all the key is
    // empty.
    const bool keyFound = !key.isEmpty() && std::any_of(run.fields.begin(), run.fields.end(), [&](const QString& f) {
        return f.compare(key, Qt::CaseInsensitive) == 0;
    });
    run.keyField = keyFound ? key : run.fields.value(0);
    // The arrangement survives the rebuild of the columns.
    SaveGridDesign(view, definition);
    q.SetConnection(definition.Cnn);
    q.SetCommandText(sql);
    OpenDesignDataSet(q);
    // The first sync gives the layout columns to apply to; the layout may differ from the
    // statement's fields, so the second brings the columns back in line with them.
    view.SyncGridColumns(run.fields, true);
    LoadGridDesign(view, definition);
    view.SyncGridColumns(run.fields, true);
    PrettifyColumnCaptions(view);
    OpenLookupColumns(view, definition);
    run.ran = true;
    return run;
}

// The SQL and key fields are left alone, so ExecuteDesignQuery can rebuild the columns from the
// statement.
void ResetDesignColumns(TSrvReportDesigner& definition, TSrvGridView& view)
{
    view.columns.clear();
    definition.FDefaultValues.clear();
    definition.FDefaultValues2.clear();
    definition.SummaryItems.clear();
    definition.GridDesign.clear();
    definition.SetDesigned(true);
}

bool UpdateDesignFromServer(TSrvReportDesigner& definition)
{
    if (!definition.isThereServerCopy()) {
        ShowMsg(QString::fromUtf16(kNoServerCopy));
        return false;
    }
    if (!Confirm(QString::fromUtf16(kReplaceFromServerQuestion)))
        return false;
    const std::unique_ptr<TSorvanaDB> server = ConnectMasterCatalogue();
    if (!server)
        return false;
    // Uses the server connection through a plain pointer, so `server` is declared before it and
    // outlives it.
    TSrvReportDesigner copy;
    copy.Cnn = definition.Cnn;
    copy.CnnList = server.get();
    copy.Catalogue = ReportCatalogue::Master;
    if (!copy.LoadReport(definition.ReportId, true))
        return false;
    // The local row stays the one a save checks against: only the content is taken over.
    definition.SetReportSql(copy.ReportSql());
    definition.SetReportCaption(copy.ReportCaption());
    definition.SetReportDescription(copy.ReportDescription());
    definition.SetKeyFields(copy.KeyFields());
    definition.SetMasterGuid(copy.MasterGuid());
    definition.SetGridStyleName(copy.GridStyleName());
    definition.SetDefaultReportType(copy.DefaultReportType());
    definition.RprName = copy.RprName;
    definition.GridDesign = copy.GridDesign;
    definition.FastReportDesign = copy.FastReportDesign;
    definition.PreviewDesign = copy.PreviewDesign;
    definition.PivotDesign = copy.PivotDesign;
    definition.Preview = copy.Preview;
    definition.PreviewCaption = copy.PreviewCaption;
    definition.New = false;
    definition.SetDesigned(true);
    return true;
}
