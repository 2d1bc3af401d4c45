// Cost of the dataset engine against raw QSqlQuery work on the same rows, on SQLite and
// (when KAVIX_TEST_PG names a server) PostgreSQL: opening and walking a large table,
// editing and posting single rows, and a batch of new rows written in one transaction.
// Each figure is the best of several rounds; ratios are what we track.
#include "benchsupport.h"
#include "tdataset.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 3;
constexpr int kPosts = 2000;
constexpr int kBatches = 100;
constexpr int kBatchRows = 20;

// Results are added to a volatile so that the compiler cannot drop the timed work as unused.
volatile qint64 gSink = 0;

// The column order here, in kRawInsert, in RowValues and in the names of BatchInserts is the same;
// a column added to one has to be added to all four.
const QString kCreate = QStringLiteral(
    "CREATE TABLE %1 (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), FIYAT FLOAT, MIKTAR FLOAT, "
    "TARIH DATETIME, AKTIF BIT, GRUPID INT, BIRIM NVARCHAR(10), ACIKLAMA NVARCHAR(100), KDV FLOAT, SUBEID INT)");
const QString kRawInsert = QStringLiteral("INSERT INTO %1 (ID, KODU, ADI, FIYAT, MIKTAR, TARIH, AKTIF, GRUPID, BIRIM, "
                                          "ACIKLAMA, KDV, SUBEID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList RowValues(int id, const QVariant& date)
{
    // Values follow the column order of kRawInsert. Row 7 gets K7, a price of 1.75, AKTIF 1 and
    // GRUPID 7; row 57 falls in GRUPID 7 again.
    return {id,        QStringLiteral("K%1").arg(id), QStringLiteral("Ürün adı %1").arg(id), id * 0.25, 3.0, date, id % 2,
            id % 50,   QStringLiteral("ADET"),        QStringLiteral("Açıklama metni %1").arg(id), 18.0, 1};
}

size_t HeapInUse()
{
    // Both calls belong to glibc. uordblks counts the bytes allocated at this moment in the whole
    // process, so a single reading says little and callers subtract one taken earlier.
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void Fill(TSorvanaDB& db, QSqlDatabase raw, const QString& table, int rows)
{
    db.Exec(kCreate.arg(table));
    // Dates in the backend's storage form, as the connection would bind them.
    const QVariant date = db.Backend() == SqlBackend::Sqlite ? QVariant(QStringLiteral("2024-01-02 10:30:00"))
                                                             : QVariant(QDateTime(QDate(2024, 1, 2), QTime(10, 30)));
    // One transaction around all rows, with the statement prepared once, keeps the filling short;
    // otherwise each of the 100,000 inserts would commit on its own.
    raw.transaction();
    QSqlQuery q(raw);
    CheckStatement(q.prepare(kRawInsert.arg(table)), q);
    for (int id = 1; id <= rows; ++id) {
        for (const QVariant& v : RowValues(id, date))
            q.addBindValue(v);
        CheckStatement(q.exec(), q);
    }
    raw.commit();
}

void OpenAndWalk(TSorvanaDB& db, QSqlDatabase raw)
{
    const QString select = QStringLiteral("SELECT * FROM BENCHROW ORDER BY ID");
    auto readRaw = [&](std::vector<std::vector<QVariant>>& rows) {
        QSqlQuery q(raw);
        // Forward only, so the query need not keep rows already passed and the vector holds the
        // copy that is measured.
        q.setForwardOnly(true);
        CheckStatement(q.exec(select), q);
        const int columns = q.record().count();
        while (q.next()) {
            std::vector<QVariant> row;
            row.reserve(size_t(columns));
            for (int i = 0; i < columns; ++i)
                row.push_back(q.value(i));
            rows.push_back(std::move(row));
        }
    };
    auto walkDataSet = [&](TDataSet& ds) {
        ds.Open();
        // The field is looked up once, before the walk, so the loop measures moving and reading
        // and not the search by name.
        TField& id = ds.FieldByName(QStringLiteral("ID"));
        // The IDs 1 to 100,000 add up to 5,000,050,000, more than 32 bits hold.
        qint64 sum = 0;
        ds.First();
        while (!ds.Eof()) {
            sum += id.AsInteger();
            ds.Next();
        }
        gSink = gSink + sum;
    };

    // Warm both paths once.
    {
        std::vector<std::vector<QVariant>> rows;
        readRaw(rows);
        TDataSet ds(&db);
        ds.SetCommandText(select);
        walkDataSet(ds);
    }
    double rawMs = 1e300;
    double dsMs = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        // The rows are made and freed inside the timed part, just as the dataset is below, so both
        // figures include the release of their memory.
        rawMs = std::min(rawMs, Milliseconds([&] {
                             std::vector<std::vector<QVariant>> rows;
                             readRaw(rows);
                             gSink = gSink + qint64(rows.size());
                         }));
        dsMs = std::min(dsMs, Milliseconds([&] {
                            TDataSet ds(&db);
                            ds.SetCommandText(select);
                            walkDataSet(ds);
                        }));
    }

    // Memory held per row once read.
    size_t before = HeapInUse();
    size_t rawBytes = 0;
    {
        std::vector<std::vector<QVariant>> rows;
        readRaw(rows);
        // Read while the rows are still in scope; after the closing brace they would be freed and
        // the difference would be lost.
        rawBytes = HeapInUse() - before;
    }
    // A new starting point, taken after the raw rows are gone, so they do not count against the
    // dataset.
    before = HeapInUse();
    size_t dsBytes = 0;
    {
        TDataSet ds(&db);
        ds.SetCommandText(select);
        ds.Open();
        dsBytes = HeapInUse() - before;
    }
    std::printf("  open and walk %d rows x 12 columns: raw %8.1f ms   dataset %8.1f ms   ratio %.2f (goal <= 1.5)\n", kRows,
                rawMs, dsMs, dsMs / rawMs);
    std::printf("  memory per row:                     raw %8.0f B    dataset %8.0f B    ratio %.2f (goal <= 2)\n",
                double(rawBytes) / kRows, double(dsBytes) / kRows, double(dsBytes) / double(rawBytes));
}

void EditAndPost(TSorvanaDB& db, QSqlDatabase raw)
{
    TDataSet ds(&db);
    ds.SetCommandText(QStringLiteral("SELECT * FROM BENCHROW WHERE ID <= %1 ORDER BY ID").arg(kPosts));
    ds.Open();
    // Both runs share the price and raise it by 1 when done. The warm-up writes 1.0 through the
    // dataset and 2.0 raw, and the timed runs go on from 3.0, so they write values their rows do
    // not hold yet.
    double price = 1.0;
    auto runDataSet = [&] {
        return Milliseconds([&] {
            ds.First();
            while (!ds.Eof()) {
                ds.Edit();
                // The lookup by name is inside the loop here, so its cost is part of each edit.
                ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(price);
                ds.Post();
                ds.Next();
            }
            price += 1.0;
        });
    };
    // The raw updates take other rows: the dataset's WHERE must find its own rows as read.
    auto runRaw = [&] {
        return Milliseconds([&] {
            // IDs 2001 to 4000, as many rows as the dataset edits. No transaction is open, so each
            // update commits on its own.
            for (int id = kPosts + 1; id <= 2 * kPosts; ++id) {
                QSqlQuery q(raw);
                q.setForwardOnly(true);
                // Prepared anew for each row, so the raw time includes one prepare per update.
                CheckStatement(q.prepare(QStringLiteral("UPDATE BENCHROW SET FIYAT = ? WHERE ID = ?")), q);
                q.addBindValue(price);
                q.addBindValue(id);
                CheckStatement(q.exec(), q);
            }
            price += 1.0;
        });
    };
    runDataSet();
    runRaw();
    const double rawMs = BestOf(kRounds, runRaw);
    const double dsMs = BestOf(kRounds, runDataSet);
    std::printf("  edit one field + post, %d rows:    raw %8.1f ms   dataset %8.1f ms   ratio %.2f (goal <= 1.2)\n", kPosts,
                rawMs, dsMs, dsMs / rawMs);
}

void BatchInserts(TSorvanaDB& db, QSqlDatabase raw)
{
    db.Exec(kCreate.arg(QStringLiteral("BENCHINS")));
    const QDateTime date(QDate(2024, 1, 2), QTime(10, 30));
    const QVariant storedDate = db.Backend() == SqlBackend::Sqlite ? QVariant(QStringLiteral("2024-01-02 10:30:00")) : QVariant(date);
    static const char* const names[] = {"ID",    "KODU",   "ADI",      "FIYAT", "MIKTAR", "TARIH",
                                        "AKTIF", "GRUPID", "BIRIM",    "ACIKLAMA", "KDV", "SUBEID"};
    // Both runs take their IDs from this one counter, so the primary key never meets a duplicate
    // although the rows of all runs stay in the table. The dataset warm-up uses 1 to 2000, the raw
    // one 2001 to 4000.
    int nextId = 1;
    TDataSet ds(&db);
    // The condition matches no row: the dataset opens empty but knows the columns, which is all
    // that appending needs.
    ds.SetCommandText(QStringLiteral("SELECT * FROM BENCHINS WHERE 1 = 0"));
    // Set before Open. The posted rows are then gathered and go to the database together at
    // UpdateBatch, 20 at a time.
    ds.SetLockType(ltBatchOptimistic);
    ds.Open();
    auto runDataSet = [&] {
        return Milliseconds([&] {
            for (int batch = 0; batch < kBatches; ++batch) {
                for (int i = 0; i < kBatchRows; ++i) {
                    // The dataset is given a real QDateTime, while the raw path binds the stored
                    // form itself.
                    const QVariantList values = RowValues(nextId++, date);
                    ds.Append();
                    for (int f = 0; f < 12; ++f)
                        ds.FieldByName(QString::fromLatin1(names[f])).SetValue(values[f]);
                    ds.Post();
                }
                ds.UpdateBatch();
            }
        });
    };
    auto runRaw = [&] {
        return Milliseconds([&] {
            for (int batch = 0; batch < kBatches; ++batch) {
                // One transaction for each batch of 20 rows, to match what one UpdateBatch writes.
                raw.transaction();
                for (int i = 0; i < kBatchRows; ++i) {
                    QSqlQuery q(raw);
                    CheckStatement(q.prepare(kRawInsert.arg(QStringLiteral("BENCHINS"))), q);
                    for (const QVariant& v : RowValues(nextId++, storedDate))
                        q.addBindValue(v);
                    CheckStatement(q.exec(), q);
                }
                raw.commit();
            }
        });
    };
    runDataSet();
    runRaw();
    const double rawMs = BestOf(kRounds, runRaw);
    const double dsMs = BestOf(kRounds, runDataSet);
    std::printf("  %d batches of %d new rows:         raw %8.1f ms   dataset %8.1f ms   ratio %.2f (goal <= 1.3)\n",
                kBatches, kBatchRows, rawMs, dsMs, dsMs / rawMs);
}

void Measure(TSorvanaDB& db, const QString& label)
{
    std::printf("%s\n", qPrintable(label));
    // The raw work runs on the dataset's own connection, so both sides have the same settings and
    // the ratio compares only the code above it.
    QSqlDatabase raw = db.Database();
    // BENCHROW serves the next two steps. EditAndPost changes its prices, so it comes after the
    // reading, and it needs at least 4,000 rows.
    Fill(db, raw, QStringLiteral("BENCHROW"), kRows);
    OpenAndWalk(db, raw);
    EditAndPost(db, raw);
    BatchInserts(db, raw);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ForEachBenchDatabase(QStringLiteral("bench_ds"), [](const BenchDatabase& database) {
        TSorvanaDB db(QStringLiteral("BENCH"));
        database.Configure(db);
        Measure(db, database.label);
    });
    return 0;
}
