#include "engine/core/render/MeshRenderer.h"

#include "engine/core/content/TypeBuilder.h"

namespace eng {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("sharedMaterial", &MeshRenderer::sharedMaterial)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("blendShapeWeight", &MeshRenderer::blendShapeWeight);
}

Material* MeshRenderer::material() {
    if (!instance_ || instanceSource_ != sharedMaterial) {
        instance_ = sharedMaterial ? sharedMaterial->Clone() : std::make_unique<Material>();
        instanceSource_ = sharedMaterial;
    }
    return instance_.get();
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight0to100) {
    // One morph target per mesh: the fat shape. Other indices name nothing.
    if (index == 0) blendShapeWeight = weight0to100;
}

float MeshRenderer::GetBlendShapeWeight(int index) const { return index == 0 ? blendShapeWeight : 0.0f; }

}  // namespace eng
