/*
 * Runs one probe at a time on a worker thread: Start makes a fresh shared Probe, the worker stores
 * its time there, and Poll joins the thread and delivers the answer.
 */
#include "engine/core/platform/TcpConnectivityCheck.h"

#include "engine/core/platform/ProbeThread.h"
#include "engine/core/platform/TcpProbe.h"

namespace eng {

struct TcpConnectivityCheck::Probe {
    std::string hostPort;
    int timeoutMs = 1000;
    std::atomic<int> pingMs{-1};
    ProbeThread thread;
};

TcpConnectivityCheck::TcpConnectivityCheck(std::string hostPort, int timeoutMs)
    : hostPort_(std::move(hostPort)), timeoutMs_(timeoutMs > 0 ? timeoutMs : 1000) {}

TcpConnectivityCheck::~TcpConnectivityCheck() {
    if (probe_) probe_->thread.Stop();
}

bool TcpConnectivityCheck::Start(Answer answer) {
    if (answer_) return false;
    if (probe_) probe_->thread.Join();  // the last one has answered: its thread is done
    answer_ = std::move(answer);
    probe_ = std::make_shared<Probe>();
    probe_->hostPort = hostPort_;
    probe_->timeoutMs = timeoutMs_;
    probe_->thread.Start(probe_,
                         [](Probe& p) { p.pingMs = TcpProbeMs(p.hostPort, p.timeoutMs, &p.thread.stopFlag()); });
    return true;
}

void TcpConnectivityCheck::Poll() {
    if (!answer_ || !probe_ || !probe_->thread.done()) return;
    probe_->thread.Join();
    // Emptied before the call, so running() is already false and the callback may Start the next
    // probe.
    Answer a = std::move(answer_);
    answer_ = nullptr;
    const int ms = probe_->pingMs;
    // With kReachableMs at 169, 120 gives (true, 120), 200 gives (false, 200) and -1 gives (false,
    // timeoutMs_).
    a(ms >= 0 && ms <= kReachableMs, ms >= 0 ? ms : timeoutMs_);
}

}  // namespace eng
