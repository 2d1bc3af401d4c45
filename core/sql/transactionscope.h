#pragma once

class TSorvanaDB;

// One transaction level that rolls back in its destructor unless committed.
class TransactionScope
{
public:
    explicit TransactionScope(TSorvanaDB& db);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void Commit();
    void Rollback();

private:
    TSorvanaDB& mDb;
    bool mOpen = true;
};
