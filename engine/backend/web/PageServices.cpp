/*
 * Gives the game the browser's online flag, its fetch and its way of opening addresses, each
 * through a small JavaScript function. A request goes from Get or Post to Start, which keeps an
 * InFlight and hands its raw pointer to the page. When the fetch ends, the page calls
 * aisle_fetch_done, which fills only the flight's own result. Poll later moves that result into
 * the caller's WebRequest, so a fetch is never seen as done until Poll runs. The connectivity
 * check also answers from its own Poll.
 */
#include "engine/backend/web/PageServices.h"

#include <emscripten.h>

#include "engine/core/platform/UrlCheck.h"

namespace eng::backend {

namespace {

// Only an explicit false counts as offline; a page without the flag is taken as online.
EM_JS(int, aisle_page_online, (), {
    return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0;
});

EM_JS(int, aisle_page_open, (const char* url), {
    var address = UTF8ToString(url);
    try {
        if (typeof mraid !== "undefined" && mraid && typeof mraid.open === "function") {
            mraid.open(address);
            return 1;
        }
        if (typeof window !== "undefined" && window.open) {
            // With noopener the browser returns no window handle, so the 1 means the call did not
            // throw, not that a tab was seen to open.
            window.open(address, "_blank", "noopener");
            return 1;
        }
    } catch (e) {
    }
    return 0;
});

// Starts a fetch; calls aisle_fetch_done(flight, status, ok, bytes, length, error) when it ends.
EM_JS(void, aisle_page_fetch, (void* flight, const char* url, const char* method, const char* contentType,
                               const char* body, int bodyLength, int timeoutMs, double maxBytes), {
    var address = UTF8ToString(url);
    var post = UTF8ToString(method) === "POST";
    var done = function(status, ok, bytes, error) {
        // Copies the answer and the error into the game's heap for the length of one call. They
        // are freed right after it, so the C++ side must take its own copies.
        var length = bytes ? bytes.length : 0;
        var at = length ? _malloc(length) : 0;
        if (at) HEAPU8.set(bytes, at);
        var text = error ? allocateUTF8(error) : 0;
        Module._aisle_fetch_done(flight, status, ok ? 1 : 0, at, length, text);
        if (at) _free(at);
        if (text) _free(text);
    };
    if (typeof fetch !== "function") { done(0, false, null, "the page cannot fetch"); return; }
    var controller = typeof AbortController !== "undefined" ? new AbortController() : null;
    var timer = setTimeout(function() { if (controller) controller.abort(); }, timeoutMs);
    var origin = new URL(address).origin;
    var options = {method: post ? "POST" : "GET", redirect: post ? "manual" : "follow", credentials: "omit",
                   signal: controller ? controller.signal : undefined};
    if (post) {
        options.headers = {"Content-Type": UTF8ToString(contentType)};
        // A copy, because the fetch goes on after Start has returned and the caller's body may be
        // gone by then.
        options.body = HEAPU8.slice(body, body + bodyLength);
    }
    fetch(address, options)
        .then(function(response) {
            if (response.type === "opaqueredirect") {
                clearTimeout(timer);
                done(0, false, null, "a post follows no redirect");
                return;
            }
            if (response.redirected && new URL(response.url).origin !== origin) {
                clearTimeout(timer);
                done(0, false, null, "redirected to another origin (" + new URL(response.url).origin + ")");
                return;
            }
            return response.arrayBuffer().then(function(buffer) {
                // The timer is stopped only once the whole body is in, so timeoutMs covers the
                // download and not just the headers.
                clearTimeout(timer);
                var bytes = new Uint8Array(buffer);
                if (bytes.length > maxBytes) { done(response.status, false, null, "the answer is larger than " + maxBytes + " bytes"); return; }
                // An answer such as 404 keeps its body and status but has ok false and the error
                // "HTTP 404".
                done(response.status, response.ok, bytes, response.ok ? "" : "HTTP " + response.status);
            });
        })
        .catch(function(e) {
            clearTimeout(timer);
            done(0, false, null, (e && e.name === "AbortError") ? "timed out" : String(e && e.message ? e.message : e));
        });
});

}  // namespace

bool PageReachability::IsReachable() const { return aisle_page_online() != 0; }

bool PageConnectivityCheck::Start(Answer answer) {
    if (answer_) return false;
    answer_ = std::move(answer);
    return true;
}

void PageConnectivityCheck::Poll() {
    if (!answer_) return;
    // The answer is taken out and the field emptied before the call, so the callback finds
    // running() false and may Start the next check itself.
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(aisle_page_online() != 0, 0);
}

PageWebClient::PageWebClient() = default;
// Fetches still running when the client goes are left to finish into nothing: their flights are
// kept (a few bytes each) rather than freed under the page's callbacks.
PageWebClient::~PageWebClient() {
    // Finished flights are freed with the vector, as the page has already made its one call for
    // them.
    for (auto& f : inFlight_)
        if (!f->finished) (void)f.release();
}

WebClient::Request PageWebClient::Get(std::string_view url, int timeoutMs, size_t maxBytes) {
    return Start(url, "GET", {}, {}, timeoutMs, maxBytes);
}

WebClient::Request PageWebClient::Post(std::string_view url, std::string_view contentType, std::string body,
                                       int timeoutMs, size_t maxBytes) {
    return Start(url, "POST", contentType, body, timeoutMs, maxBytes);
}

WebClient::Request PageWebClient::Start(std::string_view url, const char* method, std::string_view contentType,
                                        const std::string& body, int timeoutMs, size_t maxBytes) {
    auto request = std::make_shared<WebRequest>();
    request->url = std::string(url);
    if (!UrlCheck::IsHttpUrl(url)) {
        // A refused address comes back already done with its error; it never enters inFlight_, so
        // no Poll is needed.
        request->done = true;
        request->error = "not an http or https address";
        return request;
    }
    auto flight = std::make_unique<InFlight>();
    flight->request = request;
    flight->maxBytes = maxBytes;
    const std::string type(contentType);
    // The page may report a failure during this very call, before the flight is in the list. That
    // works because the pointer is already valid and only Poll hands results over.
    aisle_page_fetch(flight.get(), request->url.c_str(), method, type.c_str(), body.data(), static_cast<int>(body.size()),
                     timeoutMs, static_cast<double>(maxBytes));
    inFlight_.push_back(std::move(flight));
    return request;
}

void PageWebClient::Poll() {
    for (size_t i = 0; i < inFlight_.size();) {
        InFlight& f = *inFlight_[i];
        if (!f.finished) {
            ++i;
            continue;
        }
        WebRequest& r = *f.request;
        r.status = f.result.status;
        r.ok = f.result.ok;
        r.body = std::move(f.result.body);
        r.error = std::move(f.result.error);
        r.done = true;
        // The index stays put after an erase, as the next flight slides into it: with flight 1 of
        // 0, 1, 2 finished, the old 2 is looked at next as 1.
        inFlight_.erase(inFlight_.begin() + static_cast<long>(i));
    }
}

bool PageUrlOpener::Open(std::string_view url) {
    if (!UrlCheck::IsHttpUrl(url)) return false;
    return aisle_page_open(std::string(url).c_str()) != 0;
}

}  // namespace eng::backend

extern "C" EMSCRIPTEN_KEEPALIVE void aisle_fetch_done(void* flight, int status, int ok, const char* bytes, int length,
                                                      const char* error) {
    auto* f = static_cast<eng::backend::PageWebClient::InFlight*>(flight);
    f->result.status = status;
    f->result.ok = ok != 0;
    if (bytes && length > 0) f->result.body.assign(bytes, static_cast<size_t>(length));
    if (error) f->result.error = error;
    f->finished = true;
}
