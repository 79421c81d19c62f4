#include "app/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/StopSignals.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/LocalAdNetwork.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/world/RecordingServices.h"
#include "engine/core/audio/RecordingAudioOutput.h"

namespace {

// Held at the long long range: a wait too long to count is as good as endless, not a no-op.
long long FramesFor(double seconds) {
    const double frames = seconds * ScriptPlayer::kFps;
    if (frames >= 9.2e18) return std::numeric_limits<long long>::max();
    return std::llround(frames);
}

}  // namespace

ScriptPlayer::ScriptPlayer(eng::World& world, const CommandLine& cl, eng::RecordingAudioOutput* audio,
                           eng::RecordingServices* recording, std::function<void()> afterFrame)
    : world_(world), cl_(cl), recordingAudio_(audio), recording_(recording), afterFrame_(std::move(afterFrame)) {}

void ScriptPlayer::Frame() {
    if (StopRequested()) throw Stopped{};
    world_.Frame(static_cast<float>(1.0 / kFps));
    if (recordingAudio_) recordingAudio_->Advance(static_cast<float>(1.0 / kFps));
    if (afterFrame_) afterFrame_();
}

glm::vec2 ScriptPlayer::ToPixels(double x, double y) const {
    return glm::vec2(static_cast<float>(x * cl_.screenW), static_cast<float>(y * cl_.screenH));
}
void ScriptPlayer::SetPointer(bool down) {
    eng::Input& in = world_.input();
    in.SetPointer(down, pointer_);
    touches_.clear();  // one list kept for the run: steering frames build nothing
    if (down) touches_.push_back(eng::Touch{0, pointer_});
    in.SetTouches(touches_);
}

bool ScriptPlayer::Execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Wait:
            if (world_.applicationPaused()) {
                // In the background no frame runs; only real time passes (and a stop signal is heard).
                if (StopRequested()) throw Stopped{};
                return true;
            }
            for (long long i = 0, n = FramesFor(c.seconds); i < n; ++i) Frame();
            return true;
        case K::Press:
            // A press while the pointer is still down (held across a scene load, say) is a
            // new touch: the held one lifts and this one goes down in the same frame.
            if (pressed_) SetPointer(false);
            pointer_ = ToPixels(c.x, c.y);
            pressed_ = true;
            pressFrame_ = world_.time().frameCount();
            SetPointer(true);
            return true;
        case K::Release:
            // A release right after its press is a quick tap: the window shows such a tap
            // pressed for one frame, and so does the driver.
            if (pressed_ && pressFrame_ == world_.time().frameCount()) Frame();
            pressed_ = false;
            SetPointer(false);
            return true;
        case K::Drag: {
            const long long n = std::max<long long>(1, FramesFor(c.seconds));
            if (!pressed_) {
                eng::Trace::Emit(
                    "error", {{"text", "script line " + std::to_string(c.line) + ": drag without a pressed pointer"}});
                for (long long i = 0, w = FramesFor(c.seconds); i < w; ++i) Frame();
                return true;
            }
            const glm::vec2 step = ToPixels(c.x, c.y) / static_cast<float>(n);
            for (long long i = 0; i < n; ++i) {
                pointer_ += step;
                SetPointer(true);
                Frame();
            }
            return true;
        }
        case K::UntilZ: {
            // As a player watches her: frames run until the runner has passed z, or time is up.
            for (long long i = 0, n = FramesFor(c.seconds); i < n; ++i) {
                const eng::GameObject* runner = world_.FindWithTag("Player");
                if (runner && runner->transform().position().z >= c.x) break;
                Frame();
            }
            return true;
        }
        case K::SteerTo: {
            // A drag as long as it takes to bring her from where she stands to x: each physics
            // step moves her sideways by the last frame's drag in screen widths, in metres.
            const eng::GameObject* runner = world_.FindWithTag("Player");
            const double from = runner ? runner->transform().position().x : c.x;
            const double stepsPerFrame =
                (1.0 / kFps) / std::max(1e-6, static_cast<double>(world_.time().fixedDeltaTime()));
            ScriptCommand drag = c;
            drag.kind = K::Drag;
            drag.x = (c.x - from) / stepsPerFrame;
            drag.y = 0.0;
            return Execute(drag);
        }
        case K::Tap: {
            eng::Button* b = world_.ui().FindButton(c.name);
            if (!b) {
                eng::Trace::Emit("error", {{"text", "script line " + std::to_string(c.line) +
                                                        ": no active, interactable button named \"" + c.name + "\""}});
                return true;
            }
            world_.ui().Tap(*b);
            return true;
        }
        case K::Type:
            // Typed into the focused text field during the next frame ("\n" ends the edit).
            world_.input().AddTypedText(c.name);
            Frame();
            return true;
        case K::Key: {
            static const struct {
                const char* name;
                eng::Key key;
            } kKeys[] = {{"Left", eng::Key::Left},    {"Right", eng::Key::Right},   {"A", eng::Key::A},
                         {"D", eng::Key::D},          {"Escape", eng::Key::Escape}, {"Backspace", eng::Key::Backspace},
                         {"Return", eng::Key::Return}};
            for (const auto& k : kKeys) {
                if (c.name != k.name) continue;
                world_.input().SetKey(k.key, true);  // down for one frame
                Frame();
                world_.input().SetKey(k.key, false);
            }
            return true;
        }
        case K::Ads: {
            using O = eng::LocalAdNetwork::Outcome;
            const O outcome = c.name == "filled"   ? O::Filled
                              : c.name == "watch"  ? O::Watch
                              : c.name == "nofill" ? O::NoFill
                              : c.name == "failed" ? O::Failed
                              : c.name == "closed" ? O::Closed
                                                   : O::Random;
            if (!recording_) return true;
            if (c.network != "second") recording_->mediationAds.SetOutcome(outcome);
            if (c.network != "mediation") recording_->secondAds.SetOutcome(outcome);
            return true;
        }
        case K::Online:
            if (recording_) recording_->SetOffline(!c.flag);
            return true;
        case K::Ping:
            if (recording_) recording_->connectivity.SetPingMs(c.ms);
            return true;
        case K::Rewarded:
            // The earlier form of the ad outcome: granted is a filled video, refused none.
            if (recording_) {
                const auto o =
                    c.name == "refuse" ? eng::LocalAdNetwork::Outcome::NoFill : eng::LocalAdNetwork::Outcome::Filled;
                recording_->mediationAds.SetOutcome(o);
                recording_->secondAds.SetOutcome(o);
            }
            return true;
        case K::Background:
            // The app goes to the background (or comes back): waits in between run no frames.
            world_.SetApplicationPaused(c.flag);
            return true;
        case K::LowMemory:
            world_.NotifyLowMemory();
            return true;
        case K::Quit:
            return false;
    }
    return true;
}
