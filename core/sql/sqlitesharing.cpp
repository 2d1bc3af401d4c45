#include "sqlitesharing.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QRandomGenerator>

#include <chrono>
#include <cstdint>
#include <thread>

#include <malloc.h>
#include <sqlite3.h>

namespace {

// SQLite's own checkpoint threshold.
constexpr int kCheckpointPages = 1000;
// Freed heap the process keeps rather than hands back to the system.
constexpr int kKeptFreeHeap = 4 * 1024 * 1024;

// SQLite's busy handler, the limit in milliseconds carried in `limit`: 1 to try again, 0 to
// fail as busy.
int WaitForLock(void* limit, int tries)
{
    thread_local QDeadlineTimer deadline;
    if (tries == 0)
        deadline.setRemainingTime(qint64(reinterpret_cast<intptr_t>(limit)));
    if (deadline.hasExpired())
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(100, 1000)));
    return 1;
}

// SQLite's commit hook in the write-ahead log, called after each commit of a file with the
// log's size in pages.
int AfterCommit(void*, sqlite3* connection, const char* schema, int logPages)
{
    thread_local QHash<QByteArray, int> triedAt;
    int& tried = triedAt[QByteArray(sqlite3_db_filename(connection, schema))];
    // A log smaller than at the last try has started over.
    if (logPages >= kCheckpointPages && (logPages >= tried + kCheckpointPages || logPages < tried)) {
        tried = logPages;
        sqlite3_wal_checkpoint(connection, schema);
    }
    return SQLITE_OK;
}

} // namespace

void ShareWithOtherTerminals(sqlite3* connection, int lockWaitMs)
{
    static const bool heapKept = mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap) == 1;
    Q_UNUSED(heapKept);
    sqlite3_busy_handler(connection, WaitForLock, reinterpret_cast<void*>(intptr_t(std::max(lockWaitMs, 0))));
    // Takes the place of SQLite's own checkpoint hook.
    sqlite3_wal_hook(connection, AfterCommit, nullptr);
}
