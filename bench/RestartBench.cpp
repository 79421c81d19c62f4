// A restart of the gameplay scene two ways, side by side in one process and in alternating
// rounds: built again from the parsed scene file (how every load worked before), and copied from
// the scene's prototype into the scene's arena (how a reload works now, see
// SceneManager::SetReloadByCloning). Timed from the request to the end of the new scene's first
// frame: the frame that swaps the scenes (the old scene torn down, the new one made and woken),
// then the frame where the new scene's components Start and Update (the level's content is
// instantiated there). Each restart comes after a settled half second of the previous scene, so
// its deferred work is not counted. Heap calls are those of the main thread over the same span.
// Targets: the copy at most a third of the rebuild at level 1 and at the heaviest level; at most
// 500 heap calls per copied reload.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench/GameSession.h"
#include "bench/HeapCounter.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/Scene.h"
#include "game/flow/GameManager.h"

namespace {

size_t CountObjects(const eng::GameObject& o) {
    size_t n = 1;
    for (const auto& c : o.children()) n += CountObjects(*c);
    return n;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Argument: the level (1-based), reached from its menu.
void BM_RestartToFirstFrameSideBySide(benchmark::State& state) {
    LevelWorld s;
    s.Make(static_cast<int>(state.range(0)) - 1, true);
    if (!s.Boot() || !GameManager::Get()) {
        state.SkipWithError("the gameplay scene never came up");
        return;
    }
    eng::SceneManager& scenes = s.world->scenes();
    auto restart = [&](bool clone, std::vector<double>& ms, std::vector<double>& heap, bool sample = false) {
        scenes.SetReloadByCloning(clone);
        GameManager* before = GameManager::Get();
        for (int i = 0; i < 30; ++i) s.world->Frame(kFrame);  // the previous scene settled
        bench::StartCountingHeapCalls();
        bench::SampleHeapSites(sample);
        const auto t0 = std::chrono::steady_clock::now();
        before->Restart();
        s.world->Frame(kFrame);  // the scene swap
        s.world->Frame(kFrame);  // the new scene's first frame: Start, Update
        const auto t1 = std::chrono::steady_clock::now();
        bench::SampleHeapSites(false);
        heap.push_back(static_cast<double>(bench::StopCountingHeapCalls()));
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        return GameManager::Get() != before && GameManager::Get() != nullptr;
    };
    // Warm-up of both ways: every template of the level used once, the prototype built.
    std::vector<double> ignoredMs, ignoredHeap;
    for (bool clone : {false, true, true})
        if (!restart(clone, ignoredMs, ignoredHeap)) {
            state.SkipWithError("the restart did not rebuild the gameplay scene");
            return;
        }
    // AISLE_RESTART_ONLY=clone (or rebuild): that way only, for a profiler's record of one path.
    const char* only = std::getenv("AISLE_RESTART_ONLY");
    const bool rebuilds = !only || std::string_view(only) != "clone";
    const bool clones = !only || std::string_view(only) != "rebuild";
    std::vector<double> rebuildMs, rebuildHeap, cloneMs, cloneHeap;
    for (auto _ : state) {
        // Each timed restart follows one made the same way, so it tears down a scene like its own
        // (a copied scene is given back at once, a rebuilt one piece by piece).
        for (int round = 0; round < 15; ++round) {
            if (rebuilds) {
                restart(false, ignoredMs, ignoredHeap);
                restart(false, rebuildMs, rebuildHeap);
            }
            if (clones) {
                restart(true, ignoredMs, ignoredHeap);
                restart(true, cloneMs, cloneHeap, true);
            }
        }
    }
    size_t objects = 0;
    for (const auto& r : s.world->activeScene().roots()) objects += CountObjects(*r);
    const double rebuild = Median(rebuildMs), clone = Median(cloneMs);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["rebuild_ms"] = rebuild;
    state.counters["clone_ms"] = clone;
    state.counters["clone_over_rebuild"] = rebuild > 0 ? clone / rebuild : 0.0;
    state.counters["rebuild_heap_calls"] = Median(rebuildHeap);
    state.counters["clone_heap_calls"] = Median(cloneHeap);
    scenes.SetReloadByCloning(true);
}
BENCHMARK(BM_RestartToFirstFrameSideBySide)->DenseRange(1, 30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
