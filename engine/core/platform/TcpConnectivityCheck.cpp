#include "engine/core/platform/TcpConnectivityCheck.h"

#include "engine/core/platform/TcpProbe.h"

namespace eng {

TcpConnectivityCheck::TcpConnectivityCheck(std::string hostPort, int timeoutMs)
    : hostPort_(std::move(hostPort)), timeoutMs_(timeoutMs > 0 ? timeoutMs : 1000) {}

TcpConnectivityCheck::~TcpConnectivityCheck() {
    if (worker_.joinable()) worker_.join();
}

bool TcpConnectivityCheck::Start(Answer answer) {
    if (answer_) return false;
    if (worker_.joinable()) worker_.join();
    answer_ = std::move(answer);
    done_ = false;
    worker_ = std::thread([this] {
        pingMs_ = TcpProbeMs(hostPort_, timeoutMs_);
        done_ = true;
    });
    return true;
}

void TcpConnectivityCheck::Poll() {
    if (!answer_ || !done_) return;
    if (worker_.joinable()) worker_.join();
    Answer a = std::move(answer_);
    answer_ = nullptr;
    const int ms = pingMs_;
    a(ms >= 0 && ms <= kReachableMs, ms >= 0 ? ms : timeoutMs_);
}

}  // namespace eng
