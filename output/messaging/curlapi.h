#pragma once

// Calls go through pointers, which curl's argument checks by macro cannot wrap.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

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
