/*
 * Hands the watch to the open connection's dialect and, if it was taken, clears it on destruction.
 */
#include "statementwatch.h"

#include "sqldialect.h"
#include "tsorvanadb.h"

#include <QSqlDatabase>

StatementWatchScope::StatementWatchScope(TSorvanaDB& db, StatementWatch& watch) : mDb(db)
{
    if (!mDb.Connected())
        return;
    QSqlDatabase handle = mDb.Database();
    mWatching = mDb.Dialect().WatchStatements(handle, &watch);
}

StatementWatchScope::~StatementWatchScope()
{
    // Database() on a closed connection would reconnect or throw, here out of a destructor.
    if (!mWatching || !mDb.Connected())
        return;
    QSqlDatabase handle = mDb.Database();
    mDb.Dialect().WatchStatements(handle, nullptr);
}
