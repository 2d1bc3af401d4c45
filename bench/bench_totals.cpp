// Cost of a bill's totals over a 200-line bill against a raw SUM query over the same lines
// on a plain QSqlQuery, on SQLite and, when KAVIX_TEST_PG names a server, PostgreSQL:
// - the data module's AdisyonToplamHesapla on the open bill after a line's quantity changed,
//   so every line is summed again (the lines are in memory; the header's totals are set);
// - the lines read from ADSSATIR through the connection class and ComputeBillTotals, the
//   cost of totalling a bill that is not open.
// The table holds a busy day's open bills, built from its definition.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "billtotals.h"
#include "possession.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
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
    // The data module's measure left its own bill here.
    db.Exec(QStringLiteral("DELETE FROM ADSSATIR"));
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

// Best time of kRounds rounds of `work` over every bill, in ms per bill.
double BestPerBill(const std::function<double(int)>& work, double& sink)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int pass = 0; pass < kPasses; ++pass)
            for (int bill = 1; bill <= kBills; ++bill)
                sink += work(bill);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best / (kPasses * kBills);
}

// The raw SUM of one bill's lines, as one would write it by hand: prepared, bound, read.
double RawSum(QSqlDatabase connection, qint64 bill)
{
    QSqlQuery raw(connection);
    raw.setForwardOnly(true);
    CheckStatement(raw.prepare(kRawSum), raw);
    raw.addBindValue(bill);
    CheckStatement(raw.exec(), raw);
    CheckStatement(raw.next(), raw);
    return raw.value(0).toDouble();
}

// AdisyonToplamHesapla on an open 200-line bill written through the data module.
void MeasureDataModule(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "STOK", "DEPART", "GARSON", "INDTANIM",
                                  "HHOUR", "UFIYAT"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    {
        TransactionScope scope(db);
        for (int id = 1; id <= 37; ++id)
            db.Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ) VALUES (?, ?, ?, ?, "
                                   "'Mamul', 'TL')"),
                    {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id), 5.0 + id});
        db.Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"));
        db.Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Garson', 1)"));
        scope.Commit();
    }
    BaseCurrency = QStringLiteral("TL");
    ResetPosSession();
    Pos.CurrentDepartmentCode = QStringLiteral("01");
    Pos.CurrentWaiterCode = QStringLiteral("G1");
    Pos.CurrentCashierCode = QStringLiteral("G1");
    TFDM fdm(&db);
    FDM = &fdm;
    if (!fdm.OpenOrCreateBill(QStringLiteral("T1")))
        FailBench(QStringLiteral("the bill could not be opened"));
    TDDSet& lines = *fdm.tAdsSatir;
    for (int line = 0; line < kLinesPerBill; ++line) {
        lines.Append();
        lines.FieldByName(QStringLiteral("STOKID")).SetAsInteger(1 + line % 37);
        lines.FieldByName(QStringLiteral("ADET")).SetAsFloat(1 + line % 3 * 0.5);
        lines.FieldByName(QStringLiteral("BIRIMFIYAT")).SetAsFloat(1.1 + line * 0.37);
        lines.FieldByName(QStringLiteral("INDORAN")).SetAsFloat(line % 5 == 0 ? 0.1 : 0.0);
        lines.Post();
    }
    fdm.PostBill();
    const qint64 bill = fdm.BillCounter();

    // Both total the same lines: the gross agrees to the kuruş.
    fdm.AdisyonToplamHesapla();
    const double gross = fdm.tAdisyon->FieldByName(QStringLiteral("STOPLAM")).AsFloat();
    if (std::llabs(MinorUnits(gross, 2) - MinorUnits(RawSum(db.Database(), bill), 2)) > 1)
        FailBench(QStringLiteral("the open bill's totals disagree with its lines"));

    double sink = 0;
    QSqlDatabase connection = db.Database();
    const double raw = BestPerBill([&](int) { return RawSum(connection, bill); }, sink);
    // A line in edit whose quantity changes before each totalling: the kept line sums are stale
    // every time, so each call sums all lines, as after a waiter changes a line.
    lines.First();
    lines.Edit();
    TField& quantity = lines.FieldByName(QStringLiteral("ADET"));
    int change = 0;
    const double module = BestPerBill(
        [&](int) {
            quantity.SetAsFloat(++change % 2 == 0 ? 1.0 : 2.0);
            fdm.AdisyonToplamHesapla();
            return fdm.tAdisyon->FieldByName(QStringLiteral("TOPLAM")).AsFloat();
        },
        sink);
    lines.Cancel();
    std::printf("%-10s AdisyonToplamHesapla, open %d-line bill:        raw SUM %7.3f ms   TFDM %7.3f ms   ratio "
                "%.2f (goal <= 1.5)\n",
                qPrintable(database.label), kLinesPerBill, raw, module, module / raw);
    fdm.CloseBill();
    FDM = nullptr;
    if (sink == 0)
        std::printf("\n");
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
        "%-10s lines read + ComputeBillTotals, %d-line bill (%d bills): raw SUM %7.3f ms   read+total "
        "%7.3f ms   ratio %.2f\n",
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
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_totals"), [](const BenchDatabase& database) {
        MeasureDataModule(database);
        TSorvanaDB db(QStringLiteral("BENCH"));
        database.Configure(db);
        db.Open();
        Measure(db, database.label);
    });
    return 0;
}
