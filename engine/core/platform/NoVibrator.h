#pragma once
#include "engine/core/platform/Vibrator.h"

namespace eng {

// A machine without a vibration motor (the desktop): requests do nothing.
class NoVibrator final : public Vibrator {
public:
    void Vibrate(long) override {}
    void Cancel() override {}
};

}  // namespace eng
