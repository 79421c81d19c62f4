#pragma once
#include <functional>
#include <vector>

#include "engine/core/platform/Vibrator.h"

namespace eng {

// Keeps every vibration request instead of shaking anything.
class RecordingVibrator final : public Vibrator {
public:
    struct Call {
        bool cancel = false;  // true for Cancel(), false for Vibrate(ms)
        long ms = 0;
    };
    using Listener = std::function<void(const Call&)>;

    void Vibrate(long ms) override { Add({false, ms}); }
    void Cancel() override { Add({true, 0}); }

    const std::vector<Call>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Add(const Call& call) {
        calls_.push_back(call);
        if (listener_) listener_(call);
    }

    std::vector<Call> calls_;
    Listener listener_;
};

}  // namespace eng
