#pragma once

#include "dialectstatements.h"

#include <QByteArray>
#include <QHash>

#include <optional>
#include <vector>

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

    // Statements sent as one: a repeated insert of one row folded into an insert of `count`
    // rows (`sql`), or a statement alone (`count` 1, `sql` empty).
    struct Part
    {
        qsizetype first;
        qsizetype count;
        QString sql;
    };
    std::vector<Part> Parts(const std::vector<DialectStatement>& statements);
    // Where an insert of one row, "INSERT INTO t (…) VALUES (…)" with or without a RETURNING
    // of columns and nothing else, has its row of values: from its opening parenthesis to
    // just after its closing one, and the placeholders in it. Empty for any other statement.
    struct RowsGroup
    {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype placeholders = 0;
    };
    static std::optional<RowsGroup> InsertRowsGroup(const QString& sql);

    pg_conn* mHandle;
    // Prepared statements of the session by their text.
    QHash<QString, QByteArray> mPrepared;
    // Where a statement's row of values lies, for those that insert one row; by their text.
    QHash<QString, std::optional<RowsGroup>> mRowsGroups;
};
