// A gameplay frame with the banner showing: the draw calls of level N's run (drawn offscreen at
// 540x960, every fourth frame) with our house banner on screen, and what the banner itself adds.
// Target: a gameplay frame with a banner stays within 60 draw calls.
#include <benchmark/benchmark.h>

#include "bench/GameSession.h"
#include "game/flow/GameManager.h"
#ifdef AISLE_BENCH_HAVE_BACKEND
#include "bench/Offscreen.h"
#include "engine/backend/sdl/Platform.h"
#endif

namespace {

#ifdef AISLE_BENCH_HAVE_BACKEND
void BM_GameplayEveryFourthFrameWithBanner(benchmark::State& state) {
    eng::backend::Platform* const platform = SharedOffscreen(state);
    if (!platform) return;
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
        long hiddenSum = 0;
        const DrawnRun r = RunDrawingEveryFourthFrame(world, *platform, *gm, [&] {
            // The same frame without the banner, for its own share.
            services.secondAds.HideBanner();
            world.Frame(0.0f);
            platform->Render(world);
            hiddenSum += platform->lastDrawCalls();
            services.secondAds.ShowBanner();
        });
        state.counters["draw_calls_max"] = static_cast<double>(r.most);
        state.counters["draw_calls_mean"] = r.drawn ? static_cast<double>(r.sum) / r.drawn : 0.0;
        state.counters["banner_adds"] = r.drawn ? static_cast<double>(r.sum - hiddenSum) / r.drawn : 0.0;
    }
}
BENCHMARK(BM_GameplayEveryFourthFrameWithBanner)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
