#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

namespace eng {
class AssetReader;
}

namespace eng::backend {

// A place in the atlas texture: texture coordinates, size in pixels and the slicing border.
struct AtlasRegion {
    glm::vec4 uv{0.0f};  // u0, v0, u1, v1
    int width = 0;
    int height = 0;
    int border = 0;
};

// One big texture holding every UI and particle sprite and the rendered text glyphs, so the
// whole UI (and every particle) draws from one texture in few calls. Sprites are made on first
// use from ProceduralImage; glyphs live in their own area that is emptied when it fills up.
class SpriteAtlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kSpriteArea = 512;  // rows reserved for sprites
    static constexpr int kSpritePixels = 128;

    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    bool Init(std::string& error);
    void Destroy();
    // Where the content's own sprite recipes are read (sprites/NAME.json); none: built-ins only.
    void SetAssets(const AssetReader* assets) { assets_ = assets; }
    GLuint texture() const { return texture_; }

    // The sprite of that name ("ui/star" and "star" are the same). Unknown names give a
    // checker placeholder and set `known` false (the caller logs once).
    const AtlasRegion& Sprite(const std::string& name, bool& known);
    // A plain white area, for untextured quads.
    const AtlasRegion& White() const { return white_; }

    // Room for a glyph; false when the glyph area is full (call ClearGlyphs, then retry).
    bool AllocateGlyph(int w, int h, AtlasRegion& out);
    void ClearGlyphs();
    // Copies RGBA pixels (rows top to bottom) into a region.
    void Upload(const AtlasRegion& r, const uint8_t* rgba);

private:
    struct Shelf {
        int x = 0, y = 0, rowHeight = 0, top = 0, bottom = 0;
    };
    bool Allocate(Shelf& shelf, int w, int h, AtlasRegion& out);

    GLuint texture_ = 0;
    const AssetReader* assets_ = nullptr;
    Shelf sprites_;
    Shelf glyphs_;
    AtlasRegion white_;
    std::unordered_map<std::string, AtlasRegion> spriteRegions_;
    // Pictures made at run time (RuntimeSprites), each uploaded again when its generation changes.
    struct RuntimeRegion {
        AtlasRegion raw;    // where the pixels go
        AtlasRegion shown;  // sampled half a texel inside
        uint64_t generation = 0;
    };
    std::unordered_map<std::string, RuntimeRegion> runtimeRegions_;
    std::unordered_map<std::string, bool> spriteKnown_;
};

}  // namespace eng::backend
