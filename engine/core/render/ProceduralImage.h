#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class AssetReader;

// Pictures made by code: surface textures for materials and UI / particle sprites. Everything
// the game shows comes from here, so there are no image files to go missing.
//
// Textures are named "<pattern>:<colour>:<colour>[:<repeats>]", for example
// "stripes:#FFC0CB:#FFFFFF:8". Patterns: solid, checker, stripes, dots, lace, hearts, noise,
// stains, gradient, glitter, tiles, plaid, flowers.
// Sprites are white shapes with soft edges (tinted by the user). The plain shapes are built in
// (square, rounded, bar, circle, ring, star, heart, spark, cloud, confetti, shard, angry, gear,
// check, cross, arrow, soft, shadow); any other name is the content's own picture, a recipe in
// sprites/NAME.json: {"shape": distance of (x, y) in -1..1, y up, negative inside,
// "shade": the grey of the pixel (optional, 1 = white), "border": sliced edge pixels of 128}
// written in the recipe language of engine/core/math/Expression.h.
class ProceduralImage {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
    int border = 0;             // pixels kept unscaled at each edge when sliced
    bool placeholder = false;   // the name was not understood: a magenta/black checker

    static ProceduralImage Texture(const std::string& name, int size);
    // A built-in shape or, read through `assets`, the content's recipe; the placeholder checker
    // for a name that is neither (or a recipe that cannot be read).
    static ProceduralImage Sprite(const std::string& name, int size, const AssetReader* assets = nullptr);
    // A picture from a recipe as above; the placeholder with `error` set when it is bad.
    static ProceduralImage FromRecipe(const nlohmann::json& recipe, int size, std::string& error);
    static bool IsKnownSprite(const std::string& name);  // one of the built-in shapes
    static bool IsKnownTexture(const std::string& name);

private:
    static ProceduralImage Checker(int size);
};

}  // namespace eng
