#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/platform/PngReader.h"

namespace eng {

// Pictures the game makes while it runs (downloaded icons), shown by UI images under a sprite
// name of their own. Setting a name again replaces its picture; the renderer notices through
// the generation number. Main thread only.
class RuntimeSprites {
public:
    // Every picture is scaled to fit this square (transparent margins keep its shape), so a
    // replaced picture takes the same room in the renderer's atlas.
    static constexpr int kSize = 128;

    static void Set(const std::string& name, const DecodedImage& picture);
    static void Remove(const std::string& name);
    // Null when the name has no picture.
    static const DecodedImage* Find(std::string_view name, uint64_t* generation = nullptr);
    // Scales RGBA pixels to fit kSize x kSize, centred (area average when shrinking).
    static DecodedImage FitToSquare(const DecodedImage& picture);
};

}  // namespace eng
