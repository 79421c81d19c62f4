#pragma once
#include <memory>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"

namespace eng {

// Draws a mesh with a material at its object's placement. Renderers that share mesh and
// material are drawn together in one instanced call.
class MeshRenderer final : public Component {
public:
    Mesh* mesh = nullptr;
    Material* sharedMaterial = nullptr;
    bool castShadows = true;
    float blendShapeWeight = 0.0f;  // weight of morph target 0, 0..100 (authored start value)

    static void Describe(TypeBuilder<MeshRenderer>& t);

    // This renderer's own copy of its material, made from sharedMaterial on first use. Edits to it
    // touch this object only. Assigning another sharedMaterial later drops the copy.
    Material* material();
    // What gets drawn: the own copy while it still belongs to the current sharedMaterial.
    const Material* drawnMaterial() const {
        return (instance_ && instanceSource_ == sharedMaterial) ? instance_.get() : sharedMaterial;
    }
    bool hasOwnMaterial() const { return instance_ && instanceSource_ == sharedMaterial; }

    // Where the mesh is drawn in the world: the box round its bounds' eight corners, each carried
    // through this object's placement (turned or scaled meshes included). False, and the box
    // left as it was, when there is no mesh.
    bool WorldBounds(glm::vec3& lo, glm::vec3& hi) const;

    void SetBlendShapeWeight(int index, float weight0to100);
    float GetBlendShapeWeight(int index) const;

private:
    std::unique_ptr<Material> instance_;
    const Material* instanceSource_ = nullptr;
};

}  // namespace eng
