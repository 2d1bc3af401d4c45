// Cost of a bill's life on the point of sale's data module, on SQLite and, when KAVIX_TEST_PG
// names a server, PostgreSQL: open a free table's bill, add 20 lines and post the bill
// through TFDM (its first post numbers and writes it), beside the same counter draw, header
// insert and 20 line inserts as raw prepared statements in one transaction.
#include "appglobals.h"
#include "benchbills.h"
#include "benchsupport.h"
#include "benchsite.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBills = 100;
constexpr int kLines = kBillLines;
constexpr int kProducts = kBillProducts;
constexpr int kRounds = 3;

// kLines lines of bill `b` as the sales screen adds them: product, then price.
void AddLines(TFDM& fdm, int b)
{
    TDDSet& lines = *fdm.tAdsSatir;
    for (int l = 0; l < kLines; ++l) {
        lines.Append();
        lines.FieldByName(QStringLiteral("STOKID")).SetAsInteger(1 + (b + l) % kProducts);
        lines.FieldByName(QStringLiteral("BIRIMFIYAT")).SetAsFloat(5.0 + l);
        lines.Post();
    }
}

// kBills bills of kLines lines through the data module, on tables numbered from `firstTable`.
double ThroughDataModule(TFDM& fdm, int firstTable)
{
    return Milliseconds([&] {
        for (int b = 0; b < kBills; ++b) {
            if (!fdm.OpenOrCreateBill(QStringLiteral("T%1").arg(firstTable + b)))
                FailBench(QStringLiteral("the bill could not be opened"));
            AddLines(fdm, b);
            fdm.PostBill();
            fdm.CloseBill();
        }
    });
}

// kLines more lines on each of the bills of tables `firstTable` … and their post, the bills
// already open elsewhere: the post alone, without the opening's own transaction.
double PostOnOpenBills(TFDM& fdm, int firstTable)
{
    double total = 0;
    for (int b = 0; b < kBills; ++b) {
        if (!fdm.OpenBill(QStringLiteral("T%1").arg(firstTable + b), 0))
            FailBench(QStringLiteral("the bill could not be opened again"));
        total += Milliseconds([&] {
            AddLines(fdm, b);
            fdm.PostBill();
        });
        fdm.CloseBill();
    }
    return total;
}

// The same post by prepared statements: the header's totals and the lines in one transaction.
double RawPost(TSorvanaDB& db, const std::vector<qint64>& bills)
{
    QSqlDatabase raw = db.Database();
    const bool postgres = db.Backend() == SqlBackend::Postgres;
    QSqlQuery header(raw);
    CheckStatement(header.prepare(QStringLiteral("UPDATE ADISYON SET STOPLAM = ?, TOPLAM = ?, KSAATI = ? WHERE "
                                                 "FISCOUNTER = ?")),
                   header);
    QSqlQuery line(raw);
    CheckStatement(line.prepare(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, YAZ, "
                                               "GARSONKODU, SAAT, TUTAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                               "RETURNING COUNTER")),
                   line);
    const QVariant now = postgres ? QVariant(QDateTime::currentDateTime())
                                  : QVariant(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return Milliseconds([&] {
        for (const qint64 counter : bills) {
            CheckStatement(raw.transaction(), header);
            for (const QVariant& value : QVariantList{600.0, 600.0, now, counter})
                header.addBindValue(value);
            CheckStatement(header.exec(), header);
            for (int l = 0; l < kLines; ++l) {
                for (const QVariant& value : QVariantList{counter, 1 + l % kProducts, 1.0, 5.0 + l, 0,
                                                          QStringLiteral("G1"), now, 5.0 + l})
                    line.addBindValue(value);
                CheckStatement(line.exec() && line.next(), line);
                line.finish();
            }
            CheckStatement(raw.commit(), header);
        }
    });
}

// The same rows by prepared statements: the draw, the header and the lines in one transaction.
double Raw(TSorvanaDB& db, int firstTable)
{
    QSqlDatabase raw = db.Database();
    const bool postgres = db.Backend() == SqlBackend::Postgres;
    QSqlQuery draw(raw);
    CheckStatement(draw.prepare(QStringLiteral(
                       "UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = 'RAWBILL' RETURNING SIRANO - 1")),
                   draw);
    QSqlQuery header(raw);
    CheckStatement(header.prepare(QStringLiteral(
                       "INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, ASAATI, GARSONKODU, KASIYER, "
                       "YETKILIKODU, TUR, FKISINO, KISI, SUBEID, DIRTY, FISLI, MODANO, INDORAN, SERVISORAN, STOPLAM, "
                       "INDTOPLAM, INDTUTAR, SERVISTUTAR, TOPLAM, KSAATI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
                   header);
    QSqlQuery line(raw);
    CheckStatement(line.prepare(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, YAZ, "
                                               "GARSONKODU, SAAT, TUTAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                               "RETURNING COUNTER")),
                   line);
    const QVariant now = postgres ? QVariant(QDateTime::currentDateTime())
                                  : QVariant(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return Milliseconds([&] {
        for (int b = 0; b < kBills; ++b) {
            CheckStatement(raw.transaction(), draw);
            CheckStatement(draw.exec() && draw.next(), draw);
            const qint64 counter = draw.value(0).toLongLong();
            draw.finish();
            const QVariantList values{counter, QStringLiteral("01"), QStringLiteral("R%1").arg(firstTable + b), now,
                                      now, QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("G1"),
                                      QStringLiteral("SATIS"), QStringLiteral("1"), 1, 1, 0, 1,
                                      QStringLiteral("T9999"), 0.0, 0.0, 300.0, 0.0, 0.0, 0.0, 300.0, now};
            for (const QVariant& value : values)
                header.addBindValue(value);
            CheckStatement(header.exec(), header);
            for (int l = 0; l < kLines; ++l) {
                for (const QVariant& value : QVariantList{counter, 1 + (b + l) % kProducts, 1.0, 5.0 + l, 0,
                                                          QStringLiteral("G1"), now, 5.0 + l})
                    line.addBindValue(value);
                CheckStatement(line.exec() && line.next(), line);
                line.finish();
            }
            CheckStatement(raw.commit(), draw);
        }
    });
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateBillTables(db, QStringLiteral("RAWBILL"));
    SetBillSession();
    TFDM fdm(&db);
    FDM = &fdm;

    // One warm-up round each, then the best of kRounds.
    int table = 0;
    ThroughDataModule(fdm, table);
    table += kBills;
    Raw(db, table);
    double bestRaw = 1e300;
    double bestModule = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        table += kBills;
        bestRaw = std::min(bestRaw, Raw(db, table));
        bestModule = std::min(bestModule, ThroughDataModule(fdm, table));
    }
    std::printf("%-10s %d bills of %d lines, open by table + PostBill: raw %8.1f ms   TFDM %8.1f ms   ratio %.2f "
                "(goal <= 1.3)\n",
                qPrintable(database.label), kBills, kLines, bestRaw, bestModule, bestModule / bestRaw);

    // The post alone, on bills already written: no counter draw and no check of the table.
    std::vector<qint64> bills;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE MASANO LIKE 'T%' ORDER BY FISCOUNTER"));
    while (q.next() && bills.size() < size_t(kBills))
        bills.push_back(q.value(0).toLongLong());
    const double postRaw = RawPost(db, bills);
    const double postModule = PostOnOpenBills(fdm, 0);
    std::printf("%-10s %d posts of %d new lines on open bills:         raw %8.1f ms   TFDM %8.1f ms   ratio %.2f\n",
                qPrintable(database.label), kBills, kLines, postRaw, postModule, postModule / postRaw);
    FDM = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_pos"), [](const BenchDatabase& database) { Measure(database); });
    return 0;
}
