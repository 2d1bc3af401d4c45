// Cost of the room charge's payer lookup and pricing, on SQLite and, when KAVIX_TEST_PG names
// a server, PostgreSQL: a guest found by key card (a stay with two persons, a guest record,
// an all-inclusive reservation), then a 20-line bill over 8 products priced against 500
// discount definitions through RoomChargePayerService, beside the same SELECTs as plain
// prepared statements feeding the same pure pricing; the median of alternating rounds.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "possession.h"
#include "roomchargediscounts.h"
#include "roomchargepayer.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Lookups in one timed sample; a sample covers all of them, so the cost of reading the timer
// hardly counts.
constexpr int kLookups = 50;
// Odd on purpose of the median in Measure: with 11 samples, index 11 / 2 = 5 is the true middle of
// the sorted list.
constexpr int kRounds = 11;
constexpr int kLines = 20;
constexpr int kProducts = 8;
constexpr int kDefinitions = 500;
// Keys shared by CreateSite, which inserts the rows, and by both lookup paths, which search for
// them. kCard belongs to the second person of the stay (SIRA 2, MID 502), so a lookup must tell
// the two persons apart.
constexpr qint64 kBill = 1;
constexpr qint64 kStay = 41;
const QString kCard = u"K-2"_s;

// Declines every choice between accounts. kCard stands on a single REZKISI row, so the data holds
// one stay for it, and ThroughServiceOnce reports any outcome other than Found through FailBench.
class NoChoice : public AccountChooser
{
public:
    std::optional<qint64> ChooseAccount(const QList<AccountCard>&) override { return std::nullopt; }
};

// A list of `count` items, the first `wanted` when `hit`, else items nobody has.
QString ListOf(int count, const QString& wanted, bool hit, int seed)
{
    // The fillers come first and the deciding item last, then the rotation moves it to a place
    // that depends on the seed. ListOf(3, "TUI", true, 4) collects X28, X29, TUI and rotates by 4
    // % 3 = 1, giving "X29, TUI, X28". `count` must be at least 1, because it is the divisor of
    // the rotation.
    QStringList items;
    for (int i = 0; i < count - 1; ++i)
        items << u"X%1"_s.arg(seed * 7 + i);
    items << (hit ? wanted : u"Y%1"_s.arg(seed));
    std::rotate(items.begin(), items.begin() + seed % count, items.end());
    return items.join(u", "_s);
}

// Creates the tables first, then inserts all rows in one transaction that takes effect with the
// Commit at the end. The rows use fixed keys, so it is meant to run once per empty database.
void CreateSite(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "STOK", "DEPART", "INDTANIM", "HHOUR",
                                  "UFIYAT", "CIN", "RES", "REZKISI", "MISAFIR", "CARI"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    const char* const salesGroups[] = {"BAR", "MUT", "ICE", "YEM"};
    // Product 3, for example, costs 30, has GRUP G0 and sales group YEM, and is one of the two
    // all-inclusive products (3 and 6).
    for (int id = 1; id <= kProducts; ++id)
        db.Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, GRUP, GGRUP, AI) "
                u"VALUES (?, ?, ?, ?, 'Mamul', 'TL', ?, ?, ?)"_s,
                {id, u"K%1"_s.arg(id), u"Ürün %1"_s.arg(id), 10.0 * id, u"G%1"_s.arg(id % 3),
                 QString::fromLatin1(salesGroups[id % 4]), id % 3 == 0 ? 1 : 0});
    db.Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran')"_s);
    // The stay carries board HB while its reservation below carries AI. The raw path matches
    // discount definitions against the first and decides on all-inclusive pricing by the second,
    // so the two must stay distinct.
    db.Exec(u"INSERT INTO CIN (KNO, ODANO, MADI1, KONAKLAMA, CCTYPE, PAN, ACENTA, RGUEST, HLIMITI, EK2, GRUP) "
            u"VALUES (?, '101', 'Ayşe Yılmaz', 'NORMAL', 'VIP', 'HB', 'TUI', 3, 5000, 'WEB', 'GRUP1')"_s,
            {kStay});
    db.Exec(u"INSERT INTO RES (KNO, ODANO, MADI1, DURUM, PAN) VALUES (?, '101', 'Ayşe Yılmaz', 'I', 'AI')"_s, {kStay});
    db.Exec(u"INSERT INTO REZKISI (KNO, SIRA, MKARTNO, MID, KLIMITI) VALUES (?, 1, 'K-1', 501, 1000)"_s, {kStay});
    db.Exec(u"INSERT INTO REZKISI (KNO, SIRA, MKARTNO, MID, KLIMITI) VALUES (?, 2, ?, 502, 1000)"_s, {kStay, kCard});
    db.Exec(u"INSERT INTO MISAFIR (MID, AD, SOYAD) VALUES (501, 'Ayşe', 'Yılmaz')"_s);
    db.Exec(u"INSERT INTO MISAFIR (MID, AD, SOYAD) VALUES (502, 'Şule', 'Yılmaz')"_s);

    const QDate day(2026, 7, 15);
    // Opened at 20:00, inside the 18:00 to 23:59 all-inclusive window that RawLookup::Once sets.
    db.Exec(u"INSERT INTO ADISYON (FISCOUNTER, TARIH, ASAATI, KSAATI, DEPKODU, MASANO, TUR, FKISINO, FISNO, TOPLAM, "
            u"INDORAN, SERVISORAN, SECINDID, MKNO) VALUES (?, ?, ?, ?, '01', '5', 'SATIS', '1', 0, 0, 0, 10, 0, 0)"_s,
            {kBill, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(20, 0)), QDateTime(day, QTime(20, 5))});
    for (int l = 0; l < kLines; ++l) {
        const int product = l % kProducts + 1;
        db.Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, INDORAN, INDID, GGRUP, HHOUR, SAAT, YAZ) "
                u"VALUES (?, ?, ?, ?, 0, '', '', ?, ?, 0)"_s,
                {kBill, product, 1 + l % 3, 10.0 * product, l == 7 ? 1 : 0, QDateTime(day, QTime(20, l))});
    }

    // Mixed priorities and cumulative ones, lists of 1 to 5 items, half of them never matching.
    const QString groups[] = {u"BAR"_s, u"MUT"_s, u"ICE"_s, u"YEM"_s};
    // Definition 12, for example, gives 13 percent with priority 1 for a list of three groups
    // containing BAR; its agency list contains TUI, its board list HB, and department, hours and
    // minimum visits are NULL. Odd ids get an agency list without TUI. Every seventh id has a
    // start hour (22:00) later than its end hour (21:00).
    for (int id = 1; id <= kDefinitions; ++id) {
        const bool hit = id % 2 == 0;
        const int items = id % 5 + 1;
        db.Exec(u"INSERT INTO INDTANIM (INDID, INDORAN, ONCELIGI, URUNGRUBU, ACENTA, PAN, DEPART, SAAT1, SAAT2, "
                u"MINGELISS, POSIND) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
                {id, double(id % 20 + 1), id % 4 == 0 ? QVariant(id % 3 + 1) : QVariant(),
                 ListOf(items, groups[id % 4], true, id), ListOf(items, u"TUI"_s, hit, id + 1),
                 id % 3 == 0 ? QVariant(ListOf(items, u"HB"_s, true, id + 2)) : QVariant(),
                 id % 5 == 0 ? QVariant(u"01"_s) : QVariant(),
                 id % 7 == 0 ? QVariant(QDateTime(QDate(1899, 12, 30), QTime(22, 0))) : QVariant(),
                 id % 7 == 0 ? QVariant(QDateTime(QDate(1899, 12, 30), QTime(21, 0))) : QVariant(),
                 id % 11 == 0 ? QVariant(2) : QVariant()});
    }
    scope.Commit();
}

// One lookup through the service: the bill, the guest by key card, the details, the pricing.
PricedDraft ThroughServiceOnce(TSorvanaDB& db)
{
    // The service is constructed anew for each lookup, whereas RawLookup prepares its statements
    // once; the measured ratio therefore includes the cost of construction.
    RoomChargePayerService service(db);
    NoChoice chooser;
    const BillBase base = service.ReadBillBase(kBill);
    Payer payer;
    if (service.KarttanOdaBul(kCard, chooser, payer) != PayerLookup::Found)
        FailBench(u"the key card was not found"_s);
    // Has to come between the card lookup and the pricing: it works on the payer just found, and
    // the pricing then takes that same payer.
    service.BilgileriOkuveGoster(payer);
    return service.IndirimleriBulveUygula(payer, base);
}

// Brings a column value to a QDateTime through the same conversion for both backends, since SQLite
// has no date type of its own. NULL gives an invalid QDateTime, which callers test with isValid.
QDateTime DateTimeOf(const QVariant& value)
{
    return value.isNull() ? QDateTime() : TField::Convert(value, ftDateTime).toDateTime();
}

// Drops the milliseconds, so 20:00:05.250 becomes 20:00:05; an invalid time stays invalid.
QTime Seconds(const QTime& t)
{
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime();
}

// The same reads as plain prepared statements, feeding the same pure pricing.
class RawLookup
{
public:
    explicit RawLookup(TSorvanaDB& db)
        : mRaw(db.Database()), mCard(mRaw), mStay(mRaw), mPersons(mRaw), mGuest(mRaw), mRes(mRaw), mHeader(mRaw),
          mLines(mRaw), mDefinitions(mRaw)
    {
        // The join accepts a card only if its stay exists in CIN. Once takes just the first row,
        // so the order makes the lowest KNO, then the lowest SIRA, win.
        Prepare(mCard, u"SELECT K.KNO, K.SIRA FROM REZKISI K INNER JOIN CIN C ON C.KNO = K.KNO WHERE K.MKARTNO = ? "
                       u"ORDER BY K.KNO, K.SIRA"_s);
        Prepare(mStay, u"SELECT KNO, ODANO, MADI1, KONAKLAMA, AUTHCODE, CCTYPE, PAN, ACENTA, RGUEST, COSAATI, "
                       u"CITARIHI, COUTTARIHI, HLIMITI, MUYRUK1, EK2, GRUP FROM CIN WHERE KNO = ?"_s);
        Prepare(mPersons, u"SELECT SIRA, MID, KLIMITI FROM REZKISI WHERE KNO = ? ORDER BY SIRA"_s);
        Prepare(mGuest, u"SELECT AD, SOYAD FROM MISAFIR WHERE MID = ?"_s);
        Prepare(mRes, u"SELECT PAN FROM RES WHERE KNO = ?"_s);
        Prepare(mHeader, u"SELECT TARIH, ASAATI, DEPKODU, TUR, INDORAN, SERVISORAN, SECINDID, KSAATI, MODANO, TOPLAM, "
                         u"ADISYONNO FROM ADISYON WHERE FISCOUNTER = ?"_s);
        // The left join keeps bill lines whose product is gone from STOK; their KODU is NULL,
        // which Once turns into hasProduct = false.
        Prepare(mLines, u"SELECT L.COUNTER, L.STOKID, L.ADET, L.BIRIMFIYAT, L.INDORAN, L.INDID, L.GGRUP, L.HHOUR, "
                        u"L.SAAT, S.KODU, S.GRUP, S.GGRUP, S.AI FROM ADSSATIR L LEFT JOIN STOK S ON S.STOKID = "
                        u"L.STOKID WHERE L.FISCOUNTER = ? ORDER BY L.COUNTER"_s);
        Prepare(mDefinitions, u"SELECT INDID, INDORAN, ONCELIGI, BASTARIH, SONTARIH, SAAT1, SAAT2, DEPART, MISGRUBU, "
                              u"REZGRUBU, URUNGRUBU, URUNGRUBU2, URUNKODLARI, ACENTA, KAYNAK, PAN, GELISS, MINGELISS "
                              u"FROM INDTANIM WHERE URUNGRUBU IS NOT NULL AND URUNGRUBU <> ''"_s);
    }

    // Runs the eight statements one after another, copies what the pricing needs into plain
    // structures and hands them to PriceForPayer. Columns are read by position, so a change to a
    // SELECT list in the constructor must be carried over to the indexes here. Each finish()
    // releases the result before the statement is run again.
    PricedDraft Once()
    {
        BillBase base;
        base.counter = kBill;
        Run(mHeader, {kBill});
        if (!mHeader.next())
            FailBench(u"the bill is missing"_s);
        base.date = DateTimeOf(mHeader.value(0)).date();
        base.openTime = Seconds(DateTimeOf(mHeader.value(1)).time());
        base.dept = mHeader.value(2).toString();
        base.indOran = mHeader.value(4).toDouble();
        base.servisOran = mHeader.value(5).toDouble();
        base.secIndId = mHeader.value(6).toLongLong();
        mHeader.finish();
        Run(mLines, {kBill});
        while (mLines.next()) {
            BaseLine line;
            line.counter = mLines.value(0).toLongLong();
            line.stokId = mLines.value(1).toLongLong();
            line.quantity = mLines.value(2).toDouble();
            line.unitPrice = mLines.value(3).toDouble();
            line.happyHour = mLines.value(7).toInt() != 0;
            line.hasProduct = !mLines.value(9).isNull();
            // Group and sales group come from the product (columns 10 and 11), not from the GGRUP
            // stored on the bill line (column 6).
            line.product = {mLines.value(9).toString(), mLines.value(10).toString(), mLines.value(11).toString()};
            line.ai = mLines.value(12).toInt() != 0;
            base.lines.push_back(line);
        }
        mLines.finish();

        Run(mCard, {kCard});
        if (!mCard.next())
            FailBench(u"the key card was not found"_s);
        const qint64 kno = mCard.value(0).toLongLong();
        const QString sira = mCard.value(1).toString();
        mCard.finish();
        PricingInputs inputs;
        Run(mStay, {kno});
        mStay.next();
        // For the bench stay these become VIP, HB, TUI, 3 visits, WEB and GRUP1.
        inputs.context.guestType = mStay.value(5).toString();
        inputs.context.board = mStay.value(6).toString();
        inputs.context.agency = mStay.value(7).toString();
        inputs.context.visits = mStay.value(8).toInt();
        inputs.context.source = mStay.value(14).toString();
        inputs.context.resGroup = mStay.value(15).toString();
        mStay.finish();
        qint64 mid = 0;
        Run(mPersons, {kno});
        while (mPersons.next()) {
            // Picks the person whose SIRA came with the card; for K-2 that is SIRA 2 and MID 502.
            if (mPersons.value(0).toString() == sira)
                mid = mPersons.value(1).toLongLong();
        }
        mPersons.finish();
        // No value of the guest record enters the pricing; the row is fetched so that its read
        // counts in the raw time.
        Run(mGuest, {mid});
        mGuest.next();
        mGuest.finish();
        Run(mRes, {kno});
        mRes.next();
        inputs.allInclusive = IsAllInclusiveBoard(mRes.value(0).toString());
        mRes.finish();

        inputs.context.billDate = base.date;
        inputs.context.openTime = base.openTime;
        inputs.context.dept = base.dept;
        // Fixed values in place of settings. Where they influence a price they must agree with
        // what the service uses, or the SameDraft check in Measure fails.
        inputs.aiFrom = QTime(18, 0);
        inputs.aiTo = QTime(23, 59);
        inputs.decimals = 2;
        std::vector<DiscountDefinition> definitions;
        Run(mDefinitions, {});
        // Keeps NULL apart from 0, so "no condition" is not mistaken for a condition of zero
        // visits.
        const auto optionalInt = [](const QVariant& v) { return v.isNull() ? std::nullopt : std::optional(v.toInt()); };
        const auto optionalTime = [](const QVariant& v) {
            const QDateTime dt = DateTimeOf(v);
            return dt.isValid() ? std::optional(Seconds(dt.time())) : std::nullopt;
        };
        const auto optionalDate = [](const QVariant& v) {
            const QDateTime dt = DateTimeOf(v);
            return dt.isValid() ? std::optional(dt.date()) : std::nullopt;
        };
        while (mDefinitions.next()) {
            const auto& q = mDefinitions;
            // Filled by position: columns 0 to 17 must follow the member order of
            // DiscountDefinition. A NULL priority becomes 0 here, while NULL dates, hours and
            // visit counts stay empty.
            definitions.push_back({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toInt(),
                                   optionalDate(q.value(3)), optionalDate(q.value(4)), optionalTime(q.value(5)),
                                   optionalTime(q.value(6)), q.value(7).toString(), q.value(8).toString(),
                                   q.value(9).toString(), q.value(10).toString(), q.value(11).toString(),
                                   q.value(12).toString(), q.value(13).toString(), q.value(14).toString(),
                                   q.value(15).toString(), optionalInt(q.value(16)), optionalInt(q.value(17))});
        }
        mDefinitions.finish();
        return PriceForPayer(base, definitions, inputs);
    }

private:
    void Prepare(QSqlQuery& q, const QString& sql) { CheckStatement(q.prepare(sql), q); }
    // Values are bound in the order of the question marks. Executing resets the binding position,
    // so the next run replaces the values instead of appending to them.
    void Run(QSqlQuery& q, const QVariantList& values)
    {
        for (const QVariant& value : values)
            q.addBindValue(value);
        CheckStatement(q.exec(), q);
    }

    // Must stay declared before the queries: members are initialised in declaration order, and
    // each query is built on this connection.
    QSqlDatabase mRaw;
    QSqlQuery mCard, mStay, mPersons, mGuest, mRes, mHeader, mLines, mDefinitions;
};

// Compares lines by index, so both paths must deliver them in the same order; the size check comes
// first to keep the index in range. Unit prices must be equal exactly, discounts may differ by
// floating-point noise up to 1e-12, and totals are compared as minor units at two decimals.
bool SameDraft(const PricedDraft& a, const PricedDraft& b)
{
    if (a.lines.size() != b.lines.size() || MinorUnits(a.totals.toplam, 2) != MinorUnits(b.totals.toplam, 2) ||
        MinorUnits(a.totals.indtoplam, 2) != MinorUnits(b.totals.indtoplam, 2))
        return false;
    for (size_t i = 0; i < a.lines.size(); ++i) {
        if (a.lines[i].indId != b.lines[i].indId || std::abs(a.lines[i].discount - b.lines[i].discount) > 1e-12 ||
            a.lines[i].unitPrice != b.lines[i].unitPrice || a.lines[i].salesGroup != b.lines[i].salesGroup)
            return false;
    }
    return true;
}

void Measure(const BenchDatabase& database)
{
    // The connection string, base currency and session are globals, so they are set again for
    // every database. The department is assigned after the session reset, which could otherwise
    // undo it, and matches the DEPKODU of the bill.
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateSite(db);
    BaseCurrency = u"TL"_s;
    ResetPosSession();
    Pos.CurrentDepartmentCode = u"01"_s;

    // Only possible after CreateSite, because preparing the statements needs the tables.
    RawLookup raw(db);
    // One untimed run of each path proves that both price the bill alike, and keeps first-run
    // costs out of the samples.
    const PricedDraft viaService = ThroughServiceOnce(db);
    const PricedDraft viaRaw = raw.Once();
    if (!SameDraft(viaService, viaRaw))
        FailBench(u"the service and the raw statements priced the bill differently"_s);
    // Printed with the result, to show that the pricing really found discounts to apply.
    int discounted = 0;
    for (const DraftLine& line : viaService.lines)
        discounted += line.discount != 0 ? 1 : 0;

    const auto service = [&] {
        return Milliseconds([&] {
            for (int i = 0; i < kLookups; ++i)
                ThroughServiceOnce(db);
        });
    };
    const auto plain = [&] {
        return Milliseconds([&] {
            for (int i = 0; i < kLookups; ++i)
                raw.Once();
        });
    };
    std::vector<double> raws, services, ratios;
    for (int round = 0; round < kRounds; ++round) {
        double rawMs = 0, serviceMs = 0;
        // The path that goes first changes every round, so a drift in machine load or cache state
        // does not always favour the same side.
        if (round % 2 == 0) {
            rawMs = plain();
            serviceMs = service();
        } else {
            serviceMs = service();
            rawMs = plain();
        }
        raws.push_back(rawMs);
        services.push_back(serviceMs);
        // Each ratio pairs two times of the same round. The printed ratio is the median of these,
        // so it need not equal the quotient of the two printed median times.
        ratios.push_back(serviceMs / rawMs);
    }
    // Takes a copy, so sorting leaves the caller's samples in round order.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    // One line per backend, in the form the bench script reads.
    std::printf("%-10s %d lookups (key card, guest, %d-line bill, %d definitions, %d lines discounted): "
                "raw %8.1f ms   RoomChargePayerService %8.1f ms   ratio %.2f (goal <= 2, median of %d rounds)\n",
                qPrintable(database.label), kLookups, kLines, kDefinitions, discounted, median(raws),
                median(services), median(ratios), kRounds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering lets each backend's result appear as soon as it is printed, even when the
    // output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(u"bench_roomcharge"_s, [](const BenchDatabase& database) { Measure(database); });
    return 0;
}
