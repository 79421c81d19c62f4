#pragma once

namespace eng {

// The clocks of one world. Scaled values follow timeScale; unscaled ones do not.
// Inside a physics step deltaTime reads as the fixed step, as game code expects.
class Time {
public:
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    double time() const { return time_; }                  // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }  // seconds since start, unscaled
    double realtimeSinceStartup() const { return realTime_; }
    double fixedTime() const { return fixedTime_; }
    long long frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    bool inFixedStep() const { return inFixedStep_; }

    void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }
    // Largest frame step fed to the game, so a stall does not become one huge step.
    void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }

private:
    friend class World;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double realTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    long long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace eng
