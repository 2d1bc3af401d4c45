// Terminals posting new bills on one PostgreSQL server at once: 8 processes against one alone,
// each posting 20-line bills through the point of sale's data module (as bench_pos does) on
// tables of its own, all drawing from the one bill counter; and the floor's plain program (one
// round trip per statement, libpq) with 8 processes in the same run. The processes are this
// program run again with "--terminal"; they connect and post a first bill, then start
// together, and the rate is the bills of all of them over the time until the last is done.
// Every run posts on tables no run used before, so each one opens new bills.
#include "appglobals.h"
#include "benchbills.h"
#include "benchschema.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "postgresfloor.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kTerminals = 8;
constexpr int kBillsEach = 120;
constexpr int kRounds = 3;
const QString kFloorCounter = QStringLiteral("FLOORBILL");
const QString kTerminalArgument = QStringLiteral("--terminal");

// The posting of one terminal process: `kind` is "project", "plain" or "pipelined"; `run`
// tells the runs' tables apart.
int Terminal(const QString& kind, const QString& schema, int run, int terminal)
{
    const std::optional<ConnectionDescriptor> server = BenchServer();
    if (!server)
        return 2;
    std::function<void(const QString&, int)> post;
    std::unique_ptr<TFSDM> dm;
    std::unique_ptr<TFDM> fdm;
    std::unique_ptr<PostgresFloor> floor;
    if (kind == QStringLiteral("project")) {
        ConnectionDescriptor company = *server;
        company.catalog = schema;
        CompanyConnStr = company.ToString();
        dm = std::make_unique<TFSDM>();
        SetBillSession();
        fdm = std::make_unique<TFDM>(&dm->DB);
        FDM = fdm.get();
        post = [&](const QString& table, int seed) { PostBillThroughDataModule(*fdm, table, seed); };
    } else {
        floor = std::make_unique<PostgresFloor>(*server, schema, kFloorCounter,
                                                kind == QStringLiteral("plain") ? PostgresFloor::Mode::Plain
                                                                                : PostgresFloor::Mode::Pipelined);
        post = [&](const QString& table, int seed) { floor->PostBill(table, seed); };
    }
    // A first bill reads what the terminal keeps (products, prices), as at the start of a day.
    // Tables of its own (a table number has at most 11 characters).
    const QString prefix = kind.left(2) + QString::number(run) + QLatin1Char('.') + QString::number(terminal);
    post(prefix + QStringLiteral("-W"), terminal);
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    QTextStream in(stdin);
    if (in.readLine() != QStringLiteral("go"))
        return 3;
    for (int b = 0; b < kBillsEach; ++b)
        post(prefix + QLatin1Char('-') + QString::number(b), terminal + b);
    out << "done" << Qt::endl;
    FDM = nullptr;
    return 0;
}

// Bills a second of `count` terminal processes of `kind` posting together.
double Rate(const QString& kind, const QString& schema, int count)
{
    static int runs = 0;
    const QString run = QString::number(runs++);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int t = 0; t < count; ++t) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {kTerminalArgument, kind, schema, run, QString::number(t)});
        processes.push_back(std::move(process));
    }
    const auto awaitLine = [](QProcess& process, const QByteArray& line) {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(120000))
                FailBench(QStringLiteral("a terminal process did not answer"));
        }
        if (process.readLine().trimmed() != line)
            FailBench(QStringLiteral("a terminal process failed"));
    };
    for (auto& process : processes)
        awaitLine(*process, "ready");
    QElapsedTimer timer;
    timer.start();
    // QProcess writes when its pipe is waited on: each "go" is sent before the next, or a
    // terminal would start only once the one before it is done.
    for (auto& process : processes) {
        process->write("go\n");
        if (!process->waitForBytesWritten(10000))
            FailBench(QStringLiteral("a terminal process was not started"));
    }
    for (auto& process : processes)
        awaitLine(*process, "done");
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (auto& process : processes) {
        process->waitForFinished(60000);
        if (process->exitCode() != 0)
            FailBench(QStringLiteral("a terminal process ended with %1").arg(process->exitCode()));
    }
    return count * kBillsEach / seconds;
}

void Measure(const ConnectionDescriptor& server)
{
    const BenchSchema schema(server, QStringLiteral("bench_terminals_%1").arg(QCoreApplication::applicationPid()));
    {
        CompanyConnStr = schema.ConnectionString();
        TFSDM dm;
        CreateBillTables(dm.DB, kFloorCounter);
    }
    // Rounds of the three, each its best: the machine is shared.
    double one = 0;
    double eight = 0;
    double floorEight = 0;
    for (int round = 0; round < kRounds; ++round) {
        one = std::max(one, Rate(QStringLiteral("project"), schema.Name(), 1));
        eight = std::max(eight, Rate(QStringLiteral("project"), schema.Name(), kTerminals));
        floorEight = std::max(floorEight, Rate(QStringLiteral("plain"), schema.Name(), kTerminals));
    }
    const double pipelinedEight = Rate(QStringLiteral("pipelined"), schema.Name(), kTerminals);
    std::printf("PostgreSQL %d terminals posting vs one alone: one %.0f bills/s   %d %.0f bills/s   ratio %.2f "
                "(goal >= 2)\n",
                kTerminals, one, kTerminals, eight, eight / one);
    std::printf("PostgreSQL %d terminals vs the plain floor's %d: floor %.0f bills/s   TFDM %.0f bills/s   ratio %.2f "
                "(goal >= 1)\n",
                kTerminals, kTerminals, floorEight, eight, eight / floorEight);
    std::printf("PostgreSQL %d pipelined floor processes: %.0f bills/s\n", kTerminals, pipelinedEight);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    const QStringList arguments = app.arguments();
    if (arguments.size() == 6 && arguments.at(1) == kTerminalArgument)
        return Terminal(arguments.at(2), arguments.at(3), arguments.at(4).toInt(), arguments.at(5).toInt());
    const std::optional<ConnectionDescriptor> server = BenchServer();
    if (!server) {
        std::printf("PostgreSQL: skipped (KAVIX_TEST_PG not set; source scripts/pg.sh and run pg_start)\n");
        return 0;
    }
    Measure(*server);
    return 0;
}
