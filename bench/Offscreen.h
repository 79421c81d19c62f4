#pragma once
// Drawing for the draw-call benchmarks: the backend offscreen at the phone's 540x960, no vsync,
// and a listing of what a frame draws for looking into a figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/GameSession.h"
#include "engine/backend/sdl/Platform.h"
#include "engine/core/object/World.h"
#include "engine/core/render/MeshRenderer.h"
#include "game/flow/GameManager.h"

namespace {

inline bool InitOffscreen(eng::backend::Platform& platform, std::string& error) {
    eng::backend::PlatformConfig pc;
    pc.offscreen = true;
    pc.vsync = false;
    pc.width = 540;
    pc.height = 960;
    return platform.Init(pc, error);
}

// The offscreen platform the runs of one benchmark share, made on its first run; null (and the
// benchmark skipped with the reason) when there is none.
inline eng::backend::Platform* SharedOffscreen(benchmark::State& state) {
    static eng::backend::Platform platform;
    static bool ready = false;
    static std::string error;
    if (!ready) ready = InitOffscreen(platform, error);
    if (!ready) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return &platform;
}

// The draw calls of a run drawn every fourth frame.
struct DrawnRun {
    long most = 0, sum = 0, drawn = 0;
};
// Starts the level on its menu and runs it to the finish (40 s at the most), drawing every fourth
// frame; `afterDrawn` runs after each drawn frame, before it is counted.
template <class AfterDrawn>
DrawnRun RunDrawingEveryFourthFrame(eng::World& world, eng::backend::Platform& platform, GameManager& gm,
                                    AfterDrawn afterDrawn) {
    DrawnRun r;
    gm.StartGame();
    for (int f = 0; f < 60 * 40 && !gm.Isfinished; ++f) {
        world.Frame(kFrame);
        if (f % 4) continue;
        platform.Render(world);
        r.most = std::max<long>(r.most, platform.lastDrawCalls());
        r.sum += platform.lastDrawCalls();
        afterDrawn();
        ++r.drawn;
    }
    return r;
}

// The meshes drawn now, counted by mesh and material (DBG_DRAWS=1 in the benchmarks).
inline void PrintDrawGroups(eng::World& world) {
    std::vector<eng::MeshRenderer*> rs;
    world.FindObjectsOfType(rs);
    std::map<std::string, int> groups;
    for (auto* r : rs)
        if (r->isActiveAndEnabled() && r->mesh && r->drawnMaterial())
            groups[r->mesh->path() + " | " + r->drawnMaterial()->path() + (r->hasOwnMaterial() ? " (own)" : "")]++;
    for (auto& [k, v] : groups) std::printf("%3d %s\n", v, k.c_str());
    std::printf("%zu groups\n", groups.size());
}

}  // namespace
