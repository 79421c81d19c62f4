// aisle-dash: the game. With --headless it is also the automation driver: it plays the real
// scenes from a script of inputs and waits, and writes a trace of what happened.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ContentLocator.h"
#include "app/Script.h"
#include "app/TraceRecorder.h"
#include "engine/core/content/ComponentRegistry.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/CurlWebClient.h"
#include "engine/core/platform/DataDirectory.h"
#include "engine/core/platform/DesktopUrlOpener.h"
#include "engine/core/platform/RecordingServices.h"
#include "engine/core/platform/StderrLogSink.h"
#include "engine/core/prefs/SqlitePreferenceStore.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/monetisation/AssignAdIds_CB.h"
#ifdef AISLE_HAVE_BACKEND
#include "engine/backend/sdl/Platform.h"
#include "engine/backend/sdl/SdlAudioOutput.h"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitInternal = 1;
constexpr int kExitUsage = 2;
constexpr double kDriverFps = 60.0;

void RegisterTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
    RegisterGameComponents(eng::ComponentRegistry::Instance());
}

nlohmann::json PrefsAsJson(const eng::PreferenceStore& prefs) {
    nlohmann::json out = nlohmann::json::object();
    prefs.ForEach([&](const std::string& key, const eng::PrefValue& v) {
        if (const auto* i = std::get_if<int32_t>(&v)) out[key] = *i;
        else out[key] = std::get<std::string>(v);
    });
    return out;
}

int SystemMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 4096;
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

// Drives the world from a script, 60 frames a second, as the headless contract says.
class HeadlessRun {
public:
    HeadlessRun(eng::World& world, const CommandLine& cl, eng::RecordingServices& recording)
        : world_(world), cl_(cl), recording_(recording), recordingAudio_(&recording.audio) {}

    void Frame() {
        world_.Frame(static_cast<float>(1.0 / kDriverFps));
        if (recordingAudio_) recordingAudio_->Advance(static_cast<float>(1.0 / kDriverFps));
        if (auto* web = world_.services().web) web->Poll();
#ifdef AISLE_HAVE_BACKEND
        if (platform_) platform_->Render(world_);
#endif
    }

    int Run(const std::vector<ScriptCommand>* script) {
#ifdef AISLE_HAVE_BACKEND
        if (!cl_.screenshot.empty()) {
            platform_ = std::make_unique<eng::backend::Platform>();
            eng::backend::PlatformConfig pc;
            pc.width = cl_.screenW;
            pc.height = cl_.screenH;
            pc.offscreen = true;
            pc.vsync = false;
            std::string error;
            if (!platform_->Init(pc, error)) {
                std::fprintf(stderr, "aisle-dash: no offscreen rendering: %s\n", error.c_str());
                return kExitInternal;
            }
        }
#else
        if (!cl_.screenshot.empty()) {
            std::fprintf(stderr, "aisle-dash: this build has no renderer for --screenshot\n");
            return kExitInternal;
        }
#endif
        if (script) {
            for (const ScriptCommand& c : *script)
                if (!Execute(c)) break;
        } else {
            const long long n = cl_.frames >= 0 ? cl_.frames : 1;
            for (long long i = 0; i < n; ++i) Frame();
        }
#ifdef AISLE_HAVE_BACKEND
        if (platform_) {
            std::string error;
            if (!platform_->SaveScreenshot(cl_.screenshot, error)) {
                std::fprintf(stderr, "aisle-dash: screenshot failed: %s\n", error.c_str());
                return kExitInternal;
            }
            platform_->Shutdown();
        }
#endif
        return kExitOk;
    }

private:
    glm::vec2 ToPixels(double x, double y) const {
        return glm::vec2(static_cast<float>(x * cl_.screenW), static_cast<float>(y * cl_.screenH));
    }
    void SetPointer(bool down) {
        eng::Input& in = world_.input();
        in.SetPointer(down, pointer_);
        touches_.clear();  // one list kept for the run: steering frames build nothing
        if (down) touches_.push_back(eng::Touch{0, pointer_});
        in.SetTouches(touches_);
    }
    // Held at the long long range: a wait too long to count is as good as endless, not a no-op.
    static long long FramesFor(double seconds) {
        const double frames = seconds * kDriverFps;
        if (frames >= 9.2e18) return std::numeric_limits<long long>::max();
        return std::llround(frames);
    }

    // Returns false to end the run (quit).
    bool Execute(const ScriptCommand& c) {
        using K = ScriptCommand::Kind;
        switch (c.kind) {
            case K::Wait:
                for (long long i = 0, n = FramesFor(c.seconds); i < n; ++i) Frame();
                return true;
            case K::Press:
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
                    eng::Trace::Emit("error", {{"text", "script line " + std::to_string(c.line) +
                                                            ": drag without a pressed pointer"}});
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
                } kKeys[] = {{"Left", eng::Key::Left},     {"Right", eng::Key::Right},         {"A", eng::Key::A},
                             {"D", eng::Key::D},           {"Escape", eng::Key::Escape},       {"Backspace", eng::Key::Backspace},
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
                if (c.network != "second") recording_.mediationAds.SetOutcome(outcome);
                if (c.network != "mediation") recording_.secondAds.SetOutcome(outcome);
                return true;
            }
            case K::Online:
                recording_.SetOffline(!c.flag);
                return true;
            case K::Ping:
                recording_.connectivity.SetPingMs(c.ms);
                return true;
            case K::Quit:
                return false;
        }
        return true;
    }

    eng::World& world_;
    const CommandLine& cl_;
    eng::RecordingServices& recording_;  // the simulated platform that script lines steer
    eng::RecordingAudioOutput* recordingAudio_;  // simulated sound: voices end as game time passes
    glm::vec2 pointer_{0.0f};
    std::vector<eng::Touch> touches_;
    bool pressed_ = false;
    long long pressFrame_ = -1;  // frame count when the pointer went down
#ifdef AISLE_HAVE_BACKEND
    std::unique_ptr<eng::backend::Platform> platform_;
#endif
};

#ifdef AISLE_HAVE_BACKEND
int RunWindow(eng::World& world) {
    eng::backend::Platform platform;
    eng::backend::PlatformConfig pc;
    std::string error;
    if (!platform.Init(pc, error)) {
        std::fprintf(stderr, "aisle-dash: cannot open the game window: %s\n", error.c_str());
        return kExitInternal;
    }
    // Toasts show in the window from now on, and sound plays on the real device if there is one.
    world.services().toast = &platform.toasts();
    // The sound device opens after the first frame is on screen: opening it can take a while.
    eng::SdlAudioOutput audio(world.services().log);
    bool audioTried = false;
    double last = platform.NowSeconds();
    while (platform.PumpEvents(world.input())) {
        const double now = platform.NowSeconds();
        world.Frame(static_cast<float>(now - last));
        last = now;
        if (auto* web = world.services().web) web->Poll();
        platform.Render(world);
        if (!audioTried) {
            audioTried = true;
            if (audio.Init(error)) world.services().audio = &audio;
        }
    }
    world.services().audio = nullptr;
    audio.Shutdown();
    platform.Shutdown();
    return kExitOk;
}
#endif

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto parsed = ParseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "aisle-dash: %s\n%s", error.c_str(), UsageText());
        return kExitUsage;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return kExitOk;
    }
    if (!cl.headless && (!cl.script.empty() || !cl.trace.empty())) {
        std::fprintf(stderr, "aisle-dash: --script and --trace need --headless\n%s", UsageText());
        return kExitUsage;
    }

    // Saved state lives in the data directory.
    const std::filesystem::path dataDir = eng::DataDirectory::Resolve(cl.dataDir);
    // A data folder that cannot be made (a read-only home) does not stop the game: the store
    // then keeps this run's changes in memory and says so.
    if (!eng::DataDirectory::Ensure(dataDir, error)) std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
    std::vector<std::string> earlyLog;  // store messages before the trace is open
    eng::SqlitePreferenceStore prefs(dataDir / eng::SqlitePreferenceStore::kFileName,
                                     [&](const std::string& line) { earlyLog.push_back(line); });
    if (cl.dumpPrefs) {
        for (const auto& l : earlyLog) std::fprintf(stderr, "aisle-dash: %s\n", l.c_str());
        std::cout << PrefsAsJson(prefs).dump() << "\n";
        return kExitOk;
    }

    // The whole script is read first: a malformed line ends the run before it starts.
    std::optional<std::vector<ScriptCommand>> script;
    if (!cl.script.empty()) {
        if (cl.script == "-") {
            script = ReadScript(std::cin, error);
        } else {
            std::ifstream in(cl.script);
            if (!in) {
                std::fprintf(stderr, "aisle-dash: cannot read the script %s\n", cl.script.c_str());
                return kExitUsage;
            }
            script = ReadScript(in, error);
        }
        if (!script) {
            std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
            return kExitUsage;
        }
    }

    const std::string contentDir = LocateContent(cl.contentDir, argc > 0 ? argv[0] : "aisle-dash");
    if (contentDir.empty()) {
        std::fprintf(stderr, "aisle-dash: no content folder found (see --content and AISLE_CONTENT_DIR)\n");
        return kExitInternal;
    }

    TraceRecorder trace;
    if (!cl.trace.empty() && !trace.Open(cl.trace, error)) {
        std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
        return kExitUsage;
    }

    // The platform: simulated for the driver; on the desktop the real log, browser and network.
    eng::RecordingServices recording;
    eng::StderrLogSink stderrLog;
    eng::DesktopUrlOpener urlOpener;
    std::unique_ptr<eng::CurlWebClient> curl;
    recording.device.SetSystemMemoryMb(cl.headless ? cl.memoryMb : SystemMemoryMb());
    recording.device.SetScreenSize(glm::ivec2(cl.screenW, cl.screenH));
    recording.SetOffline(cl.offline);
    eng::Services services = recording.services;
    if (!cl.headless) {
        services.log = &stderrLog;
        services.urlOpener = &urlOpener;
        curl = std::make_unique<eng::CurlWebClient>();
        services.web = curl.get();
    }
    recording.log.SetListener([](const eng::RecordingLogSink::Entry& e) {
        eng::Trace::Emit("log", {{"text", e.text}});
        if (e.level == eng::RecordingLogSink::Level::Error) std::fprintf(stderr, "aisle-dash: %s\n", e.text.c_str());
    });
    recording.toast.SetListener([](const std::string& text) { eng::Trace::Emit("toast", {{"text", text}}); });
    for (const auto& l : earlyLog) services.log->Warning(l);
    prefs.SetWriteObserver([](std::string_view key, const eng::PrefValue& v) {
        if (!eng::Trace::enabled()) return;
        nlohmann::json value;
        if (const auto* i = std::get_if<int32_t>(&v)) value = *i;
        else value = std::get<std::string>(v);
        eng::Trace::Emit("pref", {{"key", std::string(key)}, {"value", value}});
    });

    RegisterTypesOnce();
    if (cl.headless) {
        // A fixed calendar for the driver: the same script gives the same trace on any day.
        AssignAdIds_CB::clock = [] {
            const double since = eng::World::HasCurrent() ? eng::World::Current().time().realtimeSinceStartup() : 0.0;
            return std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)) +
                   std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(since));
        };
    }
    eng::WorldConfig wc;
    wc.contentDir = contentDir;
    wc.services = &services;
    wc.prefs = &prefs;
    wc.seed = cl.seedGiven ? cl.seed
                           : (cl.headless ? 0ULL
                                          : static_cast<unsigned long long>(
                                                std::chrono::steady_clock::now().time_since_epoch().count()));
    eng::World world(wc);
    world.input().SetScreenSize(cl.screenW, cl.screenH);
    world.AddObserver(&trace);
    if (world.scenes().sceneCount() == 0) {
        services.log->Error("no scenes: " + world.scenes().buildError());
        return kExitInternal;
    }
    // The boot scene is in place before the first frame, like a real launch.
    if (!world.scenes().LoadScene(0)) return kExitInternal;
    world.scenes().EndOfFrame();
    if (world.activeScene().buildIndex() != 0) {
        services.log->Error("the boot scene could not be loaded");
        return kExitInternal;
    }

    int rc;
    if (cl.headless) {
        HeadlessRun run(world, cl, recording);
        rc = run.Run(script ? &*script : nullptr);
    } else {
#ifdef AISLE_HAVE_BACKEND
        rc = RunWindow(world);
#else
        std::fprintf(stderr, "aisle-dash: built without a window; running the boot scene headless\n");
        HeadlessRun run(world, cl, recording);
        rc = run.Run(nullptr);
#endif
    }
    world.RemoveObserver(&trace);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aisle-dash: internal failure: %s\n", e.what());
        return kExitInternal;
    } catch (...) {
        std::fprintf(stderr, "aisle-dash: internal failure\n");
        return kExitInternal;
    }
}
