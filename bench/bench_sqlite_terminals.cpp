// Several terminals of one computer on one SQLite file: 8 processes, each posting and
// settling 30 bills of its own tables through the point of sale's data module (TFDM,
// SettlementService), against one process doing all 240 bills the same way. Every process
// is this program started again as a worker; the clock runs from the moment all of them are
// ready, connected to the file (a terminal's start is bench_startup's), until the last has
// settled its last bill. The wall times are compared, median of alternating rounds; every
// round then checks that each bill was settled once, with unique receipt numbers, and that no
// folio row was lost or doubled.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "benchterminal.h"
#include "settlement.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTerminals = 8;
constexpr int kBillsPerTerminal = 30;
constexpr int kLines = 10;
constexpr int kProducts = 40;
constexpr int kRounds = 3;
const QString kWorkerFlag = u"--terminal"_s;

class NoCard : public SettlementPrompts
{
public:
    std::optional<QString> ChooseCardType() override { return std::nullopt; }
};


// Bill `b` of terminal `terminal` at its own table: opened, kLines lines added, posted, then
// settled in cash. False when any step failed.
bool PostAndSettle(TFDM& fdm, TSorvanaDB& db, int terminal, int b)
{
    if (!fdm.OpenOrCreateBill(u"P%1-%2"_s.arg(terminal).arg(b)))
        return false;
    TDDSet& lines = *fdm.tAdsSatir;
    for (int l = 0; l < kLines; ++l) {
        lines.Append();
        lines.FieldByName(u"STOKID"_s).SetAsInteger(1 + (b * 7 + l) % kProducts);
        lines.Post();
    }
    fdm.PostBill();
    const qint64 counter = fdm.BillCounter();
    fdm.CloseBill();
    const qint64 total = std::llround(db.Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble() * 100);
    NoCard prompts;
    SettlementService service(fdm, db, prompts);
    SettlementRequest request;
    request.billCounter = counter;
    request.shares = {.cash = total};
    request.shownTotal = total;
    request.print = false;
    return counter != 0 && service.Settle(request).settled;
}

// A worker process: terminal `terminal` connects, writes "ready" on standard output and waits
// for a line on standard input; then it posts and settles `count` bills and writes the
// milliseconds they took. Ends 0 when all were settled.
int RunTerminal(const QString& connectionString, int terminal, int count)
{
    BenchTerminal pos(connectionString);
    pos.Db().EnsureOpen();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int c = std::getchar(); c != '\n' && c != EOF;)
        c = std::getchar();
    QElapsedTimer timer;
    timer.start();
    int failed = 0;
    for (int b = 0; b < count; ++b) {
        try {
            failed += PostAndSettle(pos.Fdm(), pos.Db(), terminal, b) ? 0 : 1;
        } catch (...) {
            ++failed;
        }
    }
    std::printf("%.1f\n", timer.nsecsElapsed() / 1e6);
    if (failed != 0)
        std::fprintf(stderr, "terminal %d: %d of %d bills not settled\n", terminal, failed, count);
    return failed == 0 ? 0 : 3;
}

struct RoundTimes
{
    double wallMs = 0;
    double fastestMs = 0; // the bills of the terminal done first, and of the one done last
    double slowestMs = 0;
};

// The wall time of `terminals` worker processes let go at once, terminal numbers from
// `firstTerminal`, each doing `bills` bills; and how long the fastest and the slowest
// terminal took over their bills, which tells whether the write lock went round fairly.
RoundTimes RunTerminals(const QString& connectionString, int firstTerminal, int terminals, int bills)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int t = 0; t < terminals; ++t) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker->start(QCoreApplication::applicationFilePath(),
                      {kWorkerFlag, connectionString, QString::number(firstTerminal + t), QString::number(bills)});
        workers.push_back(std::move(worker));
    }
    for (auto& worker : workers) {
        while (!worker->canReadLine()) {
            if (!worker->waitForReadyRead(120000))
                FailBench(u"a terminal did not start"_s);
        }
        worker->readLine();
    }
    RoundTimes times;
    times.fastestMs = 1e300;
    times.wallMs = Milliseconds([&] {
        // QProcess writes when its pipe is waited on: each "go" is sent before the next, or a
        // terminal would start only once the one before it is done.
        for (auto& worker : workers) {
            worker->write("go\n");
            if (!worker->waitForBytesWritten(10000))
                FailBench(u"a terminal was not started"_s);
            worker->closeWriteChannel();
        }
        for (auto& worker : workers) {
            if (!worker->waitForFinished(3600000) || worker->exitStatus() != QProcess::NormalExit ||
                worker->exitCode() != 0)
                FailBench(u"a terminal failed"_s);
            const double ms = worker->readAllStandardOutput().trimmed().toDouble();
            times.fastestMs = std::min(times.fastestMs, ms);
            times.slowestMs = std::max(times.slowestMs, ms);
        }
    });
    return times;
}

// Every bill of the run closed once, receipt numbers unique, two folio rows each (revenue
// and payment per income group and the cash share at least); "" when so, else what is wrong.
QString CheckBills(TSorvanaDB& db, int expected)
{
    const int bills = db.Scalar(u"SELECT COUNT(*) FROM ADISYON"_s).toInt();
    const int closed = db.Scalar(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO LIKE 'ZP%'"_s).toInt();
    const int numbers = db.Scalar(u"SELECT COUNT(DISTINCT FISNO) FROM ADISYON"_s).toInt();
    const int folioBills = db.Scalar(u"SELECT COUNT(DISTINCT ADISYON) FROM FOLYOISL"_s).toInt();
    const qint64 revenue = std::llround(
        db.Scalar(u"SELECT SUM(BORC) FROM FOLYOISL WHERE GELIRGRUBU IS NOT NULL"_s).toDouble() * 100);
    const qint64 payments = std::llround(
        db.Scalar(u"SELECT SUM(BORC) FROM FOLYOISL WHERE GELIRGRUBU IS NULL"_s).toDouble() * 100);
    const qint64 totals = std::llround(db.Scalar(u"SELECT SUM(TOPLAM) FROM ADISYON"_s).toDouble() * 100);
    if (bills == expected && closed == expected && numbers == expected && folioBills == expected &&
        revenue == totals && payments == -totals)
        return {};
    return u"%1 bills, %2 closed, %3 numbers, %4 with folio rows, revenue %5, payments %6, totals %7 (kuruş)"_s
        .arg(bills)
        .arg(closed)
        .arg(numbers)
        .arg(folioBills)
        .arg(revenue)
        .arg(payments)
        .arg(totals);
}

// One round on a new file: `terminals` processes share the kTerminals x kBillsPerTerminal
// bills.
RoundTimes Round(const QString& folder, int round, int terminals)
{
    const QString name = u"TERMINALS%1_%2"_s.arg(round).arg(terminals);
    const QString connectionString = SqliteConnectionString(folder, name, name);
    CompanyConnStr = connectionString;
    {
        TFSDM dm;
        CreateSaleTables(dm.DB, {u"YEM"_s, u"ICE"_s}, kProducts);
    }
    const RoundTimes times = RunTerminals(connectionString, 0, terminals, kTerminals * kBillsPerTerminal / terminals);
    TFSDM dm;
    if (const QString wrong = CheckBills(dm.DB, kTerminals * kBillsPerTerminal); !wrong.isEmpty())
        FailBench(u"bills lost or doubled with %1 terminal(s): %2"_s.arg(terminals).arg(wrong));
    return times;
}

void Measure(const QString& folder)
{
    std::vector<double> ones, manys, ratios, spreads;
    for (int round = 0; round < kRounds; ++round) {
        RoundTimes one, many;
        if (round % 2 == 0) {
            one = Round(folder, round, 1);
            many = Round(folder, round, kTerminals);
        } else {
            many = Round(folder, round, kTerminals);
            one = Round(folder, round, 1);
        }
        ones.push_back(one.wallMs);
        manys.push_back(many.wallMs);
        ratios.push_back(many.wallMs / one.wallMs);
        spreads.push_back(many.slowestMs / many.fastestMs);
    }
    std::printf("SQLite     %d bills of %d lines posted and settled: 1 process %8.1f ms   %d processes x %d %8.1f ms   "
                "ratio %.2f (goal <= 2, median of %d rounds; every bill settled once)\n",
                kTerminals * kBillsPerTerminal, kLines, Median(ones), kTerminals, kBillsPerTerminal, Median(manys),
                Median(ratios), kRounds);
    std::printf("           slowest terminal's bills against the fastest's: %.2f (reported, no goal; 1 is a fair "
                "turn at the write lock)\n",
                Median(spreads));
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchOrWorker(
        argc, argv, kWorkerFlag, 3,
        [](const QStringList& args) { return RunTerminal(args[0], args[1].toInt(), args[2].toInt()); },
        [] {
            QTemporaryDir folder;
            Measure(folder.path());
        });
}
