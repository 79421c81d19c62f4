#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/render/Mesh.h"

namespace eng {

// Builds a mesh from a recipe of our own procedural shapes (content/meshes/<name>.json):
//   { "parts": [ { "shape": "roundedBox", "size": [1, 0.2, 1], "radius": 0.05, "segments": 3,
//                  "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//                  "color": "#FFC0CB", "morph": 0.05, "mirrorX": false, "uvScale": [1, 1] }, ... ] }
// Shapes: box (size), roundedBox (size, radius, segments), cylinder (radius or radiusBottom/radiusTop,
// height, segments), cone (radius, height, segments), sphere (radius, segments, rings),
// capsule (radius, height, segments), torus (radius, tube, segments, tubeSegments, arc),
// lathe (profile [[r, y], ...], segments), extrude (outline: "star" | "heart" | "diamond" | "circle"
// | [[x, y], ...], depth, points, inner, size, width, height), plane (size [x, z]).
// "mirrorX" adds a copy mirrored across x = 0 (pairs of boots, ears, arms).
class MeshRecipe {
public:
    // The mesh, or null with a message naming the part and the field.
    static std::unique_ptr<Mesh> Build(const nlohmann::json& recipe, std::string& error);
};

}  // namespace eng
