#pragma once

#include "ftpclient.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// The file work of the layout exchange with the update server, without any window: file
// lists, path forms, the hash list that vouches for each file, and the batch that connects,
// downloads and uploads. A batch runs on a thread of its own; it reads no setting and opens
// no dialog.

// The folder of this system on the update server.
inline constexpr char16_t kFtpRemoteRoot[] = u"Plimo/Plimo/";
// The list of SHA-256 hashes each server folder holds for its files, in the form sha256sum
// writes ("<hex>  <name>" a line). Uploads keep it; downloads are checked against it.
inline constexpr char16_t kFtpHashListName[] = u"SHA256SUMS";
// Entries a file list gives at most, and characters an entry keeps.
inline constexpr int kFileListMaxEntries = 20;
inline constexpr int kFileListMaxEntryLength = 100;

// The entries of `text` separated by `separator`: empty entries skipped, each cut to 100
// characters, the rest of the list taken up to 1000 characters at each split, at most 20.
QStringList SplitFileList(const QString& separator, const QString& text);

// One file of a list: its folder ("FR3/", or empty) and name. Backslashes read as "/"; a
// folder that is not empty ends with "/".
struct FtpFileEntry
{
    QString folder;
    QString name;

    QString Path() const { return folder + name; }
};
// `entry` ("FR3\\A.FR3", "A.FR3"); an entry without a folder takes `defaultFolder`.
FtpFileEntry ParseFileEntry(const QString& entry, const QString& defaultFolder);
// Whether `path` names a place below its root: relative, without "." or ".." or empty
// components. Names from lists and from the server's listings must be, since they become
// local paths.
bool IsSafeRelativePath(const QString& path);

// "dd_mm_yyyy__hh_mm_ss", appended after "_" to a kept old file's name.
QString FtpTimeStamp(const QDateTime& at);

// The SHA-256 of `bytes` in lower-case hexadecimal.
QByteArray Sha256Hex(const QByteArray& bytes);
// The hash list's entries, name → lower-case hex; lines that are no entry are skipped.
QHash<QString, QByteArray> ParseHashList(const QByteArray& text);
// The hash list text of `entries`, sorted by name.
QByteArray FormatHashList(const QHash<QString, QByteArray>& entries);

// One line of a batch: a file transferred (ok) or a failure with its reason. The fixed text
// between the subject and the reason is kept apart, to be translated where it is shown.
struct FtpLine
{
    bool ok = true;
    QString subject;
    QString fixed;
    QString reason;
};

// Where a batch tells what it does. Called on the batch's thread.
class FtpTransferLog
{
public:
    virtual ~FtpTransferLog() = default;
    virtual void Status(const QString& text) = 0;
    virtual void Line(const FtpLine& line) = 0;
};

// One download or upload: the file's path on the server and on this computer.
struct FtpFileJob
{
    QString remotePath;
    QString localPath;
};

// One connection to the update server and what was done over it. The lines go to `log`
// (may be null) and are kept. Every step stops early once `cancel` is true.
class FtpBatch
{
public:
    FtpBatch(const FtpConnection& connection, FtpTransferLog* log, const std::atomic_bool* cancel);

    // Logs in; a failure line names the reason and the remote root.
    bool Connect();
    // Fetches the file into "temp_" + name beside the local file; only when it arrived whole
    // and matches its folder's hash list is an existing local file kept as name + "_" + time
    // stamp and the new one moved onto the name in one step. Otherwise the local file stays
    // as it was and no temp file is left.
    bool DownloadFile(const FtpFileJob& job);
    // Sends the local file, keeping an older remote copy as "SIL_" + name + "_" + time stamp,
    // and records its hash in the folder's hash list. True only when both were written.
    bool UploadFile(const FtpFileJob& job);
    // Downloads the remote folder with its subfolders into the local folder, each file as
    // DownloadFile does. True when no file failed.
    bool DownloadDirectory(const QString& remoteFolder, const QString& localFolder);

    void Status(const QString& text);
    void Fail(const QString& subject, const QString& fixed, const QString& reason = {});
    bool Cancelled() const { return mCancel && mCancel->load(); }

    const QList<FtpLine>& Lines() const { return mLines; }
    bool Failed() const;

private:
    void Add(const FtpLine& line);
    // The hash list of `remoteFolder`, read once a batch; std::nullopt (and `reason`) when it
    // could not be read. A folder without a list has none of its files vouched for.
    std::optional<QHash<QString, QByteArray>> HashList(const QString& remoteFolder, QString& reason);
    QString Timestamp() const;

    FtpConnection mConnection;
    FtpClient mClient;
    FtpTransferLog* mLog;
    const std::atomic_bool* mCancel;
    QHash<QString, QHash<QString, QByteArray>> mHashLists;
    QList<FtpLine> mLines;
};

inline constexpr char16_t kFtpConnectFailed[] = u"FTP ye bağlanılamadı....Nedeni: ";
inline constexpr char16_t kFtpDownloaded[] = u" dosyasi indirildi.";
inline constexpr char16_t kFtpNotDownloaded[] = u" alınamadı..Nedeni: ";
inline constexpr char16_t kFtpMissingOnServer[] = u" alınamadı..Nedeni: FTP sitesinde bu dosya yok ";
inline constexpr char16_t kFtpUploaded[] = u" dosyasi yüklendi.";
inline constexpr char16_t kFtpNotUploaded[] = u" gönderilemedi.Nedeni: ";
inline constexpr char16_t kFtpFolderFailed[] = u" alınamadı...Nedeni: ";
inline constexpr char16_t kFtpFileOfFolderFailed[] = u" indirilemedi";
inline constexpr char16_t kFtpHashMismatch[] = u"dosya FTP sitesindeki özet listesiyle uyuşmuyor";
inline constexpr char16_t kFtpHashMissing[] = u"dosya FTP sitesindeki özet listesinde yok";
