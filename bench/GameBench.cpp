// Costs of the game on its shipped content, played headless the way the driver plays it.
// Targets:
//   reloading the gameplay scene (a restart: the request and the frame that performs it) .. <= 5 ms median
//   a headless run of level 1, first touch to the complete screen ......... >= 500x real time
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/GameSession.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/Input.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"

namespace {

// One restart from the main menu of level 1: the request, then the frame that tears the scene
// down and builds it again (scene files are parsed once and kept by the scene manager); with
// `firstFrame` also the next frame, where the new scene's components Start and Update.
void GamePlayReload(benchmark::State& state, bool firstFrame) {
    GameSession s;
    if (!s.Launch()) {
        state.SkipWithError("the gameplay scene never came up");
        return;
    }
    s.Frame();
    // The first reload of the process (first use of every template of the level) is reported
    // beside the warm ones the loop times.
    const auto first0 = std::chrono::steady_clock::now();
    GameManager::Get()->Restart();
    s.Frame();
    if (firstFrame) s.Frame();
    const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first0).count();
    for (auto _ : state) {
        GameManager* gm = GameManager::Get();
        gm->Restart();
        s.Frame();
        if (firstFrame) s.Frame();
        state.PauseTiming();
        if (GameManager::Get() == gm || !GameManager::Get() || !s.InGamePlay()) {
            state.SkipWithError("the restart did not rebuild the gameplay scene");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["first_reload_ms"] = firstMs;
}
// Stops when the new scene is in place, before its first frame.
void BM_GamePlayReloadToSceneSwap(benchmark::State& state) { GamePlayReload(state, false); }
BENCHMARK(BM_GamePlayReloadToSceneSwap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// Up to the end of the new scene's first frame.
void BM_GamePlayReloadThroughFirstFrame(benchmark::State& state) { GamePlayReload(state, true); }
BENCHMARK(BM_GamePlayReloadThroughFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Level 1 from the first touch to its complete screen, steered into the right lane as a player
// does it (press at the left edge, slide 0.9 of the screen width over a second, let go).
// "x_realtime" = simulated seconds / wall seconds.
void BM_Level1RunHeadless(benchmark::State& state) {
    GameSession s;
    if (!s.Launch()) {
        state.SkipWithError("the gameplay scene never came up");
        return;
    }
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        s.prefs().SetInt(GameData::Keys::LevelNo, 0);
        s.prefs().SetInt(GameData::Keys::VisibleLevelId, 0);
        GameManager::Get()->Restart();
        for (int i = 0; i < 30; ++i) s.Frame();
        GameManager* gm = GameManager::Get();
        if (!gm || gm->CurrentLevelIndex() != 0) {
            state.SkipWithError("level 1 is not up");
            break;
        }
        const long long first = s.frames();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();

        glm::vec2 at(0.05f, 0.6f);
        s.Pointer(true, at);
        s.Frame();
        for (int i = 0; i < 60; ++i) {
            at.x += 0.9f / 60.0f;
            s.Pointer(true, at);
            s.Frame();
        }
        s.Pointer(false, at);
        const long long cap = s.frames() + 60 * 120;
        while (!s.Shown(gm->CompleteScreen) && !s.Shown(gm->FailScreen) && s.frames() < cap) s.Frame();

        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        simulated += static_cast<double>(s.frames() - first) * kFrame;
        if (!s.Shown(gm->CompleteScreen)) {
            state.SkipWithError("level 1 did not reach its complete screen");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["sim_s_per_run"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_Level1RunHeadless)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
