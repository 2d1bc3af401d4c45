// Cost of the Z report, on SQLite and, when KAVIX_TEST_PG names a server, PostgreSQL: a
// department's day of 2,000 closed bills of 10 lines, three bill types, 40 products on both
// depot sides, through DayCloseService (fixed set, text, archive, XML, stock vouchers,
// deletes, XRAP, ZRP), beside a raw run that does the same required work plainly in one
// transaction:
// - the report's SELECTs (the bill totals and every block the default switches print),
//   read row by row with plain QSqlQuery; their values, one row a line, are the raw "text",
//   kept in XRAP and written as a ZRP file (the raw side formats nothing);
// - the archive copies into FISARSIV and FSSTRARV;
// - the two XML files of docs/zreport-xml.md, written by a plain loop over the rows of plain
//   forward-only queries, the column types taken from the table definitions;
// - per bill type and depot side a counter draw with the voucher's lines and header;
// - the two DELETEs.
// Once, before the rounds, both ways run on the same day and must agree: the same rows
// archived, posted and left, byte-identical XML files, and the raw SELECTs read as many
// product rows as the Z's text lists. The ratio is the median of alternating rounds, each
// on a fresh copy of the day. The X report text of the same day, and the Z's own steps,
// are timed too, reported only.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "dayclose.h"
#include "dialogs.h"
#include "quietdialogs.h"
#include "possession.h"
#include "schemabuilder.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "sitefolder.h"
#include "xreport.h"
#include "zarchive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <chrono>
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

// A fresh copy of the day, the outputs of the last run removed; not timed. The lines keep
// their numbers, so every run exports the same rows.
void FreshDay(TSorvanaDB& db)
{
    QSqlQuery q(db.Database());
    CheckStatement(db.Database().transaction(), q);
    for (const char* table : {"ADISYON", "ADSSATIR", "FISARSIV", "FSSTRARV", "DEPOFIS", "DEPOFISISL", "XRAP", "ZRAPSET"})
        Run(q, u"DELETE FROM "_s + QString::fromLatin1(table));
    Run(q, u"INSERT INTO ADISYON SELECT * FROM ADISYON_GUN"_s);
    Run(q, u"INSERT INTO ADSSATIR SELECT * FROM ADSSATIR_GUN"_s);
    CheckStatement(db.Database().commit(), q);
}

// Wall time from one step of the Z to the next, summed over the runs it timed.
class StepTimes : public ZProbe
{
public:
    void Start() { mLast = Clock::now(); }
    void Reached(ZStep step) override
    {
        const Clock::time_point now = Clock::now();
        mSums[size_t(step)] += std::chrono::duration<double, std::milli>(now - mLast).count();
        mLast = now;
    }
    // The mean of each step over `runs`; what follows the last probe (renames, messages) is
    // the rest of `totalMs`.
    QString Summary(int runs, double totalMs) const
    {
        static const char* const names[] = {"open bills", "set", "orphans", "text", "archive", "xml",
                                            "stock",      "delete", "xrap", "zrp", "before commit", "commit"};
        QStringList parts;
        double probed = 0;
        for (size_t i = 0; i < mSums.size(); ++i) {
            probed += mSums[i];
            parts << u"%1 %2"_s.arg(QString::fromLatin1(names[i])).arg(mSums[i] / runs, 0, 'f', 1);
        }
        parts << u"files %1"_s.arg((totalMs - probed) / runs, 0, 'f', 1);
        return parts.join(u", "_s);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point mLast;
    std::array<double, size_t(ZStep::Committed) + 1> mSums{};
};

struct ServiceRun
{
    double ms = 0;
    ZOutcome outcome;
};

ServiceRun ThroughService(TSorvanaDB& db, int round, StepTimes& steps)
{
    YesPrompts prompts;
    ZRequest request;
    request.dept = u"01"_s;
    request.deptName = u"Restoran"_s;
    request.now = QDateTime(QDate::currentDate(), QTime(23, 0, 0)).addSecs(round);
    ServiceRun run;
    run.ms = Milliseconds([&] {
        steps.Start();
        DayCloseService service(db, prompts, &steps);
        run.outcome = service.RunZ(request);
    });
    if (!run.outcome.done)
        FailBench(u"the Z failed: "_s + run.outcome.reason);
    return run;
}

// The files of a Z, removed between rounds (not timed).
void RemoveFiles(const ZOutcome& outcome)
{
    for (const QString& file : outcome.xmlFiles)
        QFile::remove(file);
    QFile::remove(outcome.zrpFile);
}

// The department's closed bills, the day the raw run works on; as a condition over ADISYON.
const QString kDayBills = u"ADISYON.DEPKODU = '01' AND substr(ADISYON.MASANO, 1, 1) = 'Z'"_s;

// The SELECTs of the Z's text for a department's day with the default switches, in the
// backends' common SQL; "%1" is the day's condition. The bill totals first, then the blocks
// in their order: currencies, cards, tickets, returns, products, income groups, cost, staff.
const char* const kReportSelects[] = {
    "SELECT TUR, INDTOPLAM, SERVISTUTAR, TOPLAM, ONAKIT, OKK, OTICKET, OTICKET2, OTICKET3, OTICKET4, OACIK, KISI "
    "FROM ADISYON WHERE %1",
    "SELECT DTURU, SUM(DTOPLAM) AS DDTOPLAM FROM ADISYON WHERE TUR = 'SATIS' AND %1 AND ONAKIT > 0 AND DTURU <> '' "
    "AND DTURU <> 'TL' GROUP BY DTURU ORDER BY DTURU",
    "SELECT KKTURU, SUM(OKK) AS KKTOPLAM FROM ADISYON WHERE TUR = 'SATIS' AND %1 AND OKK > 0 GROUP BY KKTURU "
    "ORDER BY COALESCE(KKTURU, '')",
    "SELECT TICKETTURU, SUM(OTICKET) AS TTOPLAM FROM ADISYON WHERE TUR = 'SATIS' AND %1 AND OTICKET > 0 "
    "GROUP BY TICKETTURU ORDER BY COALESCE(TICKETTURU, '')",
    "SELECT ADISYON.DEPKODU, URUN.ADI AS URUNADI, URUN.KODU AS URUNKODU, ADSSATIR.BIRIMFIYAT, SUM(ADSSATIR.ADET) AS "
    "ADETT, SUM(ADSSATIR.BIRIMFIYAT * ADSSATIR.ADET) AS GTOPLAM FROM ADSSATIR, ADISYON, STOK AS URUN "
    "WHERE URUN.STOKID = ADSSATIR.STOKID AND ADSSATIR.FISCOUNTER = ADISYON.FISCOUNTER AND ADSSATIR.ADET < 0 AND %1 "
    "GROUP BY ADISYON.DEPKODU, URUN.ADI, URUN.KODU, ADSSATIR.BIRIMFIYAT "
    "ORDER BY URUN.KODU, ADISYON.DEPKODU, ADSSATIR.BIRIMFIYAT",
    "SELECT ADISYON.DEPKODU, URUN.ADI AS URUNADI, URUN.KODU AS URUNKODU, ADSSATIR.BIRIMFIYAT, SUM(ADSSATIR.ADET) AS "
    "ADETT, SUM(ADSSATIR.BIRIMFIYAT * ADSSATIR.ADET) AS GTOPLAM FROM ADSSATIR, ADISYON, STOK AS URUN "
    "WHERE URUN.STOKID = ADSSATIR.STOKID AND ADSSATIR.FISCOUNTER = ADISYON.FISCOUNTER AND %1 "
    "GROUP BY ADISYON.DEPKODU, ADSSATIR.STOKID, URUN.ADI, URUN.KODU, ADSSATIR.BIRIMFIYAT "
    "ORDER BY URUN.KODU, ADISYON.DEPKODU, ADSSATIR.STOKID, ADSSATIR.BIRIMFIYAT",
    "SELECT SUM(TTUTAR) AS TTUTAR, ADI FROM (SELECT substr(GELIRGRUP.ADI, 1, 16) AS ADI, "
    "CASE WHEN ADSSATIR.INDORAN > 0 THEN SUM(ADSSATIR.ADET * ADSSATIR.BIRIMFIYAT) - "
    "SUM(ADSSATIR.ADET * ADSSATIR.BIRIMFIYAT) * ADSSATIR.INDORAN ELSE SUM(ADSSATIR.ADET * ADSSATIR.BIRIMFIYAT) END "
    "AS TTUTAR FROM ADSSATIR, STOK AS URUN, GELIRGRUP, ADISYON WHERE URUN.STOKID = ADSSATIR.STOKID "
    "AND ADISYON.FISCOUNTER = ADSSATIR.FISCOUNTER AND GELIRGRUP.KODU = URUN.GGRUP AND %1 "
    "GROUP BY GELIRGRUP.ADI, ADSSATIR.INDORAN) AS TBL GROUP BY ADI ORDER BY ADI",
    "SELECT STOK.KODU AS STOKKODU, STOK.ADI AS STOKADI, SUM(ADSSATIR.ADET * RECETE.ORAN) AS TADET, "
    "SUM(ADSSATIR.ADET * RECETE.ORAN * COALESCE(STOK.SALISFIYAT, 0)) AS TTUTAR "
    "FROM ADISYON, ADSSATIR, RECETE, STOK, STOK AS URUN WHERE STOK.STOKID = RECETE.STOKID "
    "AND ADSSATIR.STOKID = URUN.STOKID AND ADSSATIR.FISCOUNTER = ADISYON.FISCOUNTER "
    "AND URUN.STOKID = RECETE.URUNID AND %1 GROUP BY STOK.KODU, STOK.ADI ORDER BY STOK.KODU",
    "SELECT MUSTERIKODU, MUSTERIADI, SUM(TOPLAM) AS GTOPLAM FROM ADISYON WHERE TUR <> 'SATIS' AND %1 "
    "GROUP BY MUSTERIKODU, MUSTERIADI ORDER BY COALESCE(MUSTERIKODU, ''), COALESCE(MUSTERIADI, '')",
};
constexpr int kProductSelect = 5;

// The text type names of the report XML for the column kinds of the table definitions.
const char* XmlType(schema::ColumnType type)
{
    switch (type) {
    case schema::ColumnType::AutoInc:
    case schema::ColumnType::SmallInt:
    case schema::ColumnType::Integer:
    case schema::ColumnType::Boolean:
        return "integer";
    case schema::ColumnType::Float:
    case schema::ColumnType::Decimal:
        return "float";
    case schema::ColumnType::DateTime:
        return "datetime";
    case schema::ColumnType::Blob:
        return "binary";
    default:
        return "text";
    }
}

// A column of an XML file: its kind, and its element's opening, the same on every row.
struct XmlColumn
{
    schema::ColumnType type;
    QByteArray opening;
};

// Every column of a table as its definition lists them, and the SELECT list that reads them.
std::vector<XmlColumn> XmlColumns(const SqlDialect& dialect, std::string_view table, QString& selectList)
{
    std::vector<XmlColumn> columns;
    QStringList names;
    for (const schema::ColumnDef& column : schema::FindTable(table)->columns) {
        const QByteArray name(column.name.data(), qsizetype(column.name.size()));
        names << QString::fromLatin1(name);
        columns.push_back({column.type, "        <field name=\"" + name + "\" type=\"" + XmlType(column.type) + '"'});
    }
    selectList = QuotedList(dialect, names);
    return columns;
}

// Appends a value as the report XML writes it.
void AppendXmlValue(QByteArray& out, const QVariant& value, schema::ColumnType type)
{
    switch (type) {
    case schema::ColumnType::AutoInc:
    case schema::ColumnType::SmallInt:
    case schema::ColumnType::Integer:
    case schema::ColumnType::Boolean:
        out += QByteArray::number(value.toLongLong());
        return;
    case schema::ColumnType::Float:
    case schema::ColumnType::Decimal:
        out += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case schema::ColumnType::DateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QDate d = dateTime.date();
        const QTime t = dateTime.time();
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(),
                                         d.day(), t.hour(), t.minute(), t.second(), t.msec());
        out.append(text, length);
        return;
    }
    case schema::ColumnType::Blob:
        out += value.toByteArray().toBase64();
        return;
    default:
        out += value.toString().toHtmlEscaped().toUtf8();
    }
}

// The rows of `q` as the report XML named `name`, written to `path` a block at a time.
void WriteXml(QSqlQuery& q, const char* name, const std::vector<XmlColumn>& columns, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FailBench(u"cannot write "_s + path);
    constexpr qsizetype kBlock = 1 << 20;
    QByteArray out;
    out.reserve(kBlock + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report name=\"";
    out += name;
    out += '"';
    bool rows = false;
    while (q.next()) {
        if (!rows)
            out += ">\n";
        rows = true;
        out += "    <row>\n";
        for (int i = 0; i < int(columns.size()); ++i) {
            out += columns[size_t(i)].opening;
            const QVariant value = q.value(i);
            if (value.isNull()) {
                out += " null=\"1\"/>\n";
                continue;
            }
            out += '>';
            AppendXmlValue(out, value, columns[size_t(i)].type);
            out += "</field>\n";
        }
        out += "    </row>\n";
        if (out.size() > kBlock) {
            file.write(out);
            out.resize(0);
        }
    }
    out += rows ? "</report>\n" : "/>\n";
    if (file.write(out) != out.size() || !file.flush())
        FailBench(u"cannot write "_s + path);
}

// Where the raw run writes: the two XML files and the text.
struct RawFiles
{
    QString bills, lines, text;
};

struct RawRun
{
    double ms = 0;
    int productRows = 0;
};

// The same work done by plain statements in one transaction: the report's SELECTs read row
// by row, the two archive copies, the XML files, per type and depot side a counter draw
// with the voucher's lines and header, the deletes, the text in XRAP and in its file.
RawRun Raw(TSorvanaDB& db, const QStringList& billColumns, const QStringList& lineColumns, const RawFiles& files)
{
    const SqlDialect& dialect = db.Dialect();
    const QString bills = QuotedList(dialect, billColumns);
    const QString lines = QuotedList(dialect, lineColumns);
    const QString set = u"SELECT FISCOUNTER FROM ADISYON WHERE "_s + kDayBills;
    QString billSelect, lineSelect;
    const std::vector<XmlColumn> billXml = XmlColumns(dialect, "ADISYON", billSelect);
    const std::vector<XmlColumn> lineXml = XmlColumns(dialect, "ADSSATIR", lineSelect);
    QSqlDatabase raw = db.Database();
    QSqlQuery q(raw), draw(raw), voucherLines(raw), header(raw);
    CheckStatement(draw.prepare(u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = 'RAWDEPOFIS' "
                                u"RETURNING SIRANO - 1"_s),
                   draw);
    const QString from = u" FROM ADSSATIR L INNER JOIN ADISYON A ON L.FISCOUNTER = A.FISCOUNTER INNER JOIN STOK S "
                         u"ON L.STOKID = S.STOKID WHERE A.DEPKODU = '01' AND substr(A.MASANO, 1, 1) = 'Z' AND A.TUR = ? AND "_s;
    const QString net = u"L.BIRIMFIYAT * (1 - COALESCE(L.INDORAN, 0))"_s;
    RawRun run;
    run.ms = Milliseconds([&] {
        CheckStatement(raw.transaction(), q);
        QString text;
        for (int i = 0; i < int(std::size(kReportSelects)); ++i) {
            QSqlQuery select(raw);
            select.setForwardOnly(true);
            Run(select, QString::fromLatin1(kReportSelects[i]).arg(kDayBills));
            const int columns = select.record().count();
            int rows = 0;
            while (select.next()) {
                ++rows;
                for (int c = 0; c < columns; ++c)
                    text += select.value(c).toString() + u' ';
                text += u"\r\n"_s;
            }
            if (i == kProductSelect)
                run.productRows = rows;
        }
        Run(q, u"INSERT INTO FISARSIV ("_s + bills + u") SELECT "_s + bills + u" FROM ADISYON WHERE FISCOUNTER IN ("_s +
                   set + u")"_s);
        Run(q, u"INSERT INTO FSSTRARV ("_s + lines + u") SELECT "_s + lines + u" FROM ADSSATIR WHERE FISCOUNTER IN ("_s +
                   set + u")"_s);
        {
            QSqlQuery rows(raw);
            rows.setForwardOnly(true);
            Run(rows, u"SELECT "_s + billSelect + u" FROM ADISYON WHERE "_s + kDayBills + u" ORDER BY FISCOUNTER"_s);
            WriteXml(rows, "ADISYON", billXml, files.bills);
            Run(rows, u"SELECT "_s + lineSelect + u" FROM ADSSATIR WHERE FISCOUNTER IN ("_s + set +
                          u") ORDER BY FISCOUNTER, COUNTER"_s);
            WriteXml(rows, "ADSSATIR", lineXml, files.lines);
        }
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
        Run(q, u"DELETE FROM ADISYON WHERE "_s + kDayBills);
        CheckStatement(q.prepare(u"INSERT INTO XRAP (TARIH, DEPT, SAAT, XRAP) VALUES (?, ?, ?, ?)"_s), q);
        q.addBindValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        q.addBindValue(u"01"_s);
        q.addBindValue(QDateTime::currentDateTime());
        q.addBindValue(text);
        CheckStatement(q.exec(), q);
        QFile file(files.text);
        const QByteArray bytes = text.toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
            FailBench(u"cannot write "_s + files.text);
        file.close();
        CheckStatement(raw.commit(), q);
    });
    return run;
}

// What a run wrote, as one line of counts and sums.
QString Written(TSorvanaDB& db)
{
    QStringList parts;
    for (const char* sql :
         {"SELECT COUNT(*), SUM(TOPLAM) FROM FISARSIV", "SELECT COUNT(*), SUM(ADET * BIRIMFIYAT) FROM FSSTRARV",
          "SELECT COUNT(*), SUM(TTUTAR) FROM DEPOFIS", "SELECT COUNT(*), SUM(MIKTAR * BFIYAT) FROM DEPOFISISL",
          "SELECT COUNT(*) FROM ADISYON", "SELECT COUNT(*) FROM ADSSATIR", "SELECT COUNT(*) FROM XRAP"}) {
        QSqlQuery q = db.Exec(QString::fromLatin1(sql));
        q.next();
        parts << q.value(0).toString();
        if (q.record().count() > 1)
            parts << QString::number(q.value(1).toDouble(), 'f', 2);
    }
    return parts.join(u" "_s);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FailBench(u"cannot read "_s + path);
    return file.readAll();
}

// The product lines of the Z's text: those between the products block's heading and its rule.
int ProductLines(const QString& zText)
{
    const QStringList lines = zText.split(u"\r\n"_s);
    const qsizetype heading = lines.indexOf(u"       URUNLER ANALIZI"_s);
    if (heading < 0)
        FailBench(u"the Z's text has no products block"_s);
    int count = 0;
    // The heading's rule, the column titles and their rule come first.
    for (qsizetype i = heading + 4; i < lines.size() && !lines[i].startsWith(u"-----"_s); ++i)
        ++count;
    return count;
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
    const QString folder = AppSubFolder(u"XML"_s);
    const RawFiles files{folder + u"RAWADISYON.XML"_s, folder + u"RAWADSSATIR.XML"_s, folder + u"RAW.ZRP"_s};

    // The X report text of the day, reported only.
    FreshDay(db);
    XReportRequest xRequest;
    xRequest.dept = u"01"_s;
    xRequest.deptName = u"Restoran"_s;
    const XReportContext context{QDateTime::currentDateTime(), QDate::currentDate(), LocalCurrency, std::nullopt};
    int xLines = 0;
    const double xMs = BestOf(3, [&] { return Milliseconds([&] { xLines = int(XReportText(db, xRequest, context).size()); }); });
    std::printf("%-10s xreport text of %d bills x %d lines: %8.1f ms (%d lines; reported, no goal)\n",
                qPrintable(database.label), kBills, kLines, xMs, xLines);

    // Both ways do the same work: the same rows, the same files, the same product rows read.
    StepTimes steps;
    FreshDay(db);
    const ServiceRun first = ThroughService(db, 0, steps);
    const QString service = Written(db);
    FreshDay(db);
    const RawRun firstRaw = Raw(db, billColumns, lineColumns, files);
    const QString raw = Written(db);
    if (service != raw)
        FailBench(u"the Z and the raw statements wrote different rows: "_s + service + u" / "_s + raw);
    if (first.outcome.xmlFiles.size() != 2)
        FailBench(u"the Z wrote %1 XML files"_s.arg(first.outcome.xmlFiles.size()));
    for (const QString& path : first.outcome.xmlFiles) {
        const QString rawPath = path.contains(u"ADSSATIR"_s) ? files.lines : files.bills;
        if (FileBytes(path) != FileBytes(rawPath))
            FailBench(u"the Z's and the raw XML files differ: "_s + path + u" / "_s + rawPath);
    }
    if (ProductLines(first.outcome.zText) != firstRaw.productRows)
        FailBench(u"the Z's text lists %1 products, the raw SELECT read %2"_s.arg(ProductLines(first.outcome.zText))
                      .arg(firstRaw.productRows));
    RemoveFiles(first.outcome);

    std::vector<double> raws, services, ratios;
    for (int round = 1; round <= kRounds; ++round) {
        double rawMs = 0, serviceMs = 0;
        const auto runRaw = [&] {
            FreshDay(db);
            rawMs = Raw(db, billColumns, lineColumns, files).ms;
        };
        const auto runService = [&] {
            FreshDay(db);
            const ServiceRun run = ThroughService(db, round, steps);
            serviceMs = run.ms;
            RemoveFiles(run.outcome);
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
    for (const QString& path : {files.bills, files.lines, files.text})
        QFile::remove(path);
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    double serviceTotal = first.ms;
    for (const double ms : services)
        serviceTotal += ms;
    std::printf("%-10s Z steps, ms per run: %s (reported, no goal)\n", qPrintable(database.label),
                qPrintable(steps.Summary(kRounds + 1, serviceTotal)));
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
