#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/platform/Reachability.h"

namespace eng {

// Whether the internet can be reached, found by a TCP connection to a set address ("host:port")
// with a short time-out, repeated every few seconds on a thread of its own. Reads never wait:
// they give the last answer (no connection until the first probe has answered). Destroying it
// cancels a probe in flight; it never waits more than a moment, whatever the network does.
class TcpReachability final : public Reachability {
public:
    TcpReachability(std::string hostPort, int timeoutMs, int everyMs);
    ~TcpReachability() override;
    TcpReachability(const TcpReachability&) = delete;
    TcpReachability& operator=(const TcpReachability&) = delete;

    bool IsReachable() const override;

    // Shared with the probing thread, which may outlive this object by a moment.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace eng
