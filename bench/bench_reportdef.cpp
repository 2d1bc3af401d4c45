// Opening a report: a definition with a 60-column grid layout and five saved views loaded
// from the setup database, its layout applied to the grid and its final SQL built from the
// filter's conditions and the grid's sort (goal: 2 ms at most), on SQLite and, when
// KAVIX_TEST_PG names a server, on PostgreSQL.
#include "benchsupport.h"
#include "gridlayouttext.h"
#include "reportstatement.h"
#include "tsorvanadb.h"
#include "tsrvgridview.h"
#include "tsrvreportdesigner.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Stores one report per database, then reads it back many times, each time turning the stored
// layout into a grid view and composing the final SQL text. Layout makes the grid text once, and
// Measure saves it together with the views before the clock starts. A timed round begins with an
// empty definition and takes over just the connection and the report's id. The SQL of the last
// round is checked before the best time is printed.
constexpr int kColumns = 60;
constexpr int kRounds = 200;

// The layout of 60 columns, every fifth one sorted, lookups and summaries among them.
QByteArray Layout()
{
    TSrvGridView view;
    for (int i = 0; i < kColumns; ++i) {
        TSrvGridColumn column;
        column.fieldName = QStringLiteral("ALAN_%1").arg(i);
        column.caption = QStringLiteral("Alan %1").arg(i);
        column.name = view.UniqueColumnName(column.fieldName);
        column.id = i;
        column.width = 60 + i;
        // The order flips at each sorted column because i % 2 does: column 5 gets sortOrder 2 and
        // sortIndex 1, column 10 gets 1 and 2. The indexes run from 0 to 11 without a gap.
        if (i % 5 == 0) {
            column.sortOrder = 1 + (i % 2);
            column.sortIndex = i / 5;
        }
        if (i % 7 == 0) {
            column.editor = TSrvEditorKind::LookupComboBox;
            column.alternateCaption = QStringLiteral("SELECT KODU, ADI FROM STOKGRUP");
            column.keyFieldNames = QStringLiteral("KODU");
            column.listFieldNames = QStringLiteral("ADI");
        }
        // Column 0 is the one overlap with the lookups, as 63 lies past the last column: it ends
        // as a CurrencyEdit but keeps the lookup's SQL and field names.
        if (i % 9 == 0) {
            column.editor = TSrvEditorKind::CurrencyEdit;
            column.displayFormat = QStringLiteral(",0.00");
            column.summaryKind = {1, 1, 0};
        }
        view.columns.append(column);
    }
    QList<TSrvGridSumItem> summaries;
    for (const TSrvGridColumn& column : view.columns) {
        if (column.summaryKind[0] != 0)
            summaries.append(TSrvGridSumItem::CreateItem(column.name, QStringLiteral(",0.00"), 0, 1));
    }
    return GridLayoutText(view, summaries, {}, {});
}

void Measure(const BenchDatabase& database)
{
    TSorvanaDB db(QStringLiteral("BENCHREPORTS"));
    database.Configure(db);
    db.Open();
    if (!TSrvReportDesigner::DBBakim(db))
        FailBench(QStringLiteral("the report tables could not be made"));

    QString guid;
    {
        auto report = TSrvReportDesigner::CreateNewReport(8, QStringLiteral("Satış Analizi"));
        report->Cnn = &db;
        report->CnnList = &db;
        report->SetReportSql(QStringLiteral("SELECT * FROM SATIS WHERE TARIH=BUGUN ORDER BY ALAN_1"));
        report->GridDesign = Layout();
        report->SaveReport();
        // The views go in through a second definition, loaded from the report just saved. Both end
        // with this block, so the timed rounds have the id alone to start from.
        auto withViews = std::make_unique<TSrvReportDesigner>();
        withViews->Cnn = &db;
        withViews->CnnList = &db;
        withViews->LoadReport(report->ReportId, true);
        for (int i = 0; i < 5; ++i)
            withViews->Preview[i] = QByteArray(4000, char('a' + i));
        withViews->SaveReport();
        guid = report->ReportId;
    }

    QString sql;
    const double best = BestOf(kRounds, [&] {
        return Milliseconds([&] {
            TSrvReportDesigner definition;
            definition.Cnn = &db;
            definition.CnnList = &db;
            if (!definition.LoadReport(guid, true))
                FailBench(QStringLiteral("the definition did not load"));
            TSrvGridView view;
            if (!LoadGridDesign(view, definition))
                FailBench(QStringLiteral("the layout did not read"));
            ReportSqlParts parts;
            // The stored SQL ends in its own ORDER BY ALAN_1; it has to go before the grid's sort
            // is added, or the statement would carry two.
            parts.base = StripTrailingOrderBy(definition.GetSql());
            parts.where = QStringLiteral("ALAN_3 = 'A' AND ALAN_4 > 10");
            parts.orderBy = BuildOrderByFromGrid(view);
            sql = parts.Compose();
        });
    });
    // Column 0 has sortIndex 0, so the grid's sort must begin with ALAN_0.
    if (!sql.contains(QStringLiteral("ORDER BY ALAN_0")))
        FailBench(QStringLiteral("unexpected final SQL: ") + sql);
    std::printf("%-10s load a definition (%d-column layout, 5 views) and build its final SQL: %6.3f ms "
                "(goal <= 2 ms)\n",
                qPrintable(database.label), kColumns, best);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ForEachBenchDatabase(QStringLiteral("bench_reportdef"), Measure);
    return 0;
}
