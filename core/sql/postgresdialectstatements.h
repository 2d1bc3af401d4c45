#pragma once

#include "dialectstatements.h"

#include <QByteArray>
#include <QHash>

struct pg_conn;

// DialectStatements on a PostgreSQL connection's handle: each statement text prepared once
// per session under a name of its own, the statements of a run sent in one pipeline and
// their results read in order.
class PostgresDialectStatements final : public DialectStatements
{
public:
    explicit PostgresDialectStatements(pg_conn* handle);
    // Frees the session's prepared statements when it can take a statement.
    ~PostgresDialectStatements() override;
    PostgresDialectStatements(const PostgresDialectStatements&) = delete;
    PostgresDialectStatements& operator=(const PostgresDialectStatements&) = delete;

    bool Ready() override;
    bool SendsTogether() const override;
    bool KeepsTransactionStatements() const override;
    bool DescribesResults() const override;
    qsizetype KeptCount() const override { return mPrepared.size(); }
    qsizetype Run(const std::vector<DialectStatement>& statements, const std::function<void(qsizetype)>& started,
                  const std::function<void(qsizetype, DialectResult&)>& finished, QSqlError& error) override;

private:
    // Sends what libpq holds, reading the server's answers meanwhile; false when the
    // connection failed.
    bool Flush();
    // The next statement's result in the pipeline, waiting for it, the rows that came one
    // at a time added to `rows` (whole, or their first column); null when the connection
    // failed.
    struct pg_result* NextResult(DialectResult* rows, bool wholeRows = false);

    pg_conn* mHandle;
    // Prepared statements of the session by their text.
    QHash<QString, QByteArray> mPrepared;
};
