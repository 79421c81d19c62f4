/*
 * Turns a JSON recipe into one mesh, part by part. Build checks the outer form, then loads each
 * part's colour, morph, uv scale and transform into a single MeshBuilder before BuildShape appends
 * the triangles, since the builder applies whatever state it holds at that moment. The readers
 * that look up a key return a default when it is absent and throw when its value is malformed.
 * Build turns such a throw into a null mesh and a message carrying the part's index. Counts are
 * the exception: a number outside its limits is clamped, not refused.
 */
#include "engine/core/render/MeshRecipe.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/math/Color.h"
#include "engine/core/object/Transform.h"
#include "engine/core/render/MeshBuilder.h"

namespace eng {

namespace {

// Thrown by the readers and BuildShape for bad recipe content. Its text names the field or shape
// but not the part, because Build adds the index when it catches.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Recipe numbers are sizes, angles and counts: none is anywhere near a million.
constexpr size_t kMaxParts = 1024;

float InRange(const nlohmann::json& value, const char* key) {
    const double v = value.get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too. Checking the double first keeps the narrowing to float, and Count's later cast to int,
    // within what those types can hold.
    if (!(v > -1e6 && v < 1e6)) throw RecipeError(std::string("\"") + key + "\" is out of range (-1e6 to 1e6)");
    return static_cast<float>(v);
}

float Num(const nlohmann::json& p, const char* key, float def) {
    auto it = p.find(key);
    if (it == p.end()) return def;
    if (!it->is_number()) throw RecipeError(std::string("\"") + key + "\" must be a number");
    return InRange(*it, key);
}

int Count(const nlohmann::json& p, const char* key, int def, int lo, int hi) {
    // The cast drops the fraction before the clamp: with limits 3 to 128, 7.9 gives 7, 2.9 gives 2
    // and then 3, and 500 gives 128. The upper limits also bound how many vertices a round shape
    // can ask for.
    return std::clamp(static_cast<int>(Num(p, key, static_cast<float>(def))), lo, hi);
}

glm::vec3 Vec3(const nlohmann::json& p, const char* key, const glm::vec3& def) {
    auto it = p.find(key);
    if (it == p.end()) return def;
    // A single number fills all three axes, so "scale": 2 means [2, 2, 2]. Vec2 has no such short
    // form and wants both values.
    if (it->is_number()) return glm::vec3(InRange(*it, key));
    if (!it->is_array() || it->size() != 3) throw RecipeError(std::string("\"") + key + "\" must be [x, y, z]");
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[static_cast<size_t>(i)].is_number())
            throw RecipeError(std::string("\"") + key + "\" must hold numbers");
        v[i] = InRange((*it)[static_cast<size_t>(i)], key);
    }
    return v;
}

glm::vec2 Vec2(const nlohmann::json& p, const char* key, const glm::vec2& def) {
    auto it = p.find(key);
    if (it == p.end()) return def;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw RecipeError(std::string("\"") + key + "\" must be [a, b]");
    return glm::vec2(InRange((*it)[0], key), InRange((*it)[1], key));
}

// Takes the array itself, not the part and a key, so the caller has already dealt with a missing
// list. An empty list passes here; the callers set their own minimum of two or three points.
std::vector<glm::vec2> Points(const nlohmann::json& arr, const char* key) {
    if (!arr.is_array()) throw RecipeError(std::string("\"") + key + "\" must be a list of [a, b] points");
    std::vector<glm::vec2> out;
    for (const auto& e : arr) {
        if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number())
            throw RecipeError(std::string("\"") + key + "\" must be a list of [a, b] points");
        out.emplace_back(InRange(e[0], key), InRange(e[1], key));
    }
    if (out.size() > 4096) throw RecipeError(std::string("\"") + key + "\" has too many points");
    return out;
}

glm::vec4 ColorOf(const nlohmann::json& p) {
    auto it = p.find("color");
    // No colour means opaque white.
    if (it == p.end()) return glm::vec4(1.0f);
    if (it->is_string()) {
        if (auto c = Color::FromHex(it->get<std::string>())) return c->ToVec4();
        throw RecipeError("\"color\" must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Starting from all ones leaves alpha at 1 when the array holds only r, g and b.
        glm::vec4 c(1.0f);
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) throw RecipeError("\"color\" must hold numbers");
            c[static_cast<int>(i)] = (*it)[i].get<float>();
        }
        return c;
    }
    throw RecipeError("\"color\" must be \"#RRGGBB\" or [r, g, b(, a)]");
}

void BuildShape(MeshBuilder& b, const nlohmann::json& p) {
    // A "shape" that is present but not a string makes value() throw a json exception, which Build
    // catches next to RecipeError. The same goes for "caps" and "mirrorX".
    const std::string shape = p.value("shape", std::string());
    if (shape == "box") {
        b.Box(Vec3(p, "size", glm::vec3(1.0f)));
    } else if (shape == "roundedBox") {
        b.RoundedBox(Vec3(p, "size", glm::vec3(1.0f)), Num(p, "radius", 0.1f), Count(p, "segments", 3, 1, 16));
    } else if (shape == "cylinder") {
        // "radius" serves as the default for both ends, so a recipe can give one radius for a
        // straight cylinder or override either end for a taper.
        const float r = Num(p, "radius", 0.5f);
        b.Cylinder(Num(p, "radiusBottom", r), Num(p, "radiusTop", r), Num(p, "height", 1.0f),
                   Count(p, "segments", 16, 3, 128), p.value("caps", true));
    } else if (shape == "cone") {
        // A cone is a cylinder whose top radius is zero.
        b.Cylinder(Num(p, "radius", 0.5f), 0.0f, Num(p, "height", 1.0f), Count(p, "segments", 16, 3, 128));
    } else if (shape == "sphere") {
        b.Sphere(Num(p, "radius", 0.5f), Count(p, "segments", 16, 3, 128), Count(p, "rings", 10, 3, 64));
    } else if (shape == "capsule") {
        b.Capsule(Num(p, "radius", 0.25f), Num(p, "height", 1.0f), Count(p, "segments", 16, 3, 128));
    } else if (shape == "torus") {
        b.Torus(Num(p, "radius", 0.5f), Num(p, "tube", 0.1f), Count(p, "segments", 24, 3, 256),
                Count(p, "tubeSegments", 8, 3, 64), Num(p, "arc", 360.0f));
    } else if (shape == "lathe") {
        auto it = p.find("profile");
        if (it == p.end()) throw RecipeError("a lathe needs a \"profile\"");
        const auto pts = Points(*it, "profile");
        if (pts.size() < 2) throw RecipeError("a lathe profile needs two points or more");
        b.Lathe(pts, Count(p, "segments", 16, 3, 128));
    } else if (shape == "extrude") {
        auto it = p.find("outline");
        if (it == p.end()) throw RecipeError("an extrusion needs an \"outline\"");
        std::vector<glm::vec2> outline;
        // A string picks a ready-made outline and an array gives the points directly. "size"
        // depends on the kind: for a star it is the outer radius, for a circle the radius, for a
        // heart the overall size handed to HeartOutline.
        if (it->is_string()) {
            const std::string kind = it->get<std::string>();
            if (kind == "star")
                outline = MeshBuilder::StarOutline(Count(p, "points", 5, 3, 32), Num(p, "size", 0.5f),
                                                   Num(p, "inner", 0.22f));
            else if (kind == "heart") outline = MeshBuilder::HeartOutline(Num(p, "size", 1.0f), 48);
            else if (kind == "diamond")
                outline = MeshBuilder::DiamondOutline(Num(p, "width", 1.0f), Num(p, "height", 1.0f));
            else if (kind == "circle")
                outline = MeshBuilder::CircleOutline(Num(p, "size", 0.5f), Count(p, "segments", 24, 6, 128));
            else throw RecipeError("unknown outline \"" + kind + "\"");
        } else {
            outline = Points(*it, "outline");
        }
        // Applies to both sources, since fewer than three points enclose no area.
        if (outline.size() < 3) throw RecipeError("an outline needs three points or more");
        b.Extrude(outline, Num(p, "depth", 0.1f));
    } else if (shape == "plane") {
        b.Plane(Vec2(p, "size", glm::vec2(1.0f)));
    } else {
        throw RecipeError(shape.empty() ? "a part needs a \"shape\"" : "unknown shape \"" + shape + "\"");
    }
}

glm::mat4 Placement(const glm::vec3& pos, const glm::vec3& rotDeg, const glm::vec3& scale) {
    // The product is translate * rotate * scale, so a vertex is scaled first, then turned, then
    // moved. With scale 2, no rotation and position (1, 0, 0), the vertex (0.5, 0, 0) lands at (2,
    // 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    m *= glm::mat4_cast(EulerToQuat(rotDeg));
    return glm::scale(m, scale);
}

}  // namespace

// The early checks write the error and return before a mesh exists. On success the error string is
// left untouched, so callers must test the returned pointer, not the text.
std::unique_ptr<Mesh> MeshRecipe::Build(const nlohmann::json& recipe, std::string& error) {
    if (!recipe.is_object()) {
        error = "a mesh recipe must be a JSON object";
        return nullptr;
    }
    auto parts = recipe.find("parts");
    if (parts == recipe.end() || !parts->is_array() || parts->empty()) {
        error = "a mesh recipe needs a non-empty \"parts\" list";
        return nullptr;
    }
    if (parts->size() > kMaxParts) {
        error = "parts: more than " + std::to_string(kMaxParts) + " parts";
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    MeshBuilder b(*mesh);
    size_t index = 0;
    // A throw in any part abandons the whole mesh: the unique_ptr frees what was built so far and
    // the caller gets null, never a partial result.
    try {
        for (const auto& p : *parts) {
            if (!p.is_object()) throw RecipeError("a part must be a JSON object");
            const glm::vec3 pos = Vec3(p, "position", glm::vec3(0.0f));
            const glm::vec3 rot = Vec3(p, "rotation", glm::vec3(0.0f));
            const glm::vec3 scale = Vec3(p, "scale", glm::vec3(1.0f));
            // Each setting is written for every part, defaults included, because the builder keeps
            // its state between shapes. Skipping an absent key would let a part inherit the colour
            // or morph of the one before it.
            b.SetColor(ColorOf(p));
            b.SetMorph(Num(p, "morph", 0.0f), Vec3(p, "morphMask", glm::vec3(1.0f, 0.25f, 1.0f)));
            b.SetUvScale(Vec2(p, "uvScale", glm::vec2(1.0f)));
            b.SetTransform(Placement(pos, rot, scale));
            BuildShape(b, p);
            // Only the transform changes for the second copy; colour, morph and uv scale still
            // hold from above. Mirroring across x = 0 keeps turns about x and reverses those about
            // y and z, so position (2, 1, 0) with rotation (10, 20, 30) becomes (-2, 1, 0) with
            // (10, -20, -30).
            if (p.value("mirrorX", false)) {
                // The mirror image: same shape with x negated; built with a mirrored rotation so the
                // triangles keep their facing (no negative scale).
                b.SetTransform(Placement(glm::vec3(-pos.x, pos.y, pos.z), glm::vec3(rot.x, -rot.y, -rot.z), scale));
                BuildShape(b, p);
            }
            ++index;
            if (mesh->vertices.size() > 2'000'000) throw RecipeError("too many vertices");
        }
    } catch (const RecipeError& e) {
        error = "part " + std::to_string(index) + ": " + e.what();
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        error = "part " + std::to_string(index) + ": " + e.what();
        return nullptr;
    }
    // Gives every vertex a morph delta, with zeros for vertices that have none at the end of the
    // list. An empty list stays empty, so a mesh without morphing carries no deltas.
    if (!mesh->morphDeltas.empty()) mesh->morphDeltas.resize(mesh->vertices.size(), glm::vec3(0.0f));
    // Comes last, once vertices and deltas have their final sizes.
    mesh->MarkChanged();
    return mesh;
}

}  // namespace eng
