// Cost and safety of the counter draws (NextCounter) on SQLite and, when KAVIX_TEST_PG
// names a server, PostgreSQL: 10,000 draws on one connection beside the same number of raw
// UPDATE ... RETURNING statements, then 8 processes drawing 1,000 numbers each from one
// counter at once, checked for duplicates and gaps.
#include "benchsupport.h"
#include "counters.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDraws = 10000;
constexpr int kProcesses = 8;
constexpr int kDrawsPerProcess = 1000;

const QString kWorkerFlag = QStringLiteral("--draw-worker");

// SQLite files shared by several processes run in WAL mode, so readers never wait.
void PrepareConnection(TSorvanaDB& db)
{
    // The journal mode stays with the SQLite file, but synchronous holds only for the connection
    // that sets it, so the parent and each worker call this for themselves. Other backends are
    // left as they are.
    if (db.Backend() == SqlBackend::Sqlite) {
        db.ExecNative(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.ExecNative(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
}

// A child process: draws `count` numbers and prints them, one a line.
int RunWorker(const QString& connectionString, int count)
{
    TSorvanaDB db(QStringLiteral("WORKER"));
    db.SetConnectionString(connectionString);
    // The PostgreSQL password is set apart from the connection string the worker got as an
    // argument, and it has to be in place before Open().
    if (const auto server = BenchServer(); server && db.Backend() == SqlBackend::Postgres)
        db.SetPassword(server->password);
    try {
        db.Open();
        PrepareConnection(db);
        for (int i = 0; i < count; ++i)
            std::printf("%lld\n", static_cast<long long>(NextCounter(QStringLiteral("ADISYON"), &db)));
    } catch (...) {
        // The exit code is the only report of a failed draw; DrawFromProcesses takes any code
        // other than 0 as a failure.
        return 2;
    }
    return 0;
}

void DrawOnOneConnection(TSorvanaDB& db)
{
    QElapsedTimer timer;
    timer.start();
    // Measure has just created the table, so DEPOFIS has no earlier draws and must give exactly 1,
    // 2, 3 up to 10000. Comparing with i finds a gap or a repeat at the very draw where it
    // happens.
    for (int i = 1; i <= kDraws; ++i) {
        if (NextCounter(QStringLiteral("DEPOFIS"), &db) != i)
            FailBench(QStringLiteral("draw %1 gave a wrong number").arg(i));
    }
    const double drawMs = timer.nsecsElapsed() / 1e6;

    // The baseline: the bare statement that takes a number, on its own counter row.
    db.ExecNative(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('RAW', 1)"));
    // RETURNING sees the row after the update, so SIRANO - 1 is the number taken: the row starts
    // at 1, becomes 2, and the first draw returns 1.
    QSqlQuery raw(db.Database());
    if (!raw.prepare(QStringLiteral(
            "UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = ? RETURNING SIRANO - 1")))
        FailBench(raw.lastError().text());
    // The clock restarts after the prepare, so the raw time covers only binding, running and
    // fetching.
    timer.restart();
    for (int i = 0; i < kDraws; ++i) {
        raw.addBindValue(QStringLiteral("RAW"));
        if (!raw.exec() || !raw.next())
            FailBench(raw.lastError().text());
        // Ends the result before the next round runs the same prepared statement; on SQLite an
        // unfinished one would stay active over the next update.
        raw.finish();
    }
    const double rawMs = timer.nsecsElapsed() / 1e6;
    std::printf("  %d draws on one connection:    raw %8.1f ms   NextCounter %8.1f ms   ratio %.2f\n", kDraws,
                rawMs, drawMs, drawMs / rawMs);
}

void DrawFromProcesses(const QString& connectionString)
{
    // The time runs from before the first start to the last worker's output, so it includes
    // starting the processes and opening their connections.
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> workers;
    // All workers are started before the loop below waits for the first one, which is what makes
    // their draws overlap.
    for (int p = 0; p < kProcesses; ++p) {
        auto worker = std::make_unique<QProcess>();
        worker->start(QCoreApplication::applicationFilePath(),
                      {kWorkerFlag, connectionString, QString::number(kDrawsPerProcess)});
        workers.push_back(std::move(worker));
    }
    std::vector<qint64> numbers;
    for (auto& worker : workers) {
        // Waiting in start order costs nothing, since the slowest worker decides the end anyway.
        // Each wait may take 300,000 ms, five minutes.
        if (!worker->waitForFinished(300000) || worker->exitCode() != 0)
            FailBench(QStringLiteral("a drawing process failed: %1")
                     .arg(QString::fromUtf8(worker->readAllStandardError())));
        // Each number ends in a newline, so the split leaves an empty last piece; without the
        // check it would be counted as the number 0.
        for (const QByteArray& line : worker->readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                numbers.push_back(line.trimmed().toLongLong());
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::sort(numbers.begin(), numbers.end());
    const auto duplicates =
        numbers.size() - size_t(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    const qint64 total = qint64(kProcesses) * kDrawsPerProcess;
    // The size is compared first, so front() and back() are not reached on an empty list. With 8 x
    // 1,000 draws, 8,000 distinct sorted numbers that begin at 1 and end at 8000 leave no room for
    // a gap.
    const bool complete = qint64(numbers.size()) == total && numbers.front() == 1 && numbers.back() == total;
    std::printf("  %d processes x %d draws:       %8.1f ms   %lld numbers, %zu duplicates, %s\n", kProcesses,
                kDrawsPerProcess, ms, static_cast<long long>(numbers.size() + duplicates), duplicates,
                complete ? "none lost" : "NUMBERS LOST");
    if (duplicates != 0 || !complete)
        FailBench(QStringLiteral("the counter handed out a number twice or lost one"));
}

void Measure(TSorvanaDB& db, const QString& label)
{
    std::printf("%s\n", qPrintable(label));
    // Counter tables are the dialect's business here, straight to the server.
    db.ExecNative(
        QStringLiteral("CREATE TABLE SAYACLAR (TABLENAME VARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"));
    PrepareConnection(db);
    DrawOnOneConnection(db);
    DrawFromProcesses(db.ConnectionString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A worker is this same program started with the flag, the connection string and the count,
    // four arguments with the program's name. It must branch off here, or each child would run the
    // whole benchmark again.
    if (args.size() == 4 && args[1] == kWorkerFlag)
        return RunWorker(args[2], args[3].toInt());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    ForEachBenchDatabase(QStringLiteral("bench_counters"), [](const BenchDatabase& database) {
        TSorvanaDB db(QStringLiteral("BENCH"));
        database.Configure(db);
        Measure(db, database.label);
    });
    return 0;
}
