// The result window of a report over 200,000 sales rows: its first screen (the first page read
// and the grid painted) beside the raw first-page statement plus the same paint (goal 1.5 x),
// and beside that statement read raw plus a window of plain toolkit widgets built, shown and
// its grid painted with the same rows (goal 1.3 x);
// a 3-condition grid filter pushed down to the database and its first page shown beside the
// raw filtered statement (goal 1.3 x); the footers and group summaries over the whole result
// worked out by the database beside the raw GROUP BY (goal 1.3 x). On SQLite and, when
// KAVIX_TEST_PG names a server, on PostgreSQL.
#include "benchsupport.h"
#include "gridsummaries.h"
#include "plainwidgets.h"
#include "sqldialect.h"
#include "tdataset.h"
#include "tfreportingtoolpreview.h"
#include "tfrmfilter.h"
#include "tgridview.h"
#include "tsorvanadb.h"
#include "transactionscope.h"
#include "tsrvreportdesigner.h"
#include "windowbench.h"

#include <QApplication>
#include <QPixmap>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 200000;
constexpr int kRounds = 5;
constexpr int kFirstPage = 500;

void Fill(TSorvanaDB& db)
{
    db.Exec(u"CREATE TABLE RSATIS (ID INT NOT NULL PRIMARY KEY, DEPKODU NVARCHAR(20), GARSON NVARCHAR(20), "
            u"MIKTAR INT, TUTAR FLOAT, TARIH DATETIME)"_s);
    TransactionScope scope(db);
    CreateNumberTable(db);
    // 200 blocks of the thousand numbers, a day each in turn over two months.
    for (int block = 0; block < kRows / 1000; ++block) {
        db.Exec(u"INSERT INTO RSATIS (ID, DEPKODU, GARSON, MIKTAR, TUTAR, TARIH) "
                u"SELECT N + ?, CASE N % 4 WHEN 0 THEN 'BAHÇE' WHEN 1 THEN 'BAR' WHEN 2 THEN 'RESTORAN' "
                u"ELSE 'TERAS' END, CASE N % 5 WHEN 0 THEN 'Ali' WHEN 1 THEN 'Ayşe' WHEN 2 THEN 'Şükrü' "
                u"WHEN 3 THEN 'Zeynep' ELSE 'İsmail' END, 1 + N % 3, 45.5 + 37.25 * (N % 7), ? FROM BNUM"_s,
                {block * 1000 + 1, QDateTime(QDate(2024, 1, 1).addDays(block % 60), QTime(12, 0))});
    }
    scope.Commit();
}

std::unique_ptr<TSrvReportDesigner> Definition(TSorvanaDB& db)
{
    auto definition = TSrvReportDesigner::CreateNewReport(8, u"Satışlar"_s);
    definition->Cnn = &db;
    definition->CnnList = &db;
    definition->SetReportSql(u"SELECT ID, DEPKODU, GARSON, MIKTAR, TUTAR, TARIH FROM RSATIS"_s);
    return definition;
}

TCriteriaGroup ThreeConditions()
{
    TCriteriaGroup group;
    group.nodes.push_back(TCriteriaItem{u"DEPKODU"_s, TCriteriaOperator::Like, u"BA"_s, {}, {}});
    group.nodes.push_back(TCriteriaItem{u"MIKTAR"_s, TCriteriaOperator::GreaterEqual, 3, {}, {}});
    group.nodes.push_back(
        TCriteriaItem{u"TARIH"_s, TCriteriaOperator::Between, QDate(2024, 1, 10), QDate(2024, 1, 12), {}});
    return group;
}

double Paint(TFReportingToolPreview& window)
{
    return Milliseconds([&] { window.Grid()->grab(); });
}

void Measure(const BenchDatabase& database)
{
    TSorvanaDB db(u"BENCHRESULT"_s);
    database.Configure(db);
    db.Open();
    Fill(db);
    const auto definition = Definition(db);
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    const ResultFetchSizes sizes{kFirstPage, 20000, 0};

    // The same first page as the window reads it, run raw.
    const BenchRead firstPage{u"SELECT * FROM (SELECT ID, DEPKODU, GARSON, MIKTAR, TUTAR, TARIH FROM RSATIS) T "
                              u"ORDER BY 1,2,3,4,5,6 OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY"_s.arg(kFirstPage),
                              {}};
    // The same screen in plain toolkit widgets.
    PlainWidget plain;
    {
        TFReportingToolPreview* window =
            TFReportingToolPreview::ShowReportCopy(*definition, frame, TSrvReportTypes::tsrvRTGrid, sizes);
        window->Grid()->grab();
        window->Durdur();
        plain = DescribeWindow(*window);
        delete window;
    }
    Comparison opening;
    Comparison againstPlain;
    for (int round = 1; round <= kRounds; ++round) {
        double paintMs = 0;
        double windowMs = 0;
        opening.Round(
            round, [&] { return RawRead(db, firstPage); },
            [&] {
                TFReportingToolPreview* window = nullptr;
                const double ms = Milliseconds([&] {
                    window = TFReportingToolPreview::ShowReportCopy(*definition, frame, TSrvReportTypes::tsrvRTGrid,
                                                                    sizes);
                    window->Grid()->grab();
                });
                window->Durdur();
                if (window->Rows()->RecordCount() != kFirstPage)
                    FailBench(u"the first screen held %1 rows"_s.arg(window->Rows()->RecordCount()));
                paintMs = Paint(*window);
                delete window;
                windowMs = ms;
                return ms;
            },
            [&] { return paintMs; });
        const double plainMs = RawRead(db, firstPage) + ShowPlainWindow(plain, PlainPaint::GrabGrid);
        againstPlain.raws.push_back(plainMs);
        againstPlain.ours.push_back(windowMs);
        againstPlain.ratios.push_back(windowMs / plainMs);
    }
    opening.Print(database, "open a 200,000-row report, first screen", "raw first page + paint", "result window",
                  1.5, kRounds);
    againstPlain.Print(database, "open a 200,000-row report, first screen", "raw first page + plain widgets",
                       "result window", 1.3, kRounds);

    // Three conditions pushed down: the statement the window sends beside the same written raw.
    const BenchRead filtered{
        u"SELECT * FROM (SELECT ID, DEPKODU, GARSON, MIKTAR, TUTAR, TARIH FROM RSATIS) T WHERE DEPKODU LIKE 'BA%' "
        u"AND MIKTAR >= 3 AND TARIH >= :D1 AND TARIH < :D2 ORDER BY 1,2,3,4,5,6 OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY"_s
            .arg(kFirstPage),
        {{u"D1"_s, db.Dialect().StoredDateTimeText(QDateTime(QDate(2024, 1, 10), QTime(0, 0)))},
         {u"D2"_s, db.Dialect().StoredDateTimeText(QDateTime(QDate(2024, 1, 13), QTime(0, 0)))}}};
    int rawRows = 0;
    RawRead(db, filtered, &rawRows);
    Comparison filtering;
    {
        TFReportingToolPreview* window =
            TFReportingToolPreview::ShowReportCopy(*definition, frame, TSrvReportTypes::tsrvRTGrid, sizes);
        window->Durdur();
        for (int round = 1; round <= kRounds; ++round) {
            filtering.Round(round, [&] { return RawRead(db, filtered); }, [&] {
                window->Grid()->ClearCriteria();
                window->Durdur();
                return Milliseconds([&] {
                    window->Grid()->SetCriteria(ThreeConditions());
                    window->Durdur();
                });
            });
            if (window->Rows()->RecordCount() != rawRows || !window->Query().gridFilter.text.contains(u"LIKE"_s))
                FailBench(u"the filtered window held %1 rows, raw %2"_s.arg(window->Rows()->RecordCount()).arg(rawRows));
        }
        // Footers and group summaries over the whole filtered result, by the database.
        SummaryRequest request;
        request.groupFields = {u"DEPKODU"_s};
        request.items = {{u"TUTAR"_s, SummaryKind::Sum}, {u"ID"_s, SummaryKind::Count}, {u"MIKTAR"_s, SummaryKind::Average}};
        window->Grid()->ClearCriteria();
        window->Durdur();
        const SummaryResult check = ComputeSummaries(*window->Rows(), request);
        if (check.source != SummaryResult::Source::Server || check.rowCount != kRows || check.groups.size() != 4)
            FailBench(u"the footers covered %1 rows in %2 groups"_s.arg(check.rowCount).arg(check.groups.size()));
        const BenchRead groupBy{u"SELECT DEPKODU, SUM(TUTAR), COUNT(ID), AVG(MIKTAR) FROM RSATIS GROUP BY DEPKODU"_s, {}};
        Comparison footers;
        for (int round = 1; round <= kRounds; ++round)
            footers.Round(round, [&] { return RawRead(db, groupBy); },
                          [&] { return Milliseconds([&] { ComputeSummaries(*window->Rows(), request); }); });
        footers.Print(database, "group footers over the whole 200,000-row result", "raw GROUP BY", "result window",
                      1.3, kRounds);
        delete window;
    }
    filtering.Print(database, "a 3-condition grid filter pushed down", "raw filtered query", "result window", 1.3,
                    kRounds);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBench(argc, argv, u"bench_resultwindow"_s, Measure);
}
