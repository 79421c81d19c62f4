// Draw calls and frame cost of the busiest scenes of the staircase squad level (level 3) at
// 540x960, offscreen under Mesa's software renderer here: the run with all nine friends behind
// her and the staircase in view, and the climb. Target: at most 60 draw calls in either.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>
#include <chrono>
#include <memory>
#include <string>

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
#include "game/finale/SquadController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct FinaleSession {
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    std::unique_ptr<eng::World> world;
    eng::backend::Platform platform;
    std::string error;

    bool Start() {
        static const bool registered = [] {
            eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
            RegisterGameComponents(eng::ComponentRegistry::Instance());
            return true;
        }();
        (void)registered;
        ResetGameStatics();
        eng::backend::PlatformConfig pc;
        pc.offscreen = true;
        pc.vsync = false;
        pc.width = 540;
        pc.height = 960;
        if (!platform.Init(pc, error)) return false;
        prefs.SetInt(GameData::Keys::PP, 1);
        prefs.SetInt(GameData::Keys::LevelNo, 2);
        prefs.SetInt(GameData::Keys::VisibleLevelId, 2);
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
        if (getenv("DBG_DRAWS")) {
            std::vector<eng::MeshRenderer*> rs;
            s.world->FindObjectsOfType(rs);
            std::map<std::string, int> groups;
            for (auto* r : rs)
                if (r->isActiveAndEnabled() && r->mesh && r->drawnMaterial())
                    groups[r->mesh->path() + " | " + r->drawnMaterial()->path() + (r->hasOwnMaterial() ? " (own)" : "")]++;
            for (auto& [k, v] : groups) printf("%3d %s\n", v, k.c_str());
            printf("%zu groups\n", groups.size());
        }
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
