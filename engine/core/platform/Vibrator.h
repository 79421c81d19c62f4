#pragma once

namespace eng {

// The phone's vibration motor.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(long ms) = 0;
    // Stops a vibration that is still running.
    virtual void Cancel() = 0;
};

}  // namespace eng
