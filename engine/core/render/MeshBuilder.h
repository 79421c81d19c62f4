#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/render/Mesh.h"

namespace eng {

// Procedural shape generators that append triangles to a mesh. Every shape is made around
// its own origin, then placed by the current transform and painted with the current colour.
// The current morph amount pushes the shape's vertices outward along their normals (masked
// per axis) into morph target 0, which is how bodies get their "fat" shape.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    void SetTransform(const glm::mat4& m) {
        transform_ = m;
        normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(m)));
    }
    void SetColor(const glm::vec4& c) { color_ = c; }
    // Outward push of the morph target for the next shapes (0: not morphed), axis mask in
    // the mesh's own space (x and z by default: fat goes sideways, not up).
    void SetMorph(float amount, const glm::vec3& mask = glm::vec3(1.0f, 0.25f, 1.0f)) {
        morph_ = amount;
        morphMask_ = mask;
    }
    void SetUvScale(const glm::vec2& s) { uvScale_ = s; }

    void Box(const glm::vec3& size);
    void RoundedBox(const glm::vec3& size, float radius, int segments);
    // Bottom at y = -height/2, top at +height/2.
    void Cylinder(float radiusBottom, float radiusTop, float height, int segments, bool caps = true);
    void Sphere(float radius, int segments, int rings);
    // Along y; height is the full length including the round ends.
    void Capsule(float radius, float height, int segments);
    // In the xy plane around the origin; arcDegrees < 360 gives an arch starting at +x.
    void Torus(float radius, float tube, int segments, int tubeSegments, float arcDegrees = 360.0f);
    // Profile points (radius, y) from bottom to top, turned around the y axis.
    void Lathe(const std::vector<glm::vec2>& profile, int segments);
    // A flat outline in the xy plane (counter-clockwise), extruded along z by depth, centred.
    void Extrude(const std::vector<glm::vec2>& outline, float depth);
    // A flat rectangle in the xz plane facing up.
    void Plane(const glm::vec2& size);

    // Outlines for Extrude.
    static std::vector<glm::vec2> StarOutline(int points, float outer, float inner);
    static std::vector<glm::vec2> HeartOutline(float size, int steps);
    static std::vector<glm::vec2> DiamondOutline(float width, float height);
    static std::vector<glm::vec2> CircleOutline(float radius, int steps);

private:
    uint32_t AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void AddDisk(const std::vector<glm::vec3>& ring, const glm::vec3& centre, const glm::vec3& normal);

    Mesh& mesh_;
    glm::mat4 transform_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    glm::vec4 color_{1.0f};
    glm::vec2 uvScale_{1.0f};
    float morph_ = 0.0f;
    glm::vec3 morphMask_{1.0f, 0.25f, 1.0f};
};

}  // namespace eng
