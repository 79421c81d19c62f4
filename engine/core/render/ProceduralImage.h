#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Pictures made by code: surface textures for materials and UI / particle sprites. Everything
// the game shows comes from here, so there are no image files to go missing.
//
// Textures are named "<pattern>:<colour>:<colour>[:<repeats>]", for example
// "stripes:#FFC0CB:#FFFFFF:8". Patterns: solid, checker, stripes, dots, lace, hearts, noise,
// stains, gradient, glitter, tiles, plaid, flowers.
// Sprites are white shapes with soft edges (tinted by the user): rounded, circle, ring, bar,
// star, heart, diamond, key, hand, spark, cloud, confetti, coin, check, cross, lock, gift,
// arrow, square, soft, shadow, crown, dress, shoe, bouquet.
class ProceduralImage {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
    int border = 0;             // pixels kept unscaled at each edge when sliced
    bool placeholder = false;   // the name was not understood: a magenta/black checker

    static ProceduralImage Texture(const std::string& name, int size);
    static ProceduralImage Sprite(const std::string& name, int size);
    static bool IsKnownSprite(const std::string& name);
    static bool IsKnownTexture(const std::string& name);

private:
    static ProceduralImage Checker(int size);
};

}  // namespace eng
