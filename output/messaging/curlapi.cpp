#include "curlapi.h"

#include "sharedlibrary.h"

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
