#include "engine/core/platform/TcpReachability.h"

#include <chrono>

#include "engine/core/platform/TcpProbe.h"

namespace eng {

TcpReachability::TcpReachability(std::string hostPort, int timeoutMs, int everyMs)
    : hostPort_(std::move(hostPort)), timeoutMs_(timeoutMs > 0 ? timeoutMs : 1000), everyMs_(everyMs > 100 ? everyMs : 100) {
    worker_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            reachable_ = TcpProbeMs(hostPort_, timeoutMs_) >= 0;
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(everyMs_), [this] { return stopping_; });
        }
    });
}

TcpReachability::~TcpReachability() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

}  // namespace eng
