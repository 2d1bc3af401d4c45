/*
 * Sets up the databases that measurements run on and supplies their timing and statistics.
 * ForEachBenchDatabase fills a BenchDatabase per backend and hands it to a callback, and Configure
 * carries its connection over to a TSorvanaDB. ReadOf copies a dataset's statement and parameters
 * so that RawRead can time the same read without the dataset. Comparison gathers paired times
 * round by round, and Print reduces them to medians.
 */
#include "benchsupport.h"

#include "appglobals.h"
#include "benchschema.h"
#include "tdataset.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

ConnectionDescriptor SqliteDescriptor(const QString& folder, const QString& fileBase, const QString& catalog)
{
    ConnectionDescriptor d;
    d.backend = SqlBackend::Sqlite;
    d.file = QDir(folder).filePath(fileBase + QStringLiteral(".db"));
    d.catalog = catalog;
    return d;
}

} // namespace

void BenchDatabase::Configure(TSorvanaDB& db) const
{
    db.SetConnectionString(connectionString);
    // The connection string leaves the password out, so it has to be handed over separately.
    db.SetPassword(descriptor.password);
}

std::optional<ConnectionDescriptor> BenchServer()
{
    return ConnectionDescriptor::Parse(qEnvironmentVariable("KAVIX_TEST_PG"));
}

void ForEachBenchDatabase(const QString& name, const std::function<void(const BenchDatabase&)>& measure)
{
    {
        // The folder and its file go at the end of this block, before PostgreSQL is tried, so
        // `measure` must have closed its connections by the time it returns.
        QTemporaryDir temp;
        BenchDatabase sqlite;
        sqlite.backend = SqlBackend::Sqlite;
        sqlite.label = QStringLiteral("SQLite");
        sqlite.folder = temp.path();
        sqlite.descriptor = SqliteDescriptor(temp.path(), QStringLiteral("BENCH"), QStringLiteral("BENCH"));
        sqlite.connectionString = sqlite.descriptor.ToString();
        measure(sqlite);
    }

    const std::optional<ConnectionDescriptor> server = BenchServer();
    if (!server) {
        std::printf("PostgreSQL: skipped (KAVIX_TEST_PG not set; source scripts/pg.sh and run pg_start)\n");
        return;
    }
    // The process id keeps simultaneous runs on one cluster apart: "sale" in process 4711 gives
    // "sale_4711". The object outlives the call to `measure` and drops the schema on return.
    const BenchSchema schema(*server, QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid()));
    BenchDatabase pg;
    pg.backend = SqlBackend::Postgres;
    pg.label = QStringLiteral("PostgreSQL");
    pg.descriptor = *server;
    pg.descriptor.catalog = schema.Name();
    pg.connectionString = schema.ConnectionString();
    measure(pg);
}

QString SqliteConnectionString(const QString& folder, const QString& fileBase, const QString& catalog)
{
    return SqliteDescriptor(folder, fileBase, catalog).ToString();
}

void SetPointOfSaleValues()
{
    ProgName = QStringLiteral("KAVIX");
    ModuleIniSection = QStringLiteral("Hotel");
    ModuleNo = 8;
}

void InitPointOfSaleProcess()
{
    SetPointOfSaleValues();
    TFSDM::InitProcessValues();
}

void FailBench(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

void CheckStatement(bool ok, const QSqlQuery& q)
{
    if (!ok)
        FailBench(QStringLiteral("statement failed: %1").arg(q.lastError().text()));
}

double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Dividing as a double keeps the fraction: 2,500,000 ns gives 2.5 ms.
    return timer.nsecsElapsed() / 1e6;
}

double BestOf(int rounds, const std::function<double()>& run)
{
    // Starts above any real time so the first run replaces it; with no rounds, this value is
    // returned.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i)
        best = std::min(best, run());
    return best;
}

void DropPlatformNotes()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains(QStringLiteral("propagateSizeHints")))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    });
}

BenchRead ReadOf(const TDataSet& set)
{
    BenchRead read{set.CommandText(), {}};
    for (const QString& name : set.ParamNames())
        read.params.insert(name, set.ParamValue(name));
    return read;
}

double RawRead(TSorvanaDB& db, const BenchRead& read, int* rows)
{
    int count = 0;
    const double ms = Milliseconds([&] {
        // Every value is converted and kept inside the timed section, so the raw side pays for
        // fetching the data and not just for stepping over rows.
        std::vector<QVariant> values;
        db.ExecRead(read.sql, read.params, [&](QSqlQuery& q) {
            const int columns = q.record().count();
            while (db.Next(q)) {
                for (int c = 0; c < columns; ++c)
                    values.push_back(q.value(c));
                ++count;
            }
        });
    });
    if (rows)
        *rows = count;
    return ms;
}

double Median(std::vector<double> values)
{
    // Sorts its own copy, so the caller's order survives. At least one value is needed. An even
    // count averages the middle two: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Comparison::Round(int round, const std::function<double()>& raw, const std::function<double()>& ourSide,
                       const std::function<double()>& rawExtra)
{
    double rawMs = 0;
    double ourMs = 0;
    // Whoever goes second may find caches already warm, so even rounds start with the raw side and
    // odd rounds with ours.
    if (round % 2 == 0) {
        rawMs = raw();
        ourMs = ourSide();
    } else {
        ourMs = ourSide();
        rawMs = raw();
    }
    // Asked last because its answer may come from the run of our side, as the paint time in
    // CompareOpenings does.
    if (rawExtra)
        rawMs += rawExtra();
    raws.push_back(rawMs);
    ours.push_back(ourMs);
    // The ratio is kept per round, so the printed one is not the quotient of the printed medians:
    // raw 10, 20, 40 and ours 20, 20, 60 give ratios 2, 1, 1.5 with median 1.5, though both
    // medians are 20.
    ratios.push_back(ourMs / rawMs);
}

void Comparison::Print(const BenchDatabase& database, const char* what, const char* rawName, const char* ourName,
                       std::optional<double> goal, int rounds) const
{
    // The goal is just printed; the ratio is not tested against it here.
    const QByteArray goalText =
        goal ? QByteArray("goal <= ") + QByteArray::number(*goal, 'f', 1) : QByteArray("no goal");
    std::printf("%-10s %s: %s %8.2f ms   %s %8.2f ms   ratio %.2f (%s, median of %d rounds)\n",
                qPrintable(database.label), what, rawName, Median(raws), ourName, Median(ours), Median(ratios),
                goalText.constData(), rounds);
}

void CreateNumberTable(TSorvanaDB& db)
{
    db.Exec(QStringLiteral("CREATE TABLE BNUM (N INT NOT NULL PRIMARY KEY)"));
    for (int n = 0; n < 1000; ++n)
        db.Exec(QStringLiteral("INSERT INTO BNUM (N) VALUES (?)"), {n});
}
