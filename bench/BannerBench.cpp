// A gameplay frame with the banner showing: the draw calls of level N's run (drawn offscreen at
// 540x960, every fourth frame) with our house banner on screen, and what the banner itself adds.
// Target: a gameplay frame with a banner stays within 60 draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/LevelWorld.h"
#include "game/flow/GameManager.h"
#ifdef AISLE_BENCH_HAVE_BACKEND
#include "bench/Offscreen.h"
#include "engine/backend/sdl/Platform.h"
#endif

namespace {

#ifdef AISLE_BENCH_HAVE_BACKEND
void BM_GameplayFrameWithBanner(benchmark::State& state) {
    static eng::backend::Platform platform;
    static bool ready = false;
    static std::string error;
    if (!ready) ready = InitOffscreen(platform, error);
    if (!ready) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        LevelWorld level;
        level.Make(static_cast<int>(state.range(0)) - 1, false);
        level.Boot();
        eng::World& world = *level.world;
        eng::RecordingServices& services = level.services;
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
