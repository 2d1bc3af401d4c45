// Cost of the settings reads: a cached ReadConfig (the read every screen makes all day),
// a typed getter over the same cache, and the statements a cold read sends to the
// database, counted through OnExecuted.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "settings.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// Measures three states of the settings cache against a CONFIG table holding one stored setting:
// emptied before each cold read, warmed for ReadConfig, and warmed for the typed getters. A hook
// on the connection appends the statements it reports to one list, which is copied or cleared
// between phases so that each count belongs to a known stretch of reads. Timings keep the fastest
// round, and the settings are read once before the clock starts. Goals that are missed show only
// in the printed text, since the exit code stays 0.
constexpr int kCachedReads = 1000000;
constexpr int kRounds = 5;

void Measure(const QString& label, const QString& connectionString)
{
    // Set before the data module is constructed, so the global already names this database when dm
    // is built.
    CompanyConnStr = connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    db.Exec(QStringLiteral("CREATE TABLE CONFIG (CONFIGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                           "PROGNAME NVARCHAR(50), SECTIONSTR NVARCHAR(200), KEYNAME NVARCHAR(200), "
                           "VALUESTR NVARCHAR(200), TYPES SMALLINT, ALTERNATIVES NVARCHAR(255))"));
    db.Exec(QStringLiteral("CREATE UNIQUE INDEX IX_CONFIG_KEY ON CONFIG (PROGNAME, SECTIONSTR, KEYNAME)"));
    db.Exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"),
            {ProgName, QStringLiteral("Satış"), QStringLiteral("Var Olan Ayar"), QStringLiteral("1")});

    // Cold reads: one of a missing setting, one of a stored one.
    QStringList statements;
    // The lambda holds a reference to the local list, so it must be unhooked before Measure
    // returns. simplified() folds line breaks and runs of blanks, which keeps each statement on
    // one printed line.
    db.OnExecuted = [&](const QString& sql, qint64) { statements.append(sql.simplified()); };
    ConfigCacheClear();
    ReadConfig(QStringLiteral("Satış"), QStringLiteral("Yeni Ayar"), QStringLiteral("0"));
    const QStringList missing = statements;
    statements.clear();
    // Without this second clear the stored setting would be read against a cache the previous read
    // had already touched.
    ConfigCacheClear();
    ReadConfig(QStringLiteral("Satış"), QStringLiteral("Var Olan Ayar"), QStringLiteral("0"));
    const QStringList stored = statements;
    statements.clear();

    // Cached reads of settings already read.
    const QString section = QStringLiteral("Satış");
    const QString keys[] = {QStringLiteral("Var Olan Ayar"), QStringLiteral("Yeni Ayar")};
    // Needed because the last clear came after the missing setting was read: only the stored one
    // has been read since.
    for (const QString& key : keys)
        ReadConfig(section, key, QStringLiteral("0"));
    statements.clear();
    // Larger than any real round, so the first round always replaces it.
    double bestMs = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Even i reads the stored setting and odd i the missing one, 500000 of each per round.
        // DoNotOptimize keeps the compiler from dropping a result nobody uses.
        for (int i = 0; i < kCachedReads; ++i)
            benchmark::DoNotOptimize(ReadConfig(section, keys[i & 1], QStringLiteral("0")));
        bestMs = std::min(bestMs, timer.nsecsElapsed() / 1e6);
    }
    // Counts over all five rounds, 5000000 reads, not just the fastest.
    const qsizetype cachedStatements = statements.size();

    // Typed getters of a switch and a whole number against ReadConfig of the same two
    // settings, all from the cache.
    Settings::MdiActive();
    Settings::StdRecordCount();
    statements.clear();
    // Section, key and default come from the typed settings' own descriptors, so both loops read
    // the same two settings.
    const Settings::Switch& mdi = Settings::Keys::MdiActive;
    const Settings::WholeNumber& records = Settings::Keys::StdRecordCount;
    double sameMs = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kCachedReads; ++i) {
            if (i & 1)
                benchmark::DoNotOptimize(ReadConfig(records.section, records.key, records.defaultValue));
            else
                benchmark::DoNotOptimize(ReadConfig(mdi.section, mdi.key, mdi.defaultValue));
        }
        sameMs = std::min(sameMs, timer.nsecsElapsed() / 1e6);
    }
    double typedMs = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kCachedReads; ++i) {
            if (i & 1)
                benchmark::DoNotOptimize(Settings::StdRecordCount());
            else
                benchmark::DoNotOptimize(Settings::MdiActive());
        }
        typedMs = std::min(typedMs, timer.nsecsElapsed() / 1e6);
    }
    // Nothing was cleared since the getters were warmed, so this covers the ReadConfig comparison
    // loop as well as the typed one.
    const qsizetype typedStatements = statements.size();
    db.OnExecuted = nullptr;

    std::printf("%-10s %d cached ReadConfig reads: %8.1f ms, %6.1f ns each (goal < 100 ns); statements sent: %lld\n",
                qPrintable(label), kCachedReads, bestMs, bestMs * 1e6 / kCachedReads, qlonglong(cachedStatements));
    std::printf("%-10s %d cached typed getter reads: %8.1f ms, %6.1f ns each (goal < 100 ns); statements sent: %lld\n",
                qPrintable(label), kCachedReads, typedMs, typedMs * 1e6 / kCachedReads, qlonglong(typedStatements));
    std::printf("%-10s typed getter against ReadConfig of the same settings: ratio %.2f (goal <= 1.1)\n",
                qPrintable(label), typedMs / sameMs);
    // A count that differs from the goal is only marked; the statements are listed either way.
    auto show = [](const char* what, const QStringList& sent, int goal) {
        std::printf("           cold read of %s: %lld statement(s) (goal %d)%s\n", what, qlonglong(sent.size()), goal,
                    sent.size() == goal ? "" : "  <-- differs");
        for (const QString& sql : sent)
            std::printf("             %s\n", qPrintable(sql));
    };
    show("a missing setting", missing, 2);
    show("a stored setting", stored, 1);
    db.Exec(QStringLiteral("DROP TABLE CONFIG"));
    // Drops values cached from the table just removed.
    ConfigCacheClear();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_settings"), [](const BenchDatabase& database) {
        Measure(database.label, database.connectionString);
    });
    return 0;
}
