// Steady frames of every level allocate nothing once warm. Each level is played from its menu to
// its end three ways (down the middle as the pickups leave her, and held light and heavy, so the
// glass breaks under her, the wall gives way or turns her back and the monster fights go either
// way), and the heap calls of every frame are counted on the game's thread. The first half second
// of the run is warm-up (first use of lists and pools). Event frames (a sound, a pane changing, a
// log line, a new move of hers, the finish, an outcome screen) may allocate for their effects and
// are reported apart; every other frame must not. Target: quiet_allocations 0 on every level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/GameSession.h"
#include "bench/HeapCounter.h"
#include "engine/core/animation/Animator.h"
#include "game/SceneRefs.h"
#include "game/level/BreakableGlass.h"
#include "game/runner/PlayerMovement.h"

namespace {

struct Counts {
    long quietFrames = 0, quietAllocations = 0;
    long eventFrames = 0, eventAllocationsMost = 0;
    int ended = 0;
};

bool Ended(const GameManager& gm) {
    return ::ActiveInHierarchy(gm.FailScreen) || ::ActiveInHierarchy(gm.ReviveScreen) ||
           ::ActiveInHierarchy(gm.CompleteScreen);
}

// Two marks a pane: shows its pieces, still works.
std::string GlassState(eng::World& world, std::vector<BreakableGlass*>& panes) {
    panes.clear();
    world.FindObjectsOfType(panes);
    std::string marks;
    for (const BreakableGlass* g : panes) {
        marks += g->side ? 'S' : '-';
        marks += g->canWork ? 'W' : '-';
    }
    return marks;
}

void PlayOnce(int index, float fat, Counts& counts) {
    LevelWorld level;
    level.Make(index, true);
    if (!level.Boot(30)) return;
    eng::World& world = *level.world;
    GameManager* gm = GameManager::Get();
    if (!gm || !gm->Player) return;
    const glm::vec2 at(270, 600);
    world.input().SetPointer(true, at);
    world.input().SetTouches({eng::Touch{0, at}});
    world.Frame(kFrame);
    world.input().SetPointer(false, at);
    world.input().SetTouches({});
    std::vector<BreakableGlass*> panes;
    std::string glass = GlassState(world, panes);
    for (int i = 0; i < 60 * 60 && !Ended(*gm); ++i) {
        if (fat >= 0.0f && !gm->Player->isFalling && !gm->Isfinished) gm->Player->FatLevel = fat;
        const size_t sounds = level.services.audio.Calls().size();
        const size_t logs = level.services.log.Entries().size();
        const bool finished = gm->Isfinished;
        const size_t moves = gm->Player->anim ? gm->Player->anim->triggerLog().size() : 0;
        bench::StartCountingHeapCalls();
        world.Frame(kFrame);
        const long a = bench::StopCountingHeapCalls();
        const std::string after = GlassState(world, panes);
        if (i < 30) {  // warm-up
            glass = after;
            continue;
        }
        const bool event = level.services.audio.Calls().size() != sounds ||
                           level.services.log.Entries().size() != logs || gm->Isfinished != finished ||
                           after != glass || (gm->Player->anim && gm->Player->anim->triggerLog().size() != moves) ||
                           Ended(*gm);
        glass = after;
        if (event) {
            ++counts.eventFrames;
            counts.eventAllocationsMost = std::max(counts.eventAllocationsMost, a);
        } else {
            ++counts.quietFrames;
            counts.quietAllocations += a;
        }
    }
    counts.ended += Ended(*gm) ? 1 : 0;
}

void BM_LevelSteadyFrameAllocations(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Counts counts;
    for (auto _ : state)
        for (const float fat : {-1.0f, 0.3f, 0.8f}) PlayOnce(level - 1, fat, counts);
    state.counters["quiet_frames"] = static_cast<double>(counts.quietFrames);
    state.counters["quiet_allocations"] = static_cast<double>(counts.quietAllocations);
    state.counters["event_frames"] = static_cast<double>(counts.eventFrames);
    state.counters["event_allocations_most"] = static_cast<double>(counts.eventAllocationsMost);
    state.counters["plays_ended"] = counts.ended;
    if (counts.ended < 3) state.SkipWithError("a play did not reach its outcome screen");
}
BENCHMARK(BM_LevelSteadyFrameAllocations)->DenseRange(1, 30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
