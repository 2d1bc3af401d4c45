// Cost of SQLLookup (the system's single-value lookup by key) against the same lookup on a
// raw prepared QSqlQuery, on SQLite and (when KAVIX_TEST_PG names a server) PostgreSQL.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Setup fills IDs 1 to kRows without gaps and Pass draws its keys from that range, so a timed
// lookup finds a row.
constexpr int kRows = 1000;
constexpr int kLookups = 20000;
constexpr int kRounds = 5;

// Milliseconds for kLookups lookups of keys spread over the table.
double Pass(const std::function<QString(int)>& lookup)
{
    QElapsedTimer timer;
    timer.start();
    // 7919 shares no factor with 1000, so a thousand consecutive steps ask for each key once in
    // scattered order: i = 0, 1, 2 give keys 1, 920, 839. The largest product, 19999 * 7919, is
    // about 158 million; a kLookups above some 271,000 would overflow int.
    for (int i = 0; i < kLookups; ++i)
        benchmark::DoNotOptimize(lookup(1 + (i * 7919) % kRows));
    return timer.nsecsElapsed() / 1e6;
}

void Measure(const QString& label, const QString& connectionString)
{
    CompanyConnStr = connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    db.Exec(QStringLiteral("CREATE TABLE BENCHSTOK (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50))"));
    {
        TransactionScope transaction(db);
        for (int id = 1; id <= kRows; ++id)
            db.Exec(QStringLiteral("INSERT INTO BENCHSTOK (ID, KODU, ADI) VALUES (?, ?, ?)"),
                    {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id)});
        transaction.Commit();
    }

    // WITH (NOLOCK) is SQL Server syntax that SQLite and PostgreSQL do not parse, so the raw text
    // omits it, and whatever SQLLookup spends on it counts in its time.
    const QString systemText = QStringLiteral("SELECT ADI FROM BENCHSTOK WITH (NOLOCK) WHERE ID = ?");
    const QString rawText = QStringLiteral("SELECT ADI FROM BENCHSTOK WHERE ID = ?");
    QSqlDatabase raw = db.Database();
    // Prepares afresh on each call, so the baseline includes the prepare as well as bind, execute
    // and fetch.
    auto runRaw = [&](int key) {
        QSqlQuery q(raw);
        q.setForwardOnly(true);
        CheckStatement(q.prepare(rawText), q);
        q.addBindValue(key);
        CheckStatement(q.exec(), q);
        return q.next() ? q.value(0).toString() : QString();
    };
    auto runLookup = [&](int key) { return SQLLookup(systemText, {key}); };

    // Comparing with the known name too keeps two equally empty answers from passing.
    if (runRaw(7) != runLookup(7) || runLookup(7) != QStringLiteral("Ürün 7")) {
        std::fprintf(stderr, "lookups disagree\n");
        std::exit(1);
    }
    Pass(runLookup);
    // 1e300 exceeds any real time, so the first round replaces it. The sides alternate, and the
    // minimum drops rounds slowed by other load.
    double bestRaw = 1e300, bestLookup = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        bestRaw = std::min(bestRaw, Pass(runRaw));
        bestLookup = std::min(bestLookup, Pass(runLookup));
    }
    // Milliseconds * 1000 / kLookups is microseconds per lookup: 400 ms gives 20 us. The goal is
    // printed, not enforced.
    std::printf("%-10s %d lookups: raw QSqlQuery %8.1f ms (%5.1f us each)   SQLLookup %8.1f ms (%5.1f us each)   "
                "ratio %.3f (goal <= 1.1)\n",
                qPrintable(label), kLookups, bestRaw, bestRaw * 1000 / kLookups, bestLookup,
                bestLookup * 1000 / kLookups, bestLookup / bestRaw);
    db.Exec(QStringLiteral("DROP TABLE BENCHSTOK"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_lookup"), [](const BenchDatabase& database) {
        Measure(database.label, database.connectionString);
    });
    return 0;
}
