#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/platform/WebClient.h"

namespace eng {

// Web client on libcurl, with the policy of WebClient. Transfers run one after another on a
// worker thread; Poll hands finished ones to the game on the main thread. A time-out counts from
// the start of the transfer. TLS certificates are verified (libcurl's default).
class CurlWebClient final : public WebClient {
public:
    // Used when a caller passes no positive time-out.
    static constexpr int kDefaultTimeoutMs = 30000;

    // One transfer, as Perform runs it.
    struct Transfer {
        std::string url;
        bool post = false;
        std::string contentType;  // of the posted body
        std::string body;         // posted
        int timeoutMs = kDefaultTimeoutMs;
        int connectTimeoutMs = 0;  // 0: within timeoutMs
        size_t maxBytes = 0;
    };

    CurlWebClient();
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    Request Get(std::string_view url, int timeoutMs, size_t maxBytes) override;
    Request Post(std::string_view url, std::string_view contentType, std::string body, int timeoutMs,
                 size_t maxBytes) override;
    void Poll() override;

    // Runs one transfer to its end on the calling thread, with the client's policy; `cancel`
    // becoming true ends it within a few milliseconds. For threads of their own that must wait
    // for an answer in order (the analytics uploader); the game's main loop uses Get and Post.
    static WebRequest Perform(const Transfer& transfer, const std::atomic<bool>& cancel);

private:
    struct Job {
        std::shared_ptr<WebRequest> request;  // touched on the main thread only
        Transfer transfer;
        WebRequest result;  // filled by the worker
    };

    Request Start(Transfer transfer);
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> pending_;
    std::vector<std::unique_ptr<Job>> finished_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace eng
