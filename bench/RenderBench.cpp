// Start-up measured in fresh processes of the game; the first frame of the showcase template in
// a warm process; and the frame cost of the shipped gameplay scene with the game running, at
// 540x960, offscreen under Mesa's software renderer here (whose threads show in the process CPU).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

extern char** environ;

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/GameSession.h"
#include "engine/backend/sdl/Platform.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/World.h"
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

// The game's start in a fresh process each iteration, launched straight (posix_spawn, no shell
// in between), from just before the spawn to its first presented frame, drawn offscreen on the
// same GL path as the window (not in a window: no window system here), as the game itself
// reports it with AISLE_STARTUP_PROBE. This is the start-up figure (README, Benchmarks).
void BM_StartupOffscreenInFreshProcess(benchmark::State& state) {
    char dir[] = "/tmp/aisle-startup-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string data(dir);
    const std::string shot = data + "/first.png";
    for (auto _ : state) {
        int err[2];
        if (pipe(err) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        posix_spawn_file_actions_addclose(&actions, err[1]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        env.push_back("AISLE_STARTUP_PROBE=" +
                      std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {AISLE_BINARY_PATH, "--headless", "--data-dir", data,
                                         "--screenshot",    shot,         "--frames",   "1"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, AISLE_BINARY_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(err[1]);
        std::string out;
        char buf[512];
        for (ssize_t n; rc == 0 && (n = read(err[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        close(err[0]);
        if (rc == 0) waitpid(pid, nullptr, 0);
        const size_t at = out.find("first-frame-ms ");
        if (at == std::string::npos) {
            state.SkipWithError("the game printed no start-up time");
            break;
        }
        state.SetIterationTime(std::atof(out.c_str() + at + 15) / 1000.0);
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartupOffscreenInFreshProcess)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The first frame of the showcase template in a process that is already running (platform,
// content and first draw); not the game's start-up, which BM_StartupOffscreenInFreshProcess measures.
void BM_ShowcaseFirstFrameWarmInProcess(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Scene s;
        if (!s.ok) {
            state.SkipWithError(s.error.c_str());
            return;
        }
        s.platform.Render(*s.world);
        const double inProcess =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.counters["init_to_first_frame_ms"] = inProcess;
        state.counters["platform_init_ms"] = s.platformMs;
        state.counters["content_load_ms"] = s.contentMs;
    }
}
BENCHMARK(BM_ShowcaseFirstFrameWarmInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

double CpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// One frame of the shipped gameplay scene while level 1 is being played (the runner walking,
// the pickups, bystanders and HUD of the real level), simulated and drawn at 540x960. Beside
// the wall time: the main thread's CPU and the whole process's CPU per frame (the software
// rasteriser draws on threads of its own).
void BM_ShippedGameplayFrameRunning(benchmark::State& state) {
    eng::backend::Platform platform;
    eng::backend::PlatformConfig pc;
    pc.width = 540;
    pc.height = 960;
    pc.offscreen = true;
    pc.vsync = false;
    std::string error;
    if (!platform.Init(pc, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        GameSession s(540, 960);
        if (!s.Launch()) {
            state.SkipWithError("the gameplay scene never came up");
            platform.Shutdown();
            return;
        }
        s.Pointer(true, glm::vec2(0.5f, 0.6f));  // the first touch starts the run
        s.Frame();
        s.Pointer(false, glm::vec2(0.5f, 0.6f));
        for (int i = 0; i < 30; ++i) {  // a steady stretch of the run, shaders warm
            s.Frame();
            platform.Render(s.world());
        }
        const double thread0 = CpuMs(CLOCK_THREAD_CPUTIME_ID), process0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        long long frames = 0;
        for (auto _ : state) {
            s.Frame();
            platform.Render(s.world());
            ++frames;
        }
        if (frames > 0) {
            state.counters["main_thread_cpu_ms"] =
                (CpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0) / static_cast<double>(frames);
            state.counters["process_cpu_ms"] =
                (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0) / static_cast<double>(frames);
        }
        state.counters["draw_calls"] = platform.lastDrawCalls();
        if (!GameManager::Get() || !GameManager::Get()->CanMove) state.SkipWithError("the run was not going on");
    }
    platform.Shutdown();
}
// Capped so the timed stretch stays inside level 1 (about 15 s of play at 60 frames a second).
BENCHMARK(BM_ShippedGameplayFrameRunning)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
