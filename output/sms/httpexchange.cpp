#include "httpexchange.h"

#include <QHostAddress>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void InitCurlOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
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

} // namespace

HttpReply HttpExchange(const HttpRequest& request)
{
    InitCurlOnce();
    HttpReply reply;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        reply.failure = HttpReply::Failure::Setup;
        reply.error = u"libcurl"_s;
        return reply;
    }
    CURL* handle = curl.get();
    const QByteArray url = request.url.toUtf8();
    const QByteArray method = request.method.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).constData());
    // libcurl adds "Expect: 100-continue" to larger bodies, which simple gateways never answer.
    headers = curl_slist_append(headers, "Expect:");
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);

    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(request.timeoutMs, 10000)));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    if (!request.body.isEmpty() || request.method != u"GET"_s) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.constData());
    }
    if (request.method != u"POST"_s)
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.constData());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.body);

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        reply.failure = FailureOf(code);
        reply.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        reply.body.clear();
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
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
    return u"<%1> Sayfa Açılamadı.%2"_s.arg(ShownAddress(url), reply.error);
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
        if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
            return {};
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
