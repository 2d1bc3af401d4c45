/*
 * Seeds a database for sales bills, posts a bill through the data module, and builds the matching
 * column values and INSERT text for the floors. CreateBillTables has to run before a bill is
 * posted, and SetBillSession puts the seeded department and waiter codes into the global Pos. Both
 * sides take products and prices from BenchLineProduct and BenchLinePrice, so equal seeds give
 * equal lines and one total.
 */
#include "benchbills.h"

#include "appglobals.h"
#include "benchsupport.h"
#include "possession.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <string_view>
#include <vector>

void CreateBillTables(TSorvanaDB& db, const QString& floorCounter)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "STOK", "DEPART", "GARSON", "INDTANIM",
                                  "HHOUR", "UFIYAT"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    // Ids run from 1 to kBillProducts, the range BenchLineProduct returns. The stock price follows
    // the id (6.0 for product 1), while bill lines are priced by their position.
    for (int id = 1; id <= kBillProducts; ++id)
        db.Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ) VALUES (?, ?, ?, ?, "
                               "'Mamul', 'TL')"),
                {id, QStringLiteral("K%1").arg(id), QStringLiteral("Ürün %1").arg(id), 5.0 + id});
    db.Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"));
    db.Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Garson', 1)"));
    db.Exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, 100000000)"), {floorCounter});
    scope.Commit();
}

void SetBillSession()
{
    // The products are priced in the site's own currency: no exchange rate is read.
    BaseCurrency = QStringLiteral("TL");
    // The reset comes first so that it cannot overwrite the codes assigned below, which match the
    // seeded DEPART and GARSON rows.
    ResetPosSession();
    Pos.CurrentDepartmentCode = QStringLiteral("01");
    Pos.CurrentWaiterCode = QStringLiteral("G1");
    Pos.CurrentCashierCode = QStringLiteral("G1");
}

int BenchLineProduct(int seed, int line)
{
    return 1 + (seed + line) % kBillProducts;
}

double BenchLinePrice(int line)
{
    return 5.0 + line;
}

double BillTotal()
{
    // With 20 lines the prices run from 5 to 24 and add up to 290, whatever the seed.
    double total = 0;
    for (int l = 0; l < kBillLines; ++l)
        total += BenchLinePrice(l);
    return total;
}

void AddBillLines(TFDM& fdm, int seed)
{
    TDDSet& lines = *fdm.tAdsSatir;
    // Both fields are looked up once, outside the loop, and the same references then serve each
    // appended line.
    TField& product = lines.FieldByName(QStringLiteral("STOKID"));
    TField& price = lines.FieldByName(QStringLiteral("BIRIMFIYAT"));
    for (int l = 0; l < kBillLines; ++l) {
        lines.Append();
        product.SetAsInteger(BenchLineProduct(seed, l));
        price.SetAsFloat(BenchLinePrice(l));
        lines.Post();
    }
}

double PostBillThroughDataModule(TFDM& fdm, const QString& table, int seed)
{
    if (!fdm.OpenOrCreateBill(table))
        FailBench(QStringLiteral("the bill of table %1 could not be opened").arg(table));
    AddBillLines(fdm, seed);
    // Only PostBill is inside the timed lambda; opening the bill, adding lines and closing stay
    // out of the result.
    const double post = Milliseconds([&] { fdm.PostBill(); });
    // The counter is checked while the bill is still open, before CloseBill; a value of zero or
    // less counts as not written.
    if (fdm.BillCounter() <= 0)
        FailBench(QStringLiteral("the bill of table %1 was not written").arg(table));
    fdm.CloseBill();
    return post;
}

std::vector<FloorValue> FloorHeaderValues(const QString& table, const QByteArray& now, const QByteArray& today)
{
    // In the list below an entry with {} has null text, so it is bound as a number: 0 unless a
    // third value is given.
    const double total = BillTotal();
    // The columns and values the data module's insert of a new bill names, in its order.
    std::vector<FloorValue> values{
        {"DEPKODU", "01"},     {"MASANO", table.toUtf8()}, {"TARIH", today},      {"ASAATI", now},
        {"KSAATI", now},       {"TUR", "SATIS"},           {"MUSTERIBAKIYE", {}}, {"INDORAN", {}},
        {"INDTOPLAM", {}},     {"SERVISORAN", {}},         {"SERVISTUTAR", {}},   {"TOPLAM", {}, total},
        {"KDV", {}},           {"MATRAH", {}},             {"ONAKIT", {}},        {"OKK", {}},
        {"OTICKET", {}},       {"OACIK", {}},              {"YTOPLAM", {}},       {"ITOPLAM", {}},
        {"KISI", {}, 1},       {"MKNO", {}},               {"FISLI", {}, 1},      {"STOPLAM", {}, total},
        {"YAZCOUNT", {}},      {"DIRTY", {}},              {"DTOPLAM", {}},       {"FKISINO", "1"},
        {"OTICKET2", {}},      {"OTICKET3", {}},           {"OTICKET4", {}},      {"VPARA", {}},
        {"DOVIZTOPLAM", {}},   {"DOVIZKURU", {}},          {"PBAKIYE", {}},       {"GARSONKODU", "G1"},
        {"YETKILIKODU", "G1"}, {"KASIYER", "G1"},          {"INDTUTAR", {}},      {"FISNO", {}},
        {"MARS", {}},          {"SUBEID", {}},             {"MASASTATU", {}}};
    return values;
}

std::vector<FloorValue> FloorLineValues(int seed, int line, const QByteArray& now)
{
    // The quantity is 1, so TUTAR equals the unit price and the lines' amounts add up to the
    // header's TOPLAM.
    const double price = BenchLinePrice(line);
    return {{"STOKID", {}, double(BenchLineProduct(seed, line))},
            {"ADET", {}, 1},
            {"BIRIMFIYAT", {}, price},
            {"YAZ", {}},
            {"GARSONKODU", "G1"},
            {"H", {}},
            {"SIP", {}},
            {"INDORAN", {}},
            {"HHOUR", {}},
            {"SAAT", now},
            {"SERVIS", {}},
            {"GONDERILDI", {}},
            {"ZAYII", {}},
            {"TUTAR", {}, price}};
}

QByteArray FloorInsert(const char* table, const std::vector<FloorValue>& values, int firstMark, QByteArray& marks)
{
    // FISCOUNTER is not among the values, so the caller supplies its value ahead of `marks`.
    QByteArray sql = QByteArray("INSERT INTO ") + table + " (FISCOUNTER";
    marks.clear();
    int mark = firstMark;
    for (const FloorValue& value : values) {
        sql += QByteArray(", ") + value.column;
        // Each mark starts with a comma to follow that first value: firstMark 2 with two values
        // gives ", $2, $3", and 0 gives ", ?, ?".
        marks += firstMark == 0 ? QByteArray(", ?") : ", $" + QByteArray::number(mark++);
    }
    return sql + ") ";
}
