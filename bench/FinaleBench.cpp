// Draw calls and frame cost of the busiest scenes of the staircase squad level (level 3) at
// 540x960, offscreen under Mesa's software renderer here: the run with all nine friends behind
// her and the staircase in view, and the climb. Target: at most 60 draw calls in either.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/GameSession.h"
#include "bench/Offscreen.h"
#include "engine/backend/sdl/Platform.h"
#include "game/finale/SquadController.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

namespace {

struct FinaleSession : LevelWorld {
    eng::backend::Platform platform;
    std::string error;

    bool Start() {
        if (!InitOffscreen(platform, error)) return false;
        Make(2, true);
        if (!Boot()) return Fail("no boot scene");
        GameManager* gm = GameManager::Get();
        if (!gm || !gm->Squad || !gm->ending2) return Fail("level 3 with its squad and staircase did not come up");
        return true;
    }
    bool Fail(const char* what) {
        error = what;
        return false;
    }
    // One frame drawn; returns its draw calls.
    int Step() {
        world->Frame(kFrame);
        platform.Render(*world);
        return platform.lastDrawCalls();
    }
};

void BM_SquadAndStaircaseFrames(benchmark::State& state) {
    static FinaleSession s;
    static bool ok = s.Start();
    if (!ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    GameManager& gm = *GameManager::Get();
    PlayerMovement& her = *gm.Player;
    int runMax = 0, climbMax = 0;
    double runMs = 0.0, climbMs = 0.0;
    int runFrames = 0, climbFrames = 0;
    for (auto _ : state) {
        gm.StartGame();
        gm.Update_Score(10.0f);
        // Late on the ramp, the staircase ahead and the whole squad behind her.
        her.transform().SetPosition(glm::vec3(-1.45f, 0.0f, 70.0f));
        for (int i = 0; i < 60; ++i) s.Step();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 60; ++i, ++runFrames) runMax = std::max(runMax, s.Step());
        runMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (std::getenv("DBG_DRAWS")) PrintDrawGroups(*s.world);
        her.transform().SetPosition(glm::vec3(0.0f, 0.0f, 89.5f));
        her.Confidence = 1.0f;
        gm.FinishLine();
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 60 * 6; ++i, ++climbFrames) climbMax = std::max(climbMax, s.Step());
        climbMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        gm.Restart();
        for (int i = 0; i < 30; ++i) s.world->Frame(kFrame);
    }
    state.counters["run_draw_calls_max"] = runMax;
    state.counters["climb_draw_calls_max"] = climbMax;
    state.counters["run_frame_ms"] = runFrames ? runMs / runFrames : 0.0;
    state.counters["climb_frame_ms"] = climbFrames ? climbMs / climbFrames : 0.0;
}
BENCHMARK(BM_SquadAndStaircaseFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
