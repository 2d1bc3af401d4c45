#include "httpexchange.h"

#include "curlapi.h"
#include "eabort.h"
#include "networkapi.h"

#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void InitCurlOnce()
{
    static const CURLcode initialised = Curl().curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

size_t AppendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

HttpReply::Failure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return HttpReply::Failure::Connect;
    case CURLE_SEND_ERROR:
    case CURLE_READ_ERROR:
        return HttpReply::Failure::Send;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpReply::Failure::TimedOut;
    default:
        return HttpReply::Failure::Receive;
    }
}

QString ServerOf(const QString& url)
{
    const QUrl parsed(url);
    if (parsed.host().isEmpty())
        return ShownAddress(url);
    return parsed.port() < 0 ? parsed.host() : parsed.host() + u':' + QString::number(parsed.port());
}

// What failed, said in Turkish with the server named.
QString FailureText(CURLcode code, const QString& server)
{
    if (const std::optional<QString> common = CurlConnectionFailure(code, u"SMS"_s, server, {}))
        return *common;
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return u"SMS sunucusunun adresi geçersiz: %1."_s.arg(server);
    case CURLE_SEND_ERROR:
    case CURLE_READ_ERROR:
        return u"SMS sunucusuna (%1) istek gönderilemedi."_s.arg(server);
    default:
        return u"SMS sunucusundan (%1) cevap alınamadı (hata %2)."_s.arg(server).arg(int(code));
    }
}

} // namespace

HttpReply HttpExchange(const HttpRequest& request)
{
    HttpReply reply;
    reply.server = ServerOf(request.url);
    try {
        InitCurlOnce();
    } catch (const ESystemError& error) {
        reply.failure = HttpReply::Failure::Setup;
        reply.error = error.Message();
        return reply;
    }
    const std::unique_ptr<CURL, decltype(CurlApi::curl_easy_cleanup)> curl(Curl().curl_easy_init(),
                                                                           Curl().curl_easy_cleanup);
    if (!curl) {
        reply.failure = HttpReply::Failure::Setup;
        reply.error = u"libcurl"_s;
        return reply;
    }
    CURL* handle = curl.get();
    const QByteArray url = request.url.toUtf8();
    const QByteArray method = request.method.toUtf8();
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = Curl().curl_slist_append(headers, (name + ": " + value).constData());
    // libcurl adds "Expect: 100-continue" to larger bodies, which simple gateways never answer.
    headers = Curl().curl_slist_append(headers, "Expect:");
    const std::unique_ptr<curl_slist, decltype(CurlApi::curl_slist_free_all)> headerList(
        headers, Curl().curl_slist_free_all);

    Curl().curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    Curl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    Curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(request.timeoutMs, 10000)));
    Curl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    if (!request.body.isEmpty() || request.method != u"GET"_s) {
        Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
        Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.constData());
    }
    if (request.method != u"POST"_s)
        Curl().curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.constData());
    Curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody);
    Curl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.body);

    const CURLcode code = Curl().curl_easy_perform(handle);
    if (code != CURLE_OK) {
        reply.failure = FailureOf(code);
        reply.error = FailureText(code, reply.server);
        reply.body.clear();
        return reply;
    }
    long status = 0;
    Curl().curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    return reply;
}

QString ShownAddress(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid())
        return url;
    return parsed.toDisplayString(QUrl::RemoveUserInfo);
}

QString PageNotOpenedText(const QString& url, const HttpReply& reply)
{
    return u"<%1> Sayfa Açılamadı. %2"_s.arg(ShownAddress(url), reply.error);
}

QString HttpStatusText(const HttpReply& reply)
{
    // The first line of what it said, as a page of its own may follow.
    const QString said = QString::fromUtf8(reply.body).trimmed().section(u'\n', 0, 0).trimmed().left(200);
    return WithServerReply(u"SMS sunucusu (%1) HTTP %2 döndü."_s.arg(reply.server).arg(reply.status),
                           said.toUtf8());
}

QString CredentialAddressProblem(const QString& url)
{
    if (url.trimmed().isEmpty())
        return u"Sunucu adresi ayarlanmamış."_s;
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"https"_s)
        return {};
    if (scheme == u"http"_s) {
        const QString host = parsed.host();
        if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
            return {};
        try {
            if (Network().IsLoopbackAddress(host))
                return {};
        } catch (const ESystemError& error) {
            return error.Message();
        }
    }
    return u"Kullanıcı bilgileri yalnızca https adresine gönderilir: %1"_s.arg(ShownAddress(url));
}

HttpReply CredentialExchange(const HttpRequest& request)
{
    if (const QString problem = CredentialAddressProblem(request.url); !problem.isEmpty()) {
        HttpReply refused;
        refused.failure = HttpReply::Failure::Connect;
        refused.error = problem;
        return refused;
    }
    return HttpExchange(request);
}
