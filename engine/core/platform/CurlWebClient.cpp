#include "engine/core/platform/CurlWebClient.h"

#include <curl/curl.h>

#include <utility>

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
    if (sink->body->size() + bytes > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;  // makes libcurl abort the transfer
    }
    sink->body->append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* stopping = static_cast<const std::atomic<bool>*>(user);
    return stopping->load() ? 1 : 0;  // non-zero aborts, so shutting down never waits for a slow server
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlWebClient::CurlWebClient() {
    InitCurlOnce();
    worker_ = std::thread([this] { Run(); });
}

CurlWebClient::~CurlWebClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

WebClient::Request CurlWebClient::Get(std::string_view url, int timeoutMs, size_t maxBytes) {
    auto job = std::make_unique<Job>();
    job->request = std::make_shared<WebRequest>();
    job->request->url = std::string(url);
    job->url = std::string(url);
    job->timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
    job->maxBytes = maxBytes;
    Request handle = job->request;

    std::lock_guard<std::mutex> lock(mutex_);
    if (!UrlCheck::IsHttpUrl(url)) {
        // Refused without touching the network; still reported through Poll like any other answer.
        job->result.error = "only http and https addresses can be fetched";
        finished_.push_back(std::move(job));
        return handle;
    }
    pending_.push_back(std::move(job));
    wake_.notify_one();
    return handle;
}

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

void CurlWebClient::Run() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_.load() || !pending_.empty(); });
            if (stopping_) return;
            job = std::move(pending_.front());
            pending_.pop_front();
        }
        Perform(*job);
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(std::move(job));
    }
}

void CurlWebClient::Perform(Job& job) {
    WebRequest& result = job.result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.error = "cannot start a web transfer";
        return;
    }
    Sink sink{&result.body, job.maxBytes, false};
    char errorText[CURL_ERROR_SIZE] = {};
    // Every option must take: an older libcurl that does not know one (the protocol limits above
    // all) would otherwise run the transfer without it, following a redirect to any scheme.
    CURLcode setup = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(curl, option, value);
    };
    set(CURLOPT_URL, job.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_NOSIGNAL, 1L);  // signals are unsafe on a worker thread
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(job.timeoutMs));
    // Refuses at once when the server announces a larger body; OnData catches the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBytes));
    set(CURLOPT_WRITEFUNCTION, OnData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, OnProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&stopping_));
    set(CURLOPT_ERRORBUFFER, static_cast<char*>(errorText));
#ifdef AISLE_VERSION
    set(CURLOPT_USERAGENT, "AisleDash/" AISLE_VERSION);
#endif
    if (setup != CURLE_OK) {
        curl_easy_cleanup(curl);
        result.error = std::string("cannot set up the transfer: ") + curl_easy_strerror(setup);
        return;
    }

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    result.status = static_cast<int>(status);
    if (rc == CURLE_OK) {
        result.ok = status >= 200 && status < 300;
        if (!result.ok) result.error = "HTTP " + std::to_string(status);
        return;
    }
    result.body.clear();  // a partial body is never handed out
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "answer larger than " + std::to_string(job.maxBytes) + " bytes";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        result.error = "timed out after " + std::to_string(job.timeoutMs) + " ms";
    } else {
        result.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(rc));
    }
}

}  // namespace eng
