#include "transactionscope.h"

#include "tsorvanadb.h"

TransactionScope::TransactionScope(TSorvanaDB& db) : mDb(db)
{
    mDb.BeginTrans();
}

TransactionScope::~TransactionScope()
{
    if (!mOpen)
        return;
    try {
        mDb.RollbackTrans();
    } catch (...) {
        // A destructor must not throw; the connection reports the failure on next use.
    }
}

void TransactionScope::Commit()
{
    mOpen = false;
    mDb.CommitTrans();
}

void TransactionScope::CommitWith(QList<BatchStatement>& statements)
{
    mOpen = false;
    mDb.CommitWith(statements);
}

void TransactionScope::Rollback()
{
    mOpen = false;
    mDb.RollbackTrans();
}
