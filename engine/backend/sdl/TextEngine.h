#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/sdl/SpriteAtlas.h"
#include "engine/backend/sdl/UiBatch.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {
class AssetReader;
}

namespace eng::backend {

// Text through SDL2_ttf with system TrueType fonts found at run time: DejaVu Sans (regular and
// bold) for Latin text, WenQuanYi Micro Hei for characters the first font lacks (CJK). Glyphs
// are rendered once per size into the atlas. Without any font, text shows as boxes.
class TextEngine {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    struct Style {
        float pixelSize = 32.0f;
        bool bold = false;
        bool outline = false;
        glm::vec4 color{1.0f};
        HAlign h = HAlign::Center;
        VAlign v = VAlign::Middle;
    };

    TextEngine() = default;
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Finds and opens the fonts; `log` receives one line when none can be found.
    // Fonts come from the content (fonts/Regular.ttf, Bold.ttf, Fallback.ttf) when `assets`
    // holds them, else from the system's font folders.
    void Init(SpriteAtlas& atlas, const AssetReader* assets, std::string& log);
    void Shutdown();
    bool hasFont() const { return regular_ != nullptr; }
    const std::string& fontPath() const { return regularPath_; }

    // Lays UTF-8 text out inside a pixel rectangle (origin top-left), wrapping at spaces (and
    // anywhere inside words that do not fit), and appends its quads.
    void Draw(std::string_view utf8, const glm::vec2& topLeft, const glm::vec2& size, const Style& style, UiBatch& out);

private:
    struct Glyph {
        AtlasRegion region;
        int advance = 0;
        int offsetX = 0;
        bool valid = false;
    };
    struct Metrics {
        int ascent = 0;
        int lineHeight = 0;
    };
    TTF_Font* FaceFor(uint32_t cp, bool bold);
    // The fallback face (other scripts) opens the first time a text needs it.
    void OpenFallback();
    const Glyph& GlyphOf(uint32_t cp, int size, bool bold, bool outline);
    Metrics MetricsOf(int size, bool bold);
    int Advance(uint32_t cp, int size, bool bold);
    static void Decode(std::string_view s, std::vector<uint32_t>& out);
    // Glyphs are made at whole pixel sizes (steps of 4 above 64) and scaled to the asked one.
    static int Quantise(float pixelSize);

    SpriteAtlas* atlas_ = nullptr;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    TTF_Font* fallback_ = nullptr;
    bool fallbackPending_ = false;  // a fallback face is known but not yet opened
    const AssetReader* assets_ = nullptr;
    std::string fallbackPath_;  // the system's, when the content ships none
    std::string regularPath_;
    std::string fontBytes_[3];  // faces opened from content bytes (regular, bold, fallback)
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, Metrics> metrics_;
    std::vector<uint32_t> codepoints_;
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines_;
};

}  // namespace eng::backend
