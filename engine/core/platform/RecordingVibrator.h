#pragma once
#include <functional>
#include <vector>

#include "engine/core/platform/History.h"
#include "engine/core/platform/Vibrator.h"

namespace eng {

// Keeps the latest vibration requests (see History) instead of shaking anything.
class RecordingVibrator final : public Vibrator {
public:
    struct Call {
        bool cancel = false;  // true for Cancel(), false for Vibrate(ms)
        long ms = 0;
    };
    using Listener = std::function<void(const Call&)>;

    void Vibrate(long ms) override { Add({false, ms}); }
    void Cancel() override { Add({true, 0}); }

    const std::vector<Call>& Calls() const { return calls_.Entries(); }
    void Clear() { calls_.Clear(); }
    void SetHistoryLimit(size_t limit) { calls_.SetLimit(limit); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Add(const Call& call) {
        if (listener_) listener_(call);
        calls_.Add(call);
    }

    History<Call> calls_;
    Listener listener_;
};

}  // namespace eng
