#pragma once
// Drawing for the draw-call benchmarks: the backend offscreen at the phone's 540x960, no vsync,
// and a listing of what a frame draws for looking into a figure.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/sdl/Platform.h"
#include "engine/core/object/World.h"
#include "engine/core/render/MeshRenderer.h"

namespace {

bool InitOffscreen(eng::backend::Platform& platform, std::string& error) {
    eng::backend::PlatformConfig pc;
    pc.offscreen = true;
    pc.vsync = false;
    pc.width = 540;
    pc.height = 960;
    return platform.Init(pc, error);
}

// The meshes drawn now, counted by mesh and material (DBG_DRAWS=1 in the benchmarks).
void PrintDrawGroups(eng::World& world) {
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
