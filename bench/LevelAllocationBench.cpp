// Steady frames of every level allocate nothing once warm. Each level is played from its menu to
// its end three ways (down the middle as the pickups leave her, and held light and heavy, so the
// glass breaks under her, the wall gives way or turns her back and the monster fights go either
// way): once to warm the world, then again after a restart, counting the heap calls of every
// frame on the game's thread. Event frames of the run (a sound, a pane changing, a log line, a
// new move of hers, the finish, an outcome screen) may allocate for their effects and are
// reported apart, and so are the finale's frames; every other frame must not.
// Target: quiet_allocations 0 on every level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    long finaleAllocations = 0;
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

// Runs the level that is up from a tap until its outcome screen, her weight held at `fat` (below
// 0: the pickups decide); with `counts`, counts the heap calls of its frames.
bool Run(LevelWorld& level, float fat, Counts* counts) {
    eng::World& world = *level.world;
    GameManager* gm = GameManager::Get();
    if (!gm || !gm->Player) return false;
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
        if (::ActiveInHierarchy(gm->_Endings)) gm->EndingByChoice(0);  // the staircase's choice, answered at once
        const size_t sounds = level.services.audio.Calls().size();
        const size_t logs = level.services.log.Entries().size();
        const bool finished = gm->Isfinished;
        const size_t moves = gm->Player->anim ? gm->Player->anim->triggerLog().size() : 0;
        bench::StartCountingHeapCalls();
        world.Frame(kFrame);
        const long a = bench::StopCountingHeapCalls();
        level.services.audio.Advance(kFrame);  // the recorded sounds play on, as the driver runs them
        const std::string after = GlassState(world, panes);
        const bool event = level.services.audio.Calls().size() != sounds ||
                           level.services.log.Entries().size() != logs || gm->Isfinished != finished ||
                           after != glass || (gm->Player->anim && gm->Player->anim->triggerLog().size() != moves) ||
                           Ended(*gm);
        glass = after;
        if (!counts || i < 30) continue;  // the run's first half second starts what it starts
        if (finished) {
            // The finale: the climb, the verdict, the walk-off (measured by the finale benchmarks).
            counts->finaleAllocations += a;
        } else if (event) {
            ++counts->eventFrames;
            counts->eventAllocationsMost = std::max(counts->eventAllocationsMost, a);
        } else {
            ++counts->quietFrames;
            counts->quietAllocations += a;
            if (a && std::getenv("AISLE_ALLOC_WHERE"))
                std::fprintf(stderr, "level %d fat %g frame %d at z %.2f: %ld heap calls\n",
                             gm->CurrentLevelIndex() + 1, fat, i, gm->Player->transform().position().z, a);
        }
    }
    if (!Ended(*gm) && std::getenv("AISLE_ALLOC_WHERE"))
        std::fprintf(stderr, "level %d fat %g: no outcome; finished %d at z %.2f\n", gm->CurrentLevelIndex() + 1, fat,
                     gm->Isfinished, gm->Player->transform().position().z);
    if (counts) counts->ended += Ended(*gm) ? 1 : 0;
    return Ended(*gm);
}

// One play to warm the world (its lists, pools and caches), a restart, and the measured play.
void PlayWarm(int index, float fat, Counts& counts) {
    LevelWorld level;
    level.Make(index, true);
    if (!level.Boot(30) || !Run(level, fat, nullptr)) return;
    // A won level moved the counters on: the same level again.
    level.prefs.SetInt(GameData::Keys::LevelNo, index);
    level.prefs.SetInt(GameData::Keys::VisibleLevelId, index);
    GameManager* before = GameManager::Get();
    before->Restart();
    for (int i = 0; i < 60 * 10 && GameManager::Get() == before; ++i) level.world->Frame(kFrame);
    for (int i = 0; i < 30; ++i) level.world->Frame(kFrame);  // the menu settles
    if (GameManager::Get() == before || GameManager::Get()->CurrentLevelIndex() != index) return;
    Run(level, fat, &counts);
}

void BM_LevelSteadyFrameAllocations(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Counts counts;
    for (auto _ : state)
        for (const float fat : {-1.0f, 0.3f, 0.8f}) PlayWarm(level - 1, fat, counts);
    state.counters["quiet_frames"] = static_cast<double>(counts.quietFrames);
    state.counters["quiet_allocations"] = static_cast<double>(counts.quietAllocations);
    state.counters["event_frames"] = static_cast<double>(counts.eventFrames);
    state.counters["event_allocations_most"] = static_cast<double>(counts.eventAllocationsMost);
    state.counters["finale_allocations"] = static_cast<double>(counts.finaleAllocations);
    state.counters["plays_ended"] = counts.ended;
    if (counts.ended < 3) state.SkipWithError("a play did not reach its outcome screen");
}
BENCHMARK(BM_LevelSteadyFrameAllocations)->DenseRange(1, 30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
