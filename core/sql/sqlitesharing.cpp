#include "sqlitesharing.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <thread>

#include <fcntl.h>
#include <linux/futex.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// SQLite's own checkpoint threshold.
constexpr int kCheckpointPages = 1000;
// Freed heap the process keeps rather than hands back to the system.
constexpr int kKeptFreeHeap = 4 * 1024 * 1024;
// The file beside the databases of a folder through which their writers wake the waiting ones.
constexpr char kWakeFile[] = "commits.wake";
// The longest sleep between two tries: a hand-over that sends no wake-up (a writer that
// died, another program, a transaction that wrote nothing) is noticed this late at most.
constexpr qint64 kLongestSleepUs = 1000;

// Two words shared by every process working on the files of one folder: how many write
// transactions have ended there, and how many terminals are sleeping until the next one ends.
struct WakeWords
{
    std::uint32_t ended;
    std::uint32_t sleepers;
};

std::atomic_ref<std::uint32_t> Ended(WakeWords* words)
{
    return std::atomic_ref<std::uint32_t>(words->ended);
}

std::atomic_ref<std::uint32_t> Sleepers(WakeWords* words)
{
    return std::atomic_ref<std::uint32_t>(words->sleepers);
}

// The wake-up words of the folder holding `databaseFile`, mapped once per process and file
// and kept for the process's life (busy handlers point at them); a file deleted or replaced
// meanwhile is mapped anew, so that every process of the folder wakes through the same one.
// Null where the file cannot be made or mapped: the waiting terminals then nap.
WakeWords* WakeWordsFor(const QString& databaseFile)
{
    struct Mapped
    {
        dev_t device;
        ino_t inode;
        WakeWords* words;
    };
    static QMutex guard;
    static QHash<QString, Mapped> mapped;
    if (databaseFile.isEmpty())
        return nullptr;
    const QString folder = QFileInfo(databaseFile).absolutePath();
    const QByteArray path = QFile::encodeName(folder + u'/' + QLatin1String(kWakeFile));
    const QMutexLocker locked(&guard);
    struct stat info{};
    if (const auto found = mapped.constFind(folder); found != mapped.constEnd() &&
                                                     ::stat(path.constData(), &info) == 0 &&
                                                     info.st_dev == found->device && info.st_ino == found->inode)
        return found->words;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    WakeWords* words = nullptr;
    // Only the owner's processes wait on it, as only they open the databases beside it.
    const bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                        ::fchmod(fd, 0600) == 0 &&
                        (info.st_size >= off_t(sizeof(WakeWords)) || ::ftruncate(fd, sizeof(WakeWords)) == 0);
    if (usable) {
        void* at = ::mmap(nullptr, sizeof(WakeWords), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (at != MAP_FAILED) {
            words = static_cast<WakeWords*>(at);
            mapped.insert(folder, Mapped{info.st_dev, info.st_ino, words});
        }
    }
    ::close(fd);
    return words;
}

// Sleeps until another process of the folder ends a write transaction after `seen` was read,
// or `us` microseconds have passed.
void SleepUntilEnded(WakeWords* words, std::uint32_t seen, qint64 us)
{
    Sleepers(words).fetch_add(1);
    const timespec timeout{time_t(us / 1000000), long(us % 1000000) * 1000};
    ::syscall(SYS_futex, &words->ended, FUTEX_WAIT, seen, &timeout, nullptr, 0);
    Sleepers(words).fetch_sub(1);
}

// Wakes every terminal sleeping for a write transaction of the folder to end; called once the
// write lock is given back.
void TellEnded(WakeWords* words)
{
    if (!words)
        return;
    Ended(words).fetch_add(1);
    if (Sleepers(words).load() != 0)
        ::syscall(SYS_futex, &words->ended, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

// What SQLite's busy handler of a connection knows: the lock wait and the folder's words.
struct LockWait
{
    int limitMs;
    WakeWords* words;
};

// One per lock wait and folder, kept for the process's life: SQLite holds a bare pointer.
LockWait* LockWaitFor(int limitMs, WakeWords* words)
{
    static QMutex guard;
    static std::deque<LockWait> waits;
    const QMutexLocker locked(&guard);
    const auto found =
        std::find_if(waits.begin(), waits.end(), [&](const LockWait& w) { return w.limitMs == limitMs && w.words == words; });
    if (found != waits.end())
        return &*found;
    return &waits.emplace_back(LockWait{limitMs, words});
}

// SQLite's busy handler: 1 to try again, 0 to fail as busy.
int WaitForLock(void* wait, int tries)
{
    const LockWait& lockWait = *static_cast<const LockWait*>(wait);
    thread_local QDeadlineTimer deadline;
    thread_local std::uint32_t seen = 0;
    if (tries == 0)
        deadline.setRemainingTime(qint64(lockWait.limitMs));
    if (deadline.hasExpired())
        return 0;
    if (!lockWait.words) {
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(100, 1000)));
        return 1;
    }
    // The count is read before each try, so an end after the try is never slept through;
    // the first try follows at once, with nothing read before it.
    if (tries > 0) {
        const qint64 leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline.remainingTimeAsDuration()).count();
        SleepUntilEnded(lockWait.words, seen, std::clamp<qint64>(leftUs, 1, kLongestSleepUs));
    }
    seen = Ended(lockWait.words).load();
    return 1;
}

// SQLite's commit hook in the write-ahead log, called after each commit of a file with the
// log's size in pages, the write lock given back.
int AfterCommit(void* words, sqlite3* connection, const char* schema, int logPages)
{
    TellEnded(static_cast<WakeWords*>(words));
    thread_local QHash<QByteArray, int> triedAt;
    int& tried = triedAt[QByteArray(sqlite3_db_filename(connection, schema))];
    // A log smaller than at the last try has started over.
    if (logPages >= kCheckpointPages && (logPages >= tried + kCheckpointPages || logPages < tried)) {
        tried = logPages;
        sqlite3_wal_checkpoint(connection, schema);
    }
    return SQLITE_OK;
}

void AfterRollback(void* words)
{
    TellEnded(static_cast<WakeWords*>(words));
}

} // namespace

void ShareWithOtherTerminals(sqlite3* connection, int lockWaitMs)
{
    static const bool heapKept = mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap) == 1;
    Q_UNUSED(heapKept);
    const char* file = sqlite3_db_filename(connection, "main");
    WakeWords* words = WakeWordsFor(file ? QFile::decodeName(file) : QString());
    sqlite3_busy_handler(connection, WaitForLock, LockWaitFor(std::max(lockWaitMs, 0), words));
    // Takes the place of SQLite's own checkpoint hook.
    sqlite3_wal_hook(connection, AfterCommit, words);
    sqlite3_rollback_hook(connection, AfterRollback, words);
}
