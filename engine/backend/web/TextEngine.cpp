// Text in the browser: glyphs drawn by the page's own 2D canvas (DejaVu Sans where the system has
// it, as on the desktop, else the page's sans-serif, which covers CJK too), rendered once per size
// into the atlas. The layout is the shared one (TextLayout.cpp).
#include "engine/backend/sdl/TextEngine.h"

#include <algorithm>
#include <vector>

#include <emscripten.h>

namespace eng::backend {

namespace {

// Draws one character white on clear into `pixels` (RGBA rows, at most `capacity` bytes) and
// writes its box and metrics to `out`: width, height, advance, ascent, line height. Returns 0
// when the page has no 2D canvas.
EM_JS(int, aisle_text_glyph, (int codepoint, int size, int bold, int outline, int* out, unsigned char* pixels, int capacity), {
    if (!Module.aisleGlyphs) {
        var canvas = (typeof OffscreenCanvas !== "undefined") ? new OffscreenCanvas(8, 8)
                   : (typeof document !== "undefined" ? document.createElement("canvas") : null);
        var ctx = canvas ? canvas.getContext("2d", {willReadFrequently: true}) : null;
        if (!ctx) return 0;
        Module.aisleGlyphs = {canvas: canvas, ctx: ctx};
    }
    var g = Module.aisleGlyphs;
    var font = (bold ? "bold " : "") + size + "px DejaVu Sans, Noto Sans, sans-serif";
    var ctx = g.ctx;
    ctx.font = font;
    var ch = String.fromCodePoint(codepoint);
    var m = ctx.measureText(ch);
    var probe = ctx.measureText("Hg");
    var ascent = Math.ceil(probe.fontBoundingBoxAscent || size * 0.93);
    var descent = Math.ceil(probe.fontBoundingBoxDescent || size * 0.24);
    var advance = Math.round(m.width);
    var w = Math.max(1, Math.ceil(Math.max(m.width, m.actualBoundingBoxRight || 0)) + 2 * outline);
    var h = Math.max(1, ascent + descent + 2 * outline);
    HEAP32[(out >> 2) + 0] = w;
    HEAP32[(out >> 2) + 1] = h;
    HEAP32[(out >> 2) + 2] = advance;
    HEAP32[(out >> 2) + 3] = ascent;
    HEAP32[(out >> 2) + 4] = ascent + descent;
    if (pixels === 0 || w * h * 4 > capacity) return 1;
    if (g.canvas.width < w || g.canvas.height < h) {
        g.canvas.width = Math.max(g.canvas.width, w);
        g.canvas.height = Math.max(g.canvas.height, h);
    }
    ctx.font = font;  // a resized canvas forgets its state
    ctx.clearRect(0, 0, g.canvas.width, g.canvas.height);
    ctx.textBaseline = "alphabetic";
    ctx.fillStyle = "#fff";
    ctx.strokeStyle = "#fff";
    if (outline > 0) {
        ctx.lineWidth = 2 * outline;
        ctx.lineJoin = "round";
        ctx.strokeText(ch, outline, outline + ascent);
    }
    ctx.fillText(ch, outline, outline + ascent);
    var data = ctx.getImageData(0, 0, w, h).data;
    for (var i = 0; i < w * h; ++i) {
        HEAPU8[pixels + i * 4] = 255;
        HEAPU8[pixels + i * 4 + 1] = 255;
        HEAPU8[pixels + i * 4 + 2] = 255;
        HEAPU8[pixels + i * 4 + 3] = data[i * 4 + 3];
    }
    return 1;
});

// Stands for the desktop's font face: text is drawn with glyphs, not boxes.
TTF_Font* PageFace() {
    static char face;
    return reinterpret_cast<TTF_Font*>(&face);
}

}  // namespace

TextEngine::~TextEngine() { Shutdown(); }

void TextEngine::Shutdown() {
    regular_ = bold_ = fallback_ = nullptr;
    glyphs_.clear();
    metrics_.clear();
    atlas_ = nullptr;
}

void TextEngine::Init(SpriteAtlas& atlas, const AssetReader*, std::string& log) {
    Shutdown();
    atlas_ = &atlas;
    int box[5] = {};
    if (aisle_text_glyph('H', 32, 0, 0, box, nullptr, 0) == 0) {
        log = "text: the page has no 2D canvas to draw text with; texts are drawn as boxes";
        return;
    }
    regular_ = bold_ = PageFace();
    regularPath_ = "the page's fonts";
}

TextEngine::Metrics TextEngine::MetricsOf(int size, bool bold) {
    const uint32_t key = static_cast<uint32_t>(size) | (bold ? 0x10000u : 0u);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    Metrics m;
    int box[5] = {};
    if (regular_ && aisle_text_glyph('H', size, bold ? 1 : 0, 0, box, nullptr, 0)) {
        m.ascent = box[3];
        m.lineHeight = box[4];
    } else {
        m.ascent = size * 8 / 10;
        m.lineHeight = size * 12 / 10;
    }
    metrics_[key] = m;
    return m;
}

const TextEngine::Glyph& TextEngine::GlyphOf(uint32_t cp, int size, bool bold, bool outline) {
    const uint64_t key = static_cast<uint64_t>(cp) | (static_cast<uint64_t>(size) << 21) | (bold ? (1ull << 40) : 0) |
                         (outline ? (1ull << 41) : 0);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    if (regular_ && atlas_) {
        const int ol = outline ? std::max(1, size / 12) : 0;
        int box[5] = {};
        aisle_text_glyph(static_cast<int>(cp), size, bold ? 1 : 0, ol, box, nullptr, 0);
        g.advance = box[2];
        if (cp != ' ' && cp != '\t' && box[0] > 0 && box[1] > 0) {
            std::vector<uint8_t> px(static_cast<size_t>(box[0]) * static_cast<size_t>(box[1]) * 4);
            aisle_text_glyph(static_cast<int>(cp), size, bold ? 1 : 0, ol, box, px.data(), static_cast<int>(px.size()));
            AtlasRegion r;
            bool ok = atlas_->AllocateGlyph(box[0], box[1], r);
            if (!ok) {
                // Glyph area full: start it over (as on the desktop).
                atlas_->ClearGlyphs();
                glyphs_.clear();
                ok = atlas_->AllocateGlyph(box[0], box[1], r);
            }
            if (ok) {
                atlas_->Upload(r, px.data());
                g.region = r;
                g.valid = true;
                g.offsetX = -ol;
            }
        }
    } else {
        g.advance = size * 6 / 10;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace eng::backend
