#include "runmarker.h"

#include "ownerfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadSmallFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// Changes at every boot of the computer, so a marker left before a power cut never belongs
// to a process running after it.
QString BootId()
{
    static const QString id = QString::fromLatin1(ReadSmallFile(u"/proc/sys/kernel/random/boot_id"_s)).trimmed();
    return id;
}

// When the process `pid` started (clock ticks since the boot); empty when there is no such
// process. Process ids are reused, the start time tells the process that wrote a marker
// from a later one with the same id.
QString ProcessStart(qint64 pid)
{
    const QByteArray stat = ReadSmallFile(u"/proc/%1/stat"_s.arg(pid));
    // The command name in parentheses may hold blanks and parentheses of its own.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // The start time is the 22nd field; the state, the 3rd, comes first after the name.
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

bool StillRunning(qint64 pid, const QString& boot, const QString& start)
{
    static const bool processFiles = !ProcessStart(QCoreApplication::applicationPid()).isEmpty();
    if (BootId().isEmpty() || !processFiles) {
        // Without the process file system only the id can be asked after.
        return kill(pid_t(pid), 0) == 0 || errno == EPERM;
    }
    return boot == BootId() && !start.isEmpty() && ProcessStart(pid) == start;
}

// This computer's part of a marker's name: markers of other computers sharing the site
// folder are theirs to judge.
QString HostPart()
{
    QString host = QSysInfo::machineHostName();
    for (QChar& c : host) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'_')
            c = u'_';
    }
    return (host.isEmpty() ? u"host"_s : host) + u'-';
}

} // namespace

RunMarker::RunMarker(const QString& folder, const QString& database)
    : mFolder(folder), mDatabase(database), mPid(QCoreApplication::applicationPid())
{
    CreateOwnerOnlyFolder(folder);
    const QString host = HostPart();
    const QDir dir(folder);
    const QStringList names = dir.entryList({host + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        bool numeric = false;
        const qint64 pid = name.mid(host.size()).toLongLong(&numeric);
        if (!numeric || pid == mPid)
            continue;
        QFile marker(dir.filePath(name));
        // A marker gone since the listing belonged to a terminal that has just ended cleanly.
        if (!marker.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(marker.read(4096)).split(u'\n');
        // A marker cut short by the crash it tells of still tells of a crash.
        if (lines.size() < 3) {
            mEndedFiles.append(name);
            continue;
        }
        if (StillRunning(pid, lines[0], lines[1]))
            continue;
        if (lines[2] == database)
            mEndedFiles.append(name);
    }
    mOwnFile = dir.filePath(host + QString::number(mPid));
    WriteOwnerOnlyFile(mOwnFile, (BootId() + u'\n' + ProcessStart(mPid) + u'\n' + database + u'\n').toUtf8());
}

RunMarker::~RunMarker()
{
    if (QCoreApplication::applicationPid() == mPid)
        QFile::remove(mOwnFile);
}

QStringList RunMarker::UncleanEnds() const
{
    QStringList pids;
    for (const QString& name : mEndedFiles)
        pids.append(name.section(u'-', -1));
    return pids;
}

void RunMarker::ForgetUncleanEnds()
{
    for (const QString& name : std::as_const(mEndedFiles))
        QFile::remove(QDir(mFolder).filePath(name));
    mEndedFiles.clear();
}

QString RunMarker::CheckFile() const
{
    // Hidden, so that it is never taken for a process's marker; one per database.
    const QByteArray key = QCryptographicHash::hash(mDatabase.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(mFolder).filePath(u".sound-"_s + QString::fromLatin1(key.left(16)));
}

QDate RunMarker::LastSoundCheck() const
{
    return QDate::fromString(QString::fromLatin1(ReadSmallFile(CheckFile())).trimmed(), Qt::ISODate);
}

void RunMarker::NoteSoundCheck(const QDate& day)
{
    WriteOwnerOnlyFile(CheckFile(), day.toString(Qt::ISODate).toLatin1());
}
