// Cost of running the system's SQL Server statements through the connection class
// against hand-written backend SQL on a raw QSqlQuery, on both backends, plus the cost
// of one uncached rewrite.
#include "benchsupport.h"
#include "sqlrewriter.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs one fixed mix of selects, updates and inserts twice over, through TSorvanaDB with SQL
// Server text and through a raw QSqlQuery with hand-written text, and compares the fastest passes.
// Both sides get the same keys and values from Mix, which knows a statement only by a kind number.
// That comparison is finished for every database before Google Benchmark starts and times the
// rewriter by itself.
constexpr int kStatements = 10000;
constexpr int kRows = 1000;

struct Statements
{
    QString select, insert, update;
};

// The system's text, and the same statements as one would write them by hand.
const Statements kSystem{
    QStringLiteral("SELECT TOP 1 [ADI], [FIYAT] FROM [BENCHSTOK] WITH(NOLOCK) WHERE [ID] = ?"),
    QStringLiteral("INSERT INTO [BENCHSTOK] ([ID], [KODU], [ADI], [FIYAT]) VALUES (?, ?, ?, ?)"),
    QStringLiteral("UPDATE [BENCHSTOK] SET [FIYAT] = ? WHERE [ID] = ?"),
};
// Has to ask for the same work as kSystem with the same marker order, since both sides receive the
// same parameter lists.
const Statements kRaw{
    QStringLiteral("SELECT ADI, FIYAT FROM BENCHSTOK WHERE ID = ? LIMIT 1"),
    QStringLiteral("INSERT INTO BENCHSTOK (ID, KODU, ADI, FIYAT) VALUES (?, ?, ?, ?)"),
    QStringLiteral("UPDATE BENCHSTOK SET FIYAT = ? WHERE ID = ?"),
};

// One pass of the mix: per ten statements, six selects by key, two inserts, two updates.
template <typename Run>
double Mix(int firstNewId, Run run)
{
    QElapsedTimer timer;
    timer.start();
    // A pass inserts 2000 new IDs, so callers must start each one beyond the last, or the primary
    // key refuses the rows.
    int newId = firstNewId;
    for (int i = 0; i < kStatements; ++i) {
        // 7919 shares no factor with 1000, so any 1000 successive values of i visit every key
        // once, in scattered order: 1, 920, 839 and so on. The product stays within int up to
        // about 271000 statements.
        const int key = 1 + (i * 7919) % kRows;
        switch (i % 10) {
        case 0:
        // The first argument is the kind, an index into the text arrays in Measure: 0 select, 1
        // update, 2 insert.
        case 5:
            run(2, QVariantList{newId, QStringLiteral("K%1").arg(newId), QStringLiteral("Ürün %1").arg(newId), 1.5});
            ++newId;
            break;
        case 3:
        case 8:
            // The price comes first because the SET marker stands before the one in WHERE.
            run(1, QVariantList{key * 0.5, key});
            break;
        default:
            run(0, QVariantList{key});
            break;
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

void Measure(TSorvanaDB& db, const QString& label)
{
    db.Exec(QStringLiteral("CREATE TABLE BENCHSTOK (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), FIYAT FLOAT)"));
    // Fills IDs 1 to 1000, the range Mix draws its keys from, so its selects and updates always
    // find a row.
    for (int id = 1; id <= kRows; ++id)
        db.Exec(kSystem.insert, {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id), 10.0});

    QSqlDatabase raw = db.Database();
    // The order select, update, insert must match the kind numbers in Mix, here and in the array
    // below.
    const QString* rawTexts[] = {&kRaw.select, &kRaw.update, &kRaw.insert};
    const QString* systemTexts[] = {&kSystem.select, &kSystem.update, &kSystem.insert};
    // Prepares a new query on every call, with no reuse between statements. Only a select fetches
    // a row.
    auto runRaw = [&](int kind, const QVariantList& params) {
        QSqlQuery q(raw);
        q.setForwardOnly(true);
        CheckStatement(q.prepare(*rawTexts[kind]), q);
        for (const QVariant& v : params)
            q.addBindValue(v);
        CheckStatement(q.exec(), q);
        if (kind == 0)
            benchmark::DoNotOptimize(q.next());
    };
    auto runSystem = [&](int kind, const QVariantList& params) {
        QSqlQuery q = db.Exec(*systemTexts[kind], params);
        if (kind == 0)
            benchmark::DoNotOptimize(q.next());
    };

    // Warm the rewrite cache and the driver once, then take the best of five rounds each.
    int nextId = 100000;
    Mix(nextId, runSystem);
    // Steps by 10000 although a pass uses 2000 IDs, which keeps passes well apart: 100000, 110000,
    // up to 200000 for the last.
    nextId += kStatements;
    double bestRaw = 1e300, bestSystem = 1e300;
    for (int round = 0; round < 5; ++round) {
        // The two sides alternate within a round, so a slow spell of the machine is unlikely to
        // hit just one of them, and the minimum drops the disturbed rounds.
        bestRaw = std::min(bestRaw, Mix(nextId, runRaw));
        nextId += kStatements;
        bestSystem = std::min(bestSystem, Mix(nextId, runSystem));
        nextId += kStatements;
    }
    std::fflush(stdout);
    std::printf("%-10s raw QSqlQuery %8.1f ms   TSorvanaDB %8.1f ms   ratio %.3f (goal <= 1.05)\n",
                qPrintable(label), bestRaw, bestSystem, bestSystem / bestRaw);
}

void RewriteUncached(benchmark::State& state)
{
    // About 300 characters of the system's SQL.
    const QString sql = QStringLiteral(
        "SELECT TOP 50 A.[KODU], A.[ADI], ISNULL(A.[FIYAT], 0) AS FIYAT, B.[GRUPADI] FROM [STOK] A WITH(NOLOCK) "
        "LEFT JOIN [STOKGRUP] B WITH(NOLOCK) ON B.[STOKGRUPID] = A.[GRUPID] WHERE A.[AKTIF] = 1 AND "
        "A.[ADI] LIKE N'%' + :ARA + N'%' AND A.[DEPKODU] IN ('01', '02') ORDER BY A.[ADI]");
    // Turns the integer given to Arg at registration back into the backend.
    const auto backend = static_cast<SqlBackend>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SqlRewriter::Rewrite(sql, backend, QString()));
    state.SetLabel(BackendName(backend).toStdString() + ", " + std::to_string(sql.size()) + " characters; goal < 20 us");
}
BENCHMARK(RewriteUncached)->Arg(static_cast<int>(SqlBackend::Sqlite))->Arg(static_cast<int>(SqlBackend::Postgres))->Unit(benchmark::kMicrosecond);

} // namespace

// The database comparison runs and prints first; the library's own benchmarks follow with whatever
// options it reads from the command line.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ForEachBenchDatabase(QStringLiteral("bench_sql"), [](const BenchDatabase& database) {
        TSorvanaDB db(QStringLiteral("BENCH"));
        database.Configure(db);
        Measure(db, database.label);
    });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
