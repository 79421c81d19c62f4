#pragma once
// Where a drawn mesh stands in the world: the box round its bounds' eight corners, each carried
// through the renderer's transform (turned or scaled meshes included).
#include <glm/glm.hpp>

#include "engine/core/object/Transform.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/MeshRenderer.h"

namespace eng::test {

struct WorldBox {
    glm::vec3 lo{1e9f};
    glm::vec3 hi{-1e9f};
    bool empty() const { return lo.x > hi.x; }
    // Grows the box to take in `other` (an empty one changes nothing).
    void Add(const WorldBox& other) {
        lo = glm::min(lo, other.lo);
        hi = glm::max(hi, other.hi);
    }
};

// The renderer's mesh in world metres; an empty box when it has no mesh. Worked out here on its
// own, not through MeshRenderer::WorldBounds, so a fault there does not hide itself in a test.
inline WorldBox MeshWorldBounds(const eng::MeshRenderer& r) {
    WorldBox box;
    if (!r.mesh) return box;
    const glm::mat4& m = r.transform().localToWorld();
    const glm::vec3 b0 = r.mesh->boundsMin(), b1 = r.mesh->boundsMax();
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 w =
            glm::vec3(m * glm::vec4(c & 1 ? b1.x : b0.x, c & 2 ? b1.y : b0.y, c & 4 ? b1.z : b0.z, 1.0f));
        box.lo = glm::min(box.lo, w);
        box.hi = glm::max(box.hi, w);
    }
    return box;
}

}  // namespace eng::test
