#pragma once

// Calls go through pointers, which curl's argument checks by macro cannot wrap.
#define CURL_DISABLE_TYPECHECK
#include <QString>
#include <curl/curl.h>
#include <optional>

// The libcurl functions mail, FTP, the SMS gateways and the web service call.
struct CurlApi
{
    decltype(&::curl_easy_cleanup) curl_easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo = nullptr;
    decltype(&::curl_easy_init) curl_easy_init = nullptr;
    decltype(&::curl_easy_perform) curl_easy_perform = nullptr;
    decltype(&::curl_easy_reset) curl_easy_reset = nullptr;
    decltype(&::curl_easy_setopt) curl_easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) curl_easy_strerror = nullptr;
    decltype(&::curl_global_init) curl_global_init = nullptr;
    decltype(&::curl_slist_append) curl_slist_append = nullptr;
    decltype(&::curl_slist_free_all) curl_slist_free_all = nullptr;
};

// The functions, the library loaded on the first call; throws ESystemError with a text for the
// user when it is not installed.
const CurlApi& Curl();

// A CURLOPT_DEBUGFUNCTION that keeps the server's last refusal (a 4xx or 5xx reply, which
// says why in the server's words) in the QByteArray of CURLOPT_DEBUGDATA. Only what the
// server sent is looked at: the client's lines carry the login.
int KeepServerRefusal(CURL* handle, curl_infotype type, char* data, size_t size, void* refusal);

// The Turkish sentence for a failure every service meets alike (the server not found or not
// reached, no answer, TLS refused, the certificate or its file, the login), naming the
// `service` ("Mail", "FTP", "SMS") server `server`; std::nullopt for a failure of the service's
// own. libcurl's English text is never what the user reads.
std::optional<QString> CurlConnectionFailure(CURLcode code, const QString& service, const QString& server,
                                             const QString& caFile);
// `text` followed by the server's own words, when it said any: ` Sunucunun cevabı: "<reply>"`.
QString WithServerReply(const QString& text, const QByteArray& reply);
