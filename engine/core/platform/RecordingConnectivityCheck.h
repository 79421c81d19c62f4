#pragma once
#include "engine/core/platform/ConnectivityCheck.h"
#include "engine/core/platform/Reachability.h"

namespace eng {

// A probe with a set answer: reachable while the reachability says so, with the set ping time.
// It answers at the next Poll, so a second request in the same frame is dropped as on a phone.
class RecordingConnectivityCheck final : public ConnectivityCheck {
public:
    explicit RecordingConnectivityCheck(const Reachability* reachability) : reachability_(reachability) {}

    bool Start(Answer answer) override {
        ++starts_;
        if (answer_) return false;
        answer_ = std::move(answer);
        return true;
    }
    bool running() const override { return static_cast<bool>(answer_); }
    void Poll() override {
        if (!answer_) return;
        Answer a = std::move(answer_);
        answer_ = nullptr;
        const bool up = reachability_ == nullptr || reachability_->IsReachable();
        a(up && pingMs_ <= kReachableMs, pingMs_);
    }

    void SetPingMs(int ms) { pingMs_ = ms; }
    int pingMs() const { return pingMs_; }
    int starts() const { return starts_; }

    static constexpr int kReachableMs = 169;

private:
    const Reachability* reachability_;
    Answer answer_;
    int pingMs_ = 40;
    int starts_ = 0;
};

}  // namespace eng
