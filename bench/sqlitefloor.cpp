#include "sqlitefloor.h"

#include "benchbills.h"
#include "benchsupport.h"
#include "sqlitefunctions.h"

#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

void Bind(sqlite3_stmt* statement, int position, const FloorValue& value)
{
    if (value.isText())
        sqlite3_bind_text(statement, position, value.text.constData(), int(value.text.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_double(statement, position, value.number);
}

} // namespace

SqliteFloor::SqliteFloor(const QString& file, const QString& counter)
{
    mName = QStringLiteral("sqlite-floor");
    mQt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
    mQt.setDatabaseName(file);
    if (!mQt.open())
        FailBench(QStringLiteral("the floor cannot open %1").arg(file));
    InstallSqliteFunctions(mQt);
    mDb = *static_cast<sqlite3* const*>(mQt.driver()->handle().data());
    sqlite3_busy_timeout(mDb, 10000);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (sqlite3_exec(mDb, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
            FailBench(QString::fromUtf8(sqlite3_errmsg(mDb)));
    }
    mBegin = Prepare("BEGIN IMMEDIATE");
    mDraw = Prepare("UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = '" + counter.toUtf8() +
                    "' RETURNING SIRANO - 1");
    QByteArray marks;
    const QByteArray now;
    mHeader = Prepare(FloorInsert("ADISYON", FloorHeaderValues({}, now, now), 0, marks) + "VALUES (?" + marks + ")");
    mLine = Prepare(FloorInsert("ADSSATIR", FloorLineValues(0, 0, now), 0, marks) + "VALUES (?" + marks +
                    ") RETURNING COUNTER");
    mCommit = Prepare("COMMIT");
}

SqliteFloor::~SqliteFloor()
{
    for (sqlite3_stmt* statement : {mBegin, mDraw, mHeader, mLine, mCommit})
        sqlite3_finalize(statement);
    mQt.close();
    mQt = QSqlDatabase();
    QSqlDatabase::removeDatabase(mName);
}

sqlite3_stmt* SqliteFloor::Prepare(const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(mDb, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
        FailBench(QStringLiteral("the floor cannot prepare %1: %2")
                      .arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(mDb))));
    return statement;
}

void SqliteFloor::Step(sqlite3_stmt* statement, int expected)
{
    if (sqlite3_step(statement) != expected)
        FailBench(QStringLiteral("the floor's statement failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(mDb))));
}

void SqliteFloor::PostBill(const QString& table, int seed)
{
    const QDateTime clock = QDateTime::currentDateTime();
    const QByteArray now = clock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    const QByteArray today = clock.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00.000")).toUtf8();
    Step(mBegin, SQLITE_DONE);
    sqlite3_reset(mBegin);
    Step(mDraw, SQLITE_ROW);
    const sqlite3_int64 bill = sqlite3_column_int64(mDraw, 0);
    sqlite3_reset(mDraw);
    sqlite3_bind_int64(mHeader, 1, bill);
    int position = 2;
    for (const FloorValue& value : FloorHeaderValues(table, now, today))
        Bind(mHeader, position++, value);
    Step(mHeader, SQLITE_DONE);
    sqlite3_reset(mHeader);
    for (int l = 0; l < kBillLines; ++l) {
        sqlite3_bind_int64(mLine, 1, bill);
        position = 2;
        for (const FloorValue& value : FloorLineValues(seed, l, now))
            Bind(mLine, position++, value);
        Step(mLine, SQLITE_ROW);
        sqlite3_reset(mLine);
    }
    Step(mCommit, SQLITE_DONE);
    sqlite3_reset(mCommit);
}
