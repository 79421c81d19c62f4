#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/platform/ConnectivityCheck.h"

namespace eng {

// The real probe: a TCP connection to a set address ("host:port") on a thread of its own; the
// main loop collects the answer in Poll. Reachable when it connected within the time-out in
// at most kReachableMs milliseconds. Destroying it cancels a probe in flight at once.
class TcpConnectivityCheck final : public ConnectivityCheck {
public:
    static constexpr int kReachableMs = 169;

    TcpConnectivityCheck(std::string hostPort, int timeoutMs);
    ~TcpConnectivityCheck() override;
    TcpConnectivityCheck(const TcpConnectivityCheck&) = delete;
    TcpConnectivityCheck& operator=(const TcpConnectivityCheck&) = delete;

    bool Start(Answer answer) override;
    bool running() const override { return static_cast<bool>(answer_); }
    void Poll() override;

    // One probe's state, shared with its thread, which may outlive this object by a moment.
    struct Probe;

private:
    std::string hostPort_;
    int timeoutMs_;
    Answer answer_;
    std::shared_ptr<Probe> probe_;
};

}  // namespace eng
