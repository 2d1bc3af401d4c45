// Cost of settling a bill, on SQLite and, when KAVIX_TEST_PG names a server, PostgreSQL: a
// 20-line bill of three income groups paid 60 % cash and 40 % by card through
// SettlementService (claim, number, cash-folio revenue and payment rows, close), beside the
// same statements as raw prepared statements in one transaction, the median of alternating
// rounds. Then, on PostgreSQL, 8 processes settling different bills at once: every bill
// closed once, receipt numbers unique and gap-free, no folio row lost or doubled.
#include "benchsupport.h"
#include "benchterminal.h"
#include "schemabuilder.h"
#include "settlement.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Creates batches of open bills under ever higher keys and settles each batch either through
// SettlementService or through Raw, which sends the settlement's statements itself and then the
// closing routine's through RawClosing. Measure hands out the keys, so no bill is settled by both
// sides. The process run starts this same program again as workers, gives each its own range of
// keys, and judges the outcome from the database once all have ended. Amounts are whole kuruş in
// the constants and in the service's request, and become decimals where they are bound to SQL.
constexpr int kBills = 50;
constexpr int kLines = 20;
constexpr int kRounds = 11;
constexpr int kProcesses = 8;
constexpr int kBillsPerProcess = 25;
const QString kWorkerFlag = u"--settle-worker"_s;
// Raw binds these as the income groups of its revenue rows. Their number is also written out as
// the 3 in its loop and in share / 300, as the 4 rows of its insert, and in the 8 folio rows per
// bill checked after the process run.
const char* const kGroups[] = {"YEM", "ICE", "ALK"};

// Answers the card prompt at once with the code that CreateTables adds to DEPART and that Raw
// binds for its own card payment.
class CardK1 : public SettlementPrompts
{
public:
    std::optional<QString> ChooseCardType() override { return u"K1"_s; }
};

void CreateTables(TSorvanaDB& db)
{
    QStringList groups;
    for (const char* group : kGroups)
        groups << QString::fromLatin1(group);
    CreateSaleTables(db, groups, kLines);
    db.Exec(u"INSERT INTO DEPART (KODU, ADI, GRUBU) VALUES ('K1', 'Visa', 'KK')"_s);
    // Raw draws from a counter of its own, so its rounds leave no gaps in the ADISYONFISNO01
    // numbers that the process run checks.
    db.Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('RAWFISNO', 1000000)"_s);
}

// A bill's total in kuruş: line l costs 5 + l + 1.
constexpr qint64 kTotal = [] {
    qint64 total = 0;
    for (int l = 0; l < kLines; ++l)
        total += (6 + l) * 100;
    // The unit prices run from 6 to 25, so the total is 310.00, held as 31000 kuruş.
    return total;
}();
// 31000 * 60 / 100 = 18600 in cash, which leaves 12400 for the card. Taking the card share as the
// remainder keeps the two adding up to the total even if another total made the division round
// down.
constexpr qint64 kCash = kTotal * 60 / 100;
constexpr qint64 kCard = kTotal - kCash;

// Rounds instead of truncating, since a decimal sum read as a double can land just under the whole
// number. A null amount, such as SUM over no rows, counts as 0.
qint64 MinorUnitsOf(const QVariant& amount)
{
    return std::llround(amount.toDouble() * 100);
}

// `count` open bills from key `first` on, with their lines and shares written.
void CreateBills(TSorvanaDB& db, qint64 first, int count)
{
    // One transaction for the whole batch, which spares a commit for every single row.
    TransactionScope scope(db);
    for (qint64 counter = first; counter < first + count; ++counter) {
        // The table name B plus the key is different for every bill, and the later count of closed
        // bills looks for it with a Z in front.
        db.Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TUR, FKISINO, FISNO, TOPLAM, ONAKIT, OKK, "
                u"INDORAN, SERVISORAN, MKNO) VALUES (?, '01', ?, 'SATIS', '1', 0, ?, ?, ?, 0, 0, 0)"_s,
                {counter, u"B%1"_s.arg(counter), kTotal / 100.0, kCash / 100.0, kCard / 100.0});
        // The price 6.0 + l must stay in step with the formula of kTotal, because the header's
        // total is written from that constant and not summed from the lines.
        for (int l = 0; l < kLines; ++l)
            db.Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, INDORAN, YAZ) VALUES (?, ?, 1, ?, 0, 0)"_s,
                    {counter, l + 1, 6.0 + l});
    }
    scope.Commit();
}

// Builds a new service for each bill. Shares and shown total are passed in kuruş and agree with
// the header that CreateBills wrote; printing is off, which is the case RawClosing reproduces.
bool SettleThroughService(TFDM& fdm, TSorvanaDB& db, qint64 counter)
{
    CardK1 prompts;
    SettlementService service(fdm, db, prompts);
    SettlementRequest request;
    request.billCounter = counter;
    request.shares = {.cash = kCash, .card = kCard};
    request.shownTotal = kTotal;
    request.print = false;
    return service.Settle(request).settled;
}

// The bills must exist before the call, so that only settling is on the clock.
double ThroughService(TFDM& fdm, TSorvanaDB& db, qint64 first)
{
    return Milliseconds([&] {
        for (qint64 counter = first; counter < first + kBills; ++counter)
            if (!SettleThroughService(fdm, db, counter))
                FailBench(u"bill %1 was not settled"_s.arg(counter));
    });
}

// The same work by prepared statements, the same round trips as the service: the bill's
// type read before the transaction, then claim, header with the cash folio and registers,
// lines with their income group, receipt number, the bill's old rows removed, the cash and
// the card posting in one statement each, close and lines marked printed; then the closing
// routine's statements (RawClosing).

// What the closing routine writes and reads for a settled bill with printing off, as the
// data module's statements run it: the bill and its lines read, the header's totals and
// time written, the unsent lines read and marked sent, the time moved, the lines merged and
// read again, the time moved, the table's and the bill's status. Every write in a
// transaction of its own, as the routine commits them.
class RawClosing
{
public:
    // Prepares every statement once. Raw constructs this object before it starts its clock, so
    // preparing is not part of the measured time.
    explicit RawClosing(TSorvanaDB& db) : mDb(db), mRaw(db.Database())
    {
        // The IN lists get exactly kLines markers, so Run works only for bills with that many
        // lines.
        const QString keys = Marks(kLines);
        const QStringList zeroed{u"MUSTERIBAKIYE"_s, u"INDTOPLAM"_s, u"SERVISTUTAR"_s, u"KDV"_s, u"MATRAH"_s,
                                 u"YTOPLAM"_s, u"ITOPLAM"_s, u"KISI"_s, u"FISLI"_s, u"STOPLAM"_s, u"YAZCOUNT"_s,
                                 u"DIRTY"_s, u"DTOPLAM"_s, u"OTICKET4"_s, u"VPARA"_s, u"DOVIZTOPLAM"_s,
                                 u"DOVIZKURU"_s, u"PBAKIYE"_s, u"INDTUTAR"_s, u"MARS"_s, u"MASASTATU"_s};
        // 21 columns. Run binds one value for each in this order, so moving a name here moves the
        // value it receives.
        mZeroed = int(zeroed.size());
        // KSAATI comes first in the SET list because moveTime puts the new time in front of the
        // other values.
        QStringList sets{u"KSAATI = ?"_s}, nulls;
        for (const QString& column : zeroed) {
            sets << column + u" = ?"_s;
            // The update finds the row only while all these columns are still null, so it can
            // match a bill just once.
            nulls << column + u" IS NULL"_s;
        }
        // Used both as the select list and as the GROUP BY, so the two cannot drift apart. Its 14
        // entries follow the order of the insert's first 14 columns, and COALESCE lets a null fall
        // into the same group as an empty text or a zero.
        const QString grouped = u"FISCOUNTER,STOKID,BIRIMFIYAT,GARSONKODU,INDORAN,COALESCE(INDID,''),GGRUP,"
                                u"COALESCE(HHOUR,0),COALESCE(ZAYII,0),SERVIS,BARKOD,COALESCE(SIP,0),"
                                u"COALESCE(GONDERILDI,0),H"_s;
        // The column list comes from the schema definition, and the reads below pick values by
        // position: 2 for the table in the bill, 4 and 5 for the two factors of a line's amount.
        // Reordering the definition changes what they pick.
        Prepare(mBill, u"SELECT "_s + Columns("ADISYON") + u" FROM ADISYON WHERE FISCOUNTER = ?"_s);
        Prepare(mLines, u"SELECT "_s + Columns("ADSSATIR") + u" FROM ADSSATIR WHERE FISCOUNTER = ? AND STOKID <> -1"_s);
        Prepare(mTotals, u"UPDATE ADISYON SET "_s + sets.join(u", "_s) +
                             u" WHERE FISCOUNTER = ? AND (KSAATI >= ? AND KSAATI < ?) AND "_s + nulls.join(u" AND "_s));
        Prepare(mUnsent, u"SELECT ADSSATIR.COUNTER, STOK.STOKID, STOK.HYERI, STOK.SIPYAZICI, STOK.EK2, STOK.TURU "
                         u"FROM ADSSATIR LEFT JOIN STOK ON ADSSATIR.STOKID = STOK.STOKID WHERE ADSSATIR.FISCOUNTER = ? "
                         u"AND COALESCE(ADSSATIR.SIP, 0) = 0 ORDER BY ADSSATIR.COUNTER"_s);
        Prepare(mSent, u"UPDATE ADSSATIR SET SIP = 1 WHERE FISCOUNTER = ? AND COALESCE(SIP, 0) = 0 AND COUNTER IN ("_s +
                           keys + u")"_s);
        Prepare(mTime, u"UPDATE ADISYON SET KSAATI = ? WHERE FISCOUNTER = ? AND (KSAATI >= ? AND KSAATI < ?)"_s);
        Prepare(mKeys, u"SELECT COUNTER FROM ADSSATIR WHERE FISCOUNTER = ? AND COALESCE(STOKID, 0) <> -1 ORDER BY COUNTER"_s);
        // The bench's lines all have different products, so nothing is really combined: 20 lines
        // go in as 20 new rows.
        Prepare(mMerge, u"INSERT INTO ADSSATIR (FISCOUNTER,STOKID,BIRIMFIYAT,GARSONKODU,INDORAN,INDID,GGRUP,HHOUR,"
                        u"ZAYII,SERVIS,BARKOD,SIP,GONDERILDI,H,ADET,TUTAR,SAAT,YAZ) SELECT "_s +
                            grouped + u",SUM(ADET),SUM(ADET*BIRIMFIYAT),MIN(SAAT),1 FROM ADSSATIR WHERE FISCOUNTER = ? "
                                      u"AND COUNTER IN ("_s +
                            keys + u") GROUP BY "_s + grouped);
        // Deletes by the old row keys, so the rows the merge has just inserted stay.
        Prepare(mMerged, u"DELETE FROM ADSSATIR WHERE FISCOUNTER = ? AND COUNTER IN ("_s + keys + u")"_s);
        Prepare(mTable, u"UPDATE MASALAR SET STATU = 2 WHERE MASANO = ? AND DEPART = ?"_s);
        Prepare(mStatus, u"UPDATE ADISYON SET MASASTATU = 2 WHERE FISCOUNTER = ?"_s);
    }

    // Bill `counter` as the settlement left it, closed at `closedAt`.
    void Run(qint64 counter, const QDateTime& closedAt)
    {
        // Must equal the time Raw wrote when it closed the bill, because the first update looks
        // the row up by it.
        QDateTime time = closedAt;
        // Moves the bill's time on by one second, together with any other values given. The row is
        // matched by its previous time within a millisecond either way, which tolerates rounding
        // in storage: for 12:00:00.500 it accepts .499 up to but not including .501, and writes
        // 12:00:01.500.
        const auto moveTime = [&](QSqlQuery& q, QVariantList values) {
            const QDateTime next = time.addSecs(1);
            values.prepend(Stamp(next));
            values << counter << Stamp(time.addMSecs(-1)) << Stamp(time.addMSecs(1));
            Write({{&q, values}});
            // A time that missed the row would leave the raw side less to do.
            if (q.numRowsAffected() != 1)
                FailBench(u"bill %1's time was not moved"_s.arg(counter));
            // The next call has to search for the time just written, so the calls form a chain and
            // the bill ends three seconds after closedAt.
            time = next;
        };
        const QString table = ReadBill(counter);
        double total = 0;
        // Sums the line amounts while reading, which gives the one total that is not zero in the
        // update below.
        Read(mLines, {counter}, [&] { total += mLines.value(4).toDouble() * mLines.value(5).toDouble(); });

        QVariantList totals;
        // Column 9, counted from 0, is STOPLAM in the constructor's list; the other 20 are set to
        // zero.
        for (int column = 0; column < mZeroed; ++column)
            totals << (column == 9 ? total : 0.0);
        moveTime(mTotals, totals);
        // Starts with the bill's key because the statement's first marker is FISCOUNTER; the row
        // keys then fill the IN list.
        QVariantList unsent{counter};
        Read(mUnsent, {counter}, [&] { unsent << mUnsent.value(0); });
        Write({{&mSent, unsent}});
        moveTime(mTime, {});

        // Reading the keys, inserting the merged rows and deleting the old ones share a
        // transaction, so no other connection sees the lines doubled or gone. The keys must be
        // read before the insert, or the new rows would be deleted too.
        Begin();
        QVariantList keys{counter};
        Read(mKeys, {counter}, [&] { keys << mKeys.value(0); });
        Run(mMerge, keys);
        Run(mMerged, keys);
        Commit();
        // The rows are fetched and dropped: the fetch itself is part of the cost being compared.
        Read(mLines, {counter}, [] {});
        moveTime(mTime, {});
        Write({{&mTable, {table, u"01"_s}}, {&mStatus, {counter}}});
    }

private:
    // Marks(3) gives "?,?,?".
    static QString Marks(int count)
    {
        QStringList marks;
        for (int i = 0; i < count; ++i)
            marks << u"?"_s;
        return marks.join(u',');
    }

    // The table must be one the schema knows, since the lookup result is used without a test. The
    // length is passed along because a string_view need not end in a zero.
    static QString Columns(std::string_view table)
    {
        QStringList names;
        for (const schema::ColumnDef& column : schema::FindTable(table)->columns)
            names << QString::fromLatin1(column.name.data(), qsizetype(column.name.size()));
        return names.join(u", "_s);
    }

    // Replaces the default-constructed member with a query bound to this connection before
    // preparing it.
    void Prepare(QSqlQuery& q, const QString& sql)
    {
        q = QSqlQuery(mRaw);
        CheckStatement(q.prepare(sql), q);
    }

    // Formats times through the same dialect as Raw's close, so the comparisons on KSAATI meet
    // values written in the same form.
    QVariant Stamp(const QDateTime& value) const { return mDb.Dialect().StoredDateTimeText(value); }

    // Values are bound by position, so their order must be that of the markers. After exec,
    // binding starts again at the first marker, which is what lets one prepared query serve every
    // bill.
    void Run(QSqlQuery& q, const QVariantList& values)
    {
        for (const QVariant& value : values)
            q.addBindValue(value);
        CheckStatement(q.exec(), q);
    }

    // The callback takes no row: it reads the current one from the query it captured. finish()
    // then releases the result but keeps the statement prepared, so no open read stands in the way
    // of a later commit.
    void Read(QSqlQuery& q, const QVariantList& values, const std::function<void()>& row)
    {
        Run(q, values);
        while (q.next())
            row();
        q.finish();
    }

    // Returns an empty text when the bill is not found.
    QString ReadBill(qint64 counter)
    {
        QString table;
        Read(mBill, {counter}, [&] { table = mBill.value(2).toString(); });
        return table;
    }

    void Begin() { CheckStatement(mRaw.transaction(), mBill); }
    void Commit() { CheckStatement(mRaw.commit(), mBill); }

    // Runs the given statements in order inside a single transaction.
    void Write(const std::vector<std::pair<QSqlQuery*, QVariantList>>& statements)
    {
        Begin();
        for (const auto& [q, values] : statements)
            Run(*q, values);
        Commit();
    }

    TSorvanaDB& mDb;
    // A handle to the same connection as mDb, so both see the same open transaction.
    QSqlDatabase mRaw;
    int mZeroed = 0;
    QSqlQuery mBill, mLines, mTotals, mUnsent, mSent, mTime, mKeys, mMerge, mMerged, mTable, mStatus;
};

// Prepares everything first and times only the loop over kBills bills. Each bill takes one
// transaction for the settlement, followed by the closing routine's own transactions.
double Raw(TSorvanaDB& db, qint64 first)
{
    QSqlDatabase raw = db.Database();
    const auto prepare = [&](QSqlQuery& q, const QString& sql) { CheckStatement(q.prepare(sql), q); };
    QSqlQuery type(raw), claim(raw), header(raw), lines(raw), draw(raw), remove(raw), insert(raw), close(raw),
        printed(raw);
    prepare(type, u"SELECT TUR FROM ADISYON WHERE FISCOUNTER = ?"_s);
    // substr: the raw statement is not rewritten, and PostgreSQL refuses LIKE on the Turkish collation.
    prepare(claim, u"UPDATE ADISYON SET KASIYER = ?, YETKILIKODU = ? WHERE FISCOUNTER = ? AND substr(MASANO, 1, 1) <> 'Z'"_s);
    prepare(header, u"SELECT FISNO, DEPKODU, MASANO, TUR, TOPLAM, ONAKIT, OKK, OTICKET, OTICKET2, OTICKET3, OACIK, "
                    u"INDORAN, SERVISORAN, MKNO, FKISINO, MODANO, MUSTERIID, KKTURU, "
                    u"(SELECT MIN(KNO) FROM CIN WHERE ODANO = ?), (SELECT COUNT(KODU) FROM DEPART WHERE KODU = ?), "
                    u"(SELECT COUNT(KODU) FROM DEPART WHERE KODU = ?) FROM ADISYON WHERE FISCOUNTER = ?"_s);
    prepare(lines, u"SELECT L.ADET, L.BIRIMFIYAT, L.INDORAN, S.GGRUP, S.ODENMEZ, S.ADI, "
                   u"(SELECT COUNT(G.KODU) FROM GELIRGRUP G WHERE G.KODU = S.GGRUP) "
                   u"FROM ADSSATIR L INNER JOIN STOK S ON S.STOKID = L.STOKID WHERE L.FISCOUNTER = ? ORDER BY L.COUNTER"_s);
    // Takes and advances the number in one statement, so two sessions cannot get the same one.
    // From 1000000 it stores 1000001 and returns 1000000.
    prepare(draw, u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = 'RAWFISNO' RETURNING SIRANO - 1"_s);
    // Finds nothing for a fresh bill with a fresh number; it is sent because it counts as a round
    // trip.
    prepare(remove, u"DELETE FROM FOLYOISL WHERE ADISYON = ? AND ENO = ? AND (DEPT = ? OR GELIRGRUBU IS NULL)"_s);
    QString insertSql = u"INSERT INTO FOLYOISL (GELIRGRUBU, FOLYONO, ILKKNO, DEPT, BORC, DOVIZTUTAR, DOVIZKODU, "
                        u"INDTUTAR, IADE, TARIH, ADISYON, KISINO, SAAT, YIYECEK, ICECEK, YETKILI, ENO) VALUES "_s;
    // Four rows with 10 markers each: three revenue rows, one per income group, then the payment
    // row. The 40 values bound below must follow that order.
    for (int row = 0; row < 4; ++row)
        insertSql += (row == 0 ? u""_s : u", "_s) + u"(?, ?, ?, ?, ?, ?, 'TL', 0, '', ?, ?, '1', ?, 0, 0, 'Restoran', ?)"_s;
    prepare(insert, insertSql);
    prepare(close, u"UPDATE ADISYON SET FISNO = ?, MASANO = ?, KSAATI = ?, KKTURU = ?, ONAKIT = ?, OKK = ?, "
                   u"OTICKET = ?, OTICKET2 = ?, OTICKET3 = ?, OACIK = ? WHERE FISCOUNTER = ?"_s);
    prepare(printed, u"UPDATE ADSSATIR SET YAZ = 1 WHERE FISCOUNTER = ?"_s);
    RawClosing closing(db);
    const QDateTime now = QDateTime::currentDateTime();
    // Taken once for all the bills of the call. closing.Run gets the same moment and finds each
    // bill by it.
    const QVariant stamp = db.Dialect().StoredDateTimeText(now);
    const auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (const QVariant& value : values)
            q.addBindValue(value);
        CheckStatement(q.exec(), q);
    };
    return Milliseconds([&] {
        for (qint64 counter = first; counter < first + kBills; ++counter) {
            run(type, {counter});
            type.next();
            type.finish();
            CheckStatement(raw.transaction(), claim);
            run(claim, {u"G1"_s, u"G1"_s, counter});
            run(header, {u"T9999"_s, u"090"_s, u"K1"_s, counter});
            header.next();
            const QString table = header.value(2).toString();
            // Column 18 is the MIN(KNO) subselect; when it matches no row the null becomes folio
            // 0.
            const qint64 folio = header.value(18).toLongLong();
            header.finish();
            run(lines, {counter});
            // Empty on purpose: every row is fetched, as a settlement would have to do, but none
            // is needed.
            while (lines.next()) {
            }
            lines.finish();
            run(draw, {});
            draw.next();
            const QString eno = draw.value(0).toString();
            draw.finish();
            run(remove, {counter, eno, u"01"_s});
            // One insert for the cash share and one for the card share, which makes 8 folio rows
            // per bill.
            for (const qint64 share : {kCash, kCard}) {
                QVariantList values;
                // share / 300 turns kuruş into lira and splits it over three groups: 18600 gives
                // 62.00 for each.
                for (int g = 0; g < 3; ++g)
                    values << QString::fromLatin1(kGroups[g]) << folio << folio << u"01"_s << share / 300.0
                           << share / 300.0 << stamp << counter << stamp << eno;
                // The null income group is what tells a payment from revenue. The amount is
                // negative, so with cash the three rows of 62.00 and this -186.00 add up to zero.
                values << QVariant() << folio << folio << (share == kCash ? u"090"_s : u"K1"_s) << -share / 100.0
                       << -share / 100.0 << stamp << counter << stamp << eno;
                run(insert, values);
            }
            // The Z in front of the table marks the bill closed; the claim above accepts only
            // tables that do not begin with it.
            run(close, {eno.toLongLong(), u"Z"_s + table, stamp, u"K1"_s, kCash / 100.0, kCard / 100.0, 0.0, 0.0, 0.0,
                        0.0, counter});
            run(printed, {counter});
            // Has to come before closing.Run, which begins transactions of its own on this
            // connection.
            CheckStatement(raw.commit(), claim);
            closing.Run(counter, now);
        }
    });
}

// A child process: settles bills first … first + count - 1 and ends 0 when all were settled.
int RunWorker(const QString& connectionString, qint64 first, int count)
{
    BenchTerminal terminal(connectionString);
    int failed = 0;
    // Goes on after a bill that fails, so the remaining ones are still tried; any failure then
    // shows in the exit code.
    for (qint64 counter = first; counter < first + count; ++counter)
        failed += SettleThroughService(terminal.Fdm(), terminal.Db(), counter) ? 0 : 1;
    return failed == 0 ? 0 : 3;
}

void SettleFromProcesses(TSorvanaDB& db, const QString& connectionString, qint64 first)
{
    CreateBills(db, first, kProcesses * kBillsPerProcess);
    // The next number the service will draw, or 1 when the counter has no row yet. The lowest
    // number of this run must equal it.
    const qint64 numbersBefore =
        db.Scalar(u"SELECT ISNULL(MAX(SIRANO), 1) FROM SAYACLAR WHERE TABLENAME = 'ADISYONFISNO01'"_s).toLongLong();
    const double ms = Milliseconds([&] {
        std::vector<std::unique_ptr<QProcess>> workers;
        // Ranges do not overlap: with first = 1201, the first process gets bills 1201 to 1225, the
        // second 1226 to 1250 and the eighth 1376 to 1400.
        for (int p = 0; p < kProcesses; ++p) {
            auto worker = std::make_unique<QProcess>();
            worker->start(QCoreApplication::applicationFilePath(),
                          {kWorkerFlag, connectionString, QString::number(first + p * kBillsPerProcess),
                           QString::number(kBillsPerProcess)});
            workers.push_back(std::move(worker));
        }
        // Waits for the processes one after another while all of them run, so the time ends with
        // the slowest. It includes starting the processes and connecting them.
        for (auto& worker : workers)
            if (!worker->waitForFinished(600000) || worker->exitCode() != 0)
                FailBench(u"a settling process failed: %1"_s.arg(QString::fromUtf8(worker->readAllStandardError())));
    });
    const qint64 last = first + kProcesses * kBillsPerProcess - 1;
    const int bills = kProcesses * kBillsPerProcess;
    const int closed = db.Scalar(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER BETWEEN ? AND ? AND MASANO LIKE 'ZB%'"_s,
                                 {first, last})
                           .toInt();
    const int numbers =
        db.Scalar(u"SELECT COUNT(DISTINCT FISNO) FROM ADISYON WHERE FISCOUNTER BETWEEN ? AND ?"_s, {first, last}).toInt();
    const qint64 lowest = db.Scalar(u"SELECT MIN(FISNO) FROM ADISYON WHERE FISCOUNTER BETWEEN ? AND ?"_s, {first, last})
                              .toLongLong();
    const qint64 highest = db.Scalar(u"SELECT MAX(FISNO) FROM ADISYON WHERE FISCOUNTER BETWEEN ? AND ?"_s, {first, last})
                               .toLongLong();
    const int rows =
        db.Scalar(u"SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON BETWEEN ? AND ?"_s, {first, last}).toInt();
    const qint64 revenue = MinorUnitsOf(db.Scalar(
        u"SELECT SUM(BORC) FROM FOLYOISL WHERE ADISYON BETWEEN ? AND ? AND GELIRGRUBU IS NOT NULL"_s, {first, last}));
    const qint64 payments = MinorUnitsOf(db.Scalar(
        u"SELECT SUM(BORC) FROM FOLYOISL WHERE ADISYON BETWEEN ? AND ? AND GELIRGRUBU IS NULL"_s, {first, last}));
    // 200 different numbers spanning exactly 200 values leave no room for a gap. Lost or doubled
    // rows would show in the count, 200 * 8 = 1600, or in the sums, which must be 6200000 kuruş of
    // revenue and the same amount negative in payments.
    const bool whole = closed == bills && numbers == bills && lowest == numbersBefore &&
                       highest - lowest + 1 == bills && rows == bills * 8 && revenue == kTotal * bills &&
                       payments == -kTotal * bills;
    std::printf("  %d processes x %d bills settled:   %8.1f ms   %d closed, %d numbers, %d folio rows, %s\n",
                kProcesses, kBillsPerProcess, ms, closed, numbers, rows,
                whole ? "none lost/doubled" : "ROWS LOST OR DOUBLED");
}

void Measure(const BenchDatabase& database)
{
    BenchTerminal terminal(database.connectionString);
    TSorvanaDB& db = terminal.Db();
    TFDM& fdm = terminal.Fdm();
    CreateTables(db);

    // Fresh bills for every run; one warm-up round each, then rounds that take turns at going
    // first, so drift in the server (a growing folio table, its own caches) falls on both
    // alike; the figure is the median of the rounds' ratios.
    qint64 next = 1;
    // Creates the next batch and returns its first key. Key ranges are never reused, as a settled
    // bill cannot be settled again.
    const auto bills = [&] {
        const qint64 first = next;
        CreateBills(db, first, kBills);
        next += kBills;
        return first;
    };
    ThroughService(fdm, db, bills());
    Raw(db, bills());
    std::vector<double> raws, services, ratios;
    for (int round = 0; round < kRounds; ++round) {
        // Both batches exist before either side is timed, so the one that goes second has no extra
        // inserts in front of it.
        const qint64 rawBills = bills();
        const qint64 serviceBills = bills();
        double rawMs = 0, serviceMs = 0;
        if (round % 2 == 0) {
            rawMs = Raw(db, rawBills);
            serviceMs = ThroughService(fdm, db, serviceBills);
        } else {
            serviceMs = ThroughService(fdm, db, serviceBills);
            rawMs = Raw(db, rawBills);
        }
        raws.push_back(rawMs);
        services.push_back(serviceMs);
        // Each ratio compares two runs made right after each other, so slow drift largely cancels
        // out.
        ratios.push_back(serviceMs / rawMs);
    }
    // Takes a copy, because sorting must not disturb the caller's list. With 11 rounds, index 5 is
    // the exact middle.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double rawMs = median(raws);
    const double serviceMs = median(services);
    const double ratio = median(ratios);
    std::printf("%-10s %d bills of %d lines settled cash + card: raw %8.1f ms   SettlementService %8.1f ms   "
                "ratio %.2f (goal <= 1.3, median of %d rounds)\n",
                qPrintable(database.label), kBills, kLines, rawMs, serviceMs, ratio, kRounds);
    // next is the first key no round has used.
    if (database.backend == SqlBackend::Postgres)
        SettleFromProcesses(db, database.connectionString, next);
}

} // namespace

// The worker callback reads three arguments after the flag: connection string, first bill and
// count, in the order SettleFromProcesses passes them.
int main(int argc, char** argv)
{
    return RunBenchOrWorker(
        argc, argv, kWorkerFlag, 3,
        [](const QStringList& args) { return RunWorker(args[0], args[1].toLongLong(), args[2].toInt()); },
        [] { ForEachBenchDatabase(u"bench_settlement"_s, [](const BenchDatabase& database) { Measure(database); }); });
}
