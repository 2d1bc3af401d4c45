// Cost of SQLLookup (the system's single-value lookup by key) against the same lookup on a
// raw prepared QSqlQuery, on SQLite and (when KAVIX_TEST_PG names a server) PostgreSQL.
#include "appglobals.h"
#include "connectiondescriptor.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kRows = 1000;
constexpr int kLookups = 20000;
constexpr int kRounds = 5;

void Check(bool ok, const QSqlQuery& q)
{
    if (!ok) {
        std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Milliseconds for kLookups lookups of keys spread over the table.
double Pass(const std::function<QString(int)>& lookup)
{
    QElapsedTimer timer;
    timer.start();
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

    const QString systemText = QStringLiteral("SELECT ADI FROM BENCHSTOK WITH (NOLOCK) WHERE ID = ?");
    const QString rawText = QStringLiteral("SELECT ADI FROM BENCHSTOK WHERE ID = ?");
    QSqlDatabase raw = db.Database();
    auto runRaw = [&](int key) {
        QSqlQuery q(raw);
        q.setForwardOnly(true);
        Check(q.prepare(rawText), q);
        q.addBindValue(key);
        Check(q.exec(), q);
        return q.next() ? q.value(0).toString() : QString();
    };
    auto runLookup = [&](int key) { return SQLLookup(systemText, {key}); };

    if (runRaw(7) != runLookup(7) || runLookup(7) != QStringLiteral("Ürün 7")) {
        std::fprintf(stderr, "lookups disagree\n");
        std::exit(1);
    }
    Pass(runLookup);
    double bestRaw = 1e300, bestLookup = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        bestRaw = std::min(bestRaw, Pass(runRaw));
        bestLookup = std::min(bestLookup, Pass(runLookup));
    }
    std::printf("%-10s %d lookups: raw QSqlQuery %8.1f ms (%5.1f us each)   SQLLookup %8.1f ms (%5.1f us each)   "
                "ratio %.3f (goal <= 1.1)\n",
                qPrintable(label), kLookups, bestRaw, bestRaw * 1000 / kLookups, bestLookup,
                bestLookup * 1000 / kLookups, bestLookup / bestRaw);
    db.Exec(QStringLiteral("DROP TABLE BENCHSTOK"));
}

// Schema statements on the cluster itself, outside the system's dialect.
void AdminExec(const ConnectionDescriptor& server, const QString& sql)
{
    const QString name = QStringLiteral("bench-admin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.Host());
        db.setPort(server.Port());
        db.setDatabaseName(server.cluster);
        db.setUserName(server.user);
        db.setPassword(server.password);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(sql)) {
            std::fprintf(stderr, "%s failed: %s %s\n", qPrintable(sql), qPrintable(db.lastError().text()),
                         qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    SetSiteFolder(temp.path());
    ProgName = QStringLiteral("KAVIX");
    ModuleIniSection = QStringLiteral("Hotel");
    ModuleNo = 8;
    TFSDM::InitProcessValues();

    {
        ConnectionDescriptor d;
        d.backend = SqlBackend::Sqlite;
        d.file = QDir(temp.path()).filePath(QStringLiteral("BENCH.db"));
        d.catalog = QStringLiteral("BENCH");
        Measure(QStringLiteral("SQLite"), d.ToString());
    }

    if (const auto server = ConnectionDescriptor::Parse(qEnvironmentVariable("KAVIX_TEST_PG"))) {
        const QString schema = QStringLiteral("bench_lookup_%1").arg(QCoreApplication::applicationPid());
        AdminExec(*server, QStringLiteral("CREATE SCHEMA %1").arg(schema));
        ConnectionDescriptor d = *server;
        d.catalog = schema;
        Measure(QStringLiteral("PostgreSQL"), d.ToString());
        AdminExec(*server, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    } else {
        std::printf("PostgreSQL: skipped (KAVIX_TEST_PG not set; source scripts/pg.sh and run pg_start)\n");
    }
    SetSiteFolder(QString());
    Q_UNUSED(argv);
    return 0;
}
