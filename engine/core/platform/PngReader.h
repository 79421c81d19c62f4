#pragma once
#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A decoded picture: 8-bit RGBA, rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads PNG files that come from outside the game (downloaded pictures). Everything is checked
// against limits before memory is taken: the file's size, then the width, height and pixel count
// its header announces; the decoder never writes more than those pixels, so a small file that
// inflates to a huge picture is refused before it is unpacked.
class PngReader {
public:
    struct Limits {
        size_t maxFileBytes = 2 * 1024 * 1024;
        int maxWidth = 1024;
        int maxHeight = 1024;
        uint64_t maxPixels = 1024ull * 1024ull;
    };

    // The picture, or nothing with the reason in `error`.
    static std::optional<DecodedImage> Decode(std::string_view bytes, const Limits& limits, std::string& error);
    // Only the header: true when the bytes start like a PNG whose size is within the limits.
    static bool Probe(std::string_view bytes, const Limits& limits, int& width, int& height, std::string& error);

    struct Result {
        std::optional<DecodedImage> image;
        std::string error;
    };
    // Decodes on a thread of its own; the caller polls the future from the main loop.
    static std::future<Result> DecodeAsync(std::string bytes, Limits limits);
};

}  // namespace eng
