#include "errorlog.h"

#include "eabort.h"
#include "ownerfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace {

// The tail is read backwards in blocks of this size.
constexpr qint64 kChunk = 4096;

QString OneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text.trimmed();
}

// What the lines at the end of the log say about the next entry.
struct Tail
{
    bool endsWithLineBreak = true;
    bool sectionFound = false;
    QString section;  // the last section, when the scan reached its header
    int lastNumber = 0; // the highest number of the key this second, 0: not used yet
};

// The number of `key` within `base`'s family: 1 for the base itself, n for "base (n)",
// 0 for another key.
int KeyNumber(const QString& key, const QString& base)
{
    if (key.compare(base, Qt::CaseInsensitive) == 0)
        return 1;
    if (!key.startsWith(base + u" ("_s, Qt::CaseInsensitive) || !key.endsWith(u')'))
        return 0;
    bool ok = false;
    const int number = key.mid(base.size() + 2, key.size() - base.size() - 3).toInt(&ok);
    return ok ? number : 0;
}

// Reads backwards from the end until the key's latest use, an entry of an earlier second
// or a section header: entries go in in time order, so nothing before those can matter.
Tail ReadTail(QFile& file, const QString& base, const QString& second)
{
    Tail tail;
    const qint64 size = file.size();
    if (size == 0)
        return tail;
    QByteArray pending; // a line cut by the start of the block read last
    qint64 end = size;
    bool first = true;
    while (end > 0) {
        const qint64 start = std::max<qint64>(0, end - kChunk);
        if (!file.seek(start))
            throw ESystemError(u"Dosya okunamadı: %1 (%2)"_s.arg(file.fileName(), file.errorString()));
        QByteArray bytes = file.read(end - start);
        if (bytes.size() != end - start)
            throw ESystemError(u"Dosya okunamadı: %1 (%2)"_s.arg(file.fileName(), file.errorString()));
        if (first) {
            tail.endsWithLineBreak = bytes.endsWith('\n');
            first = false;
        }
        bytes += pending;
        QList<QByteArray> lines = bytes.split('\n');
        // The first line may go on in the block before, unless the file starts here.
        pending = start > 0 ? lines.takeFirst() : QByteArray();
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            const QString line = QString::fromUtf8(*it).trimmed();
            if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[') && line.contains(u']')) {
                tail.sectionFound = true;
                tail.section = line.mid(1, line.indexOf(u']') - 1).trimmed();
                return tail;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            const QString key = line.left(eq).trimmed();
            if (!key.startsWith(second))
                return tail;
            if (const int number = KeyNumber(key, base); number > 0) {
                tail.lastNumber = number;
                return tail;
            }
        }
        end = start;
    }
    return tail;
}

} // namespace

void AppendErrorLogEntry(const QString& path, const QString& user, const QString& text)
{
    // Threads of this terminal in turn, then terminals: the lock of the file itself, which
    // the system drops when a terminal dies and hands on in the order asked.
    static std::mutex threads;
    const std::lock_guard threadLock(threads);
    QFile file(path);
    const auto fail = [&] {
        throw ESystemError(u"Dosya yazılamadı: %1 (%2)"_s.arg(path, file.errorString()));
    };
    // The log may quote what users typed: the owner's only, whoever made the file.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail();
    RestrictToOwner(path);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int locked = -1;
    do {
        locked = fcntl(file.handle(), F_SETLKW, &whole);
    } while (locked != 0 && errno == EINTR);
    // Without the lock (a file system that has none) the entry still goes in whole; only
    // its number may repeat. Closing the file releases the lock.
    // Taken under the lock, so the entries of all terminals stand in time order.
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = now.date().toString(u"dd.MM.yyyy");
    const QString second = now.time().toString(u"HH:mm:ss");
    // Trimmed as a key reads back (without a user it ends in the colon).
    const QString base = OneLine(second + u" : "_s + OneLine(user));
    const Tail tail = ReadTail(file, base, second);
    // The file was last written today exactly when its last section is today's: every
    // write of the day has put that section's header in place.
    const bool newSection = file.size() == 0 || (tail.sectionFound ? tail.section != today
                                                                    : QFileInfo(file).lastModified().date() != now.date());
    QString entry;
    if (!tail.endsWithLineBreak)
        entry += u'\n';
    if (newSection)
        entry += u'[' + today + u"]\n"_s;
    const QString key = newSection || tail.lastNumber == 0 ? base : u"%1 (%2)"_s.arg(base).arg(tail.lastNumber + 1);
    entry += key + u'=' + OneLine(text) + u'\n';
    // One write: appends of other terminals never land inside it.
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail();
}
