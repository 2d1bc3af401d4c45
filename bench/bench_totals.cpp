// Cost of a bill's totals (ComputeBillTotals) over a 200-line bill, the lines read from
// ADSSATIR through the connection class, against a raw SUM query over the same lines on a
// plain QSqlQuery, on SQLite and, when KAVIX_TEST_PG names a server, PostgreSQL. Both bind
// the bill's counter. The table holds a busy day's open bills, built from its definition.
#include "benchsupport.h"
#include "billtotals.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBills = 20;
constexpr int kLinesPerBill = 200;
constexpr int kRounds = 7;
// Each pass totals every bill once.
constexpr int kPasses = 5;

void Fill(TSorvanaDB& db)
{
    SchemaBuilder builder(db);
    builder.Build(*schema::FindTable("ADSSATIR"));
    if (!builder.Result().failures.isEmpty())
        FailBench(builder.Result().failures.join(u'\n'));
    TransactionScope transaction(db);
    const QString insert = QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, "
                                          "INDORAN, GARSONKODU) VALUES (?, ?, ?, ?, ?, ?)");
    for (int bill = 1; bill <= kBills; ++bill) {
        for (int line = 0; line < kLinesPerBill; ++line) {
            // A comment line now and then, which the totals leave out.
            const int stokId = line % 50 == 49 ? -1 : 100 + line % 37;
            db.Exec(insert, {bill, stokId, 1 + line % 3 * 0.5, 1.1 + line * 0.37, line % 5 == 0 ? 0.1 : 0.0,
                             QStringLiteral("G01")});
        }
    }
    transaction.Commit();
}

const QString kLines = QStringLiteral(
    "SELECT ADET, BIRIMFIYAT, INDORAN FROM ADSSATIR WITH (NOLOCK) WHERE FISCOUNTER = ? AND STOKID <> -1");
const QString kRawSum = QStringLiteral("SELECT SUM(ADET * BIRIMFIYAT), SUM(ADET * BIRIMFIYAT * INDORAN) FROM "
                                       "ADSSATIR WHERE FISCOUNTER = ? AND STOKID <> -1");

BillTotals SystemTotals(TSorvanaDB& db, int bill, std::vector<TotalsLine>& lines)
{
    lines.clear();
    QSqlQuery q = db.Exec(kLines, {bill});
    while (db.Next(q))
        lines.push_back({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()});
    return ComputeBillTotals(lines, BillTotalsInput{.indOran = 10, .servisOran = 10, .decimals = 2});
}

void Measure(TSorvanaDB& db, const QString& label)
{
    Fill(db);
    QSqlDatabase connection = db.Database();
    // The query as one would write it by hand where a bill is totalled: prepared, the bill
    // bound, read.
    auto rawSum = [&connection](int bill) {
        QSqlQuery raw(connection);
        raw.setForwardOnly(true);
        CheckStatement(raw.prepare(kRawSum), raw);
        raw.addBindValue(bill);
        CheckStatement(raw.exec(), raw);
        CheckStatement(raw.next(), raw);
        return raw.value(0).toDouble();
    };

    std::vector<TotalsLine> lines;
    lines.reserve(kLinesPerBill);
    // Both read the same lines: the gross agrees to the kuruş.
    for (int bill = 1; bill <= kBills; ++bill) {
        const double system = SystemTotals(db, bill, lines).stoplam;
        if (std::llabs(MinorUnits(system, 2) - MinorUnits(rawSum(bill), 2)) > 1)
            FailBench(QStringLiteral("bill %1: the totals disagree").arg(bill));
    }

    double bestRaw = 1e300, bestSystem = 1e300;
    double sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int pass = 0; pass < kPasses; ++pass)
            for (int bill = 1; bill <= kBills; ++bill)
                sink += rawSum(bill);
        bestRaw = std::min(bestRaw, timer.nsecsElapsed() / 1e6);
        timer.restart();
        for (int pass = 0; pass < kPasses; ++pass)
            for (int bill = 1; bill <= kBills; ++bill)
                sink += SystemTotals(db, bill, lines).toplam;
        bestSystem = std::min(bestSystem, timer.nsecsElapsed() / 1e6);
    }
    const int totals = kPasses * kBills;
    std::printf(
        "%-10s totals of a %d-line bill (%d bills in the table): raw SUM %7.3f ms   ComputeBillTotals "
        "%7.3f ms   ratio %.2f (goal <= 1.5)\n",
        qPrintable(label), kLinesPerBill, kBills, bestRaw / totals, bestSystem / totals,
        bestSystem / bestRaw);
    if (sink == 0)
        std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_totals"), [](const BenchDatabase& database) {
        TSorvanaDB db(QStringLiteral("BENCH"));
        database.Configure(db);
        db.Open();
        Measure(db, database.label);
    });
    return 0;
}
