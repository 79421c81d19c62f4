/*
 * Keeps one atomic flag current: the constructor starts a loop that probes, stores the outcome and
 * sleeps, the destructor stops it, and IsReachable only reads.
 */
#include "engine/core/platform/TcpReachability.h"

#include "engine/core/platform/ProbeThread.h"
#include "engine/core/platform/TcpProbe.h"

namespace eng {

struct TcpReachability::State {
    std::string hostPort;
    int timeoutMs = 1000;
    int everyMs = 10000;
    std::atomic<bool> reachable{false};
    ProbeThread thread;
};

TcpReachability::TcpReachability(std::string hostPort, int timeoutMs, int everyMs) : state_(std::make_shared<State>()) {
    state_->hostPort = std::move(hostPort);
    state_->timeoutMs = timeoutMs > 0 ? timeoutMs : 1000;
    // An interval under 100 ms, zero or negative included, becomes 100, so the loop cannot spin.
    state_->everyMs = everyMs > 100 ? everyMs : 100;
    state_->thread.Start(state_, [](State& s) {
        while (!s.thread.stopping()) {
            s.reachable = TcpProbeMs(s.hostPort, s.timeoutMs, &s.thread.stopFlag()) >= 0;
            s.thread.Sleep(s.everyMs);
        }
    });
}

TcpReachability::~TcpReachability() { state_->thread.Stop(); }

bool TcpReachability::IsReachable() const { return state_->reachable; }

}  // namespace eng
