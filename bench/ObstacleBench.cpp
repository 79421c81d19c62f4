// The obstacle levels at 540x960, offscreen under Mesa's software renderer here: the most draw
// calls of any frame of a whole run (glass breaking, the onlookers, the walking bystanders, the
// monster fight, the shortcut ride) and the mean frame cost; and a restart of each of them
// (the request and the frame that rebuilds the scene). Targets: at most 60 draw calls in any
// frame; a restart under 2 ms median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/GameSession.h"
#include "bench/Offscreen.h"
#include "engine/backend/sdl/Platform.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

namespace {

struct LevelSession : LevelWorld {
    std::unique_ptr<eng::backend::Platform> platform;
    std::string error;

    bool Start(int levelIndex, bool draw) {
        if (draw) {
            platform = std::make_unique<eng::backend::Platform>();
            if (!InitOffscreen(*platform, error)) return false;
        }
        Make(levelIndex, true);
        if (!Boot()) return Fail("no boot scene");
        if (!GameManager::Get() || GameManager::Get()->CurrentLevelIndex() != levelIndex)
            return Fail("the level did not come up");
        return true;
    }
    ~LevelSession() {
        world.reset();
        if (platform) platform->Shutdown();
    }
    bool Fail(const char* what) {
        error = what;
        return false;
    }
    int Step() {
        world->Frame(kFrame);
        if (!platform) return 0;
        platform->Render(*world);
        return platform->lastDrawCalls();
    }
};

// Arguments: catalogue index, her weight held during the run (0 lets the pickups decide).
void BM_ObstacleLevelRun(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const float fat = static_cast<float>(state.range(1)) / 100.0f;
    LevelSession s;
    if (!s.Start(level, true)) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    int most = 0, frames = 0, mostAt = -1, mostRunning = 0;
    double ms = 0.0;
    for (auto _ : state) {
        GameManager& gm = *GameManager::Get();
        gm.StartGame();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 60 * 30 && !gm.Isfinished; ++i, ++frames) {
            if (fat > 0.0f && !gm.Player->isFalling) gm.Player->FatLevel = fat;
            const int d = s.Step();
            if (i >= 10) mostRunning = std::max(mostRunning, d);
            if (d > most) {
                most = d;
                mostAt = frames;
                if (std::getenv("DBG_DRAWS")) PrintDrawGroups(*s.world);
            }
            if (gm.FailScreen && (gm.FailScreen->activeInHierarchy() || gm.ReviveScreen->activeInHierarchy())) break;
        }
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["draw_calls_max"] = most;
    state.counters["max_at_frame"] = mostAt;
    state.counters["draw_calls_max_after_start"] = mostRunning;  // from the tenth frame of the run on
    state.counters["frame_ms"] = frames ? ms / frames : 0.0;
}
BENCHMARK(BM_ObstacleLevelRun)
    ->Args({4, 100})  // level 5: the glass floor drops a heavy runner
    ->Args({6, 0})    // level 7: walking bystanders
    ->Args({8, 60})   // level 9: the glass wall breaks, the monster finale
    ->Args({10, 0})   // level 11: the shortcut ride (granted)
    ->Args({12, 45})  // level 13: the wall jump and the monster fight in the level
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A restart from the menu of an obstacle level: the request and the frame that rebuilds it,
// stopping when the new scene is in place (before its first frame).
void BM_ObstacleLevelReloadToSceneSwap(benchmark::State& state) {
    LevelSession s;
    if (!s.Start(static_cast<int>(state.range(0)), false)) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    GameManager::Get()->Restart();
    s.Step();  // warm-up reload
    for (auto _ : state) {
        GameManager::Get()->Restart();
        s.Step();
    }
}
BENCHMARK(BM_ObstacleLevelReloadToSceneSwap)
    ->Arg(4)
    ->Arg(8)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
