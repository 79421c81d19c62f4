/*
 * Parses hex colour text and blends colours; a negative channel value is the internal sign for bad
 * digits and never leaves FromHex.
 */
#include "engine/core/math/Color.h"

#include "engine/core/math/Mathf.h"

namespace eng {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hex digits as a 0..1 channel, or a negative value when they are not hex.
float Channel(std::string_view text, size_t at) {
    const int hi = HexDigit(text[at]);
    const int lo = HexDigit(text[at + 1]);
    if (hi < 0 || lo < 0) return -1.0f;
    return static_cast<float>(hi * 16 + lo) / 255.0f;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    // Fixing the length first keeps the text[at + 1] reads in Channel inside the string.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    // "#FF8000" gives 1, 128 / 255 (about 0.502) and 0, with alpha 1 because there is no fourth
    // pair.
    Color result(Channel(text, 1), Channel(text, 3), Channel(text, 5), text.size() == 9 ? Channel(text, 7) : 1.0f);
    if (result.r < 0.0f || result.g < 0.0f || result.b < 0.0f || result.a < 0.0f) return std::nullopt;
    return result;
}

Color Color::Lerp(const Color& from, const Color& to, float t) {
    const float c = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * c, from.g + (to.g - from.g) * c, from.b + (to.b - from.b) * c,
            from.a + (to.a - from.a) * c};
}

}  // namespace eng
