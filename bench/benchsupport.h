#pragma once

#include "connectiondescriptor.h"
#include "sqlbackend.h"

#include <QString>
#include <QVariantHash>

#include <functional>
#include <optional>
#include <vector>

class QSqlQuery;
class TSorvanaDB;

// One database a bench measures on: the label its lines start with and where it connects.
struct BenchDatabase
{
    SqlBackend backend = SqlBackend::Sqlite;
    QString label;            // "SQLite" or "PostgreSQL"
    QString connectionString; // without the password
    ConnectionDescriptor descriptor; // PostgreSQL: the server with the bench's schema as catalog
    QString folder;                  // SQLite: the temporary folder of the file, free for more files

    // Points `db` at this database, password included; does not open it.
    void Configure(TSorvanaDB& db) const;
};

// The PostgreSQL server named by KAVIX_TEST_PG, if any.
std::optional<ConnectionDescriptor> BenchServer();

// Runs `measure` on SQLite (a file in a temporary folder), then on PostgreSQL in a fresh
// schema "<name>_<pid>" when KAVIX_TEST_PG names a server, else prints that it was skipped.
// Each database is removed again when its `measure` returns.
void ForEachBenchDatabase(const QString& name, const std::function<void(const BenchDatabase&)>& measure);

// The connection string of the SQLite file "<fileBase>.db" in `folder`.
QString SqliteConnectionString(const QString& folder, const QString& fileBase, const QString& catalog);

// The process values of the point-of-sale module that the data module reads on start.
void SetPointOfSaleValues();
// The same, then the rest of the process values, as a point-of-sale program sets them once.
void InitPointOfSaleProcess();

// Ends the run with `text` on the error stream.
[[noreturn]] void FailBench(const QString& text);

// Ends the run with the query's error when `ok` is false.
void CheckStatement(bool ok, const QSqlQuery& q);

// Drops the offscreen platform's note on every maximised window, which is no figure; other
// messages go to the error stream as usual.
void DropPlatformNotes();

// The wall time of `work`, and the best of `rounds` runs of `run`.
double Milliseconds(const std::function<void()>& work);
double BestOf(int rounds, const std::function<double()>& run);

class TDataSet;
class TSorvanaDB;

// A statement and its bound values, as a dataset would run them.
struct BenchRead
{
    QString sql;
    QVariantHash params;
};

BenchRead ReadOf(const TDataSet& set);
// Milliseconds to run the statement raw and take every value of every row; `rows` gets
// the row count.
double RawRead(TSorvanaDB& db, const BenchRead& read, int* rows = nullptr);
double Median(std::vector<double> values);

// The table BNUM with the numbers 0 to 999, from which benches make their rows in a few
// statements; run inside the caller's transaction.
void CreateNumberTable(TSorvanaDB& db);

// One comparison of our side against a raw one: the two sides take turns going first,
// round by round, and the medians are printed.
struct Comparison
{
    std::vector<double> raws, ours, ratios;

    // `raw` and `ourSide` return their milliseconds; `rawExtra`, asked after both ran, adds
    // to the raw side (a grid's own paint).
    void Round(int round, const std::function<double()>& raw, const std::function<double()>& ourSide,
               const std::function<double()>& rawExtra = {});
    // Without a goal the line says "no goal".
    void Print(const BenchDatabase& database, const char* what, const char* rawName, const char* ourName,
               std::optional<double> goal, int rounds) const;
};
