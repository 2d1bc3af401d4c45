#pragma once

#include <QList>

class TSorvanaDB;
struct BatchStatement;

// One transaction level that rolls back in its destructor unless committed.
class TransactionScope
{
public:
    explicit TransactionScope(TSorvanaDB& db);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void Commit();
    // Runs the level's last statements and commits it (TSorvanaDB::CommitWith): on
    // PostgreSQL the COMMIT goes with them. On failure the level is rolled back.
    void CommitWith(QList<BatchStatement>& statements);
    void Rollback();

private:
    TSorvanaDB& mDb;
    bool mOpen = true;
};
