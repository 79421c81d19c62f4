// The busiest frame of each level, drawn offscreen at 540x960 with our house banner on screen:
// the menu, the run steered four ways (down the middle, hard left, hard right, zigzag), the
// finale (the staircase choice is answered when it comes up) and the complete or fail screen
// after it, and the same held at two weights. Every other frame is drawn. Reports the most draw calls of any drawn frame of any
// of the four plays, and what that frame spent them on. Target: at most 60 on every level.
//
// AISLE_DRAW_LABELS=1 prints the scene draws of each level's busiest frame; AISLE_NO_MERGE=1 draws
// every mesh apart (no merging of small meshes), for the figure without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/GameSession.h"
#include "bench/Offscreen.h"
#include "engine/backend/sdl/Platform.h"
#include "engine/core/object/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

namespace {

constexpr int kW = 540, kH = 960;

enum class Steer { Middle, Left, Right, Zigzag };
// The four steerings as the pickups leave her, then down the middle held at two weights, so that
// the glass breaks under her, the wall gives way and the monster fights are won.
struct PlayKind {
    Steer steer;
    float fat;  // her weight held through the run; below 0 the pickups decide
    const char* name;
};
constexpr PlayKind kPlays[] = {{Steer::Middle, -1.0f, "middle"},      {Steer::Left, -1.0f, "left"},
                               {Steer::Right, -1.0f, "right"},        {Steer::Zigzag, -1.0f, "zigzag"},
                               {Steer::Middle, 0.6f, "middle heavy"}, {Steer::Zigzag, 1.0f, "zigzag heaviest"}};
constexpr int kPlayCount = static_cast<int>(sizeof(kPlays) / sizeof(kPlays[0]));
const char* const kPhaseNames[] = {"menu", "run", "finale", "end screen"};

// Where she should be sideways, in metres, t seconds into the run.
float LaneAt(Steer steer, float t) {
    switch (steer) {
        case Steer::Middle:
            return 0.0f;
        case Steer::Left:
            return -0.75f;
        case Steer::Right:
            return 0.75f;
        case Steer::Zigzag:
            return (static_cast<int>(t / 1.6f) % 2) ? 0.75f : -0.75f;
    }
    return 0.0f;
}

struct Busiest {
    int calls = 0;
    int ended = 0;       // plays that reached a complete, fail or revive screen
    int finaleMost = 0;  // the busiest frame from the finish line on
    int play = 0, phase = 0;
    eng::backend::DrawStats stats;
};

class LevelPlay {
public:
    explicit LevelPlay(eng::backend::Platform& platform) : platform_(platform) {}

    // Plays level `index` (0-based) once with `steer`; folds its frames into `busiest`.
    bool Play(int index, int play, Busiest& busiest, std::string& error) {
        LevelWorld level;
        level.Make(index, true, kW, kH);
        if (!level.Boot(0)) return Fail(error, "no boot scene");
        eng::RecordingServices& services = level.services;
        GameManager* gm = GameManager::Get();
        if (!gm || gm->CurrentLevelIndex() != index || !gm->Player) return Fail(error, "the level did not come up");
        world_ = level.world.get();

        // The menu with the squad gathered behind her.
        for (int i = 0; i < 40; ++i) Frame(i % 2 == 0, play, 0, busiest);
        if (!services.secondAds.banner().loaded || !services.secondAds.banner().visible)
            return Fail(error, "no banner on screen");

        // The run: a finger held down and slid so she keeps to the play's lane (a drag of one
        // screen width moves her about 0.83 m).
        gm->StartGame();
        float fingerX = 0.5f * kW;
        int finishedFrames = 0;
        bool answered = false;
        bool sawEnd = false;
        for (int f = 0; f < 60 * 60; ++f) {
            PlayerMovement* her = gm->Player;
            if (her && kPlays[play].fat >= 0.0f && !her->isFalling && !gm->Isfinished) her->FatLevel = kPlays[play].fat;
            if (!gm->Isfinished && her) {
                const float want = LaneAt(kPlays[play].steer, static_cast<float>(f) * kFrame);
                const float dx = std::clamp(want - her->transform().position().x, -0.05f, 0.05f);
                fingerX += dx / 0.83f * static_cast<float>(kW);
                Finger(true, fingerX);
            } else {
                Finger(false, fingerX);
            }
            if (gm->_Endings && gm->_Endings->activeInHierarchy() && !answered) {
                gm->EndingByChoice(play % 4);
                answered = true;
            }
            const bool endScreen = (gm->FailScreen && gm->FailScreen->activeInHierarchy()) ||
                                   (gm->ReviveScreen && gm->ReviveScreen->activeInHierarchy()) ||
                                   (gm->CompleteScreen && gm->CompleteScreen->activeInHierarchy());
            Frame(f % 2 == 0, play, endScreen ? 3 : (gm->Isfinished ? 2 : 1), busiest);
            if (gm->Isfinished || endScreen) ++finishedFrames;
            if (endScreen && !sawEnd) sawEnd = true, ++busiest.ended;
            if (endScreen && finishedFrames > 60 * 3) break;  // the screen has settled
            if (finishedFrames > 60 * 25) break;
        }
        world_ = nullptr;
        level.world.reset();
        return true;
    }

private:
    static bool Fail(std::string& error, const char* what) {
        error = what;
        return false;
    }
    void Finger(bool down, float x) {
        const glm::vec2 at(x, 0.6f * kH);
        world_->input().SetPointer(down, at);
        if (down) world_->input().SetTouches({eng::Touch{0, at}});
        else world_->input().SetTouches({});
    }
    void Frame(bool draw, int play, int phase, Busiest& busiest) {
        world_->Frame(kFrame);
        if (!draw) return;
        platform_.Render(*world_);
        if (phase >= 2) busiest.finaleMost = std::max(busiest.finaleMost, platform_.lastDrawCalls());
        if (platform_.lastDrawCalls() > busiest.calls) {
            busiest.calls = platform_.lastDrawCalls();
            busiest.play = play;
            busiest.phase = phase;
            busiest.stats = platform_.lastDrawStats();
        }
    }

    eng::backend::Platform& platform_;
    eng::World* world_ = nullptr;
};

// Every second frame of each play is drawn (the software renderer is slow): the figure is the
// busiest of the drawn frames.
void BM_LevelBusiestOfEverySecondFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool labels = std::getenv("AISLE_DRAW_LABELS") != nullptr;
    Busiest busiest;
    for (auto _ : state) {
        for (int play = 0; play < kPlayCount; ++play) {
            // A platform of its own for each play: its GPU caches know one world only.
            eng::backend::Platform platform;
            std::string error;
            if (!InitOffscreen(platform, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            platform.SetRecordDrawLabels(labels);
            platform.SetMergeSmallMeshes(std::getenv("AISLE_NO_MERGE") == nullptr);
            LevelPlay p(platform);
            if (!p.Play(level - 1, play, busiest, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            platform.Shutdown();
        }
    }
    const eng::backend::DrawStats& s = busiest.stats;
    state.counters["draw_calls_max"] = busiest.calls;
    state.counters["opaque"] = s.opaque;
    state.counters["transparent"] = s.transparent;
    state.counters["shadows"] = s.shadows;
    state.counters["particles"] = s.particles;
    state.counters["sky"] = s.sky + s.effect;
    state.counters["ui"] = s.ui;
    state.counters["finale_max"] = busiest.finaleMost;
    state.counters["plays_ended"] = busiest.ended;
    state.SetLabel(std::string(kPlays[busiest.play].name) + ", " + kPhaseNames[busiest.phase]);
    if (labels) {
        std::printf("L%d busiest: %d (%s, %s)\n", level, busiest.calls, kPlays[busiest.play].name,
                    kPhaseNames[busiest.phase]);
        for (const std::string& l : s.labels) std::printf("    %s\n", l.c_str());
    }
}
BENCHMARK(BM_LevelBusiestOfEverySecondFrame)->DenseRange(1, 30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
