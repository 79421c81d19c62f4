// Frame cost of the gameplay-sized scene (the ramp, 60 pickups, the runner, four bystanders,
// a HUD) at 540x960, offscreen under Mesa's software renderer here, and the time from process
// start to the first presented frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/sdl/Platform.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/ProcessAge.h"
#include "engine/core/world/RecordingServices.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/render/RenderQuality.h"
#include "engine/core/ui/Input.h"

namespace {

struct Scene {
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    std::unique_ptr<eng::World> world;
    eng::backend::Platform platform;
    bool ok = false;
    std::string error;
    double platformMs = 0.0, contentMs = 0.0;

    Scene() {
        static const bool registered = [] {
            eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
            return true;
        }();
        (void)registered;
        if (const char* q = std::getenv("AISLE_BENCH_QUALITY")) eng::RenderQuality::SetQualityLevel(std::atoi(q));
        eng::backend::PlatformConfig pc;
        pc.offscreen = true;
        pc.vsync = false;
        const auto t0 = std::chrono::steady_clock::now();
        if (!platform.Init(pc, error)) return;
        const auto t1 = std::chrono::steady_clock::now();
        platformMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        eng::WorldConfig c;
        c.contentDir = AISLE_SOURCE_CONTENT_DIR;
        c.services = &services.services;
        c.prefs = &prefs;
        world = std::make_unique<eng::World>(c);
        world->input().SetScreenSize(540, 960);
        eng::GameObject* t = world->resources().LoadTemplate("Kit/Showcase");
        if (!t) {
            error = "Kit/Showcase did not load";
            return;
        }
        world->Instantiate(*t);
        world->Frame(1.0f / 60.0f);
        contentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
        ok = true;
    }
};

// Runs first: everything from a cold start up to the first presented frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Scene s;
        if (!s.ok) {
            state.SkipWithError(s.error.c_str());
            return;
        }
        s.platform.Render(*s.world);
        const double inProcess = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.counters["init_to_first_frame_ms"] = inProcess;
        state.counters["platform_init_ms"] = s.platformMs;
        state.counters["content_load_ms"] = s.contentMs;
        state.counters["process_start_to_first_frame_ms"] = eng::ProcessAge::Seconds() * 1000.0;
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameplayFrame(benchmark::State& state) {
    static Scene s;
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        s.world->Frame(1.0f / 60.0f);
        s.platform.Render(*s.world);
    }
    state.counters["draw_calls"] = s.platform.lastDrawCalls();
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
