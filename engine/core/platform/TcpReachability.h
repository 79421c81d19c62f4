#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/platform/Reachability.h"

namespace eng {

// Whether the internet can be reached, found by a TCP connection to a set address ("host:port")
// with a short time-out, repeated every few seconds on a thread of its own. Reads never wait:
// they give the last answer (no connection until the first probe has answered).
class TcpReachability final : public Reachability {
public:
    TcpReachability(std::string hostPort, int timeoutMs, int everyMs);
    ~TcpReachability() override;
    TcpReachability(const TcpReachability&) = delete;
    TcpReachability& operator=(const TcpReachability&) = delete;

    bool IsReachable() const override { return reachable_; }

private:
    std::string hostPort_;
    int timeoutMs_;
    int everyMs_;
    std::atomic<bool> reachable_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
