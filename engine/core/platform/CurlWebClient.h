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

// Web client on libcurl. Transfers run one after another on a worker thread; Poll hands finished
// ones to the game on the main thread. A time-out counts from the start of the transfer. Redirects
// are followed only to http/https. TLS certificates are verified (libcurl's default).
class CurlWebClient final : public WebClient {
public:
    // Used when a caller passes no positive time-out.
    static constexpr int kDefaultTimeoutMs = 30000;

    CurlWebClient();
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    Request Get(std::string_view url, int timeoutMs, size_t maxBytes) override;
    void Poll() override;

private:
    struct Job {
        std::shared_ptr<WebRequest> request;  // touched on the main thread only
        std::string url;
        int timeoutMs = 0;
        size_t maxBytes = 0;
        WebRequest result;  // filled by the worker
    };

    void Run();
    void Perform(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> pending_;
    std::vector<std::unique_ptr<Job>> finished_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace eng
