#include "app/HeadlessRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "app/Launch.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/StateHash.h"
#include "app/StopSignals.h"
#include "app/TraceRecorder.h"
#include "engine/core/content/AssetReader.h"
#include "engine/core/object/World.h"
#ifdef AISLE_HAVE_BACKEND
#include "engine/backend/sdl/Platform.h"
#include "engine/backend/sdl/PngWriter.h"
#endif

namespace {

// The whole script is read before the run: a malformed line ends it before it starts.
int ReadScriptFile(const std::string& path, std::optional<std::vector<ScriptCommand>>& script) {
    std::string error;
    if (path == "-") {
        script = ReadScript(std::cin, error);
    } else {
        std::error_code ec;
        std::ifstream in;
        // A folder opens as a file that reads as empty: refuse it rather than run no script.
        if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
        if (!in.is_open()) {
            std::fprintf(stderr, "aisle-dash: cannot read the script %s\n", path.c_str());
            return kExitUsage;
        }
        script = ReadScript(in, error);
    }
    if (!script) {
        std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
        return kExitUsage;
    }
    return kExitOk;
}

// --screenshot draws every frame offscreen at the --screen size and saves the last one.
class OffscreenPicture {
public:
#ifdef AISLE_HAVE_BACKEND
    int Open(const CommandLine& cl, const eng::AssetReader& assets) {
        renderer_ = std::make_unique<eng::backend::Platform>();
        eng::backend::PlatformConfig pc;
        pc.width = cl.screenW;
        pc.height = cl.screenH;
        pc.offscreen = true;
        pc.vsync = false;
        pc.assets = &assets;
        std::string error;
        if (!renderer_->Init(pc, error)) {
            renderer_.reset();
            std::fprintf(stderr, "aisle-dash: no offscreen rendering: %s\n", error.c_str());
            return kExitInternal;
        }
        return kExitOk;
    }
    void Draw(eng::World& world) {
#ifdef __EMSCRIPTEN__
        // In a page the picture is drawn by the software rasteriser on the page's one thread, ten
        // times slower than the desktop's: only the frame that is saved is drawn (what is drawn
        // never changes the game).
        world_ = &world;
#else
        if (renderer_) renderer_->Render(world);
#endif
    }
    // The share captures the offscreen frame.
    void LendToShare(AppServices& platform) {
        eng::backend::Platform* r = renderer_.get();
        platform.SetShareFrameReader(
            [r](std::vector<unsigned char>& rgba, int& w, int& h) { return r && r->ReadFrame(rgba, w, h); },
            [](const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, std::string& error) {
                return eng::backend::PngWriter::Write(path, w, h, rgba, error);
            });
    }
    int Save(const std::string& path) {
#ifdef __EMSCRIPTEN__
        if (renderer_ && world_) renderer_->Render(*world_);
#endif
        std::string error;
        const bool saved = renderer_->SaveScreenshot(path, error);
        if (!saved) std::fprintf(stderr, "aisle-dash: screenshot failed: %s\n", error.c_str());
        return saved ? kExitOk : kExitInternal;
    }
    ~OffscreenPicture() {
        if (renderer_) renderer_->Shutdown();
    }

private:
    std::unique_ptr<eng::backend::Platform> renderer_;
#ifdef __EMSCRIPTEN__
    eng::World* world_ = nullptr;
#endif
#else
    int Open(const CommandLine&, const eng::AssetReader&) {
        std::fprintf(stderr, "aisle-dash: this build has no renderer for --screenshot\n");
        return kExitInternal;
    }
    void Draw(eng::World&) {}
    void LendToShare(AppServices&) {}
    int Save(const std::string&) { return kExitInternal; }
#endif
};

// The fingerprint is the last line of standard output, after any trace written there.
int PrintStateHash(eng::World& world) {
    std::cout << std::flush;
    std::fflush(stdout);
    std::printf("%s\n", WorldStateHashText(world).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "aisle-dash: cannot write the state hash to standard output\n");
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace

int RunHeadless(const CommandLine& cl, const char* argv0) {
    TraceRecorder trace;
    Launch launch(cl, argv0);
    if (int rc = launch.OpenSavedData({}); rc != kExitOk) return rc;
    if (cl.dumpPrefs) return launch.DumpPrefs();
    std::optional<std::vector<ScriptCommand>> script;
    if (!cl.script.empty())
        if (int rc = ReadScriptFile(cl.script, script); rc != kExitOk) return rc;
    if (int rc = launch.FindContent(); rc != kExitOk) return rc;

    // From here on SIGINT and SIGTERM stop the run between frames (the script is read by now).
    InstallStopSignals();
    std::string error;
    if (!cl.trace.empty() && !trace.Open(cl.trace, error)) {
        std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
        return kExitUsage;
    }

    // The recording platform of tests, which the script's lines steer (app/AppServices).
    Launch::WorldOptions options;
    options.driver = true;
    options.observer = &trace;
    if (int rc = launch.StartWorld(AppServices::ForDriver(cl, launch.settings(), launch.dataDir()), options);
        rc != kExitOk)
        return rc;
    eng::World& world = launch.world();

    OffscreenPicture picture;
    if (!cl.screenshot.empty()) {
        if (int rc = picture.Open(cl, launch.assets()); rc != kExitOk) return rc;
        picture.LendToShare(launch.platform());
    }

    ScriptPlayer player(world, cl, launch.platform().simulatedAudio(), launch.platform().recording(), [&] {
        launch.AfterFrame();
        picture.Draw(world);
    });
    int rc = kExitOk;
    try {
        if (script) {
            for (const ScriptCommand& c : *script)
                if (!player.Execute(c)) break;
        } else {
            const long long n = cl.frames >= 0 ? cl.frames : 1;
            for (long long i = 0; i < n; ++i) player.Frame();
        }
        if (!cl.screenshot.empty()) rc = picture.Save(cl.screenshot);
    } catch (const ScriptPlayer::Stopped&) {
        // Asked to stop: no screenshot of a run cut short; main ends as the signal would.
        rc = kExitInternal;
    }
    // A shared screenshot still being written is finished; the renderer goes with this function.
    launch.platform().FinishShare();
    launch.platform().SetShareFrameReader({}, {});

    world.RemoveObserver(&trace);
    // A trace that lost lines is no record of the run.
    if (!trace.WriteError().empty()) {
        std::fprintf(stderr, "aisle-dash: %s\n", trace.WriteError().c_str());
        return kExitUsage;
    }
    if (cl.stateHash && rc == kExitOk) rc = PrintStateHash(world);
    return rc;
}
