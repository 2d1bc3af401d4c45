/*
 * Sends one composed mail over SMTP with libcurl, keeping the easy handle, and with it the
 * connection, for the next call. Send checks the host, picks the encryption, obtains a handle,
 * sets its options afresh and runs the transfer. Meanwhile libcurl calls back into ReadMail for
 * the bytes, Connected for the progress hook and KeepServerRefusal for the server's replies. A
 * failed transfer is put into words by Reason and the handle is dropped, so the following message
 * starts with a new one.
 */
#include "smtpsession.h"

#include "curlapi.h"
#include "eabort.h"
#include "maskedstatement.h"

#include <QRegularExpression>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The static makes curl_global_init run once. Should the initializer throw, the static stays unset
// and the next call tries again; Send catches ESystemError around it.
void InitCurl()
{
    static const CURLcode status = Curl().curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(status);
}

// Read position in a mail that stays the caller's; both must live until curl_easy_perform returns.
struct Upload
{
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
};

// libcurl calls this repeatedly for the next piece. A mail of 20000 bytes and a buffer of 16384
// give 16384, then 3616; once nothing is left it returns 0, the end of the data.
size_t ReadMail(char* buffer, size_t size, size_t count, void* data)
{
    auto* upload = static_cast<Upload*>(data);
    const qsizetype left = upload->bytes->size() - upload->offset;
    const qsizetype length = qMin<qsizetype>(left, qsizetype(size * count));
    std::memcpy(buffer, upload->bytes->constData() + upload->offset, size_t(length));
    upload->offset += length;
    return size_t(length);
}

// Called when the connection is ready, a reused one included. Returning CURL_PREREQFUNC_ABORT
// instead would end the transfer.
int Connected(void* data, char*, char*, int, int)
{
    const auto* hooks = static_cast<const SmtpSession::Hooks*>(data);
    if (hooks->connected)
        hooks->connected();
    return CURL_PREREQFUNC_OK;
}

// The server's name as it may stand in a URL; empty when it is not a host name or address.
QString UrlHost(const QString& host)
{
    static const QRegularExpression name(u"^[A-Za-z0-9._-]+$"_s);
    static const QRegularExpression ipv6(u"^\\[?([0-9A-Fa-f:.]+)\\]?$"_s);
    if (name.match(host).hasMatch())
        return host;
    // IPv6 needs brackets in a URL: ::1 and [::1] both give [::1]. The colon test refuses a
    // bracketed IPv4 address, which the pattern alone would accept.
    if (const QRegularExpressionMatch match = ipv6.match(host); match.hasMatch() && host.contains(u':'))
        return u'[' + match.captured(1) + u']';
    return {};
}

// What failed, said in Turkish with the server named; `reply`, the server's last refusal,
// follows it in the server's own words.
QString Reason(CURLcode code, const QByteArray& reply, const MailServerConfig& config)
{
    const QString server = config.host + u':' + QString::number(config.port);
    QString text;
    // Tested first so that a refused STARTTLS gets its own text; CURLUSESSL_ALL in Send is what
    // makes the refusal an error.
    if (code == CURLE_USE_SSL_FAILED) {
        text = u"Mail sunucusu (%1) şifreli bağlantıyı (STARTTLS) kabul etmedi; şifresiz bağlantı üzerinden "
               u"gönderilmez."_s.arg(server);
    } else if (const std::optional<QString> common =
                   CurlConnectionFailure(code, u"Mail"_s, server, config.caFile)) {
        text = *common;
    } else if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_WEIRD_SERVER_REPLY ||
               code == CURLE_UPLOAD_FAILED) {
        text = u"Mail sunucusu (%1) mesajı kabul etmedi."_s.arg(server);
    } else {
        text = u"Mail sunucusuyla (%1) bağlantı yarıda kaldı (hata %2)."_s.arg(server).arg(int(code));
    }
    // The reason is shown and logged; a server that quotes the login would show the password.
    return MaskedSecrets(WithServerReply(text, reply), {config.password});
}

} // namespace

// Cleaning up the easy handle also closes its connection, so resetting mHandle is all that Close
// needs.
struct SmtpSession::Handle
{
    CURL* curl = nullptr;
    ~Handle()
    {
        if (curl)
            Curl().curl_easy_cleanup(curl);
    }
};

// Defined here because unique_ptr needs the complete Handle to destroy it, and the header only
// declares it.
SmtpSession::SmtpSession() = default;

SmtpSession::~SmtpSession() = default;

void SmtpSession::Close()
{
    mHandle.reset();
}

// Tells only that a handle is held, not that the server still keeps the connection.
bool SmtpSession::Open() const
{
    return mHandle != nullptr;
}

QString SmtpSession::Send(const MailServerConfig& config, const QStringList& recipients, const QByteArray& mail,
                          bool newConnection, const Hooks& hooks)
{
    const QString host = UrlHost(config.host);
    if (host.isEmpty())
        return u"Mail sunucusunun adı geçersiz: "_s + config.host;
    const MailSecurity security = ResolveMailSecurity(config);
    // Never a login without TLS (ResolveMailSecurity already sees to it).
    if (security == MailSecurity::Plain && !config.userName.isEmpty())
        return u"Kullanıcı adı ve şifre şifresiz bağlantı üzerinden gönderilmez."_s;

    try {
        InitCurl();
    } catch (const ESystemError& error) {
        return error.Message();
    }
    if (newConnection || !mHandle) {
        mHandle = std::make_unique<Handle>();
        mHandle->curl = Curl().curl_easy_init();
        if (!mHandle->curl) {
            mHandle.reset();
            return u"Mail gönderimi başlatılamadı."_s;
        }
    }
    CURL* curl = mHandle->curl;

    const QByteArray url = (security == MailSecurity::ImplicitTls ? u"smtps://"_s : u"smtp://"_s).toLatin1() +
                           host.toLatin1() + ':' + QByteArray::number(config.port);
    const QByteArray from = '<' + config.senderAddress.toLatin1() + '>';
    const QByteArray user = config.userName.toUtf8();
    QByteArray password = config.password.toUtf8();
    const QByteArray caFile = config.caFile.toLocal8Bit();
    // libcurl does not copy this list, so it must last through the transfer and is freed only
    // after the option is cleared.
    curl_slist* rcpt = nullptr;
    for (const QString& recipient : recipients)
        rcpt = Curl().curl_slist_append(rcpt, ('<' + recipient.toLatin1() + '>').constData());
    Upload upload{&mail, 0};
    QByteArray refusal;

    // The handle keeps its options between messages, so those that can differ, the login included,
    // are set or cleared again each time. libcurl copies the string values.
    Curl().curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    Curl().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    Curl().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    Curl().curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    // Together with the next line: under 1 byte per second for 60 seconds ends the transfer.
    Curl().curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    Curl().curl_easy_setopt(curl, CURLOPT_USE_SSL,
                            long(security == MailSecurity::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    Curl().curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    Curl().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.isEmpty() ? nullptr : caFile.constData());
    if (user.isEmpty()) {
        Curl().curl_easy_setopt(curl, CURLOPT_USERNAME, nullptr);
        Curl().curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    } else {
        Curl().curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        Curl().curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    Curl().curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    Curl().curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Curl().curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadMail);
    Curl().curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    Curl().curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.size()));
    // libcurl calls this only while CURLOPT_VERBOSE is on, which is why that is set below.
    Curl().curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, KeepServerRefusal);
    Curl().curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &refusal);
    Curl().curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, Connected);
    Curl().curl_easy_setopt(curl, CURLOPT_PREREQDATA, &hooks);

    const CURLcode code = Curl().curl_easy_perform(curl);

    // Nothing the next call could trip over stays set: the buffers here end with this call.
    Curl().curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    Curl().curl_easy_setopt(curl, CURLOPT_DEBUGDATA, nullptr);
    Curl().curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    Curl().curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    Curl().curl_slist_free_all(rcpt);
    password.fill('\0');

    if (code == CURLE_OK)
        return {};
    const QString reason = Reason(code, refusal, config);
    // Open() is now false, so SendMailMessage asks for a new connection whatever the next
    // message's number.
    mHandle.reset();
    return reason;
}
