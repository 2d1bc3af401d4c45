// Cost of the Z report, on SQLite and, when KAVIX_TEST_PG names a server, PostgreSQL: a
// department's day of 2,000 closed bills of 10 lines, three bill types, 40 products on both
// depot sides, through DayCloseService (fixed set, text, archive, XML, stock vouchers,
// deletes, XRAP, ZRP), beside the archive copies, the stock INSERT … SELECTs with their
// counter draws and the two DELETEs as plain statements in one transaction; the median of
// alternating rounds on fresh copies of the day. The X report text of the same day is timed
// too, reported only.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "dayclose.h"
#include "dialogs.h"
#include "possession.h"
#include "schemabuilder.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "xreport.h"
#include "zarchive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBills = 2000;
constexpr int kLines = 10;
constexpr int kProducts = 40;
constexpr int kRounds = 5;
const char* const kTypes[] = {"SATIS", "PERSONEL", "IKRAM"};

// Every question answered yes, every message kept quiet.
class QuietDialogs : public Dialogs
{
public:
    void Show(Kind, const QString&) override {}
    bool Confirm(const QString&) override { return true; }
    Answer ConfirmWithCancel(const QString&) override { return Answer::Yes; }
    std::optional<QString> AskText(const QString&, const QString&, const QString& value) override { return value; }
    std::optional<QString> AskPassword(const QString&, const QString&) override { return QString(); }
    int ModalForm(const QString&, const std::function<int()>&) override { return 1; }
    int ShowPosMessage(const QString&, bool, int, quint32) override { return 1; }
};

class YesPrompts : public ZPrompts
{
public:
    bool AskZPassword() override { return true; }
    bool ConfirmArchive() override { return true; }
    bool ConfirmGeneral() override { return true; }
};

void Run(QSqlQuery& q, const QString& sql)
{
    CheckStatement(q.exec(sql), q);
}

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV", "STOK", "DEPART",
                                  "GARSON", "GELIRGRUP", "RECETE", "MUSTISL", "XRAP", "ZRAPSET", "PTARIH", "LOG",
                                  "DEPOFIS", "DEPOFISISL", "INDTANIM"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    for (const char* group : {"YEM", "ICE"})
        db.Exec(u"INSERT INTO GELIRGRUP (KODU, ADI) VALUES (?, ?)"_s, {QString::fromLatin1(group), QString::fromLatin1(group)});
    for (int id = 1; id <= kProducts; ++id)
        db.Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, GGRUP, POSTURU) "
                u"VALUES (?, ?, ?, ?, 'Mamul', 'TL', ?, ?)"_s,
                {id, u"K%1"_s.arg(id), u"Ürün %1"_s.arg(id), 5.0 + id, id % 2 ? u"YEM"_s : u"ICE"_s,
                 id % 2 ? u"1"_s : u"0"_s});
    db.Exec(u"INSERT INTO DEPART (KODU, ADI, TUR, DEPOY, DEPOI) VALUES ('01', 'Restoran', 'B', 1, 2)"_s);
    db.Exec(u"INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('G1', 'Garson', 1)"_s);
    db.Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('RAWDEPOFIS', 1000000)"_s);
    db.Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDateTime(QDate::currentDate(), QTime(0, 0))});
    // The day, written once into copies of the bill tables; every run starts from them.
    const QDateTime day(QDate::currentDate(), QTime(0, 0));
    for (int b = 1; b <= kBills; ++b) {
        double total = 0;
        for (int l = 0; l < kLines; ++l) {
            const int product = (b * 7 + l) % kProducts + 1;
            const double price = 5.0 + product;
            const double discount = l == 3 ? 0.1 : 0;
            total += price * (1 - discount);
            db.Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, INDORAN, SAAT, SIP, H, YAZ) "
                    u"VALUES (?, ?, 1, ?, ?, ?, 1, 1, 1)"_s,
                    {b, product, price, discount, day.addSecs(b * 10)});
        }
        db.Exec(u"INSERT INTO ADISYON (FISCOUNTER, FISNO, DEPKODU, MASANO, TARIH, KSAATI, TUR, TOPLAM, ONAKIT, KISI, "
                u"GARSONKODU, MODANO) VALUES (?, ?, '01', ?, ?, ?, ?, ?, ?, 2, 'G1', '')"_s,
                {b, b, u"Z%1"_s.arg(b % 60), day, day.addSecs(b * 10 + 5), QString::fromLatin1(kTypes[b % 3]), total,
                 total});
    }
    scope.Commit();
    QSqlQuery q(db.Database());
    Run(q, u"CREATE TABLE ADISYON_GUN AS SELECT * FROM ADISYON"_s);
    Run(q, u"CREATE TABLE ADSSATIR_GUN AS SELECT * FROM ADSSATIR"_s);
    db.ForgetSchema();
}

QString QuotedList(const SqlDialect& dialect, const QStringList& columns, const QString& alias = {})
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << (alias.isEmpty() ? QString() : alias + u'.') + dialect.QuoteName(column);
    return quoted.join(u", "_s);
}

// A fresh copy of the day, the outputs of the last run removed; not timed.
void FreshDay(TSorvanaDB& db, const QStringList& lineColumns)
{
    const QString lines = QuotedList(db.Dialect(), lineColumns);
    QSqlQuery q(db.Database());
    CheckStatement(db.Database().transaction(), q);
    for (const char* table : {"ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV", "DEPOFIS", "DEPOFISISL", "XRAP", "ZRAPSET"})
        Run(q, u"DELETE FROM "_s + QString::fromLatin1(table));
    Run(q, u"INSERT INTO ADISYON SELECT * FROM ADISYON_GUN"_s);
    Run(q, u"INSERT INTO ADSSATIR ("_s + lines + u") SELECT "_s + lines + u" FROM ADSSATIR_GUN"_s);
    CheckStatement(db.Database().commit(), q);
}

double ThroughService(TSorvanaDB& db, int round)
{
    YesPrompts prompts;
    ZRequest request;
    request.dept = u"01"_s;
    request.deptName = u"Restoran"_s;
    request.now = QDateTime(QDate::currentDate(), QTime(23, 0, 0)).addSecs(round);
    ZOutcome outcome;
    const double ms = Milliseconds([&] {
        DayCloseService service(db, prompts);
        outcome = service.RunZ(request);
    });
    if (!outcome.done)
        FailBench(u"the Z failed: "_s + outcome.reason);
    return ms;
}

// The same rows written by plain statements in one transaction: the two archive copies,
// per type and depot side a counter draw with the voucher's lines and header, the deletes.
double Raw(TSorvanaDB& db, const QStringList& billColumns, const QStringList& lineColumns)
{
    const SqlDialect& dialect = db.Dialect();
    const QString bills = QuotedList(dialect, billColumns);
    const QString lines = QuotedList(dialect, lineColumns);
    const QString set = u"SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU = '01' AND substr(MASANO, 1, 1) = 'Z'"_s;
    QSqlDatabase raw = db.Database();
    QSqlQuery q(raw), draw(raw), voucherLines(raw), header(raw);
    CheckStatement(draw.prepare(u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = 'RAWDEPOFIS' "
                                u"RETURNING SIRANO - 1"_s),
                   draw);
    const QString from = u" FROM ADSSATIR L INNER JOIN ADISYON A ON L.FISCOUNTER = A.FISCOUNTER INNER JOIN STOK S "
                         u"ON L.STOKID = S.STOKID WHERE A.DEPKODU = '01' AND substr(A.MASANO, 1, 1) = 'Z' AND A.TUR = ? AND "_s;
    const QString net = u"L.BIRIMFIYAT * (1 - COALESCE(L.INDORAN, 0))"_s;
    return Milliseconds([&] {
        CheckStatement(raw.transaction(), q);
        Run(q, u"INSERT INTO FISARSIV ("_s + bills + u") SELECT "_s + bills + u" FROM ADISYON WHERE FISCOUNTER IN ("_s +
                   set + u")"_s);
        Run(q, u"INSERT INTO FSSTRARV ("_s + lines + u") SELECT "_s + lines + u" FROM ADSSATIR WHERE FISCOUNTER IN ("_s +
                   set + u")"_s);
        for (const char* type : kTypes) {
            for (const auto& [side, depot] : {std::pair{u"S.POSTURU = '1'"_s, 1}, std::pair{u"(S.POSTURU <> '1' OR S.POSTURU IS NULL)"_s, 2}}) {
                CheckStatement(draw.exec(), draw);
                draw.next();
                const qint64 key = draw.value(0).toLongLong();
                draw.finish();
                CheckStatement(voucherLines.prepare(u"INSERT INTO DEPOFISISL (STOKID, MIKTAR, FMIKTAR, BFIYAT, SFIYAT, "
                                                    u"DEPOFISID, YETKILI) SELECT L.STOKID, L.ADET, L.ADET, "_s +
                                                    net + u", "_s + net + u", "_s + QString::number(key) +
                                                    u", A.MODANO"_s + from + side),
                               voucherLines);
                voucherLines.addBindValue(QString::fromLatin1(type));
                CheckStatement(voucherLines.exec(), voucherLines);
                CheckStatement(header.prepare(u"INSERT INTO DEPOFIS (DEPOFISID, TARIH, ISLEM, CDEPOID, TTUTAR, YETKILI, "
                                              u"GSKODU, CSKODU, SDEPART) SELECT "_s +
                                              QString::number(key) + u", MAX(A.TARIH), A.TUR, "_s +
                                              QString::number(depot) + u", SUM("_s + net +
                                              u" * L.ADET), 'BENCH', '01', '01', '01'"_s + from + side +
                                              u" GROUP BY A.TUR"_s),
                               header);
                header.addBindValue(QString::fromLatin1(type));
                CheckStatement(header.exec(), header);
            }
        }
        Run(q, u"DELETE FROM ADSSATIR WHERE FISCOUNTER IN ("_s + set + u")"_s);
        Run(q, u"DELETE FROM ADISYON WHERE DEPKODU = '01' AND substr(MASANO, 1, 1) = 'Z'"_s);
        CheckStatement(raw.commit(), q);
    });
}

// What a run wrote, as one line of counts and sums.
QString Written(TSorvanaDB& db)
{
    QStringList parts;
    for (const char* sql :
         {"SELECT COUNT(*), SUM(TOPLAM) FROM FISARSIV", "SELECT COUNT(*), SUM(ADET * BIRIMFIYAT) FROM FSSTRARV",
          "SELECT COUNT(*), SUM(TTUTAR) FROM DEPOFIS", "SELECT COUNT(*), SUM(MIKTAR * BFIYAT) FROM DEPOFISISL",
          "SELECT COUNT(*) FROM ADISYON", "SELECT COUNT(*) FROM ADSSATIR"}) {
        QSqlQuery q = db.Exec(QString::fromLatin1(sql));
        q.next();
        parts << q.value(0).toString();
        if (q.record().count() > 1)
            parts << QString::number(q.value(1).toDouble(), 'f', 2);
    }
    return parts.join(u" "_s);
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    dm.User = u"BENCH"_s;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    BaseCurrency = u"TL"_s;
    LocalCurrency = u"TL"_s;
    ResetPosSession();
    Pos.CurrentDepartmentCode = u"01"_s;
    Pos.CurrentDepartmentName = u"Restoran"_s;
    Pos.IntegrationMode = u"0"_s;
    const QStringList billColumns = ArchiveColumns(db, u"ADISYON"_s, u"FISARSIV"_s, {});
    const QStringList lineColumns = ArchiveColumns(db, u"ADSSATIR"_s, u"FSSTRARV"_s, {u"COUNTER"_s});

    // The X report text of the day, reported only.
    FreshDay(db, lineColumns);
    XReportRequest xRequest;
    xRequest.dept = u"01"_s;
    xRequest.deptName = u"Restoran"_s;
    const XReportContext context{QDateTime::currentDateTime(), QDate::currentDate(), LocalCurrency, std::nullopt};
    int xLines = 0;
    const double xMs = BestOf(3, [&] { return Milliseconds([&] { xLines = int(XReportText(db, xRequest, context).size()); }); });
    std::printf("%-10s xreport text of %d bills x %d lines: %8.1f ms (%d lines; reported, no goal)\n",
                qPrintable(database.label), kBills, kLines, xMs, xLines);

    // Both ways write the same rows.
    FreshDay(db, lineColumns);
    ThroughService(db, 0);
    const QString service = Written(db);
    FreshDay(db, lineColumns);
    Raw(db, billColumns, lineColumns);
    const QString raw = Written(db);
    if (service != raw)
        FailBench(u"the Z and the raw statements wrote different rows: "_s + service + u" / "_s + raw);

    std::vector<double> raws, services, ratios;
    for (int round = 1; round <= kRounds; ++round) {
        double rawMs = 0, serviceMs = 0;
        const auto runRaw = [&] {
            FreshDay(db, lineColumns);
            rawMs = Raw(db, billColumns, lineColumns);
        };
        const auto runService = [&] {
            FreshDay(db, lineColumns);
            serviceMs = ThroughService(db, round);
        };
        if (round % 2 == 0) {
            runRaw();
            runService();
        } else {
            runService();
            runRaw();
        }
        raws.push_back(rawMs);
        services.push_back(serviceMs);
        ratios.push_back(serviceMs / rawMs);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("%-10s Z report of %d bills x %d lines: raw %8.1f ms   DayCloseService %8.1f ms   "
                "ratio %.2f (goal <= 1.5, median of %d rounds)\n",
                qPrintable(database.label), kBills, kLines, median(raws), median(services), median(ratios), kRounds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchSite site;
    InitPointOfSaleProcess();
    QuietDialogs dialogs;
    DialogsScope scope(dialogs);
    ForEachBenchDatabase(u"bench_zreport"_s, [](const BenchDatabase& database) { Measure(database); });
    return 0;
}
