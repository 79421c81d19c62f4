#pragma once
#include <curl/curl.h>

#include <string>

namespace eng {

// libcurl, opened the first time a transfer needs it rather than when the program starts:
// libcurl brings a dozen TLS, compression and authentication libraries that the first frame
// has no use for. The functions are the library's own, looked up by name.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* curl);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* curl);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* curl);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd extra[], unsigned count, int timeoutMs, int* ready);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_cleanup)(CURLM* multi);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);

    // The library, opened and set up (curl_global_init) once for the whole process, on the first
    // call from any thread; null when it cannot be had, with the reason in `why`.
    static const CurlLibrary* Get(std::string& why);
};

}  // namespace eng
