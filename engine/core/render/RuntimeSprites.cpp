/*
 * Keeps named pictures in one table, each stored at kSize x kSize. Set fits a picture to the
 * square and gives it a new generation number, which Find hands out with the picture so a caller
 * can tell that it was replaced.
 */
#include "engine/core/render/RuntimeSprites.h"

#include <algorithm>
#include <map>

namespace eng {

namespace {

struct Entry {
    DecodedImage picture;
    uint64_t generation = 0;
};

// The transparent std::less<> lets Find search by string_view without building a std::string.
std::map<std::string, Entry, std::less<>>& Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

// One counter serves all names and Remove does not turn it back, so a name removed and set again
// gets a new number.
uint64_t g_generation = 0;

}  // namespace

void RuntimeSprites::Set(const std::string& name, const DecodedImage& picture) {
    Entry& e = Table()[name];
    e.picture = picture.width == kSize && picture.height == kSize ? picture : FitToSquare(picture);
    e.generation = ++g_generation;
}

void RuntimeSprites::Remove(const std::string& name) {
    auto it = Table().find(name);
    if (it != Table().end()) Table().erase(it);
}

// The pointer leads into the table: Remove ends its life, and Set on the same name changes what it
// shows. `generation` is left unwritten when nothing is found.
const DecodedImage* RuntimeSprites::Find(std::string_view name, uint64_t* generation) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    if (generation) *generation = it->second.generation;
    return &it->second.picture;
}

DecodedImage RuntimeSprites::FitToSquare(const DecodedImage& src) {
    DecodedImage out;
    out.width = kSize;
    out.height = kSize;
    // Zeroed pixels form the transparent margins, and are the whole result when the source is
    // empty or has too few bytes.
    out.rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
    if (src.width <= 0 || src.height <= 0 || src.rgba.size() < static_cast<size_t>(src.width) * src.height * 4)
        return out;
    // The smaller ratio makes both sides fit: 256x64 scales by 0.5 to 128x32, placed at ox 0, oy
    // 48. The minimum of 1 keeps very thin pictures visible.
    const double scale = std::min(static_cast<double>(kSize) / src.width, static_cast<double>(kSize) / src.height);
    const int w = std::max(1, static_cast<int>(src.width * scale));
    const int h = std::max(1, static_cast<int>(src.height * scale));
    const int ox = (kSize - w) / 2, oy = (kSize - h) / 2;
    for (int y = 0; y < h; ++y) {
        // Source rows sy0 up to but not including sy1 feed this row. When enlarging, the range can
        // be empty, so at least one row is taken and n is never zero.
        const int sy0 = y * src.height / h, sy1 = std::max(sy0 + 1, (y + 1) * src.height / h);
        for (int x = 0; x < w; ++x) {
            const int sx0 = x * src.width / w, sx1 = std::max(sx0 + 1, (x + 1) * src.width / w);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const uint64_t n = static_cast<uint64_t>(sy1 - sy0) * (sx1 - sx0);
            uint8_t* q = &out.rgba[(static_cast<size_t>(y + oy) * kSize + (x + ox)) * 4];
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(sum[c] / n);
        }
    }
    return out;
}

}  // namespace eng
