// aisle-dash: the game. With --headless it is also the automation driver: it plays the real
// scenes from a script of inputs and waits, and writes a trace of what happened.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "app/ContentLocator.h"
#include "app/Script.h"
#include "app/StateHash.h"
#include "app/StopSignals.h"
#include "app/TraceRecorder.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/world/RecordingServices.h"
#include "engine/core/audio/RecordingAudioOutput.h"
#include "engine/core/content/AssetReader.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/AnalyticsLog.h"
#include "engine/core/platform/DataDirectory.h"
#include "engine/core/platform/LogSink.h"
#include "engine/core/platform/WebClient.h"
#include "engine/core/prefs/SqlitePreferenceStore.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/LocalAnalyticsSink.h"
#include "game/monetisation/RecordingAnalyticsSink.h"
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

// Drives the world from a script, 60 frames a second, as the headless contract says.
class HeadlessRun {
public:
    HeadlessRun(eng::World& world, const CommandLine& cl, eng::RecordingAudioOutput* audio, eng::RecordingServices* recording,
                std::function<void()> afterFrame)
        : world_(world), cl_(cl), recording_(recording), recordingAudio_(audio), afterFrame_(std::move(afterFrame)) {}

    // SIGINT or SIGTERM ends the run between two frames.
    struct Stopped {};

    void Frame() {
        if (StopRequested()) throw Stopped{};
        world_.Frame(static_cast<float>(1.0 / kDriverFps));
        if (recordingAudio_) recordingAudio_->Advance(static_cast<float>(1.0 / kDriverFps));
        if (afterFrame_) afterFrame_();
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
            pc.assets = &world_.resources().reader();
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
        try {
            if (script) {
                for (const ScriptCommand& c : *script)
                    if (!Execute(c)) break;
            } else {
                const long long n = cl_.frames >= 0 ? cl_.frames : 1;
                for (long long i = 0; i < n; ++i) Frame();
            }
        } catch (const Stopped&) {
            // Asked to stop: no screenshot of a run cut short; the caller ends as the signal would.
#ifdef AISLE_HAVE_BACKEND
            if (platform_) platform_->Shutdown();
#endif
            return kExitInternal;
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
                    const auto o = c.name == "refuse" ? eng::LocalAdNetwork::Outcome::NoFill : eng::LocalAdNetwork::Outcome::Filled;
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

    eng::World& world_;
    const CommandLine& cl_;
    eng::RecordingServices* recording_;  // the simulated platform that script lines steer
    eng::RecordingAudioOutput* recordingAudio_;  // simulated sound: voices end as game time passes
    std::function<void()> afterFrame_;            // the platform's own work between frames
    glm::vec2 pointer_{0.0f};
    std::vector<eng::Touch> touches_;
    bool pressed_ = false;
    long long pressFrame_ = -1;  // frame count when the pointer went down
#ifdef AISLE_HAVE_BACKEND
    std::unique_ptr<eng::backend::Platform> platform_;
#endif
};

#ifdef AISLE_HAVE_BACKEND
// The window is open before the world is made: the device facts (its real size) are known
// before the first Awake reads them.
int RunWindow(eng::World& world, AppServices& platformServices, eng::backend::Platform& platform,
              const std::function<void()>& afterFrame) {
    std::string error;
    // Toasts show in the window from now on, and sound plays on the real device if there is one.
    platformServices.UseWindowToasts(&platform.toasts());
    // The sound device opens after the first frame is on screen: opening it can take a while.
    eng::SdlAudioOutput audio(world.services().log);
    bool audioTried = false;
    double last = platform.NowSeconds();
    using AppEvent = eng::backend::Platform::AppEvent;
    while (!StopRequested() && platform.PumpEvents(world.input())) {
        AppEvent ev;
        while (platform.PollAppEvent(ev)) {
            switch (ev) {
                case AppEvent::Background:
                case AppEvent::Terminating:  // saved now: the system may end the process at any moment
                    world.SetApplicationPaused(true);
                    break;
                case AppEvent::Foreground:
                    world.SetApplicationPaused(false);
                    last = platform.NowSeconds();  // the time away is not game time
                    break;
                case AppEvent::LowMemory:
                    world.NotifyLowMemory();
                    break;
            }
        }
        if (world.applicationPaused()) {
            platform.WaitForEvents(100);  // nothing runs or draws until the app is back
            continue;
        }
        const double now = platform.NowSeconds();
        world.Frame(static_cast<float>(now - last));
        last = now;
        afterFrame();
        audio.Update();  // voices whose sound was still being made start now
        platform.Render(world);
        if (!audioTried) {
            audioTried = true;
            if (audio.Init(error)) platformServices.UseSoundDevice(&audio);
        }
    }
    world.SetApplicationPaused(false);
    platformServices.UseSoundDevice(nullptr);
    platformServices.UseWindowToasts(nullptr);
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
    if (!cl.headless && (!cl.script.empty() || !cl.trace.empty() || cl.stateHash)) {
        std::fprintf(stderr, "aisle-dash: --script, --trace and --state-hash need --headless\n%s", UsageText());
        return kExitUsage;
    }

    // Saved state lives in the data directory.
    // The desktop game asks the platform for its data folder (a phone gives its app storage).
    std::filesystem::path dataDir;
#ifdef AISLE_HAVE_BACKEND
    if (!cl.headless && cl.dataDir.empty()) dataDir = eng::backend::Platform::DataFolder();
#endif
    if (dataDir.empty()) dataDir = eng::DataDirectory::Resolve(cl.dataDir);
    // A data folder that cannot be made (a read-only home) does not stop the game: the store
    // then keeps this run's changes in memory and says so.
    if (!eng::DataDirectory::Ensure(dataDir, error)) std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
    // The store reports a failed save and its recovery as they happen, for the whole run: kept
    // until the log and trace are open, then passed on at once (see StoreLog below).
    using StoreLogKind = eng::SqlitePreferenceStore::LogKind;
    std::vector<std::pair<StoreLogKind, std::string>> earlyLog;
    std::function<void(StoreLogKind, const std::string&)> storeLog;
    bool storeLogClosed = false;
    eng::SqlitePreferenceStore prefs(dataDir / eng::SqlitePreferenceStore::kFileName,
                                     [&](StoreLogKind kind, const std::string& line) {
                                         if (storeLog) storeLog(kind, line);
                                         else if (storeLogClosed) std::fprintf(stderr, "aisle-dash: %s\n", line.c_str());
                                         else earlyLog.emplace_back(kind, line);
                                     });
    if (cl.dumpPrefs) {
        for (const auto& entry : earlyLog) std::fprintf(stderr, "aisle-dash: %s\n", entry.second.c_str());
        storeLogClosed = true;
        std::cout << PrefsAsJson(prefs).dump() << "\n";
        std::cout.flush();
        if (!std::cout) {
            std::fprintf(stderr, "aisle-dash: cannot write the preferences to standard output\n");
            return kExitUsage;
        }
        return kExitOk;
    }

    // The whole script is read first: a malformed line ends the run before it starts.
    std::optional<std::vector<ScriptCommand>> script;
    if (!cl.script.empty()) {
        if (cl.script == "-") {
            script = ReadScript(std::cin, error);
        } else {
            std::error_code ec;
            std::ifstream in;
            // A folder opens as a file that reads as empty: refuse it rather than run no script.
            if (!std::filesystem::is_directory(cl.script, ec)) in.open(cl.script, std::ios::binary);
            if (!in.is_open()) {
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

    std::string whyNoContent;
    const std::string contentDir = LocateContent(cl.contentDir, argc > 0 ? argv[0] : "aisle-dash", &whyNoContent);
    if (contentDir.empty()) {
        std::fprintf(stderr, "aisle-dash: no content folder found: %s (see --content and AISLE_CONTENT_DIR)\n",
                     whyNoContent.c_str());
        return kExitInternal;
    }

    // From here on SIGINT and SIGTERM stop the run between frames (the script is read by now).
    InstallStopSignals();
    TraceRecorder trace;
    if (!cl.trace.empty() && !trace.Open(cl.trace, error)) {
        std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
        return kExitUsage;
    }

    // Content comes through one reader: plain files here, an app package on a phone.
    const eng::FileAssetReader assets(contentDir);

    // The desktop game opens its window first, so the device facts are the real ones.
    AppServices::DeviceFacts facts;
#ifdef AISLE_HAVE_BACKEND
    std::unique_ptr<eng::backend::Platform> window;
    if (!cl.headless) {
        window = std::make_unique<eng::backend::Platform>();
        eng::backend::PlatformConfig pc;
        pc.assets = &assets;
        if (!window->Init(pc, error)) {
            std::fprintf(stderr, "aisle-dash: cannot open the game window: %s\n", error.c_str());
            return kExitInternal;
        }
        const auto f = window->Facts();
        facts = AppServices::DeviceFacts{f.memoryMb, f.screenW, f.screenH, f.model, f.refreshRate};
    }
#endif

    // The platform: the desktop's own, or the driver's recording one (app/AppServices).
    const AppSettings settings = AppSettings::Load(dataDir);
    const std::unique_ptr<AppServices> platformServices =
        cl.headless ? AppServices::ForDriver(cl, settings, dataDir) : AppServices::ForDesktop(cl, facts, settings, dataDir);
    eng::Services& services = platformServices->services();
    for (const std::string& note : settings.notes) services.log->Warning(note);

    // Analytics: every event into the data directory's file (and the collector when one is set),
    // once the privacy notice has been accepted; the driver also traces every event.
    eng::AnalyticsLog::Settings analyticsSettings;
    analyticsSettings.dataDir = dataDir;
    analyticsSettings.collectorUrl = settings.analyticsCollector;
    eng::AnalyticsLog analyticsLog(analyticsSettings);
    LocalAnalyticsSink localAnalytics(analyticsLog, [&prefs] { return prefs.GetInt("PP", 0) != 0; });
    TeeAnalyticsSink driverAnalytics(RecordingAnalyticsSink::Fallback(), localAnalytics);
    AnalyticsSink::Install(cl.headless ? static_cast<AnalyticsSink*>(&driverAnalytics) : &localAnalytics);
    struct AnalyticsReset {
        ~AnalyticsReset() { AnalyticsSink::Install(nullptr); }
    } analyticsReset;
    const std::function<void()> afterFrame = [&] {
        platformServices->Poll();
        analyticsLog.Poll([&services](const std::string& line) { services.log->Warning(line); });
    };
    // A save that fails is a warning in the log and an `error` in the trace; its recovery is news.
    // A damaged database moved aside is a warning only: the fresh one saves.
    storeLog = [&services](StoreLogKind kind, const std::string& line) {
        if (kind == StoreLogKind::Recovered) {
            services.log->Info(line);
            return;
        }
        services.log->Warning(line);
        if (kind == StoreLogKind::Problem) eng::Trace::Emit("error", {{"text", line}});
    };
    // The store outlives the services: what it says when it closes goes to standard error.
    struct StoreLogReset {
        std::function<void(StoreLogKind, const std::string&)>& log;
        bool& closed;
        ~StoreLogReset() {
            log = nullptr;
            closed = true;
        }
    } storeLogReset{storeLog, storeLogClosed};
    for (const auto& [kind, l] : earlyLog) storeLog(kind, l);
    earlyLog.clear();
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
    wc.assets = &assets;
    wc.services = &services;
    wc.prefs = &prefs;
    wc.seed = cl.seedGiven ? cl.seed
                           : (cl.headless ? 0ULL
                                          : static_cast<unsigned long long>(
                                                std::chrono::steady_clock::now().time_since_epoch().count()));
    eng::World world(wc);
    if (facts.screenW > 0 && facts.screenH > 0) world.input().SetScreenSize(facts.screenW, facts.screenH);
    else world.input().SetScreenSize(cl.screenW, cl.screenH);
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
        HeadlessRun run(world, cl, platformServices->simulatedAudio(), platformServices->recording(), afterFrame);
        rc = run.Run(script ? &*script : nullptr);
    } else {
#ifdef AISLE_HAVE_BACKEND
        rc = RunWindow(world, *platformServices, *window, afterFrame);
#else
        std::fprintf(stderr, "aisle-dash: built without a window; running the boot scene headless\n");
        HeadlessRun run(world, cl, platformServices->simulatedAudio(), platformServices->recording(), afterFrame);
        rc = run.Run(nullptr);
#endif
    }
    world.RemoveObserver(&trace);
    // A trace that lost lines is no record of the run.
    if (!trace.WriteError().empty()) {
        std::fprintf(stderr, "aisle-dash: %s\n", trace.WriteError().c_str());
        return kExitUsage;
    }
    // The fingerprint is the last line of standard output, after any trace written there.
    if (cl.headless && cl.stateHash && rc == kExitOk) {
        std::cout << std::flush;
        std::fflush(stdout);
        std::printf("%s\n", WorldStateHashText(world).c_str());
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "aisle-dash: cannot write the state hash to standard output\n");
            return kExitUsage;
        }
    }
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const int rc = Run(argc, argv);
        // Stopped by SIGINT or SIGTERM: everything is closed and saved by now; end with the
        // signal's own status (130 or 143), as a run the signal ended at once would.
        if (StopRequested()) EndByStopSignal();
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aisle-dash: internal failure: %s\n", e.what());
        return kExitInternal;
    } catch (...) {
        std::fprintf(stderr, "aisle-dash: internal failure\n");
        return kExitInternal;
    }
}
