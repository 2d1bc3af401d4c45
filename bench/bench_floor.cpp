// A new bill's post through the point of sale's data module (PostBill of a free table's bill
// of 20 lines, as bench_pos enters it) beside its floor: the same rows (the counter's draw,
// the header and the lines in one transaction) written by the engines' C interfaces with
// statements prepared once. SQLite: the file in WAL mode, full sync. PostgreSQL: one round
// trip per statement, and the whole transaction in one pipeline. The whole life of the bill
// (open, lines, post, close) is shown beside it, without a goal.
#include "appglobals.h"
#include "benchbills.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "postgresfloor.h"
#include "sqlitefloor.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kBills = 100;
constexpr int kRounds = 5;
const QString kFloorCounter = QStringLiteral("FLOORBILL");

// Milliseconds a bill of `kBills` posts by `post`, which takes the bill's table and seed.
double PerBill(const std::function<void(const QString&, int)>& post, int& table)
{
    const double total = Milliseconds([&] {
        for (int b = 0; b < kBills; ++b, ++table)
            post(QStringLiteral("T%1").arg(table), b);
    });
    return total / kBills;
}

// PerBill of the data module: the milliseconds of its post alone and of the bill's whole life.
struct ProjectFigures
{
    std::vector<double> post;
    std::vector<double> life;
};

void ProjectRound(TFDM& fdm, int& table, ProjectFigures& figures)
{
    double post = 0;
    figures.life.push_back(PerBill([&](const QString& t, int s) { post += PostBillThroughDataModule(fdm, t, s); }, table));
    figures.post.push_back(post / kBills);
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateBillTables(db, kFloorCounter);
    SetBillSession();
    TFDM fdm(&db);
    FDM = &fdm;

    struct Floor
    {
        const char* name;
        std::function<void(const QString&, int)> post;
        std::vector<double> ms;
    };
    std::vector<Floor> floors;
    std::unique_ptr<SqliteFloor> sqlite;
    std::unique_ptr<PostgresFloor> plain;
    std::unique_ptr<PostgresFloor> pipelined;
    if (database.backend == SqlBackend::Sqlite) {
        // The floor's connection leaves the file in WAL mode, which the data module's
        // connection then works in too.
        sqlite = std::make_unique<SqliteFloor>(database.descriptor.file, kFloorCounter);
        floors.push_back({"sqlite3 WAL full sync", [&](const QString& t, int s) { sqlite->PostBill(t, s); }, {}});
    } else {
        plain = std::make_unique<PostgresFloor>(database.descriptor, database.descriptor.catalog, kFloorCounter,
                                                PostgresFloor::Mode::Plain);
        pipelined = std::make_unique<PostgresFloor>(database.descriptor, database.descriptor.catalog, kFloorCounter,
                                                    PostgresFloor::Mode::Pipelined);
        floors.push_back({"libpq plain", [&](const QString& t, int s) { plain->PostBill(t, s); }, {}});
        floors.push_back({"libpq pipelined", [&](const QString& t, int s) { pipelined->PostBill(t, s); }, {}});
    }

    // A warm-up round, then rounds in which each side takes its turn first.
    int table = 0;
    ProjectFigures warmUp;
    ProjectRound(fdm, table, warmUp);
    for (Floor& floor : floors)
        PerBill(floor.post, table);
    ProjectFigures ours;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0)
            ProjectRound(fdm, table, ours);
        for (Floor& floor : floors)
            floor.ms.push_back(PerBill(floor.post, table));
        if (round % 2 == 1)
            ProjectRound(fdm, table, ours);
    }
    const double post = Median(ours.post);
    const double life = Median(ours.life);
    const QByteArray label = database.label.toUtf8();
    for (const Floor& floor : floors) {
        const double ms = Median(floor.ms);
        // The goals are set against the fastest floor of each engine.
        const bool goal = &floor == &floors.back();
        std::printf("%-10s new bill of %d lines vs %s floor: floor %.3f ms   PostBill %.3f ms   ratio %.2f%s\n",
                    label.constData(), kBillLines, floor.name, ms, post, post / ms, goal ? " (goal <= 2)" : "");
    }
    std::printf("%-10s the bill's life (open, %d lines, PostBill, close): %.3f ms\n", label.constData(), kBillLines,
                life);
    FDM = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_floor"), [](const BenchDatabase& database) { Measure(database); });
    return 0;
}
