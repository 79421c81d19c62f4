#include "app/WindowRun.h"

#include <optional>
#include <cstdio>
#include <memory>
#include <string>

#include "app/ContentWatcher.h"
#include "app/ExitStatus.h"
#include "app/Launch.h"
#include "app/StopSignals.h"
#include "engine/core/audio/SynthQueue.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/LogSink.h"
#ifdef AISLE_HAVE_BACKEND
#include "engine/backend/sdl/Platform.h"
#include "engine/backend/sdl/PngWriter.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>

#include "engine/backend/web/PageReport.h"
#include "engine/backend/web/PageStore.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/platform/AppInfo.h"
#include "engine/backend/web/WebAudioOutput.h"
#else
#include "engine/backend/sdl/GlDriverPreload.h"
#include "engine/backend/sdl/MixerLibrary.h"
#include "engine/backend/sdl/SdlAudioOutput.h"
#endif
#else
#include "app/ScriptPlayer.h"
#endif

#ifdef AISLE_HAVE_BACKEND

namespace {

// The system's news about the app: the background, the end, low memory. Returns whether game
// time stood still (the caller starts counting afresh).
bool HandleAppEvents(eng::backend::Platform& window, eng::World& world) {
    using AppEvent = eng::backend::Platform::AppEvent;
    bool resumed = false;
    AppEvent ev;
    while (window.PollAppEvent(ev)) {
        switch (ev) {
            case AppEvent::Background:
            case AppEvent::Terminating:  // saved now: the system may end the process at any moment
                world.SetApplicationPaused(true);
                break;
            case AppEvent::Foreground:
                world.SetApplicationPaused(false);
                resumed = true;  // the time away is not game time
                break;
            case AppEvent::LowMemory:
                world.NotifyLowMemory();
                break;
        }
    }
    return resumed;
}

}  // namespace

#ifdef __EMSCRIPTEN__

namespace {

// The page's game: the browser calls Frame once a frame (requestAnimationFrame), so everything
// the window loop keeps on its stack lives here, for as long as the page does.
struct PageGame {
    explicit PageGame(const CommandLine& line, const char* argv0) : cl(line), launch(cl, argv0) {}
    CommandLine cl;
    Launch launch;
    eng::backend::Platform window;
    std::unique_ptr<eng::WebAudioOutput> audio;
    double last = 0.0;
    double lastPersist = 0.0;
    double endCardAt = -1.0;  // the playable ad: when the end card comes (the level's end shown first)
    bool endCardShown = false;

    void Frame() {
        eng::World& world = launch.world();
        window.PumpEvents(world.input());
        if (HandleAppEvents(window, world)) last = window.NowSeconds();
        if (world.applicationPaused()) {
            eng::backend::PageStore::Persist();  // going to the background saved: keep it
            return;
        }
        const double now = window.NowSeconds();
        // A frame after a long stall (a tab switch the page did not report) counts as one step.
        world.Frame(static_cast<float>(std::min(now - last, 0.25)));
        last = now;
        launch.AfterFrame();
        window.Render(world);
        eng::backend::PageReport::FrameCost((window.NowSeconds() - now) * 1000.0);
        if (now - lastPersist > 2.0) {
            lastPersist = now;
            eng::backend::PageStore::Persist();
        }
        if (endCardAt >= 0.0 && !endCardShown && now >= endCardAt) {
            endCardShown = true;
            eng::backend::PageStore::ShowEndCard(StorePage());
        }
    }

    // The store page of this app, as the game's rating jump builds it.
    std::string StorePage() {
        const eng::AppInfo* app = launch.platform().services().app;
        return "https://play.google.com/store/apps/details?id=" + (app ? app->PackageIdentifier() : std::string());
    }

    // The playable ad ends with the first level: its finale or its fail, then a moment to see it.
    void WatchForTheLevelsEnd() {
        eng::Trace::SetSink([this](const nlohmann::json& line) {
            const std::string ev = line.value("ev", "");
            if ((ev == "finale" || ev == "fail") && endCardAt < 0.0) endCardAt = window.NowSeconds() + 3.0;
        });
    }
};

}  // namespace

int RunWindow(const CommandLine& cl, const char* argv0) {
    auto* game = new PageGame(cl, argv0);  // the page's for good: never deleted
    Launch& launch = game->launch;
    if (int rc = launch.OpenSavedData(eng::backend::Platform::DataFolder()); rc != kExitOk) return rc;
    if (int rc = launch.FindContent(); rc != kExitOk) return rc;
    eng::backend::PlatformConfig pc;
    pc.assets = &launch.assets();
    std::string error;
    if (!game->window.Init(pc, error)) {
        std::fprintf(stderr, "aisle-dash: cannot draw on the page: %s\n", error.c_str());
        return kExitInternal;
    }
    const auto f = game->window.Facts();
    Launch::WorldOptions options;
    options.facts = AppServices::DeviceFacts{f.memoryMb, f.screenW, f.screenH, f.model, f.refreshRate};
    if (int rc = launch.StartWorld(
            AppServices::ForDesktop(game->cl, options.facts, launch.settings(), launch.dataDir()), options);
        rc != kExitOk)
        return rc;
    launch.platform().UseWindowToasts(&game->window.toasts());
    game->audio = std::make_unique<eng::WebAudioOutput>();
    launch.platform().UseSoundDevice(game->audio.get());
    game->last = game->lastPersist = game->window.NowSeconds();
    if (game->cl.playable) game->WatchForTheLevelsEnd();
    emscripten_set_main_loop_arg([](void* g) { static_cast<PageGame*>(g)->Frame(); }, game, 0, 0);
    return kExitOk;
}

#else

int RunWindow(const CommandLine& cl, const char* argv0) {
    // The GL driver loads on a worker while the saved data opens and SDL starts (the window would
    // otherwise load it itself, on this thread); the worker ends before this returns. The sounds
    // the boot scene loads are made once the first frame is on screen.
    eng::backend::GlDriverPreload::Start();
    eng::SynthQueue::Hold(true);
    struct EndStart {
        ~EndStart() {
            eng::SynthQueue::Hold(false);
            eng::backend::GlDriverPreload::Join();
        }
    } endStart;
    Launch launch(cl, argv0);
    if (int rc = launch.OpenSavedData(eng::backend::Platform::DataFolder()); rc != kExitOk) return rc;
    if (cl.dumpPrefs) return launch.DumpPrefs();
    if (int rc = launch.FindContent(); rc != kExitOk) return rc;
    // From here on SIGINT and SIGTERM close the window between frames.
    InstallStopSignals();

    // The window opens before the world is made: the device facts (its real size) are known
    // before the first Awake reads them.
    eng::backend::Platform window;
    eng::backend::PlatformConfig pc;
    pc.assets = &launch.assets();
    std::string error;
    if (!window.Init(pc, error)) {
        std::fprintf(stderr, "aisle-dash: cannot open the game window: %s\n", error.c_str());
        return kExitInternal;
    }
    struct CloseWindow {
        eng::backend::Platform& window;
        ~CloseWindow() { window.Shutdown(); }
    } closeWindow{window};
    const auto f = window.Facts();
    Launch::WorldOptions options;
    options.facts = AppServices::DeviceFacts{f.memoryMb, f.screenW, f.screenH, f.model, f.refreshRate};
    // The desktop's own platform (app/AppServices).
    if (int rc =
            launch.StartWorld(AppServices::ForDesktop(cl, options.facts, launch.settings(), launch.dataDir()), options);
        rc != kExitOk)
        return rc;
    eng::World& world = launch.world();
    AppServices& platform = launch.platform();

    // Toasts show in the window from now on, and sound plays on the real device if there is one.
    platform.UseWindowToasts(&window.toasts());
    // The share button captures what the window shows.
    platform.SetShareFrameReader(
        [&window](std::vector<unsigned char>& rgba, int& w, int& h) { return window.ReadFrame(rgba, w, h); },
        [](const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, std::string& why) {
            return eng::backend::PngWriter::Write(path, w, h, rgba, why);
        });
    // The sound device opens after the first frame is on screen: loading the mixer and opening
    // the device can take a while.
    eng::SdlAudioOutput audio(world.services().log);
    bool audioTried = false;
    bool synthHeld = true;

    // --watch: content edits are taken at the next restart of the level.
    std::optional<ContentWatcher> watcher;
    if (cl.watch) watcher.emplace(launch.contentDir());

    double last = window.NowSeconds();
    while (!StopRequested() && window.PumpEvents(world.input())) {
        if (HandleAppEvents(window, world)) last = window.NowSeconds();
        if (world.applicationPaused()) {
            window.WaitForEvents(100);  // nothing runs or draws until the app is back
            continue;
        }
        const double now = window.NowSeconds();
        world.Frame(static_cast<float>(now - last));
        last = now;
        launch.AfterFrame();
        if (watcher) watcher->Poll(world);
        audio.Update();  // voices whose sound was still being made start now
        window.Render(world);
        if (synthHeld) {  // the first frame is on screen
            synthHeld = false;
            eng::SynthQueue::Hold(false);
        }
        if (!audioTried) {
            // The mixer library loads on a thread of its own; the device opens once it is there.
            eng::MixerLibrary::Preload();
            if (eng::MixerLibrary::Ready()) {
                audioTried = true;
                if (audio.Init(error)) platform.UseSoundDevice(&audio);
            }
        }
    }

    // Closed: the world saves as it would going to the background, then the devices let go.
    world.SetApplicationPaused(false);
    platform.UseSoundDevice(nullptr);
    platform.UseWindowToasts(nullptr);
    platform.FinishShare();
    platform.SetShareFrameReader({}, {});
    audio.Shutdown();
    return kExitOk;
}

#endif  // __EMSCRIPTEN__

#else

// A build without a window plays the boot scene headless for --frames frames (default 1).
int RunWindow(const CommandLine& cl, const char* argv0) {
    Launch launch(cl, argv0);
    if (int rc = launch.OpenSavedData({}); rc != kExitOk) return rc;
    if (cl.dumpPrefs) return launch.DumpPrefs();
    if (int rc = launch.FindContent(); rc != kExitOk) return rc;
    InstallStopSignals();
    std::fprintf(stderr, "aisle-dash: built without a window; running the boot scene headless\n");
    Launch::WorldOptions options;
    if (int rc =
            launch.StartWorld(AppServices::ForDesktop(cl, options.facts, launch.settings(), launch.dataDir()), options);
        rc != kExitOk)
        return rc;
    ScriptPlayer player(launch.world(), cl, launch.platform().simulatedAudio(), launch.platform().recording(),
                        [&] { launch.AfterFrame(); });
    try {
        const long long n = cl.frames >= 0 ? cl.frames : 1;
        for (long long i = 0; i < n; ++i) player.Frame();
    } catch (const ScriptPlayer::Stopped&) {
        return kExitInternal;
    }
    return kExitOk;
}

#endif
