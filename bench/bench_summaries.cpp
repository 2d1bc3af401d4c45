// Cost of a list's footer and group summaries over 100,000 rows: worked out by the database
// over the list's statement, and over the rows the dataset holds, beside the same GROUP BY
// hand-written on the table and run through the connection. Best of several rounds.
#include "benchsupport.h"
#include "gridsummaries.h"
#include "tddset.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;

void Fill(TSorvanaDB& db)
{
    db.Exec(QStringLiteral("CREATE TABLE BENCHSATIS (SATISID INT NOT NULL PRIMARY KEY, DEPART NVARCHAR(20), "
                           "GARSON NVARCHAR(20), TUTAR FLOAT, ADET INT)"));
    TransactionScope transaction(db);
    const QString insert =
        QStringLiteral("INSERT INTO BENCHSATIS (SATISID, DEPART, GARSON, TUTAR, ADET) VALUES (?, ?, ?, ?, ?)");
    for (int id = 1; id <= kRows; ++id)
        db.Exec(insert, {id, QStringLiteral("Departman %1").arg(id % 10), QStringLiteral("Garson %1").arg(id % 40),
                         id % 500 * 0.25, id % 7});
    transaction.Commit();
}

void Measure(TSorvanaDB& db, const QString& label)
{
    std::printf("%s, %d rows\n", qPrintable(label), kRows);
    Fill(db);
    TDDSet list(&db);
    list.eTableName = QStringLiteral("BENCHSATIS");
    list.eOrder = QStringLiteral("SATISID");
    list.Open();
    if (list.RecordCount() != kRows)
        FailBench(QStringLiteral("the list holds %1 rows").arg(list.RecordCount()));

    const SummaryRequest footer{{}, {{QStringLiteral("TUTAR"), SummaryKind::Sum}, {QStringLiteral("ADET"), SummaryKind::Average}}};
    const SummaryRequest grouped{{QStringLiteral("DEPART"), QStringLiteral("GARSON")}, footer.items};
    const auto raw = [&](bool groups) {
        return Milliseconds([&] {
            QSqlQuery q = db.Exec(groups ? QStringLiteral("SELECT DEPART, GARSON, COUNT(*), SUM(TUTAR), COUNT(TUTAR), "
                                                          "SUM(ADET), COUNT(ADET) FROM BENCHSATIS GROUP BY DEPART, GARSON")
                                         : QStringLiteral("SELECT COUNT(*), SUM(TUTAR), COUNT(TUTAR), SUM(ADET), "
                                                          "COUNT(ADET) FROM BENCHSATIS"));
            while (db.Next(q)) {
            }
        });
    };
    for (const auto& [title, request] : {std::pair{"footer", footer}, std::pair{"two group levels", grouped}}) {
        const bool groups = !request.groupFields.isEmpty();
        const double baseline = BestOf(kRounds, [&] { return raw(groups); });
        SummaryResult server;
        SummaryResult client;
        const double byDatabase = BestOf(kRounds, [&] { return Milliseconds([&] { server = ComputeSummaries(list, request); }); });
        const double byRows = BestOf(kRounds, [&] { return Milliseconds([&] { client = ComputeClientSummaries(list, request); }); });
        if (server.source != SummaryResult::Source::Server || server.rowCount != kRows || client.rowCount != kRows)
            FailBench(QStringLiteral("the summaries did not cover the list"));
        std::printf("  %-17s raw GROUP BY %7.2f ms   database %7.2f ms (%.2fx)   rows %7.2f ms (%.2fx)\n", title,
                    baseline, byDatabase, byDatabase / baseline, byRows, byRows / baseline);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ForEachBenchDatabase(QStringLiteral("bench_summaries"), [](const BenchDatabase& database) {
        TSorvanaDB db(QStringLiteral("BENCH"));
        database.Configure(db);
        Measure(db, database.label);
    });
    return 0;
}
