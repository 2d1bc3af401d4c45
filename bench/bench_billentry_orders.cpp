// Cost of "Sipariş" on SQLite and, when KAVIX_TEST_PG names a server, PostgreSQL: a bill of
// 20 new lines in 3 order groups sent to file printers through the data module (the steps
// AraHesapClick runs: totals, SendKitchenOrders, MergeBillLines, the waiter, MASASTATU 0),
// beside the same reads, totals, marks and merge as plain statements plus the text engine's
// render of each group's slip to the same file printers.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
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

constexpr int kBills = 20;
constexpr int kLines = 20;
constexpr int kGroups = 3;
constexpr int kRounds = 3;

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name :
         {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "STOK", "DEPART", "GARSON", "INDTANIM", "HHOUR", "UFIYAT"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    for (int id = 1; id <= kLines; ++id)
        db.Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, HYERI) VALUES (?, ?, ?, "
                               "?, 'Mamul', 'TL', ?)"),
                {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id), 5.0 + id, 1 + id % kGroups});
    db.Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"));
    db.Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Garson', 1)"));
    scope.Commit();
}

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
double Raw(TSorvanaDB& db, const std::vector<qint64>& bills, const QStringList& printers)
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

void Measure(const BenchDatabase& database, const QString& folder)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    BaseCurrency = QStringLiteral("TL");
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

    // One warm-up round each, then the best of kRounds, each on bills of its own.
    qint64 next = 1;
    const auto fresh = [&] {
        const std::vector<qint64> bills = WriteBills(db, next);
        next += kBills;
        return bills;
    };
    ThroughDataModule(fdm, fresh());
    Raw(db, fresh(), rawPrinters);
    double bestRaw = 1e300;
    double bestModule = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        bestRaw = std::min(bestRaw, Raw(db, fresh(), rawPrinters));
        bestModule = std::min(bestModule, ThroughDataModule(fdm, fresh()));
    }
    const int unsent = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE COALESCE(SIP,0)=0")).toInt();
    if (unsent != 0)
        FailBench(QStringLiteral("%1 lines were not sent").arg(unsent));
    std::printf("%-10s Sipariş of %d bills, %d lines in %d groups to file printers: raw + render %8.1f ms   "
                "data module %8.1f ms   ratio %.2f (goal <= 1.5)\n",
                qPrintable(database.label), kBills, kLines, kGroups, bestRaw, bestModule, bestModule / bestRaw);
    FDM = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    if (const QString failed = InstallShippedTemplates(); !failed.isEmpty())
        FailBench(QStringLiteral("the shipped templates could not be installed: ") + failed);
    ForEachBenchDatabase(QStringLiteral("bench_billentry_orders"),
                         [&site](const BenchDatabase& database) { Measure(database, site.Path()); });
    return 0;
}
