// The obstacle levels at 540x960, offscreen under Mesa's software renderer here: the most draw
// calls of any frame of a whole run (glass breaking, the onlookers, the walking bystanders, the
// monster fight, the shortcut ride) and the mean frame cost; and a restart of each of them
// (the request and the frame that rebuilds the scene). Targets: at most 60 draw calls in any
// frame; a restart under 2 ms median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/Platform.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/ui/Input.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/world/RecordingServices.h"
#include "game/GameTypes.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LevelSession {
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::backend::Platform> platform;
    std::string error;

    bool Start(int levelIndex, bool draw) {
        static const bool registered = [] {
            eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
            RegisterGameComponents(eng::ComponentRegistry::Instance());
            return true;
        }();
        (void)registered;
        ResetGameStatics();
        if (draw) {
            platform = std::make_unique<eng::backend::Platform>();
            eng::backend::PlatformConfig pc;
            pc.offscreen = true;
            pc.vsync = false;
            pc.width = 540;
            pc.height = 960;
            if (!platform->Init(pc, error)) return false;
        }
        prefs.SetInt(GameData::Keys::PP, 1);
        prefs.SetInt(GameData::Keys::LevelNo, levelIndex);
        prefs.SetInt(GameData::Keys::VisibleLevelId, levelIndex);
        eng::WorldConfig c;
        c.contentDir = AISLE_SOURCE_CONTENT_DIR;
        c.services = &services.services;
        c.prefs = &prefs;
        c.seed = 7;
        world = std::make_unique<eng::World>(c);
        world->input().SetScreenSize(540, 960);
        if (!world->scenes().LoadScene(0)) return Fail("no boot scene");
        world->scenes().EndOfFrame();
        for (int i = 0; i < 60 * 20 && world->activeScene().name() != "GamePlay"; ++i) world->Frame(kFrame);
        for (int i = 0; i < 30; ++i) world->Frame(kFrame);
        if (!GameManager::Get() || GameManager::Get()->CurrentLevelIndex() != levelIndex) return Fail("the level did not come up");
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
    void PrintDrawGroups() {
        std::vector<eng::MeshRenderer*> rs;
        world->FindObjectsOfType(rs);
        std::map<std::string, int> groups;
        for (auto* r : rs)
            if (r->isActiveAndEnabled() && r->mesh && r->drawnMaterial())
                groups[r->mesh->path() + " | " + r->drawnMaterial()->path() + (r->hasOwnMaterial() ? " (own)" : "")]++;
        for (auto& [k, v] : groups) std::printf("%3d %s\n", v, k.c_str());
        std::printf("%zu groups\n", groups.size());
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
                if (std::getenv("DBG_DRAWS")) s.PrintDrawGroups();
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
    ->Args({1, 100})  // level 2: the glass floor drops a heavy runner
    ->Args({3, 0})    // level 4: walking bystanders
    ->Args({4, 60})   // level 5: the glass wall breaks, the floor holds, the monster finale
    ->Args({5, 0})    // level 6: the shortcut ride (granted)
    ->Args({7, 45})   // level 8: the wall jump and the monster fight in the level
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A restart from the menu of an obstacle level: the request and the frame that rebuilds it.
void BM_ObstacleLevelReload(benchmark::State& state) {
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
BENCHMARK(BM_ObstacleLevelReload)->Arg(1)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
