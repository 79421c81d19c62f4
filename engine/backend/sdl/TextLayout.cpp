/*
 * Turns a UTF-8 string into quads inside a rectangle. Draw picks a whole glyph size, decodes the
 * text into codepoints_, breaks it into lines_ by adding up advances, aligns the block, then
 * appends the outline quads and the fill quads to the batch. Measures are taken at the quantised
 * size and multiplied by scale, so the result follows the exact size asked for. codepoints_ and
 * lines_ are members only to reuse their memory; each Draw refills them.
 */
#include "engine/backend/sdl/TextEngine.h"

#include <algorithm>
#include <cmath>

// Text layout: decoding, line breaking and placing the glyphs, the same whichever backend
// rasterises them (SDL_ttf on the desktop, the page's canvas in the browser).
namespace eng::backend {

int TextEngine::Quantise(float pixelSize) {
    int q = static_cast<int>(std::lround(pixelSize));
    q = std::clamp(q, 6, 256);
    // Rounds to the nearest multiple of 4 to limit how many sizes fill the atlas: 70 becomes 72,
    // which Draw shrinks by 70/72. The clamp still holds afterwards, as 256 stays 256.
    if (q > 64) q = (q + 2) / 4 * 4;
    return q;
}

void TextEngine::Decode(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A stray continuation byte or a sequence cut short by the end of the text keeps this
        // replacement character and advances one byte, so the loop always moves on.
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            // The lead byte gives the high bits and each following byte six more: C3 A9 becomes (3
            // << 6) | 0x29 = 0xE9.
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            n = 4;
        }
        out.push_back(cp);
        i += n;
    }
}

void TextEngine::Draw(std::string_view utf8, const glm::vec2& topLeft, const glm::vec2& size, const Style& style,
                      UiBatch& out) {
    if (utf8.empty() || style.pixelSize < 1.0f || !atlas_) return;
    const int q = Quantise(style.pixelSize);
    const float scale = style.pixelSize / static_cast<float>(q);
    Decode(utf8, codepoints_);
    const Metrics m = MetricsOf(q, style.bold);
    const float lineH = static_cast<float>(m.lineHeight) * scale;
    // Line breaking.
    lines_.clear();
    // SIZE_MAX means the current line has no space to break at yet.
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    float width = 0.0f, widthAtSpace = 0.0f;
    const float maxW = std::max(1.0f, size.x);
    for (size_t i = 0; i < codepoints_.size(); ++i) {
        const uint32_t cp = codepoints_[i];
        if (cp == '\n') {
            // The newline belongs to neither line, and two in a row leave an empty line that still
            // takes height.
            lines_.push_back({lineStart, i, width});
            lineStart = i + 1;
            width = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        // The plain glyph's advance is used even for outlined text, so an outline does not change
        // where lines break.
        const float adv = static_cast<float>(GlyphOf(cp, q, style.bold, false).advance) * scale;
        if (cp == ' ') {
            lastSpace = i;
            // Width before the space, so a line broken here is aligned without its trailing blank.
            widthAtSpace = width;
        }
        // Requiring i > lineStart leaves at least one character on each wrapped line, however
        // narrow the rectangle. A space does not trigger a break itself.
        if (width + adv > maxW && i > lineStart && cp != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                // With advances of 10 and a width of 55, "abc defg" overflows at "e": "abc" is
                // stored with width 30, the new line starts at "d" and is measured again as 10,
                // and "e" then makes it 20.
                lines_.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                width = 0.0f;
                for (size_t k = lineStart; k < i; ++k)
                    width += static_cast<float>(GlyphOf(codepoints_[k], q, style.bold, false).advance) * scale;
            } else {
                // No space to go back to: the word is cut before the current character.
                lines_.push_back({lineStart, i, width});
                lineStart = i;
                width = 0.0f;
            }
            lastSpace = SIZE_MAX;
        }
        width += adv;
    }
    lines_.push_back({lineStart, codepoints_.size(), width});

    const float total = lineH * static_cast<float>(lines_.size());
    float y = topLeft.y;
    // Two lines of 24 in a height of 100 start 26 down. Text taller than the rectangle spills out
    // equally above and below.
    if (style.v == VAlign::Middle) y += (size.y - total) * 0.5f;
    else if (style.v == VAlign::Bottom) y += size.y - total;

    // All outlines go in before any fill, so one letter's outline cannot cover its neighbour's
    // face.
    for (int pass = style.outline ? 0 : 1; pass < 2; ++pass) {
        const bool outlinePass = pass == 0;
        const glm::vec4 colour = outlinePass ? glm::vec4(0.0f, 0.0f, 0.0f, style.color.a * 0.85f) : style.color;
        float ly = y;
        for (const Line& line : lines_) {
            float x = topLeft.x;
            if (style.h == HAlign::Center) x += (size.x - line.width) * 0.5f;
            else if (style.h == HAlign::Right) x += size.x - line.width;
            for (size_t i = line.begin; i < line.end; ++i) {
                const uint32_t cp = codepoints_[i];
                const Glyph& adv = GlyphOf(cp, q, style.bold, false);
                if (!regular_) {
                    // No font: a box per visible character keeps the layout readable.
                    if (cp != ' ' && !outlinePass) {
                        const float w = static_cast<float>(adv.advance) * scale;
                        out.Quad({x + w * 0.12f, ly + lineH * 0.2f}, {x + w * 0.88f, ly + lineH * 0.8f},
                                 atlas_->White().uv, colour);
                    }
                    x += static_cast<float>(adv.advance) * scale;
                    continue;
                }
                const Glyph& g = outlinePass ? GlyphOf(cp, q, style.bold, true) : adv;
                if (g.valid) {
                    // offsetX serves both axes, because the outline border is equally wide on all
                    // sides.
                    const glm::vec2 p0(x + static_cast<float>(g.offsetX) * scale,
                                       ly + static_cast<float>(g.offsetX) * scale);
                    const glm::vec2 p1 =
                        p0 + glm::vec2(static_cast<float>(g.region.width), static_cast<float>(g.region.height)) * scale;
                    out.Quad(p0, p1, g.region.uv, colour);
                }
                x += static_cast<float>(adv.advance) * scale;
            }
            ly += lineH;
        }
    }
}

}  // namespace eng::backend
