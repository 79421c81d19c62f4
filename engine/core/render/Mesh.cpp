#include "engine/core/render/Mesh.h"

#include "engine/core/render/MeshBuilder.h"

namespace eng {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = glm::vec3(0.0f);
        return;
    }
    boundsMin_ = boundsMax_ = vertices.front().position;
    for (size_t i = 0; i < vertices.size(); ++i) {
        glm::vec3 p = vertices[i].position;
        boundsMin_ = glm::min(boundsMin_, p);
        boundsMax_ = glm::max(boundsMax_, p);
        // Including the fully morphed position covers partial weights too, since those lie on the
        // line between both points. Vertices without a delta count once.
        if (i < morphDeltas.size()) {
            p += morphDeltas[i];
            boundsMin_ = glm::min(boundsMin_, p);
            boundsMax_ = glm::max(boundsMax_, p);
        }
    }
}

std::unique_ptr<Mesh> Mesh::MakePlaceholder() {
    auto m = std::make_unique<Mesh>();
    MeshBuilder b(*m);
    b.SetColor(glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    b.Box(glm::vec3(1.0f));
    // Called after the geometry is complete, because it also computes the bounds.
    m->MarkChanged();
    return m;
}

}  // namespace eng
