/*
 * Moves report files between the server and the site through one FtpClient and checks downloads
 * against a SHA-256 list kept in the same remote folder. A download lands in a temporary file, is
 * compared with the list and only then replaces the local file, whose old content stays under a
 * dated name. An upload renames the server's older copy, sends the new content and then rewrites
 * the list. Connect has to come first; outcomes are recorded as lines and passed to the log, and
 * parsed lists are cached by folder for the life of the batch.
 */
#include "ftptransfers.h"

#include "ownerfiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFileListRestLength = 1000;

QString FolderOf(const QString& remotePath)
{
    const qsizetype slash = remotePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : remotePath.left(slash);
}

QString NameOf(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString Joined(const QString& folder, const QString& name)
{
    // An empty folder must not produce a leading slash, which would turn a path relative to the
    // home folder into an absolute one.
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// Moves `from` onto `to`, replacing it in one step.
QString MoveOnto(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

} // namespace

QStringList SplitFileList(const QString& separator, const QString& text)
{
    QStringList entries;
    QString rest = text;
    while (!rest.isEmpty() && entries.size() < kFileListMaxEntries) {
        // An empty separator makes the whole text one entry. With ";" the text "A.FR3;;B.FR3"
        // gives two entries, as the empty one between is skipped.
        const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
        const QString entry = (at < 0 ? rest : rest.left(at)).left(kFileListMaxEntryLength);
        // What remains is cut to kFileListRestLength after each separator, so text beyond that
        // length does not reach the result.
        rest = at < 0 ? QString() : rest.mid(at + separator.size()).left(kFileListRestLength);
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

FtpFileEntry ParseFileEntry(const QString& entry, const QString& defaultFolder)
{
    const QString path = QString(entry).replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    FtpFileEntry parsed;
    parsed.name = path.mid(slash + 1);
    // "FR3\ADISYON.FR3" gives the folder "FR3/" and the name "ADISYON.FR3"; "ADISYON.FR3" with the
    // default folder "FR3" gives the same. A folder in the entry wins over the default.
    parsed.folder = slash < 0 ? QString(defaultFolder).replace(u'\\', u'/') : path.left(slash + 1);
    if (!parsed.folder.isEmpty() && !parsed.folder.endsWith(u'/'))
        parsed.folder += u'/';
    return parsed;
}

bool IsSafeRelativePath(const QString& path)
{
    // Backslashes are refused rather than converted, so callers turn them into "/" first.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    QString trimmed = path;
    // One trailing slash is allowed: "FR3/" passes, while "FR3//" leaves an empty part after the
    // chop and is refused.
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QStringList parts = trimmed.split(u'/');
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.isEmpty() || part == u"."_s || part == u".."_s;
    });
}

QString FtpTimeStamp(const QDateTime& at)
{
    // Free of colons and slashes, so it can be part of a file name. It is exact to the second
    // only, so two stamps can be equal.
    return at.toString(u"dd_MM_yyyy__hh_mm_ss"_s);
}

QByteArray Sha256Hex(const QByteArray& bytes)
{
    // toHex gives lower case, the form ParseHashList also stores, so hashes can be compared byte
    // by byte.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QHash<QString, QByteArray> ParseHashList(const QByteArray& text)
{
    QHash<QString, QByteArray> entries;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
        // "<64 hex>  <name>", or " *<name>" for sha256sum's binary mode.
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*'))
            continue;
        const QByteArray hash = line.left(64).toLower();
        if (!std::all_of(hash.begin(), hash.end(), [](char c) { return std::isxdigit(uchar(c)); }))
            continue;
        // When a name occurs twice, the later line replaces the earlier one.
        entries.insert(QString::fromUtf8(line.mid(66)), hash);
    }
    return entries;
}

QByteArray FormatHashList(const QHash<QString, QByteArray>& entries)
{
    QStringList names = entries.keys();
    // QHash has no fixed order; sorting makes equal entries give identical text.
    std::sort(names.begin(), names.end());
    QByteArray text;
    for (const QString& name : names)
        text += entries.value(name) + "  " + name.toUtf8() + '\n';
    return text;
}

FtpBatch::FtpBatch(const FtpConnection& connection, FtpTransferLog* log, const std::atomic_bool* cancel)
    : mConnection(connection), mClient(connection, cancel), mLog(log), mCancel(cancel)
{
}

void FtpBatch::Status(const QString& text)
{
    if (mLog)
        mLog->Status(text);
}

void FtpBatch::Add(const FtpLine& line)
{
    // Stored even without a log, since the caller's result is built from these lines. The log is
    // called on the batch's thread, which RunBatch makes a worker, so a window behind it must not
    // touch its widgets directly.
    mLines.append(line);
    if (mLog)
        mLog->Line(line);
}

void FtpBatch::Fail(const QString& subject, const QString& fixed, const QString& reason)
{
    Add({false, subject, fixed, reason});
}

bool FtpBatch::Failed() const
{
    return std::any_of(mLines.begin(), mLines.end(), [](const FtpLine& line) { return !line.ok; });
}

QString FtpBatch::Timestamp() const
{
    return FtpTimeStamp(QDateTime::currentDateTime());
}

bool FtpBatch::Connect()
{
    Status(u"Ftp Server a bağlanılıyor..."_s);
    const FtpReply reply = mClient.Connect();
    if (!reply.ok)
        Fail(QString(), QString::fromUtf16(kFtpConnectFailed),
             reply.reason + u" (sunucudaki klasör: "_s + QString::fromUtf16(kFtpRemoteRoot) + u')');
    Status(mConnection.host + u" FTP Server\"ına"_s + (reply.ok ? u" Bağlanıldı. "_s : u" Bağlanılamadı. "_s));
    return reply.ok;
}

std::optional<QHash<QString, QByteArray>> FtpBatch::HashList(const QString& remoteFolder, QString& reason)
{
    // An empty list is cached too, so a folder without a list is asked for once. A failed fetch is
    // not cached, and the next file tries again.
    if (const auto known = mHashLists.constFind(remoteFolder); known != mHashLists.constEnd())
        return *known;
    QByteArray text;
    const FtpReply reply = mClient.Fetch(Joined(remoteFolder, QString::fromUtf16(kFtpHashListName)), text);
    // A missing list counts as empty, which lets the first upload to a folder create it; a
    // download then fails because its hash is not listed.
    if (!reply.ok && !reply.Missing()) {
        reason = reply.reason;
        return std::nullopt;
    }
    const QHash<QString, QByteArray> entries = reply.ok ? ParseHashList(text) : QHash<QString, QByteArray>();
    mHashLists.insert(remoteFolder, entries);
    return entries;
}

bool FtpBatch::DownloadFile(const FtpFileJob& job)
{
    const QString name = NameOf(job.remotePath);
    const QString local = job.localPath;
    Status(name + u" ftp sitesinden indiriliyor."_s);
    const QString folder = QFileInfo(local).absolutePath();
    // In the same folder as the target, so the final rename stays within one file system.
    const QString temp = folder + u"/temp_"_s + QFileInfo(local).fileName();
    const auto failed = [&](const QString& fixed, const QString& reason) {
        QFile::remove(temp);
        Fail(local, fixed, reason);
        return false;
    };
    // Clears what an interrupted earlier run may have left under this name.
    QFile::remove(temp);
    if (!CreateOwnerOnlyFolder(folder))
        return failed(QString::fromUtf16(kFtpNotDownloaded), u"klasör oluşturulamadı: "_s + folder);
    const FtpReply reply = mClient.Download(job.remotePath, temp);
    if (reply.Missing())
        return failed(QString::fromUtf16(kFtpMissingOnServer), QString());
    if (!reply.ok)
        return failed(QString::fromUtf16(kFtpNotDownloaded), reply.reason);

    QString reason;
    const std::optional<QHash<QString, QByteArray>> hashes = HashList(FolderOf(job.remotePath), reason);
    if (!hashes)
        return failed(QString::fromUtf16(kFtpNotDownloaded), reason);
    QFile arrived(temp);
    if (!arrived.open(QIODevice::ReadOnly))
        return failed(QString::fromUtf16(kFtpNotDownloaded), arrived.errorString());
    const QByteArray actual = Sha256Hex(arrived.readAll());
    arrived.close();
    // Looked up by bare name, as the list covers one folder. An absent name gives an empty value,
    // and the file is then refused rather than accepted unchecked.
    const QByteArray expected = hashes->value(name);
    if (expected.isEmpty())
        return failed(QString::fromUtf16(kFtpNotDownloaded), QString::fromUtf16(kFtpHashMissing));
    if (expected != actual)
        return failed(QString::fromUtf16(kFtpNotDownloaded), QString::fromUtf16(kFtpHashMismatch));

    // The old file is kept by a copy, so the layout's name never stands empty.
    QString kept;
    if (QFileInfo::exists(local)) {
        kept = local + u'_' + Timestamp();
        // QFile::copy does not overwrite, so a copy made within the same second would otherwise
        // block this one.
        QFile::remove(kept);
        if (!QFile::copy(local, kept))
            return failed(QString::fromUtf16(kFtpNotDownloaded), u"eski dosya saklanamadı: "_s + kept);
        // A copy takes the older file's mode, which may be wider.
        RestrictToOwner(kept);
    }
    if (const QString moveError = MoveOnto(temp, local); !moveError.isEmpty()) {
        // The old file is still in place after a failed move, so its copy is not needed.
        if (!kept.isEmpty())
            QFile::remove(kept);
        return failed(QString::fromUtf16(kFtpNotDownloaded), moveError);
    }
    Add({true, local, QString::fromUtf16(kFtpDownloaded), QString()});
    return true;
}

bool FtpBatch::UploadFile(const FtpFileJob& job)
{
    const QString local = job.localPath;
    Status(local + u" internete gönderiliyor."_s);
    const auto failed = [&](const QString& reason) {
        Fail(local, QString::fromUtf16(kFtpNotUploaded), reason);
        return false;
    };
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // Read once, so the bytes sent and the bytes hashed further down are the same.
    const QByteArray content = file.readAll();
    file.close();

    const QString remoteFolder = FolderOf(job.remotePath);
    const QString name = NameOf(job.remotePath);
    // Read before the old copy moves, so that its hash moves with it.
    QString reason;
    std::optional<QHash<QString, QByteArray>> hashes = HashList(remoteFolder, reason);
    // Going on with an unread list would write a new one holding only this file and lose the
    // hashes of the others.
    if (!hashes)
        return failed(reason);
    // ListJobs recognises the "SIL_" prefix and leaves such copies out of download lists.
    const QString keptName = u"SIL_"_s + name + u'_' + Timestamp();
    // There is usually no older copy: a failed rename is no failure.
    if (mClient.Rename(job.remotePath, Joined(remoteFolder, keptName)).ok && hashes->contains(name))
        hashes->insert(keptName, hashes->value(name));
    if (Cancelled())
        return failed(QString::fromUtf16(kFtpCancelled));
    if (const FtpReply sent = mClient.Upload(content, job.remotePath); !sent.ok)
        return failed(sent.reason);

    // `hashes` is a copy; the cached list changes only after the new one stands on the server.
    hashes->insert(name, Sha256Hex(content));
    // Written aside and renamed, so a reader never finds half a list.
    const QString listPath = Joined(remoteFolder, QString::fromUtf16(kFtpHashListName));
    // The name starts with the list's name and a dot, which is how DownloadDirectory knows to pass
    // over a leftover.
    const QString newListPath = listPath + u".yeni"_s;
    FtpReply listed = mClient.Upload(FormatHashList(*hashes), newListPath);
    if (listed.ok)
        listed = mClient.Rename(newListPath, listPath);
    if (!listed.ok) {
        // What the server now holds is uncertain, so the next use of this folder fetches the list
        // again. The file itself has been sent, yet it counts as failed because its hash is not
        // known to be listed.
        mHashLists.remove(remoteFolder);
        return failed(u"özet listesi yazılamadı: "_s + listed.reason);
    }
    mHashLists.insert(remoteFolder, *hashes);
    Add({true, local, QString::fromUtf16(kFtpUploaded), QString()});
    return true;
}

bool FtpBatch::DownloadDirectory(const QString& remoteFolder, const QString& localFolder)
{
    if (Cancelled())
        return false;
    Status(remoteFolder + u" dizini indiriliyor."_s);
    if (!CreateOwnerOnlyFolder(localFolder)) {
        Fail(remoteFolder, QString::fromUtf16(kFtpFolderFailed), u"klasör oluşturulamadı: "_s + localFolder);
        return false;
    }
    std::vector<FtpListEntry> entries;
    if (const FtpReply listed = mClient.List(remoteFolder, entries); !listed.ok) {
        Fail(remoteFolder, QString::fromUtf16(kFtpFolderFailed), listed.reason);
        return false;
    }
    bool whole = true;
    for (const FtpListEntry& entry : entries) {
        if (Cancelled())
            return false;
        // Names come from the server and must be a single path part. The slash is tested
        // separately because the path check accepts inner slashes and a trailing one.
        if (!IsSafeRelativePath(entry.name) || entry.name.contains(u'/')) {
            Fail(entry.name, QString::fromUtf16(kFtpFileOfFolderFailed));
            whole = false;
            continue;
        }
        const QString remote = Joined(remoteFolder, entry.name);
        const QString local = localFolder + u'/' + entry.name;
        if (entry.directory) {
            // The recursive call stands to the left of &&, so a subfolder is still fetched after
            // an earlier entry has failed.
            whole = DownloadDirectory(remote, local) && whole;
        } else if (entry.name != QString::fromUtf16(kFtpHashListName) &&
                   !entry.name.startsWith(QString::fromUtf16(kFtpHashListName) + u'.')) {
            if (!DownloadFile({remote, local})) {
                // A second line beside the one DownloadFile added: that one carries the local path
                // and the reason, this one the entry's name.
                Fail(entry.name, QString::fromUtf16(kFtpFileOfFolderFailed));
                whole = false;
            }
        }
    }
    return whole;
}
