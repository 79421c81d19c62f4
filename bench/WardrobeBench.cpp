// Her look on the shipped levels: what a level start costs now that the pair generators place
// the pickups and the runner carries the whole wardrobe, and how many draw calls a gameplay
// frame takes along each level's run (drawn offscreen at 540x960).
// Targets:
//   reloading the gameplay scene (request, rebuild, the generators' first frame) ... < 2 ms median
//   a gameplay frame on the busiest level .......................................... <= 60 draw calls
#include <benchmark/benchmark.h>

#include "bench/GameSession.h"
#include "game/flow/GameManager.h"
#ifdef AISLE_BENCH_HAVE_BACKEND
#include "bench/Offscreen.h"
#include "engine/backend/sdl/Platform.h"
#endif

namespace {

// Level N's menu, the level not picked from the menu: the launch continues where the player is.
struct Session : LevelWorld {
    explicit Session(int levelIndex) { Make(levelIndex, false); }
    bool Launch() { return Boot() && GameManager::Get() != nullptr; }
};

// A restart of level N from its menu: the request, the frame that rebuilds the scene, the next
// one, where the generators place their pairs and the pickups take their paints, and the two
// after it, where the effect pool makes its ready copies.
void BM_GamePlayReloadWithPairs(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)) - 1);
    if (!s.Launch()) {
        state.SkipWithError("the gameplay scene never came up");
        return;
    }
    GameManager::Get()->Restart();  // warm-up: first use of every template
    s.world->Frame(kFrame);
    s.world->Frame(kFrame);
    for (auto _ : state) {
        GameManager::Get()->Restart();
        for (int i = 0; i < 4; ++i) s.world->Frame(kFrame);
    }
}
BENCHMARK(BM_GamePlayReloadWithPairs)
    ->DenseRange(1, 30)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

#ifdef AISLE_BENCH_HAVE_BACKEND
// One run of level N walked down the middle from the first touch to the finish, every fourth
// frame drawn; reports the most and the mean draw calls of a drawn frame.
void BM_LevelDrawCalls(benchmark::State& state) {
    eng::backend::Platform* const platform = SharedOffscreen(state);
    if (!platform) return;
    for (auto _ : state) {
        Session s(static_cast<int>(state.range(0)) - 1);
        if (!s.Launch()) {
            state.SkipWithError("the gameplay scene never came up");
            return;
        }
        const DrawnRun r = RunDrawingEveryFourthFrame(*s.world, *platform, *GameManager::Get(), [] {});
        state.counters["draw_calls_max"] = static_cast<double>(r.most);
        state.counters["draw_calls_mean"] = r.drawn ? static_cast<double>(r.sum) / r.drawn : 0.0;
    }
}
BENCHMARK(BM_LevelDrawCalls)->DenseRange(1, 30)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
