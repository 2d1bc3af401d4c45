#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The floor of a bill's post on SQLite: the counter's draw, the header and its lines in one
// transaction on sqlite3's own interface, each statement prepared once and bound by position,
// the file in WAL mode with full sync. The connection is opened through Qt only to register
// the Turkish collation the tables' text columns name. Any failure ends the run.
class SqliteFloor
{
public:
    // `file` holds the bench's tables; `counter` names the floor's row of SAYACLAR.
    SqliteFloor(const QString& file, const QString& counter);
    ~SqliteFloor();
    SqliteFloor(const SqliteFloor&) = delete;
    SqliteFloor& operator=(const SqliteFloor&) = delete;

    void PostBill(const QString& table, int seed);

private:
    sqlite3_stmt* Prepare(const QByteArray& sql);
    void Step(sqlite3_stmt* statement, int expected);

    QString mName;
    QSqlDatabase mQt;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mBegin = nullptr;
    sqlite3_stmt* mDraw = nullptr;
    sqlite3_stmt* mHeader = nullptr;
    sqlite3_stmt* mLine = nullptr;
    sqlite3_stmt* mCommit = nullptr;
};
