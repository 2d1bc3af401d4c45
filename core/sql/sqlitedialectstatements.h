#pragma once

#include "dialectstatements.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// DialectStatements on an SQLite connection's handle: one sqlite3_stmt per statement text,
// kept for the connection's life and finalized before it closes.
class SqliteDialectStatements final : public DialectStatements
{
public:
    explicit SqliteDialectStatements(sqlite3* handle);
    ~SqliteDialectStatements() override;
    SqliteDialectStatements(const SqliteDialectStatements&) = delete;
    SqliteDialectStatements& operator=(const SqliteDialectStatements&) = delete;

    bool Ready() override;
    bool SendsTogether() const override;
    bool KeepsTransactionStatements() const override;
    bool DescribesResults() const override;
    qsizetype KeptCount() const override { return mPrepared.size(); }
    qsizetype Run(const std::vector<DialectStatement>& statements, const std::function<void(qsizetype)>& started,
                  const std::function<void(qsizetype, DialectResult&)>& finished, QSqlError& error) override;

private:
    // A prepared statement; `rowIdReturned` where it was prepared without its RETURNING of
    // the inserted row's key, which is then read from the handle.
    struct Kept
    {
        sqlite3_stmt* statement = nullptr;
        bool rowIdReturned = false;
    };

    // The statement of `sql`, kept with `keep` (else the caller finalizes it); null with
    // `error` set when it cannot be prepared.
    Kept Prepared(const QString& sql, QSqlError& error, bool keep);
    QSqlError Error(const QString& what, int code) const;
    // The names of the statement's `count` result columns; a kept statement's are turned
    // into text once and compared byte by byte on its later runs.
    QStringList ColumnNames(sqlite3_stmt* statement, int count, bool kept);

    struct Names
    {
        std::vector<QByteArray> bytes;
        QStringList text;
    };

    sqlite3* mHandle;
    QHash<QString, Kept> mPrepared;
    QHash<sqlite3_stmt*, Names> mColumnNames; // of kept statements
};
