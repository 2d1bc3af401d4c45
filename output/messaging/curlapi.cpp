#include "curlapi.h"

#include "sharedlibrary.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

const CurlApi& Curl()
{
    // A failed load leaves the value unset, so the next call tries again.
    static const CurlApi api = [] {
        SharedLibrary library(u"curl"_s, 4, u"E-posta, FTP, SMS ve web servisi"_s);
        CurlApi functions;
        library.Bind(functions.curl_easy_cleanup, "curl_easy_cleanup");
        library.Bind(functions.curl_easy_getinfo, "curl_easy_getinfo");
        library.Bind(functions.curl_easy_init, "curl_easy_init");
        library.Bind(functions.curl_easy_perform, "curl_easy_perform");
        library.Bind(functions.curl_easy_reset, "curl_easy_reset");
        library.Bind(functions.curl_easy_setopt, "curl_easy_setopt");
        library.Bind(functions.curl_easy_strerror, "curl_easy_strerror");
        library.Bind(functions.curl_global_init, "curl_global_init");
        library.Bind(functions.curl_slist_append, "curl_slist_append");
        library.Bind(functions.curl_slist_free_all, "curl_slist_free_all");
        return functions;
    }();
    return api;
}

int KeepServerRefusal(CURL*, curl_infotype type, char* data, size_t size, void* refusal)
{
    if (type == CURLINFO_HEADER_IN && size > 0 && (data[0] == '4' || data[0] == '5'))
        *static_cast<QByteArray*>(refusal) = QByteArray(data, qsizetype(size)).trimmed();
    return 0;
}

std::optional<QString> CurlConnectionFailure(CURLcode code, const QString& service, const QString& server,
                                             const QString& caFile)
{
    QString text;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        text = u"%1 sunucusu bulunamadı: %2."_s;
        break;
    case CURLE_COULDNT_CONNECT:
        text = u"%1 sunucusuna (%2) bağlanılamadı."_s;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        text = u"%1 sunucusu (%2) zamanında cevap vermedi."_s;
        break;
    case CURLE_USE_SSL_FAILED:
        text = u"%1 sunucusu (%2) şifreli bağlantıyı (TLS) kabul etmedi; şifresiz bağlantı kurulmaz."_s;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        text = u"%1 sunucusunun (%2) sertifikası doğrulanamadı."_s;
        break;
    case CURLE_SSL_CONNECT_ERROR:
        text = u"%1 sunucusuyla (%2) şifreli bağlantı kurulamadı."_s;
        break;
    case CURLE_SSL_CACERT_BADFILE:
        text = u"%1 sunucusunun (%2) sertifika dosyası okunamadı: "_s + caFile + u'.';
        break;
    case CURLE_LOGIN_DENIED:
        text = u"%1 sunucusu (%2) kullanıcı adını veya şifreyi kabul etmedi."_s;
        break;
    default:
        return std::nullopt;
    }
    return text.arg(service, server);
}

QString WithServerReply(const QString& text, const QByteArray& reply)
{
    const QString said = QString::fromUtf8(reply).trimmed();
    return said.isEmpty() ? text : text + u" Sunucunun cevabı: \""_s + said + u'"';
}
