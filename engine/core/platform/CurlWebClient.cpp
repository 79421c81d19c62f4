/*
 * Runs web transfers one after another on a worker thread and hands their answers over when Poll
 * is called. Get and Post build a Transfer, Start queues it as a job, Run takes it to Perform, and
 * Perform calls PerformOnce for each redirect hop until there is a final answer or the shared
 * deadline has passed. The worker writes to the job's own result; Poll alone copies that into the
 * request the caller holds, so the caller reads it without a lock. The mutex guards both queues,
 * and stopping_ ends the worker's wait as well as a running transfer.
 */
#include "engine/core/platform/CurlWebClient.h"

#include <chrono>
#include <utility>

#include "engine/core/platform/CurlLibrary.h"
#include "engine/core/platform/UrlCheck.h"

namespace eng {

namespace {

struct Sink {
    std::string* body = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // A body of exactly maxBytes passes: with a limit of 1000 and 900 bytes held, a chunk of 100
    // is appended and one of 101 stops the transfer.
    if (sink->body->size() + bytes > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;  // makes libcurl abort the transfer
    }
    sink->body->append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel->load() ? 1 : 0;  // non-zero aborts, so shutting down never waits for a slow server
}

// Other 3xx answers, such as 304, are not followed and end up as plain HTTP errors.
bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request and its answer, redirects not followed. Fills `result` and, for a redirect, `next`.
void PerformOnce(const CurlLibrary& lib, const CurlWebClient::Transfer& t, const std::string& url, long timeoutMs,
                 const std::atomic<bool>& cancel, WebRequest& result, std::string& next) {
    // The same result serves each hop of a redirect chain, so what the previous hop left is wiped
    // first.
    result.body.clear();
    result.status = 0;
    next.clear();
    CURL* curl = lib.easy_init();
    if (curl == nullptr) {
        result.error = "cannot start a web transfer";
        return;
    }
    Sink sink{&result.body, t.maxBytes, false};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    // Without a content type the list stays null and libcurl sends its own default for a form
    // post.
    if (t.post && !t.contentType.empty())
        headers = lib.slist_append(nullptr, ("Content-Type: " + t.contentType).c_str());
    // Every option must take: an older libcurl that does not know one (the protocol limits above
    // all) would otherwise run the transfer without it.
    CURLcode setup = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        // The first failure sticks: later options are skipped and `setup` still names the error
        // that counts.
        if (setup == CURLE_OK) setup = lib.easy_setopt(curl, option, value);
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);  // redirects are judged by Perform, one hop at a time
    set(CURLOPT_NOSIGNAL, 1L);        // signals are unsafe on a worker thread
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    if (t.connectTimeoutMs > 0) set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.connectTimeoutMs));
    // Refuses at once when the server announces a larger body; OnData catches the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    set(CURLOPT_WRITEFUNCTION, OnData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, OnProgress);
    set(CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(&cancel)));
    set(CURLOPT_ERRORBUFFER, static_cast<char*>(errorText));
    // libcurl does not copy the body, so `t` must outlive the transfer. The explicit size lets a
    // body with zero bytes in it go out whole.
    if (t.post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDS, t.body.c_str());
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        if (headers != nullptr) set(CURLOPT_HTTPHEADER, headers);
    }
#ifdef AISLE_VERSION
    set(CURLOPT_USERAGENT, "AisleDash/" AISLE_VERSION);
#endif
    if (setup != CURLE_OK) {
        lib.easy_cleanup(curl);
        lib.slist_free_all(headers);
        result.error = std::string("cannot set up the transfer: ") + lib.easy_strerror(setup);
        return;
    }

    // Driven a slice at a time, so a cancel ends even a connection that never completes within
    // a few tens of milliseconds (an easy transfer asks its progress callback about once a second).
    CURLcode rc = CURLE_OK;
    CURLM* multi = lib.multi_init();
    if (multi == nullptr || lib.multi_add_handle(multi, curl) != CURLM_OK) {
        rc = CURLE_OUT_OF_MEMORY;
    } else {
        // Starts at 1 so that multi_perform runs at least once; it then writes the real number of
        // unfinished transfers.
        int running = 1;
        while (running > 0) {
            if (cancel.load()) {
                rc = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            if (lib.multi_perform(multi, &running) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            // Returns early on network activity; the 50 ms limit bounds how long a cancel can go
            // unnoticed here.
            if (running > 0) lib.multi_poll(multi, nullptr, 0, 50, nullptr);
        }
        int left = 0;
        // multi_perform returning CURLM_OK says nothing about the transfer itself; its own result
        // comes in this message. It has to be read before the handle is removed, which makes the
        // message invalid.
        while (CURLMsg* message = lib.multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) rc = message->data.result;
        }
        lib.multi_remove_handle(multi, curl);
    }
    if (multi != nullptr) lib.multi_cleanup(multi);
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    // The address comes back absolute even when the server sent a relative one. The string belongs
    // to the easy handle, so it is copied into `next` before the cleanup below.
    if (rc == CURLE_OK && IsRedirect(status) && lib.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location != nullptr) {
        next = location;
    }
    lib.easy_cleanup(curl);
    lib.slist_free_all(headers);

    result.status = static_cast<int>(status);
    if (rc == CURLE_OK) {
        // A redirect also lands here as "HTTP 302" or the like; that text stays only if Perform
        // does not go on to another hop.
        result.ok = status >= 200 && status < 300;
        result.error = result.ok ? std::string() : "HTTP " + std::to_string(status);
        if (!result.ok) result.body.clear();
        return;
    }
    result.ok = false;
    result.body.clear();  // a partial body is never handed out
    // The order matters: a cancel and an oversized body both reach libcurl as an aborted callback,
    // so the flags are asked before its more general error text.
    if (cancel.load()) {
        result.error = "cancelled";
    } else if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "answer larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        result.error = "timed out after " + std::to_string(t.timeoutMs) + " ms";
    } else {
        result.error = errorText[0] != '\0' ? std::string(errorText) : std::string(lib.easy_strerror(rc));
    }
}

}  // namespace

// Nothing starts here: the worker and libcurl come with the first transfer.
CurlWebClient::CurlWebClient() = default;

// The flag is set under the mutex so that the worker cannot miss the wake-up between testing its
// condition and going to sleep. A running transfer is cancelled through the same flag, and jobs
// still queued are dropped without being marked done.
CurlWebClient::~CurlWebClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Blocks until the final answer. The time limit covers the whole chain: with 10000 ms, a first hop
// that took 3000 leaves the second 7000.
WebRequest CurlWebClient::Perform(const Transfer& t, const std::atomic<bool>& cancel) {
    WebRequest result;
    result.url = t.url;
    if (!UrlCheck::IsHttpUrl(t.url)) {
        result.error = "only http and https addresses can be fetched";
        return result;
    }
    std::string why;
    const CurlLibrary* lib = CurlLibrary::Get(why);
    if (lib == nullptr) {
        result.error = why;
        return result;
    }
    const int timeoutMs = t.timeoutMs > 0 ? t.timeoutMs : kDefaultTimeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string url = t.url, next;
    for (int hop = 0;; ++hop) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left is cut to 0 and ends here, because libcurl would take a
        // time-out of 0 as no limit at all.
        if (left.count() <= 0) {
            result.ok = false;
            result.body.clear();
            result.error = "timed out after " + std::to_string(timeoutMs) + " ms";
            return result;
        }
        PerformOnce(*lib, t, url, static_cast<long>(left.count()), cancel, result, next);
        if (next.empty()) return result;
        // A redirect: followed only by a Get, only within the origin asked for, only a few times.
        std::string refused = UrlCheck::RefuseRedirect(result.status, t.post, t.url, next, hop, kMaxRedirects);
        // The refusal replaces the HTTP error text, while the redirect's status stays in the
        // result. The check is given t.url, the address first asked for, not that of the latest
        // hop.
        if (!refused.empty()) {
            result.error = std::move(refused);
            return result;
        }
        url = next;
    }
}

WebClient::Request CurlWebClient::Get(std::string_view url, int timeoutMs, size_t maxBytes) {
    Transfer t;
    t.url = std::string(url);
    t.timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
    t.maxBytes = maxBytes;
    return Start(std::move(t));
}

WebClient::Request CurlWebClient::Post(std::string_view url, std::string_view contentType, std::string body,
                                       int timeoutMs, size_t maxBytes) {
    Transfer t;
    t.url = std::string(url);
    t.post = true;
    t.contentType = std::string(contentType);
    t.body = std::move(body);
    t.timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
    t.maxBytes = maxBytes;
    return Start(std::move(t));
}

// Returns at once with a handle that is filled in later. The job shares ownership of the request,
// so the caller may let go of it early.
WebClient::Request CurlWebClient::Start(Transfer transfer) {
    auto job = std::make_unique<Job>();
    job->request = std::make_shared<WebRequest>();
    job->request->url = transfer.url;
    const bool http = UrlCheck::IsHttpUrl(transfer.url);
    job->transfer = std::move(transfer);
    Request handle = job->request;

    std::lock_guard<std::mutex> lock(mutex_);
    if (!http) {
        // Refused without touching the network; still reported through Poll like any other answer.
        job->result.error = "only http and https addresses can be fetched";
        finished_.push_back(std::move(job));
        return handle;
    }
    pending_.push_back(std::move(job));
    // Checked under the mutex, so two callers at once cannot both start a worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_one();
    return handle;
}

// The finished jobs are swapped out under the lock and copied after it, so the worker is not held
// up meanwhile. `done` is set last, once the other fields are in place.
void CurlWebClient::Poll() {
    std::vector<std::unique_ptr<Job>> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done.swap(finished_);
    }
    for (auto& job : done) {
        WebRequest& request = *job->request;
        request.ok = job->result.ok;
        request.status = job->result.status;
        request.body = std::move(job->result.body);
        request.error = std::move(job->result.error);
        request.done = true;
    }
}

// Takes jobs in the order they were queued, so a slow transfer delays those behind it. The lock is
// released during Perform, which keeps Start and Poll from waiting on the network.
void CurlWebClient::Run() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_.load() || !pending_.empty(); });
            // Stopping comes before pending work: the loop ends even with jobs left in the queue.
            if (stopping_) return;
            job = std::move(pending_.front());
            pending_.pop_front();
        }
        job->result = Perform(job->transfer, stopping_);
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(std::move(job));
    }
}

}  // namespace eng
