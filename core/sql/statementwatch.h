#pragma once

class TSorvanaDB;

// Asked by the database engine while a statement runs whether it may go on: a report's
// time-out and its "Durdur" end a long statement through it.
class StatementWatch
{
public:
    virtual ~StatementWatch() = default;
    // False interrupts the running statement, which then fails. Called on the thread that
    // runs the statement.
    virtual bool Continue() = 0;
};

// Has the statements of a connection ask `watch` for as long as the scope lives (through
// SqlDialect::WatchStatements).
class StatementWatchScope
{
public:
    StatementWatchScope(TSorvanaDB& db, StatementWatch& watch);
    ~StatementWatchScope();
    StatementWatchScope(const StatementWatchScope&) = delete;
    StatementWatchScope& operator=(const StatementWatchScope&) = delete;

    // Whether running statements are asked; false where the backend's own time-out ends them.
    bool Watching() const { return mWatching; }

private:
    TSorvanaDB& mDb;
    bool mWatching = false;
};
