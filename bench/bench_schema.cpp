// Cost of building the databases from the table definitions: a complete company database
// of the point of sale (module 8) and the setup database from empty databases, beside the
// upgrade pass over the complete databases, which must find nothing to change and cost
// little next to the creation (goal: below 5 %), on SQLite and, when KAVIX_TEST_PG names a
// server, on PostgreSQL.
#include "benchschema.h"
#include "benchsupport.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int kCreateRounds = 5;
constexpr int kPassRounds = 10;

std::vector<const schema::TableDef*> SetupTables()
{
    const std::span<const schema::TableDef* const> tables = schema::Tables(schema::Database::Setup);
    return {tables.begin(), tables.end()};
}

// Builds the tables and fails the run when the builder reports anything but changes.
SchemaBuilder::Report Build(TSorvanaDB& db, const std::vector<const schema::TableDef*>& tables)
{
    SchemaBuilder builder(db);
    builder.Build(tables);
    const SchemaBuilder::Report& report = builder.Result();
    if (!report.failures.isEmpty() || !report.mismatches.isEmpty())
        FailBench(QStringLiteral("build reported: %1 %2 %3")
                 .arg(report.failures.join(u'\n'), report.failureDetails.join(u'\n'),
                      report.mismatches.join(u'\n')));
    return report;
}

void Connect(TSorvanaDB& db, const QString& connectionString, const QString& password)
{
    db.SetConnectionString(connectionString);
    db.SetPassword(password);
    db.Open();
}

// The two databases of one round: connection strings made by `makeDatabase`.
struct Pair
{
    QString company;
    QString setup;
};

void Measure(const QString& label, const std::function<Pair(int round)>& makeDatabases,
             const QString& password)
{
    const std::vector<const schema::TableDef*> company = schema::CompanyTablesForModule(8);
    const std::vector<const schema::TableDef*> setup = SetupTables();

    double bestCreate = 1e300;
    Pair last;
    for (int round = 0; round < kCreateRounds; ++round) {
        last = makeDatabases(round);
        TSorvanaDB companyDb(QStringLiteral("BENCHCOMPANY"));
        Connect(companyDb, last.company, password);
        TSorvanaDB setupDb(QStringLiteral("BENCHSETUP"));
        Connect(setupDb, last.setup, password);
        QElapsedTimer timer;
        timer.start();
        Build(companyDb, company);
        Build(setupDb, setup);
        bestCreate = std::min(bestCreate, timer.nsecsElapsed() / 1e6);
    }

    // The upgrade pass over the last complete pair, counting its statements.
    TSorvanaDB companyDb(QStringLiteral("BENCHCOMPANY"));
    Connect(companyDb, last.company, password);
    TSorvanaDB setupDb(QStringLiteral("BENCHSETUP"));
    Connect(setupDb, last.setup, password);
    int statements = 0;
    companyDb.OnExecuted = [&statements](const QString&, qint64) { ++statements; };
    setupDb.OnExecuted = [&statements](const QString&, qint64) { ++statements; };
    double bestPass = 1e300;
    for (int round = 0; round < kPassRounds; ++round) {
        statements = 0;
        QElapsedTimer timer;
        timer.start();
        const SchemaBuilder::Report companyReport = Build(companyDb, company);
        const SchemaBuilder::Report setupReport = Build(setupDb, setup);
        bestPass = std::min(bestPass, timer.nsecsElapsed() / 1e6);
        if (!companyReport.changes.isEmpty() || !setupReport.changes.isEmpty())
            FailBench(QStringLiteral("the upgrade pass changed: %1 %2")
                     .arg(companyReport.changes.join(u'\n'), setupReport.changes.join(u'\n')));
    }
    std::printf("%-10s %zu + %zu tables: create %8.1f ms   no-op upgrade pass %6.1f ms (%d statements)   "
                "ratio %.3f (goal < 0.05)\n",
                qPrintable(label), company.size(), setup.size(), bestCreate, bestPass, statements,
                bestPass / bestCreate);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ForEachBenchDatabase(QStringLiteral("bench_schema"), [](const BenchDatabase& database) {
        if (database.backend == SqlBackend::Sqlite) {
            Measure(
                database.label,
                [&](int round) {
                    auto file = [&](const QString& name) {
                        return SqliteConnectionString(database.folder, QStringLiteral("%1_%2").arg(name).arg(round),
                                                      name);
                    };
                    return Pair{file(QStringLiteral("BENCH")), file(QStringLiteral("VIDIVIZORU"))};
                },
                QString());
            return;
        }
        // Every round builds into empty schemas of its own, all dropped at the end.
        std::vector<std::unique_ptr<BenchSchema>> schemas;
        auto schemaString = [&](const QString& name) {
            schemas.push_back(std::make_unique<BenchSchema>(database.descriptor, name));
            return schemas.back()->ConnectionString();
        };
        const qint64 pid = QCoreApplication::applicationPid();
        Measure(
            database.label,
            [&](int round) {
                return Pair{schemaString(QStringLiteral("bench_company_%1_%2").arg(pid).arg(round)),
                            schemaString(QStringLiteral("bench_setup_%1_%2").arg(pid).arg(round))};
            },
            database.descriptor.password);
    });
    return 0;
}
