// Cost of bill entry on the point of sale's data module, on SQLite and, when KAVIX_TEST_PG
// names a server, PostgreSQL: 50 products added one by one with UrunEkle to an open bill of
// 100 written lines and the bill posted, beside the same 50 line inserts and one query of the
// bill's total as raw prepared statements in one transaction.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "billentry.h"
#include "possession.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int kWrittenLines = 100;
constexpr int kAdded = 50;
constexpr int kProducts = 100;
constexpr int kRounds = 7;

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "STOK", "DEPART", "GARSON",
                                  "INDTANIM", "HHOUR", "UFIYAT"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    for (int id = 1; id <= kProducts; ++id)
        db.Exec(
            QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ) VALUES (?, ?, ?, ?, "
                           "'Mamul', 'TL')"),
            {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id), 5.0 + id});
    db.Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"));
    db.Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Garson', 1)"));
    scope.Commit();
}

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

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    // The products are priced in the site's own currency: no exchange rate is read.
    BaseCurrency = QStringLiteral("TL");
    ResetPosSession();
    Pos.CurrentDepartmentCode = QStringLiteral("01");
    Pos.CurrentWaiterCode = QStringLiteral("G1");
    Pos.CurrentCashierCode = QStringLiteral("G1");
    TFDM fdm(&db);
    FDM = &fdm;

    // A fresh bill of kWrittenLines lines for every run of each side; one warm-up run each,
    // then the best of kRounds.
    qint64 counter = 1000;
    const auto nextBill = [&] {
        ++counter;
        AddWrittenBill(db, counter, QStringLiteral("B%1").arg(counter));
        return counter;
    };
    ThroughUrunEkle(fdm, nextBill());
    Raw(db, nextBill());
    double bestRaw = 1e300;
    ModuleTimes bestModule{1e300, 0};
    for (int round = 0; round < kRounds; ++round) {
        bestRaw = std::min(bestRaw, Raw(db, nextBill()));
        const ModuleTimes times = ThroughUrunEkle(fdm, nextBill());
        if (times.Total() < bestModule.Total())
            bestModule = times;
    }
    std::printf("%-10s %d x UrunEkle on a %d-line bill + PostBill: raw %8.1f ms   TFDM %8.1f ms   ratio %.2f "
                "(goal <= 2)\n",
                qPrintable(database.label), kAdded, kWrittenLines, bestRaw, bestModule.Total(),
                bestModule.Total() / bestRaw);
    std::printf("%-10s   of which the adds %6.1f ms, PostBill %6.1f ms\n", qPrintable(database.label),
                bestModule.adds, bestModule.post);
    FDM = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_billentry"),
                         [](const BenchDatabase& database) { Measure(database); });
    return 0;
}
