#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/platform/PngReader.h"

namespace eng {

// A PNG decoder of our own, in plain C++ (no libpng, no zlib): for builds that have neither, such
// as the browser's. It reads every standard PNG (all colour types and bit depths, palettes,
// transparency chunks, interlacing) into 8-bit RGBA, with the same limits as PngReader: the
// file's size first, then the header's width, height and pixel count before any pixel memory
// is taken; the inflater stops at the picture the header announced (as libpng does), so a small
// file whose data would inflate to gigabytes never takes more than that. Every chunk's checksum
// is checked.
class PngDecoder {
public:
    static std::optional<DecodedImage> Decode(std::string_view bytes, const PngReader::Limits& limits,
                                              std::string& error);
    static bool Probe(std::string_view bytes, const PngReader::Limits& limits, int& width, int& height,
                      std::string& error);
    // The header's size against the limits (PngReader asks the same of libpng's header).
    static bool FitsLimits(uint32_t w, uint32_t h, const PngReader::Limits& limits, std::string& error);
};

}  // namespace eng
