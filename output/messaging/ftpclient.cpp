#include "ftpclient.h"

#include "curlapi.h"
#include "maskedstatement.h"
#include "ownerfiles.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Hash lists and other small files read into memory stay below this.
constexpr qsizetype kMaxFetchBytes = 4 * 1024 * 1024;

void EnsureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { Curl().curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A list of strings for libcurl, freed with the object.
class CurlList
{
public:
    CurlList() = default;
    ~CurlList() { Curl().curl_slist_free_all(mList); }
    CurlList(const CurlList&) = delete;
    CurlList& operator=(const CurlList&) = delete;
    void Append(const QString& text) { mList = Curl().curl_slist_append(mList, text.toUtf8().constData()); }
    curl_slist* Get() const { return mList; }

private:
    curl_slist* mList = nullptr;
};

// Each folder and the name percent-encoded, the slashes kept.
QByteArray EncodedPath(const QString& path)
{
    QByteArray encoded;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            encoded += '/';
        encoded += QUrl::toPercentEncoding(parts[i]);
    }
    return encoded;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    auto* file = static_cast<QFile*>(user);
    const qint64 bytes = qint64(size * count);
    return file->write(data, bytes) == bytes ? size_t(bytes) : 0;
}

size_t WriteToBytes(char* data, size_t size, size_t count, void* user)
{
    auto* bytes = static_cast<QByteArray*>(user);
    const qsizetype length = qsizetype(size * count);
    if (bytes->size() + length > kMaxFetchBytes)
        return 0;
    bytes->append(data, length);
    return size_t(length);
}

size_t Discard(char* /*data*/, size_t size, size_t count, void* /*user*/)
{
    return size * count;
}

struct Source
{
    const QByteArray* bytes;
    qsizetype position = 0;
};

size_t ReadFromBytes(char* buffer, size_t size, size_t count, void* user)
{
    auto* source = static_cast<Source*>(user);
    const qsizetype length =
        std::min(qsizetype(size * count), source->bytes->size() - source->position);
    memcpy(buffer, source->bytes->constData() + source->position, size_t(length));
    source->position += length;
    return size_t(length);
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic_bool*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

// libcurl's reading of the folder listing, one entry at a time; every entry is skipped, so
// nothing is transferred.
long ListEntry(const void* transferInfo, void* user, int /*remains*/)
{
    const auto* info = static_cast<const curl_fileinfo*>(transferInfo);
    auto* entries = static_cast<std::vector<FtpListEntry>*>(user);
    const QString name = QString::fromUtf8(info->filename);
    if (name != u"."_s && name != u".."_s)
        entries->push_back({name, info->filetype == CURLFILETYPE_DIRECTORY});
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

// What failed, said in Turkish with the server named; the server's own reply follows it.
QString FailureText(CURLcode code, const FtpConnection& connection, const QByteArray& refusal)
{
    const QString server = connection.host;
    QString text;
    if (const std::optional<QString> common =
            CurlConnectionFailure(code, u"FTP"_s, server, connection.caFile)) {
        text = *common;
    } else {
        switch (code) {
        case CURLE_REMOTE_FILE_NOT_FOUND:
            text = u"FTP sunucusunda (%1) dosya bulunamadı."_s;
            break;
        case CURLE_REMOTE_ACCESS_DENIED:
            text = u"FTP sunucusu (%1) klasöre erişim izni vermedi."_s;
            break;
        case CURLE_UPLOAD_FAILED:
            text = u"FTP sunucusu (%1) dosyayı kabul etmedi."_s;
            break;
        case CURLE_QUOTE_ERROR:
            text = u"FTP sunucusu (%1) komutu kabul etmedi."_s;
            break;
        case CURLE_WRITE_ERROR:
            text = u"FTP sunucusundan (%1) gelen dosya diske yazılamadı."_s;
            break;
        default:
            text = u"FTP sunucusuyla (%1) aktarım yapılamadı (hata "_s + QString::number(int(code)) + u")."_s;
            break;
        }
        text = text.arg(server);
    }
    return WithServerReply(text, refusal);
}

} // namespace

struct FtpClient::Private
{
    FtpConnection connection;
    const std::atomic_bool* cancel = nullptr;
    CURL* handle = nullptr;
    char errors[CURL_ERROR_SIZE] = {};
    // The server's last 4xx or 5xx reply in the current request.
    QByteArray refusal;
    CURLcode lastResult = CURLE_OK;
    // The home folder the server put the session in; commands sent as such start wherever
    // the last transfer left the session, so their paths are made absolute from it.
    QString entryPath;

    QByteArray Url(const QString& path) const
    {
        return "ftp://" + connection.host.toUtf8() + '/' + EncodedPath(path);
    }

    // A request on the kept handle: the connection stays, every option is set again.
    void Prepare(const QByteArray& url)
    {
        Curl().curl_easy_reset(handle);
        errors[0] = 0;
        refusal.clear();
        Curl().curl_easy_setopt(handle, CURLOPT_URL, url.constData());
        Curl().curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
        Curl().curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, KeepServerRefusal);
        Curl().curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &refusal);
        Curl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
        Curl().curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errors);
        Curl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        Curl().curl_easy_setopt(handle, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
        Curl().curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
        Curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(connection.connectSeconds));
        Curl().curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(connection.readSeconds));
        Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(connection.readSeconds));
        if (!connection.userName.isEmpty()) {
            Curl().curl_easy_setopt(handle, CURLOPT_USERNAME, connection.userName.toUtf8().constData());
            Curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, connection.password.toUtf8().constData());
        }
        if (connection.tlsRequired) {
            Curl().curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            Curl().curl_easy_setopt(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
            if (!connection.caFile.isEmpty())
                Curl().curl_easy_setopt(handle, CURLOPT_CAINFO,
                                        QFile::encodeName(connection.caFile).constData());
        } else {
            Curl().curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        }
        Curl().curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        Curl().curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
        Curl().curl_easy_setopt(handle, CURLOPT_XFERINFODATA, cancel);
        Curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
    }

    FtpReply Perform()
    {
        const CURLcode result = Curl().curl_easy_perform(handle);
        lastResult = result;
        long code = 0;
        Curl().curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
        FtpReply reply;
        reply.code = int(code);
        if (entryPath.isEmpty()) {
            const char* path = nullptr;
            if (Curl().curl_easy_getinfo(handle, CURLINFO_FTP_ENTRY_PATH, &path) == CURLE_OK && path)
                entryPath = QString::fromUtf8(path);
        }
        if (result == CURLE_OK)
            return reply;
        reply.ok = false;
        if (result == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load()) {
            reply.cancelled = true;
            reply.reason = QString::fromUtf16(kFtpCancelled);
            return reply;
        }
        if (result == CURLE_REMOTE_FILE_NOT_FOUND)
            reply.code = 550;
        reply.reason = FailureText(result, connection, refusal);
        // No server is expected to echo it, but a reason is shown and logged.
        reply.reason = MaskedSecrets(reply.reason, {connection.password});
        return reply;
    }
};

FtpClient::FtpClient(FtpConnection connection, const std::atomic_bool* cancel) : d(std::make_unique<Private>())
{
    EnsureCurl();
    d->connection = std::move(connection);
    d->cancel = cancel;
    d->handle = Curl().curl_easy_init();
}

FtpClient::~FtpClient()
{
    if (d->handle)
        Curl().curl_easy_cleanup(d->handle);
}

FtpReply FtpClient::Connect()
{
    d->Prepare(d->Url(QString()));
    Curl().curl_easy_setopt(d->handle, CURLOPT_NOBODY, 1L);
    return d->Perform();
}

FtpReply FtpClient::Download(const QString& remotePath, const QString& localFile)
{
    QFile file(localFile);
    // A layout is the site's data: readable by its owner only, as every file the program writes.
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Truncate))
        return {false, 0, file.errorString()};
    d->Prepare(d->Url(remotePath));
    Curl().curl_easy_setopt(d->handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    Curl().curl_easy_setopt(d->handle, CURLOPT_WRITEDATA, &file);
    FtpReply reply = d->Perform();
    if (!file.flush() && reply.ok)
        reply = {false, reply.code, file.errorString()};
    return reply;
}

FtpReply FtpClient::Fetch(const QString& remotePath, QByteArray& content)
{
    content.clear();
    d->Prepare(d->Url(remotePath));
    Curl().curl_easy_setopt(d->handle, CURLOPT_WRITEFUNCTION, WriteToBytes);
    Curl().curl_easy_setopt(d->handle, CURLOPT_WRITEDATA, &content);
    return d->Perform();
}

FtpReply FtpClient::Upload(const QByteArray& content, const QString& remotePath)
{
    Source source{&content};
    d->Prepare(d->Url(remotePath));
    Curl().curl_easy_setopt(d->handle, CURLOPT_UPLOAD, 1L);
    Curl().curl_easy_setopt(d->handle, CURLOPT_READFUNCTION, ReadFromBytes);
    Curl().curl_easy_setopt(d->handle, CURLOPT_READDATA, &source);
    Curl().curl_easy_setopt(d->handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(content.size()));
    Curl().curl_easy_setopt(d->handle, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    return d->Perform();
}

FtpReply FtpClient::Rename(const QString& from, const QString& to)
{
    if (d->entryPath.isEmpty()) {
        if (const FtpReply connected = Connect(); !connected.ok)
            return connected;
    }
    QString home = d->entryPath.isEmpty() ? u"/"_s : d->entryPath;
    if (!home.endsWith(u'/'))
        home += u'/';
    CurlList commands;
    commands.Append(u"RNFR "_s + home + from);
    commands.Append(u"RNTO "_s + home + to);
    d->Prepare(d->Url(QString()));
    Curl().curl_easy_setopt(d->handle, CURLOPT_NOBODY, 1L);
    Curl().curl_easy_setopt(d->handle, CURLOPT_QUOTE, commands.Get());
    return d->Perform();
}

FtpReply FtpClient::List(const QString& remoteFolder, std::vector<FtpListEntry>& entries)
{
    entries.clear();
    QString folder = remoteFolder;
    while (folder.endsWith(u'/'))
        folder.chop(1);
    d->Prepare(folder.isEmpty() ? d->Url(QString()) + '*' : d->Url(folder) + "/*");
    Curl().curl_easy_setopt(d->handle, CURLOPT_WILDCARDMATCH, 1L);
    Curl().curl_easy_setopt(d->handle, CURLOPT_CHUNK_BGN_FUNCTION, ListEntry);
    Curl().curl_easy_setopt(d->handle, CURLOPT_CHUNK_DATA, &entries);
    const FtpReply reply = d->Perform();
    // libcurl reports a folder without entries as a file not found once it has entered it; a
    // missing folder is refused at the change of folder.
    if (d->lastResult == CURLE_REMOTE_FILE_NOT_FOUND && entries.empty())
        return {};
    return reply;
}
