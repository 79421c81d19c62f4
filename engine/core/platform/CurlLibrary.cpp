/*
 * Opens libcurl at run time, looks up the functions the web code calls and starts the library,
 * once for the whole process. Get is the way in: its first call runs Load, and each later call
 * reads the outcome kept in a static Loaded. A failure is kept as well, so a later call reports
 * the same reason instead of trying again.
 */
#include "engine/core/platform/CurlLibrary.h"

#include <mutex>

#include "engine/core/platform/SharedLibrary.h"

namespace eng {

namespace {

struct Loaded {
    CurlLibrary api{};
    bool ok = false;
    std::string why;
};

Loaded Load() {
    Loaded l;
    // The library's own soname (the one the headers were built against), then the plain name.
    SharedLibrary lib;
    if (!lib.Open("libcurl", {"libcurl.so.4", "libcurl.so"}, l.why)) return l;
    CurlLibrary& a = l.api;
    // The chain stops at the first name that is not found, so no later lookup runs and `why` stays
    // about that one.
    const bool all =
        lib.Find("curl_global_init", a.global_init, l.why) && lib.Find("curl_easy_init", a.easy_init, l.why) &&
        lib.Find("curl_easy_setopt", a.easy_setopt, l.why) && lib.Find("curl_easy_getinfo", a.easy_getinfo, l.why) &&
        lib.Find("curl_easy_cleanup", a.easy_cleanup, l.why) &&
        lib.Find("curl_easy_strerror", a.easy_strerror, l.why) && lib.Find("curl_multi_init", a.multi_init, l.why) &&
        lib.Find("curl_multi_add_handle", a.multi_add_handle, l.why) &&
        lib.Find("curl_multi_remove_handle", a.multi_remove_handle, l.why) &&
        lib.Find("curl_multi_perform", a.multi_perform, l.why) && lib.Find("curl_multi_poll", a.multi_poll, l.why) &&
        lib.Find("curl_multi_info_read", a.multi_info_read, l.why) &&
        lib.Find("curl_multi_cleanup", a.multi_cleanup, l.why) &&
        lib.Find("curl_slist_append", a.slist_append, l.why) &&
        lib.Find("curl_slist_free_all", a.slist_free_all, l.why);
    if (!all) return l;  // the handle stays open: a half-loaded library is never closed under a thread
    const CURLcode rc = a.global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) {
        l.why = std::string("libcurl could not start (") + a.easy_strerror(rc) + ")";
        return l;
    }
    l.ok = true;
    return l;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& why) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads that arrive during the first load wait here until it has finished, so none sees a
    // half-filled table.
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.ok) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace eng
