// Cost of showing a large dataset in the data-aware grid: the first paint of a TDBGrid over
// 1,000 and 100,000 rows, and a move to the last row (the grid follows and repaints),
// beside a plain table view painting one screen of a small model. The grid reads only the
// rows on screen, so its figures should not grow with the row count. Best of several rounds.
#include "benchsupport.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRounds = 5;
const QSize kScreen(1024, 768);

void Fill(TSorvanaDB& db, int rows)
{
    db.Exec(QStringLiteral("CREATE TABLE GRIDROW (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
                           "ADI NVARCHAR(50), FIYAT FLOAT, MIKTAR FLOAT, AKTIF BIT)"));
    QSqlQuery q(db.Database());
    db.Database().transaction();
    if (!q.prepare(QStringLiteral("INSERT INTO GRIDROW (ID, KODU, ADI, FIYAT, MIKTAR, AKTIF) VALUES (?, ?, ?, ?, ?, ?)"))) {
        std::fprintf(stderr, "prepare failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    for (int id = 1; id <= rows; ++id) {
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("K%1").arg(id));
        q.addBindValue(QStringLiteral("Ürün adı %1").arg(id));
        q.addBindValue(id * 0.25);
        q.addBindValue(3.0);
        q.addBindValue(id % 2);
        if (!q.exec()) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    db.Database().commit();
}

void Measure(int rows, const QString& folder)
{
    TSorvanaDB db(QStringLiteral("BENCHGRID%1").arg(rows));
    db.SetConnectionString(
        SqliteConnectionString(folder, QStringLiteral("GRID%1").arg(rows), QStringLiteral("GRID%1").arg(rows)));
    Fill(db, rows);

    TDataSet ds(&db);
    ds.SetCommandText(QStringLiteral("SELECT ID, KODU, ADI, FIYAT, MIKTAR, AKTIF FROM GRIDROW ORDER BY ID"));
    const double open = Milliseconds([&] { ds.Open(); });
    TDataSource source(&ds);

    const double firstPaint = BestOf(kRounds, [&] {
        ds.First();
        return Milliseconds([&] {
            TDBGrid grid;
            grid.resize(kScreen);
            grid.SetDataSource(&source);
            grid.show();
            grid.grab();
        });
    });

    TDBGrid grid;
    grid.resize(kScreen);
    grid.SetDataSource(&source);
    grid.show();
    grid.grab();
    const double toEnd = BestOf(kRounds, [&] {
        ds.First();
        grid.grab();
        return Milliseconds([&] {
            ds.Last();
            grid.grab();
        });
    });
    if (grid.currentIndex().row() != rows - 1) {
        std::fprintf(stderr, "the grid did not follow the dataset to its last row\n");
        std::exit(1);
    }
    std::printf("%7d rows: open %8.1f ms   first paint %6.2f ms   last row %6.2f ms\n", rows, open, firstPaint,
                toEnd);
}

// A plain table view painting one screen of a small model: the floor of a first paint.
void Baseline()
{
    QStandardItemModel model(40, 6);
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 6; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("Ürün adı %1").arg(r * 6 + c)));
    }
    const double firstPaint = BestOf(kRounds, [&] {
        return Milliseconds([&] {
            QTableView view;
            view.resize(kScreen);
            view.setModel(&model);
            view.show();
            view.grab();
        });
    });
    std::printf("baseline (plain view, one screen): first paint %6.2f ms\n", firstPaint);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir temp;
    Baseline();
    for (int rows : {1000, 100000})
        Measure(rows, temp.path());
    return 0;
}
