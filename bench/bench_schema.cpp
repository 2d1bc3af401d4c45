// Cost of building the databases from the table definitions: a complete company database
// of the point of sale (module 8) and the setup database from empty databases, beside the
// upgrade pass over the complete databases, which must find nothing to change and cost
// little next to the creation (goal: below 5 %), on SQLite and, when KAVIX_TEST_PG names a
// server, on PostgreSQL.
#include "connectiondescriptor.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <vector>

namespace {

constexpr int kCreateRounds = 5;
constexpr int kPassRounds = 10;

void Fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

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
        Fail(QStringLiteral("build reported: %1 %2 %3")
                 .arg(report.failures.join(u'\n'), report.failureDetails.join(u'\n'),
                      report.mismatches.join(u'\n')));
    return report;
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
        companyDb.SetConnectionString(last.company);
        companyDb.SetPassword(password);
        TSorvanaDB setupDb(QStringLiteral("BENCHSETUP"));
        setupDb.SetConnectionString(last.setup);
        setupDb.SetPassword(password);
        companyDb.Open();
        setupDb.Open();
        QElapsedTimer timer;
        timer.start();
        Build(companyDb, company);
        Build(setupDb, setup);
        bestCreate = std::min(bestCreate, timer.nsecsElapsed() / 1e6);
    }

    // The upgrade pass over the last complete pair, counting its statements.
    TSorvanaDB companyDb(QStringLiteral("BENCHCOMPANY"));
    companyDb.SetConnectionString(last.company);
    companyDb.SetPassword(password);
    TSorvanaDB setupDb(QStringLiteral("BENCHSETUP"));
    setupDb.SetConnectionString(last.setup);
    setupDb.SetPassword(password);
    companyDb.Open();
    setupDb.Open();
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
            Fail(QStringLiteral("the upgrade pass changed: %1 %2")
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
    QTemporaryDir temp;

    Measure(
        QStringLiteral("SQLite"),
        [&](int round) {
            auto file = [&](const QString& name) {
                ConnectionDescriptor d;
                d.backend = SqlBackend::Sqlite;
                d.catalog = name;
                d.file = QDir(temp.path()).filePath(QStringLiteral("%1_%2.db").arg(name).arg(round));
                return d.ToString();
            };
            return Pair{file(QStringLiteral("BENCH")), file(QStringLiteral("VIDIVIZORU"))};
        },
        QString());

    if (const auto server = ConnectionDescriptor::Parse(qEnvironmentVariable("KAVIX_TEST_PG"))) {
        ConnectionDescriptor admin = *server;
        admin.catalog.clear();
        TSorvanaDB adminDb(QStringLiteral("BENCHADMIN"));
        adminDb.SetConnectionString(admin.ToString());
        adminDb.SetPassword(server->password);
        QStringList schemas;
        // Schema administration is no statement of the system's; it bypasses the rewriter.
        auto schemaString = [&](const QString& name) {
            QSqlQuery query(adminDb.Database());
            if (!query.exec(QStringLiteral("CREATE SCHEMA %1").arg(name)))
                Fail(query.lastError().text());
            schemas.append(name);
            ConnectionDescriptor d = *server;
            d.catalog = name;
            return d.ToString();
        };
        const qint64 pid = QCoreApplication::applicationPid();
        Measure(
            QStringLiteral("PostgreSQL"),
            [&](int round) {
                return Pair{schemaString(QStringLiteral("bench_company_%1_%2").arg(pid).arg(round)),
                            schemaString(QStringLiteral("bench_setup_%1_%2").arg(pid).arg(round))};
            },
            server->password);
        for (const QString& schema : std::as_const(schemas))
            QSqlQuery(adminDb.Database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    } else {
        std::printf("PostgreSQL: skipped (KAVIX_TEST_PG not set; source scripts/pg.sh and run pg_start)\n");
    }
    return 0;
}
