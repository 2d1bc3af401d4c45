// Cost of two everyday reads over a year of bills (100,000 rows), run through the connection
// class against the same query hand-written for the backend on a raw QSqlQuery: the bills of
// one day by an indexed date range, and the rows whose name equals a Turkish word without
// regard to case.
#include "benchsupport.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;
const QDate kFirstDay(2024, 1, 1);

// Every thousandth bill is tea under one of its spellings; the rest are numbered products.
QString NameOf(int id)
{
    static const QString kTea[] = {QStringLiteral("Çay"), QStringLiteral("ÇAY"), QStringLiteral("çay")};
    if (id % 1000 == 0)
        return kTea[(id / 1000) % 3];
    return QStringLiteral("Ürün %1").arg(id % 997);
}

// The bills spread evenly over 2024, at times through the day.
QDateTime DateOf(int id)
{
    const qint64 second = qint64(id) * 366 * 86400 / kRows;
    return QDateTime(kFirstDay, QTime(0, 0)).addSecs(second);
}

void Fill(TSorvanaDB& db)
{
    db.Exec(QStringLiteral("CREATE TABLE BENCHADISYON (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME NOT NULL, "
                           "ADI NVARCHAR(50), TUTAR FLOAT)"));
    TransactionScope transaction(db);
    // The connection writes the dates in the backend's stored form.
    const QString insert = QStringLiteral("INSERT INTO BENCHADISYON (ID, TARIH, ADI, TUTAR) VALUES (?, ?, ?, ?)");
    for (int id = 1; id <= kRows; ++id)
        db.Exec(insert, {id, DateOf(id), NameOf(id), id % 500 * 0.25});
    transaction.Commit();
    db.Exec(QStringLiteral("CREATE INDEX IX_BENCHADISYON_TARIH ON BENCHADISYON (TARIH)"));
    db.Exec(QStringLiteral("CREATE INDEX IX_BENCHADISYON_ADI ON BENCHADISYON (ADI)"));
}

// Reads every row of a query: rows seen and a checksum of the values.
double Walk(QSqlQuery& q, int& rows)
{
    const int columns = q.record().count();
    double sum = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            sum += q.value(c).toDouble();
    }
    return sum;
}

struct Case
{
    const char* title;
    // Runs query number `i` and returns the rows it read.
    std::function<int(int i)> system, raw;
    int queries;
};

// Milliseconds for one pass of a case's queries; `rows` receives the rows read.
double Pass(const std::function<int(int)>& run, int queries, long long& rows)
{
    QElapsedTimer timer;
    timer.start();
    rows = 0;
    for (int i = 0; i < queries; ++i)
        rows += run(i);
    return timer.nsecsElapsed() / 1e6;
}

void Report(const QString& label, const Case& c)
{
    long long systemRows = 0, rawRows = 0;
    Pass(c.system, c.queries, systemRows);
    Pass(c.raw, c.queries, rawRows);
    if (systemRows != rawRows || systemRows == 0)
        FailBench(QStringLiteral("%1: the queries disagree (%2 and %3 rows)").arg(QString::fromLatin1(c.title)).arg(systemRows).arg(rawRows));
    double bestRaw = 1e300, bestSystem = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        bestRaw = std::min(bestRaw, Pass(c.raw, c.queries, rawRows));
        bestSystem = std::min(bestSystem, Pass(c.system, c.queries, systemRows));
    }
    std::printf("%-10s %-28s %5d queries, %6.1f rows each: raw QSqlQuery %8.1f ms   TSorvanaDB %8.1f ms   "
                "ratio %.3f (goal <= 1.3)\n",
                qPrintable(label), c.title, c.queries, double(rawRows) / c.queries, bestRaw, bestSystem,
                bestSystem / bestRaw);
}

void Measure(TSorvanaDB& db, const BenchDatabase& database)
{
    Fill(db);
    QSqlDatabase raw = db.Database();
    const bool sqlite = database.backend == SqlBackend::Sqlite;

    auto runRaw = [&](const QString& text, const QVariantList& params) {
        QSqlQuery q(raw);
        q.setForwardOnly(true);
        // A query without parameters is sent as it stands, as one would write it by hand.
        if (params.isEmpty()) {
            CheckStatement(q.exec(text), q);
        } else {
            CheckStatement(q.prepare(text), q);
            for (const QVariant& v : params)
                q.addBindValue(v);
            CheckStatement(q.exec(), q);
        }
        int rows = 0;
        benchmark::DoNotOptimize(Walk(q, rows));
        return rows;
    };
    auto runSystem = [&](const QString& text, const QVariantList& params) {
        QSqlQuery q = db.Exec(text, params);
        int rows = 0;
        benchmark::DoNotOptimize(Walk(q, rows));
        return rows;
    };

    // One day of bills; the days visited are spread over the year.
    auto day = [](int i) { return kFirstDay.addDays((i * 37) % 366); };
    const QString systemDay = QStringLiteral(
        "SELECT ID, ADI, TUTAR FROM BENCHADISYON WITH (NOLOCK) WHERE TARIH >= ? AND TARIH < ? ORDER BY TARIH");
    const QString rawDay = QStringLiteral("SELECT ID, ADI, TUTAR FROM BENCHADISYON WHERE TARIH >= ? AND TARIH < ? ORDER BY TARIH");
    const Case dateRange{
        "one day by date range",
        [&](int i) {
            return runSystem(systemDay, {QDateTime(day(i), QTime(0, 0)), QDateTime(day(i).addDays(1), QTime(0, 0))});
        },
        [&](int i) {
            // SQLite stores dates as text that sorts by time, so a day's bounds are its date
            // texts, whatever the stored form adds after the date.
            if (sqlite)
                return runRaw(rawDay, {day(i).toString(u"yyyy-MM-dd"), day(i).addDays(1).toString(u"yyyy-MM-dd")});
            return runRaw(rawDay, {QDateTime(day(i), QTime(0, 0)), QDateTime(day(i).addDays(1), QTime(0, 0))});
        },
        1000,
    };

    // The text column carries the Turkish case-insensitive collation on both backends, so the
    // hand-written query compares the same way.
    const QString systemName = QStringLiteral("SELECT ID, TUTAR FROM BENCHADISYON WITH (NOLOCK) WHERE ADI = N'çay'");
    const QString rawName = QStringLiteral("SELECT ID, TUTAR FROM BENCHADISYON WHERE ADI = 'çay'");
    const Case turkishName{
        "Turkish name, any case",
        [&](int) { return runSystem(systemName, {}); },
        [&](int) { return runRaw(rawName, {}); },
        1000,
    };

    Report(database.label, dateRange);
    Report(database.label, turkishName);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ForEachBenchDatabase(QStringLiteral("bench_query"), [](const BenchDatabase& database) {
        TSorvanaDB db(QStringLiteral("BENCH"));
        database.Configure(db);
        Measure(db, database);
    });
    return 0;
}
