/*
 * Holds what a renderer needs to place and paint a mesh: a private material copy made on demand,
 * world bounds and the single morph weight. The copy is tied to the sharedMaterial it came from,
 * and a mismatch makes it stale.
 */
#include "engine/core/render/MeshRenderer.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/Transform.h"

namespace eng {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("sharedMaterial", &MeshRenderer::sharedMaterial)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("blendShapeWeight", &MeshRenderer::blendShapeWeight);
}

Material* MeshRenderer::material() {
    // Replacing a stale copy frees it, so pointers from earlier calls must not be kept across a
    // change of sharedMaterial.
    if (!instance_ || instanceSource_ != sharedMaterial) {
        instance_ = sharedMaterial ? sharedMaterial->Clone() : std::make_unique<Material>();
        instanceSource_ = sharedMaterial;
    }
    return instance_.get();
}

bool MeshRenderer::WorldBounds(glm::vec3& lo, glm::vec3& hi) const {
    if (!mesh) return false;
    const glm::mat4& m = transform().localToWorld();
    const glm::vec3 b0 = mesh->boundsMin(), b1 = mesh->boundsMax();
    lo = glm::vec3(1e9f);
    hi = glm::vec3(-1e9f);
    // The bits of c pick max or min per axis: c = 5 takes max x, min y, max z.
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 w =
            glm::vec3(m * glm::vec4(c & 1 ? b1.x : b0.x, c & 2 ? b1.y : b0.y, c & 4 ? b1.z : b0.z, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return true;
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight0to100) {
    // One morph target per mesh: the fat shape. Other indices name nothing.
    if (index == 0) blendShapeWeight = weight0to100;
}

float MeshRenderer::GetBlendShapeWeight(int index) const { return index == 0 ? blendShapeWeight : 0.0f; }

}  // namespace eng
