// Cost of bill entry on the point of sale's data module, on SQLite and, when KAVIX_TEST_PG
// names a server, PostgreSQL, in two cases:
// - adding: 50 products added one by one with UrunEkle to an open bill of 100 written lines and
//   the bill posted, beside the same 50 line inserts, one query of the bill's total and the
//   header's write as raw prepared statements in one transaction;
// - "Sipariş": bills of 20 new lines in 3 order groups sent to file printers through the data
//   module (the steps AraHesapClick runs: totals, SendKitchenOrders, MergeBillLines, the waiter,
//   MASASTATU 0), beside the same reads, totals, marks and merge as plain statements plus the
//   text engine's render of each group's slip to the same file printers.
// Each side runs on fresh bills of its own, alternating; the figures are medians over the rounds,
// so one slow round on a busy server does not decide them.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "billentry.h"
#include "posprinters.h"
#include "possession.h"
#include "schemabuilder.h"
#include "settings.h"
#include "shippedtemplates.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "textreport.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Adding: lines already on the bill, products added, products in the catalogue.
constexpr int kWrittenLines = 100;
constexpr int kAdded = 50;
constexpr int kProducts = 100;
constexpr int kAddRounds = 101;

// "Sipariş": bills per round, new lines per bill, order groups.
constexpr int kBills = 20;
constexpr int kLines = 20;
constexpr int kGroups = 3;
constexpr int kOrderRounds = 9;

// The first kLines products print in order groups; the ones the adding case adds in none.
void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name :
         {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "STOK", "DEPART", "GARSON", "INDTANIM", "HHOUR", "UFIYAT"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    for (int id = 1; id <= kProducts; ++id)
        db.Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, HYERI) VALUES (?, ?, ?, "
                               "?, 'Mamul', 'TL', ?)"),
                {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id), 5.0 + id,
                 id <= kLines ? 1 + id % kGroups : 0});
    db.Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"));
    db.Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Garson', 1)"));
    scope.Commit();
}

// ---- adding products ------------------------------------------------------------------------

// A written bill `counter` on table `table` with kWrittenLines lines of the first products.
void AddWrittenBill(TSorvanaDB& db, qint64 counter, const QString& table)
{
    TransactionScope scope(db);
    db.Exec(QStringLiteral(
                "INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI, TUR, STOPLAM, TOPLAM) "
                "VALUES (?, '01', ?, 'G1', 2, 'SATIS', 0, 0)"),
            {counter, table});
    for (int l = 0; l < kWrittenLines; ++l)
        db.Exec(QStringLiteral(
                    "INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, TUTAR, YAZ, GARSONKODU) "
                    "VALUES (?, ?, 1, ?, ?, 0, 'G1')"),
                {counter, 1 + l % (kProducts / 2), 5.0 + l, 5.0 + l});
    scope.Commit();
}

struct ModuleTimes
{
    double adds = 0; // the kAdded UrunEkle, held
    double post = 0; // PostBill writing them
    double Total() const { return adds + post; }
};

// kAdded products, none on the bill yet, added with UrunEkle, then the bill posted.
ModuleTimes ThroughUrunEkle(TFDM& fdm, qint64 counter)
{
    if (!fdm.OpenBill(QString(), counter))
        FailBench(QStringLiteral("the bill could not be opened"));
    ModuleTimes times;
    times.adds = Milliseconds([&] {
        for (int i = 0; i < kAdded; ++i) {
            if (UrunEkle(fdm, kProducts / 2 + 1 + i, 1) != AddResult::Added)
                FailBench(QStringLiteral("a product was not added as a new line"));
        }
    });
    times.post = Milliseconds([&] { fdm.PostBill(); });
    fdm.CloseBill();
    return times;
}

// The same kAdded line inserts and one query of the bill's total, in one transaction.
double Raw(TSorvanaDB& db, qint64 counter)
{
    QSqlDatabase raw = db.Database();
    const bool postgres = db.Backend() == SqlBackend::Postgres;
    QSqlQuery line(raw);
    CheckStatement(
        line.prepare(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, YAZ, "
                                    "GARSONKODU, SAAT, TUTAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                    "RETURNING COUNTER")),
        line);
    QSqlQuery total(raw);
    CheckStatement(
        total.prepare(QStringLiteral("UPDATE ADISYON SET TOPLAM = (SELECT SUM(TUTAR) FROM ADSSATIR WHERE "
                                     "FISCOUNTER = ?), KSAATI = ? WHERE FISCOUNTER = ?")),
        total);
    const QVariant now =
        postgres ? QVariant(QDateTime::currentDateTime())
                 : QVariant(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return Milliseconds([&] {
        CheckStatement(raw.transaction(), line);
        for (int i = 0; i < kAdded; ++i) {
            const double price = 5.0 + kProducts / 2 + 1 + i;
            for (const QVariant& value : QVariantList{counter, kProducts / 2 + 1 + i, 1.0, price, 0,
                                                      QStringLiteral("G1"), now, price})
                line.addBindValue(value);
            CheckStatement(line.exec() && line.next(), line);
            line.finish();
        }
        for (const QVariant& value : QVariantList{counter, now, counter})
            total.addBindValue(value);
        CheckStatement(total.exec(), total);
        CheckStatement(raw.commit(), line);
    });
}

void MeasureAdding(TSorvanaDB& db, const QString& label)
{
    ResetPosSession();
    Pos.CurrentDepartmentCode = QStringLiteral("01");
    Pos.CurrentWaiterCode = QStringLiteral("G1");
    Pos.CurrentCashierCode = QStringLiteral("G1");
    TFDM fdm(&db);
    FDM = &fdm;

    // A fresh bill of kWrittenLines lines for every run of each side; one warm-up run each,
    // then kAddRounds rounds. A round's runs take a few milliseconds, so it takes many of
    // them for the median to hold still.
    qint64 counter = 1000;
    const auto nextBill = [&] {
        ++counter;
        AddWrittenBill(db, counter, QStringLiteral("B%1").arg(counter));
        return counter;
    };
    ThroughUrunEkle(fdm, nextBill());
    Raw(db, nextBill());
    std::vector<double> raw;
    std::vector<double> module;
    std::vector<double> adds;
    std::vector<double> posts;
    std::vector<double> ratios;
    for (int round = 0; round < kAddRounds; ++round) {
        // The sides take turns at going first, so whatever the first run of a round pays
        // (a cold cache, a checkpoint of the file) falls on both alike.
        const qint64 rawBill = nextBill();
        const qint64 moduleBill = nextBill();
        ModuleTimes times;
        if (round % 2 == 0) {
            raw.push_back(Raw(db, rawBill));
            times = ThroughUrunEkle(fdm, moduleBill);
        } else {
            times = ThroughUrunEkle(fdm, moduleBill);
            raw.push_back(Raw(db, rawBill));
        }
        module.push_back(times.Total());
        adds.push_back(times.adds);
        posts.push_back(times.post);
        ratios.push_back(module.back() / raw.back());
    }
    // The two runs of a round are next to each other in time, so the median of the rounds'
    // ratios holds still when the machine's load drifts during the bench.
    std::printf("%-10s %d x UrunEkle on a %d-line bill + PostBill: raw %8.1f ms   TFDM %8.1f ms   ratio %.2f "
                "(goal <= 2)\n",
                qPrintable(label), kAdded, kWrittenLines, Median(raw), Median(module), Median(ratios));
    std::printf("%-10s   of which the adds %6.1f ms, PostBill %6.1f ms (medians of %d rounds)\n", qPrintable(label),
                Median(adds), Median(posts), kAddRounds);
    FDM = nullptr;
}

// ---- "Sipariş" -----------------------------------------------------------------------------

// kBills written bills of kLines unsent lines each, numbered from `first`.
std::vector<qint64> WriteBills(TSorvanaDB& db, qint64 first)
{
    std::vector<qint64> bills;
    const QDateTime now = QDateTime::currentDateTime();
    TransactionScope scope(db);
    for (int b = 0; b < kBills; ++b) {
        const qint64 counter = first + b;
        db.Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, ASAATI, GARSONKODU, KISI, "
                               "TUR, INDORAN, SERVISORAN) VALUES (?, '01', ?, ?, ?, 'G1', 2, 'SATIS', 0, 0)"),
                {counter, QStringLiteral("B%1").arg(counter), now, now});
        for (int l = 0; l < kLines; ++l)
            db.Exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, TUTAR, YAZ, SIP, "
                                   "GARSONKODU, SAAT, H, INDORAN, HHOUR, SERVIS, GONDERILDI, ZAYII) VALUES (?, ?, 1, "
                                   "?, ?, 0, 0, 'G1', ?, 0, 0, 0, 0, 0, 0)"),
                    {counter, 1 + l, 6.0 + l, 6.0 + l, now});
        bills.push_back(counter);
    }
    scope.Commit();
    return bills;
}

// "Sipariş" of each bill through the data module.
double ThroughDataModule(TFDM& fdm, const std::vector<qint64>& bills)
{
    return Milliseconds([&] {
        for (const qint64 counter : bills) {
            if (!fdm.OpenBill(QString(), counter))
                FailBench(QStringLiteral("the bill could not be opened"));
            fdm.AdisyonToplamHesapla();
            fdm.SendKitchenOrders(Pos.CurrentDepartmentCode);
            fdm.MergeBillLines();
            TDDSet& bill = *fdm.tAdisyon;
            bill.Edit();
            bill.FieldByName(QStringLiteral("GARSONKODU")).SetAsString(Pos.CurrentWaiterCode);
            fdm.PostBill();
            bill.Connection()->Exec(QStringLiteral("UPDATE ADISYON SET MASASTATU=0 WHERE FISCOUNTER=?"), {counter});
            fdm.CloseBill();
        }
    });
}

// The same by plain statements: the bill and its unsent lines per group read, each group's
// slip rendered by the text engine to its printer, its lines marked sent, the header written.
double RawOrders(TSorvanaDB& db, const std::vector<qint64>& bills, const QStringList& printers)
{
    RpfRunOptions options;
    options.outputKind = 9;
    return Milliseconds([&] {
        for (const qint64 counter : bills) {
            TDataSet master(&db);
            master.SetCommandText(QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER = :F"));
            master.ParamByName(QStringLiteral("F")) = counter;
            master.Open();
            // The bill's lines as the screen holds them, and its totals.
            TDataSet lines(&db);
            lines.SetCommandText(QStringLiteral("SELECT * FROM ADSSATIR WHERE FISCOUNTER = :F ORDER BY COUNTER"));
            lines.ParamByName(QStringLiteral("F")) = counter;
            lines.Open();
            db.Exec(QStringLiteral("UPDATE ADISYON SET STOPLAM=(SELECT SUM(ADET*BIRIMFIYAT) FROM ADSSATIR WHERE "
                                   "FISCOUNTER=?), TOPLAM=(SELECT SUM(ADET*BIRIMFIYAT) FROM ADSSATIR WHERE "
                                   "FISCOUNTER=?) WHERE FISCOUNTER=?"),
                    {counter, counter, counter});
            for (int group = 1; group <= kGroups; ++group) {
                TDataSet detail(&db);
                detail.SetCommandText(QStringLiteral(
                    "SELECT STOK.ADI AS URUNADI, ADSSATIR.*, STOK.EK1 AS ADI2, STOK.EK2 AS ADI3, ADSSATIR.SERVIS AS S, "
                    "(ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR FROM ADSSATIR INNER JOIN STOK ON "
                    "ADSSATIR.STOKID=STOK.STOKID WHERE ADSSATIR.FISCOUNTER=:F AND COALESCE(ADSSATIR.SIP,0)=0 AND "
                    "STOK.HYERI=:G ORDER BY ADSSATIR.COUNTER"));
                detail.ParamByName(QStringLiteral("F")) = counter;
                detail.ParamByName(QStringLiteral("G")) = group;
                detail.Open();
                if (!PrintReport(QStringLiteral("SIPARIS.RPF"), &master, &detail, printers.at(group - 1), options).ok)
                    FailBench(QStringLiteral("the raw slip did not print"));
                TransactionScope scope(db);
                db.Exec(QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE FISCOUNTER=? AND COALESCE(SIP,0)=0 AND "
                                       "STOKID IN (SELECT STOKID FROM STOK WHERE HYERI=?)"),
                        {counter, group});
                scope.Commit();
            }
            // Identical lines joined, as the merge after the orders does.
            {
                TransactionScope scope(db);
                const QString columns = QStringLiteral(
                    "FISCOUNTER,STOKID,BIRIMFIYAT,GARSONKODU,INDORAN,GGRUP,HHOUR,ZAYII,SERVIS,BARKOD,SIP,GONDERILDI");
                db.Exec(QStringLiteral("INSERT INTO ADSSATIR (") + columns + QStringLiteral(",ADET,TUTAR,SAAT,YAZ) SELECT ") +
                            columns + QStringLiteral(",SUM(ADET),SUM(ADET*BIRIMFIYAT),MIN(SAAT),1 FROM ADSSATIR WHERE "
                                                     "FISCOUNTER=? AND COALESCE(YAZ,0)=0 GROUP BY ") + columns,
                        {counter});
                db.Exec(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER=? AND COALESCE(YAZ,0)=0"), {counter});
                scope.Commit();
            }
            db.Exec(QStringLiteral("UPDATE ADISYON SET GARSONKODU=?, MASASTATU=0 WHERE FISCOUNTER=?"),
                    {Pos.CurrentWaiterCode, counter});
        }
    });
}

void MeasureOrders(TSorvanaDB& db, const QString& label, const QString& folder)
{
    ResetPosSession();
    Pos.CurrentDepartmentCode = QStringLiteral("01");
    Pos.CurrentWaiterCode = QStringLiteral("G1");
    Pos.CurrentCashierCode = QStringLiteral("G1");
    Pos.OrderSlipsActive = true;
    Pos.WaiterMessageOnSend = false;
    PrintBillKeepAtTable = false;

    QStringList modulePrinters;
    QStringList rawPrinters;
    for (int group = 1; group <= kGroups; ++group) {
        modulePrinters.append(QStringLiteral("file:") + QDir(folder).filePath(QStringLiteral("grup%1.prn").arg(group)));
        rawPrinters.append(QStringLiteral("file:") + QDir(folder).filePath(QStringLiteral("ham%1.prn").arg(group)));
        if (!PosPrinters::SetPrinter(PrinterKeyScheme::Current().Key(PrinterKind::OrderGroup, Pos.CurrentDepartmentCode,
                                                                     group),
                                     modulePrinters.last()))
            FailBench(QStringLiteral("the group printer could not be set"));
    }
    TFDM fdm(&db);
    FDM = &fdm;

    // One warm-up round each, then kOrderRounds rounds, the sides alternating, each on bills of
    // its own, numbered apart from the adding case's.
    constexpr qint64 kFirstBill = 10001;
    qint64 next = kFirstBill;
    const auto fresh = [&] {
        const std::vector<qint64> bills = WriteBills(db, next);
        next += kBills;
        return bills;
    };
    ThroughDataModule(fdm, fresh());
    RawOrders(db, fresh(), rawPrinters);
    std::vector<double> raw;
    std::vector<double> module;
    std::vector<double> ratios;
    for (int round = 0; round < kOrderRounds; ++round) {
        raw.push_back(RawOrders(db, fresh(), rawPrinters));
        module.push_back(ThroughDataModule(fdm, fresh()));
        ratios.push_back(module.back() / raw.back());
    }
    const int unsent =
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER >= ? AND COALESCE(SIP,0)=0"),
                  {kFirstBill})
            .toInt();
    if (unsent != 0)
        FailBench(QStringLiteral("%1 lines were not sent").arg(unsent));
    std::printf("%-10s Sipariş of %d bills, %d lines in %d groups to file printers: raw + render %8.1f ms   "
                "data module %8.1f ms   ratio %.2f (goal <= 1.5)\n",
                qPrintable(label), kBills, kLines, kGroups, Median(raw), Median(module), Median(ratios));
    FDM = nullptr;
}

void Measure(const BenchDatabase& database, const QString& folder)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    // The products are priced in the site's own currency: no exchange rate is read.
    BaseCurrency = QStringLiteral("TL");
    MeasureAdding(db, database.label);
    MeasureOrders(db, database.label, folder);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    if (const QString failed = InstallShippedTemplates(); !failed.isEmpty())
        FailBench(QStringLiteral("the shipped templates could not be installed: ") + failed);
    ForEachBenchDatabase(QStringLiteral("bench_billentry"),
                         [&site](const BenchDatabase& database) { Measure(database, site.Path()); });
    return 0;
}
