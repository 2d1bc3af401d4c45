// Cost of a bill's life on the point of sale's data module, on SQLite and, when KAVIX_TEST_PG
// names a server, PostgreSQL: open a free table's bill, add 20 lines and post the bill
// through TFDM (its first post numbers and writes it), beside the same counter draw, header
// insert and 20 line inserts as raw prepared statements in one transaction. Both sides take
// turns, ten bills each: each commits as often as the other while the disk is as fast or as
// slow, since a bill's durable commit is a large share of its cost and that share varies from
// one moment to the next. Then the same bills on a catalogue of 5,000 products with 500
// happy-hour rules and 2,000 department prices beside the 50 products alone: a bill's cost
// follows its lines, not the catalogue; and, without a goal, the first bill of a data module
// new to each, which reads the lines' product lists whole.
#include "appglobals.h"
#include "benchbills.h"
#include "benchschema.h"
#include "benchsupport.h"
#include "benchsite.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr int kBills = 100;
constexpr int kLines = kBillLines;
constexpr int kProducts = kBillProducts;
// The comparison's turns: 300 bills on each side, as three rounds of 100 were.
constexpr int kTurns = 30;
constexpr int kTurnBills = 10;
// The large catalogue: every tenth product has a happy-hour rule and two in five a department
// price, so the 50 products sold have the same rules in both catalogues.
constexpr int kLargeCatalogue = 5000;
constexpr int kCatalogueRounds = 15;
constexpr int kCatalogueBills = 20;

// `bills` bills of kLines lines through the data module, on tables numbered from `firstTable`.
double ThroughDataModule(TFDM& fdm, int firstTable, int bills = kBills)
{
    return Milliseconds([&] {
        for (int b = 0; b < bills; ++b) {
            PostBillThroughDataModule(fdm, QStringLiteral("T%1").arg(firstTable + b), b);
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
            AddBillLines(fdm, b);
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

// `bills` bills by prepared statements: the draw, the header and the lines in one transaction.
double Raw(TSorvanaDB& db, int firstTable, int bills = kBills)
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
        for (int b = 0; b < bills; ++b) {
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

bool HasHappyHour(int id)
{
    return id % 10 == 0;
}

bool HasDeptPrice(int id)
{
    return id % 5 < 2;
}

// The tables, the 50 products sold and, up to `products`, more products, with the rules
// of all of them.
void FillCatalogue(TSorvanaDB& db, int products)
{
    CreateBillTables(db, QStringLiteral("RAWBILL"));
    TransactionScope scope(db);
    for (int id = kProducts + 1; id <= products; ++id) {
        db.Exec(
            QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ) VALUES (?, ?, ?, ?, "
                           "'Mamul', 'TL')"),
            {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id), 5.0 + id % 100});
    }
    for (int id = 1; id <= products; ++id) {
        if (HasHappyHour(id))
            db.Exec(QStringLiteral(
                        "INSERT INTO HHOUR (STOKID, DEPART, HFIYAT, HORAN, GUNLER, HBASSAAT, HBITSAAT) "
                        "VALUES (?, '01', 0, 50, '1234567', '1899-12-30 17:00:00', "
                        "'1899-12-30 19:00:00')"),
                    {id});
        if (HasDeptPrice(id))
            db.Exec(QStringLiteral("INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES (?, ?, ?)"),
                    {QStringLiteral("0%1").arg(1 + id % 3), id, 4.0 + id % 100});
    }
    scope.Commit();
}

// A database of its own beside the bench's: a file in its folder, or a schema on its server.
QString OwnDatabase(const BenchDatabase& database, const QString& name, std::optional<BenchSchema>& schema)
{
    if (database.backend != SqlBackend::Postgres)
        return SqliteConnectionString(database.folder, name, name);
    schema.emplace(database.descriptor, database.descriptor.catalog + u'_' + name.toLower());
    return schema->ConnectionString();
}

// One database of each catalogue, each with its data module, taking turns bill after bill so
// the machine's load falls on both alike.
void MeasureCatalogue(const BenchDatabase& database)
{
    std::optional<BenchSchema> smallSchema;
    std::optional<BenchSchema> largeSchema;
    TSorvanaDB small(QStringLiteral("SMALLCATALOGUE"));
    TSorvanaDB large(QStringLiteral("LARGECATALOGUE"));
    for (auto [db, name, schema] : {std::tuple(&small, QStringLiteral("SMALL"), &smallSchema),
                                    std::tuple(&large, QStringLiteral("LARGE"), &largeSchema)}) {
        database.Configure(*db);
        db->SetConnectionString(OwnDatabase(database, name, *schema));
        db->Open();
    }
    FillCatalogue(small, kProducts);
    FillCatalogue(large, kLargeCatalogue);
    // Statistics as a site's server keeps them: without them PostgreSQL's planner takes the
    // freshly filled products for a handful and reads them all to find a bill's.
    for (TSorvanaDB* db : {&small, &large})
        db->ExecNative(QStringLiteral("ANALYZE"));

    TFDM smallModule(&small);
    TFDM largeModule(&large);
    const auto bills = [](TFDM& fdm, int firstTable, int count) {
        FDM = &fdm;
        return ThroughDataModule(fdm, firstTable, count);
    };
    // Each reads its product lists on its first bill.
    bills(smallModule, 0, kBills);
    bills(largeModule, 0, kBills);
    int table = kBills;

    Comparison next;
    Comparison first;
    for (int round = 0; round < kCatalogueRounds; ++round) {
        next.Round(
            round, [&] { return bills(smallModule, table, kCatalogueBills); },
            [&] { return bills(largeModule, table, kCatalogueBills); });
        table += kCatalogueBills;
        // A data module new to its catalogue: its first bill reads the product lists.
        first.Round(
            round,
            [&] {
                TFDM fresh(&small);
                return bills(fresh, table, 1);
            },
            [&] {
                TFDM fresh(&large);
                return bills(fresh, table, 1);
            });
        table += 1;
    }
    FDM = nullptr;
    int happyHours = 0;
    int deptPrices = 0;
    for (int id = 1; id <= kLargeCatalogue; ++id) {
        happyHours += HasHappyHour(id) ? 1 : 0;
        deptPrices += HasDeptPrice(id) ? 1 : 0;
    }
    const QByteArray what = QStringLiteral("%1 products, %2 happy hours, %3 dept prices vs %4")
                                .arg(kLargeCatalogue)
                                .arg(happyHours)
                                .arg(deptPrices)
                                .arg(kProducts)
                                .toUtf8();
    next.Print(database, what.constData(), "50 products", "large", 1.1, kCatalogueRounds);
    first.Print(database, "first bill of a new data module, the same", "50 products", "large", std::nullopt,
                kCatalogueRounds);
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

    // One warm-up round each, then the turns.
    int table = 0;
    ThroughDataModule(fdm, table);
    table += kBills;
    Raw(db, table);
    table += kBills;
    Comparison turns;
    for (int turn = 0; turn < kTurns; ++turn) {
        turns.Round(
            turn, [&] { return Raw(db, table, kTurnBills); },
            [&] { return ThroughDataModule(fdm, table, kTurnBills); });
        table += kTurnBills;
    }
    const QByteArray what = QStringLiteral("%1 bills of %2 lines, open by table + PostBill, %3 at a time")
                                .arg(kTurns * kTurnBills)
                                .arg(kLines)
                                .arg(kTurnBills)
                                .toUtf8();
    turns.Print(database, what.constData(), "raw", "TFDM", 1.3, kTurns);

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

    MeasureCatalogue(database);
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
