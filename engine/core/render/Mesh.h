#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/Asset.h"

namespace eng {

// One corner of a triangle: where it is, which way it faces, its paint and texture place.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
};

// Triangle geometry shared by every renderer that shows it. Morph target 0 (the "fat" shape)
// is a per-vertex position delta that a renderer's blend-shape weight 0 (0..100) adds in.
// Meshes come from procedural recipes (content/meshes/<name>.json), never from model files.
class Mesh final : public Asset {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<glm::vec3> morphDeltas;  // empty, or one delta per vertex

    bool hasMorph() const { return !morphDeltas.empty(); }
    int blendShapeCount() const { return hasMorph() ? 1 : 0; }

    // Local-space bounds, kept current by RecalculateBounds.
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }
    void RecalculateBounds();

    // Bumped by MarkChanged so the renderer re-uploads edited geometry.
    uint32_t version() const { return version_; }
    void MarkChanged() {
        ++version_;
        RecalculateBounds();
    }

    // The stand-in for a mesh that failed to load: a magenta unit cube.
    static std::unique_ptr<Mesh> MakePlaceholder();

private:
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    uint32_t version_ = 1;
};

}  // namespace eng
