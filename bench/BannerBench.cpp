// A gameplay frame with the banner showing: the draw calls of level N's run (drawn offscreen at
// 540x960, every fourth frame) with our house banner on screen, and what the banner itself adds.
// Target: a gameplay frame with a banner stays within 60 draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/ui/Input.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/world/RecordingServices.h"
#include "game/GameTypes.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#ifdef AISLE_BENCH_HAVE_BACKEND
#include "engine/backend/sdl/Platform.h"
#endif

namespace {

#ifdef AISLE_BENCH_HAVE_BACKEND
constexpr float kFrame = 1.0f / 60.0f;

void BM_GameplayFrameWithBanner(benchmark::State& state) {
    static eng::backend::Platform platform;
    static bool ready = false;
    static std::string error;
    if (!ready) {
        eng::backend::PlatformConfig pc;
        pc.offscreen = true;
        pc.vsync = false;
        pc.width = 540;
        pc.height = 960;
        ready = platform.Init(pc, error);
    }
    if (!ready) {
        state.SkipWithError(error.c_str());
        return;
    }
    static const bool registered = [] {
        eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
        RegisterGameComponents(eng::ComponentRegistry::Instance());
        return true;
    }();
    (void)registered;
    for (auto _ : state) {
        eng::RecordingServices services;
        eng::MemoryPreferenceStore prefs;
        ResetGameStatics();
        prefs.SetInt(GameData::Keys::PP, 1);
        prefs.SetInt(GameData::Keys::LevelNo, static_cast<int>(state.range(0)) - 1);
        eng::WorldConfig c;
        c.contentDir = AISLE_SOURCE_CONTENT_DIR;
        c.services = &services.services;
        c.prefs = &prefs;
        c.seed = 7;
        eng::World world(c);
        world.input().SetScreenSize(540, 960);
        world.scenes().LoadScene(0);
        world.scenes().EndOfFrame();
        for (int i = 0; i < 60 * 20 && world.activeScene().name() != "GamePlay"; ++i) world.Frame(kFrame);
        for (int i = 0; i < 30; ++i) world.Frame(kFrame);
        GameManager* gm = GameManager::Get();
        if (!gm || !services.secondAds.banner().loaded || !services.secondAds.banner().visible) {
            state.SkipWithError("no banner on screen");
            return;
        }
        gm->StartGame();
        long most = 0, sum = 0, drawn = 0, hiddenSum = 0;
        for (int f = 0; f < 60 * 40 && !gm->Isfinished; ++f) {
            world.Frame(kFrame);
            if (f % 4) continue;
            platform.Render(world);
            most = std::max<long>(most, platform.lastDrawCalls());
            sum += platform.lastDrawCalls();
            // The same frame without the banner, for its own share.
            services.secondAds.HideBanner();
            world.Frame(0.0f);
            platform.Render(world);
            hiddenSum += platform.lastDrawCalls();
            services.secondAds.ShowBanner();
            ++drawn;
        }
        state.counters["draw_calls_max"] = static_cast<double>(most);
        state.counters["draw_calls_mean"] = drawn ? static_cast<double>(sum) / drawn : 0.0;
        state.counters["banner_adds"] = drawn ? static_cast<double>(sum - hiddenSum) / drawn : 0.0;
    }
}
BENCHMARK(BM_GameplayFrameWithBanner)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
