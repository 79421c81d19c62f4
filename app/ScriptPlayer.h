#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/core/ui/Input.h"

namespace eng {
class World;
class RecordingAudioOutput;
class RecordingServices;
}  // namespace eng

// Plays a driver script on the world, 60 frames a second, as the headless contract says: each
// line is inputs (a press, a drag, a tap on a named button, a key, typed text), platform news
// (ads, the connection, the background, low memory) or a wait of so many frames.
class ScriptPlayer {
public:
    static constexpr double kFps = 60.0;

    // `afterFrame` is the platform's own work between frames (and the offscreen drawing).
    ScriptPlayer(eng::World& world, const CommandLine& cl, eng::RecordingAudioOutput* audio,
                 eng::RecordingServices* recording, std::function<void()> afterFrame);

    // SIGINT or SIGTERM ends the run between two frames: Frame() throws this.
    struct Stopped {};

    // One frame of game time, then the simulated sound and the platform catch up.
    void Frame();
    // Plays one line; returns false when the script ends here (quit).
    bool Execute(const ScriptCommand& c);

private:
    glm::vec2 ToPixels(double x, double y) const;
    void SetPointer(bool down);

    eng::World& world_;
    const CommandLine& cl_;
    eng::RecordingAudioOutput* recordingAudio_;  // simulated sound: voices end as game time passes
    eng::RecordingServices* recording_;          // the simulated platform that script lines steer
    std::function<void()> afterFrame_;
    glm::vec2 pointer_{0.0f};
    std::vector<eng::Touch> touches_;
    bool pressed_ = false;
    long long pressFrame_ = -1;  // frame count when the pointer went down
};
