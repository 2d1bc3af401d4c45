// Cost of the sales screen's table map on SQLite and, when KAVIX_TEST_PG names a server,
// PostgreSQL: 200 tables of a department with 60 open bills (and closed bills and another
// department's beside them). MasaGoster reading the map into its dataset, beside the same
// union query read row by row through TSorvanaDB; and the first paint of the map's tile
// grid once the map is read, beside a tile grid painting the same rows of a plain dataset.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "possession.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tablemap.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfmain.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "ttilegrid.h"

#include <QApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int kTables = 200;
constexpr int kOpenBills = 60;
constexpr int kClosedBills = 100;
constexpr int kReads = 20;
constexpr int kRounds = 5;
const QSize kMapSize(800, 640);

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "ADISYON", "ADSSATIR", "MASALAR", "DEPART", "GARSON"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    TransactionScope scope(db);
    for (int t = 1; t <= kTables; ++t) {
        db.Exec(QStringLiteral("INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('01', ?, 4)"),
                {QString::number(t)});
        db.Exec(QStringLiteral("INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('02', ?, 4)"),
                {QString::number(t)});
    }
    qint64 counter = 1;
    const auto bill = [&](const QString& dept, const QString& table, int waiter) {
        db.Exec(QStringLiteral(
                    "INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI, ADISYONNO, TOPLAM, "
                    "MASASTATU, MARS) VALUES (?, ?, ?, ?, 2, ?, 125.5, ?, ?)"),
                {counter, dept, table, QStringLiteral("G%1").arg(waiter), QStringLiteral("A%1").arg(counter),
                 counter % 5 == 0 ? 2 : 0, counter % 7 == 0 ? 1 : 0});
        ++counter;
    };
    for (int b = 0; b < kOpenBills; ++b) {
        bill(QStringLiteral("01"), QString::number(1 + b * 3), b % 6);
        bill(QStringLiteral("02"), QString::number(1 + b * 3), b % 6);
    }
    for (int b = 0; b < kClosedBills; ++b)
        bill(QStringLiteral("01"), QStringLiteral("Z%1").arg(1 + b % kTables), b % 6);
    scope.Commit();
}

// The map read kReads times through the sales screen.
double ThroughScreen(TFMain& screen)
{
    return Milliseconds([&] {
        for (int i = 0; i < kReads; ++i)
            screen.MasaGoster();
    });
}

// The same statement kReads times, every value of every row taken.
double Raw(TSorvanaDB& db, int& rows)
{
    const BoundSql map = TableMapQuery(QStringLiteral("01"), QString(), false);
    return Milliseconds([&] {
        for (int i = 0; i < kReads; ++i) {
            std::vector<QVariant> values;
            values.reserve(size_t(kTables) * 9);
            rows = 0;
            db.ExecRead(map.sql, map.params, [&](QSqlQuery& q) {
                while (db.Next(q)) {
                    for (int c = 0; c < 9; ++c)
                        values.push_back(q.value(c));
                    ++rows;
                }
            });
        }
    });
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    // Statistics as a site's server keeps them; without them PostgreSQL's planner takes the
    // fresh tables for empty and compares every table with every bill.
    db.ExecNative(QStringLiteral("ANALYZE"));
    ResetPosSession();
    Pos.CurrentDepartmentCode = QStringLiteral("01");
    Pos.CurrentWaiterCode = QStringLiteral("G1");

    TFMain screen;
    screen.resize(kMapSize);
    screen.show();
    // One warm-up each, then the best of kRounds.
    int rawRows = 0;
    ThroughScreen(screen);
    Raw(db, rawRows);
    double bestRaw = 1e300;
    double bestScreen = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        bestRaw = std::min(bestRaw, Raw(db, rawRows));
        bestScreen = std::min(bestScreen, ThroughScreen(screen));
    }
    if (screen.tmasa->RecordCount() != rawRows || rawRows != kTables)
        FailBench(QStringLiteral("the map has %1 tiles, the raw query %2 rows")
                      .arg(screen.tmasa->RecordCount())
                      .arg(rawRows));
    std::printf("%-10s MasaGoster x%d, %d tables and %d open bills: raw %7.2f ms   map %7.2f ms   ratio %.2f "
                "(goal <= 1.5)\n",
                qPrintable(database.label), kReads, kTables, kOpenBills, bestRaw, bestScreen,
                bestScreen / bestRaw);

    // The first paint of the map once it is read, beside a plain tile grid over the same
    // rows without colours.
    TDataSet plain(&db);
    plain.SetCommandText(TableMapCommandText(false, false));
    plain.ParamByName(QStringLiteral("ADEPKODU")) = QStringLiteral("01");
    plain.Open();
    TDataSource plainSource(&plain);
    TTileGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(8);
    grid.SetCaptionField(QStringLiteral("MASANO"));
    grid.SetSecondaryField(QStringLiteral("ADISYONNO"));
    grid.resize(screen.DBCMasa->size());
    grid.show();
    const double gridPaint = BestOf(kRounds, [&] {
        grid.SetDataSource(nullptr);
        grid.SetDataSource(&plainSource);
        return Milliseconds([&] { grid.grab(); });
    });
    const double mapPaint = BestOf(kRounds, [&] {
        screen.MasaGoster();
        return Milliseconds([&] { screen.DBCMasa->grab(); });
    });
    std::printf("%-10s first paint of the map's 40 tiles: tile grid %6.2f ms   map %6.2f ms   ratio %.2f "
                "(goal < 2)\n",
                qPrintable(database.label), gridPaint, mapPaint, mapPaint / gridPaint);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchSite site;
    InitPointOfSaleProcess();
    ForEachBenchDatabase(QStringLiteral("bench_tablemap"),
                         [](const BenchDatabase& database) { Measure(database); });
    return 0;
}
