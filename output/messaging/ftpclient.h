#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

// Where and how the update server is reached. Filled from the settings on the user-interface
// thread and handed to the thread that transfers.
struct FtpConnection
{
    // "name" or "name:port".
    QString host;
    // Empty: anonymous.
    QString userName;
    QString password;
    // Explicit TLS on the control and data connections, the certificate and the host name
    // checked; without it the server is refused.
    bool tlsRequired = true;
    // Trusted certificates for the server's; empty: the system's.
    QString caFile;
    int connectSeconds = 15;
    // A reply or a transfer that stays silent this long fails.
    int readSeconds = 15;
};

// The outcome of one command or transfer. `code` is the server's last reply code (0 when
// none came); `reason` says what went wrong, never with the password.
struct FtpReply
{
    bool ok = true;
    int code = 0;
    QString reason;
    bool cancelled = false;

    // The server has no such file or folder: code 550, whatever text a server answers with.
    bool Missing() const { return !ok && code == 550; }
};

struct FtpListEntry
{
    QString name;
    bool directory = false;
};

inline constexpr char16_t kFtpCancelled[] = u"İşlem durduruldu.";

// One session with an FTP server over libcurl: passive, binary, IPv4, no proxy. The
// connection opened by the first request stays open for the next ones and is closed with the
// client. Remote paths are relative to the account's home folder, folders separated by "/".
// One thread uses a client at a time. When `cancel` becomes true a transfer under way stops
// with kFtpCancelled.
class FtpClient
{
public:
    explicit FtpClient(FtpConnection connection, const std::atomic_bool* cancel = nullptr);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Logs in.
    FtpReply Connect();
    // Fetches `remotePath` into `localFile` (created or emptied first). On failure the local
    // file holds whatever arrived.
    FtpReply Download(const QString& remotePath, const QString& localFile);
    // The content of `remotePath`, for small files.
    FtpReply Fetch(const QString& remotePath, QByteArray& content);
    // Sends `content` to `remotePath`, creating missing folders on the way.
    FtpReply Upload(const QByteArray& content, const QString& remotePath);
    // Renames `from` to `to` (paths from the home folder).
    FtpReply Rename(const QString& from, const QString& to);
    // The entries of the folder `remoteFolder`, without "." and "..".
    FtpReply List(const QString& remoteFolder, std::vector<FtpListEntry>& entries);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
