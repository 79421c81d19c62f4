/*
 * Hands out places in one 2048 by 2048 RGBA texture: the top 512 rows for sprites, the rest for
 * glyphs, each area filled row by row through Allocate. Sprite looks a name up among the runtime
 * pictures first, then among the sprites already made, and on a miss makes the picture and uploads
 * it. Init has to run first, with a GL context current. Sprite regions keep their place until
 * Destroy, while ClearGlyphs gives up all glyph regions for reuse.
 */
#include "engine/backend/sdl/SpriteAtlas.h"

#include <vector>

#include "engine/core/render/ProceduralImage.h"
#include "engine/core/render/RuntimeSprites.h"

namespace eng::backend {

SpriteAtlas::~SpriteAtlas() { Destroy(); }

void SpriteAtlas::Destroy() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    spriteRegions_.clear();
    spriteKnown_.clear();
    runtimeRegions_.clear();
}

bool SpriteAtlas::Init(std::string& error) {
    Destroy();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Left unfilled: only written areas are ever sampled (with a padding gap around each), and
    // uploading 16 MB of zeros would cost a good part of the start-up time.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; without them the texture would count as
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        error = "could not create the sprite atlas texture";
        return false;
    }
    sprites_ = Shelf{0, 0, 0, 0, kSpriteArea};
    glyphs_ = Shelf{0, kSpriteArea, 0, kSpriteArea, kSize};
    // A small white block; sampling its middle gives plain colour.
    Allocate(sprites_, 8, 8, white_);
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    Upload(white_, white.data());
    // Keeps the middle two of the eight texels, from 3 to 5, so linear filtering meets nothing but
    // white. Upload comes first because it reads the pixel position back from uv.
    const float inset = 3.0f / kSize;
    white_.uv = glm::vec4(white_.uv.x + inset, white_.uv.y + inset, white_.uv.z - inset, white_.uv.w - inset);
    return true;
}

bool SpriteAtlas::Allocate(Shelf& s, int w, int h, AtlasRegion& out) {
    const int pad = 2;
    // A request larger than the whole area fails before the cursor moves; emptying the area would
    // not help it.
    if (w + pad > kSize || h + pad > s.bottom - s.top) return false;
    // A full row closes and the next one starts below its tallest entry: 128-pixel sprites take
    // 130 with padding, so 15 fit across.
    if (s.x + w + pad > kSize) {
        s.x = 0;
        s.y += s.rowHeight;
        s.rowHeight = 0;
    }
    if (s.y + h + pad > s.bottom) return false;
    out.width = w;
    out.height = h;
    const float k = 1.0f / static_cast<float>(kSize);
    out.uv = glm::vec4(static_cast<float>(s.x) * k, static_cast<float>(s.y) * k, static_cast<float>(s.x + w) * k,
                       static_cast<float>(s.y + h) * k);
    s.x += w + pad;
    if (h + pad > s.rowHeight) s.rowHeight = h + pad;
    return true;
}

bool SpriteAtlas::AllocateGlyph(int w, int h, AtlasRegion& out) { return Allocate(glyphs_, w, h, out); }

// Rewinds the cursor without touching pixels or sprites. Earlier glyph regions will be
// overwritten, so whoever holds them must drop them.
void SpriteAtlas::ClearGlyphs() { glyphs_ = Shelf{0, kSpriteArea, 0, kSpriteArea, kSize}; }

void SpriteAtlas::Upload(const AtlasRegion& r, const uint8_t* rgba) {
    if (r.width <= 0 || r.height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Needs the exact uv from Allocate: a region already inset by half a texel would land one
    // pixel off, as 130.5 + 0.5 gives 131.
    const int x = static_cast<int>(r.uv.x * kSize + 0.5f), y = static_cast<int>(r.uv.y * kSize + 0.5f);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

const AtlasRegion& SpriteAtlas::Sprite(const std::string& nameIn, bool& known) {
    uint64_t generation = 0;
    if (const DecodedImage* picture = RuntimeSprites::Find(nameIn, &generation)) {
        known = true;
        auto it = runtimeRegions_.find(nameIn);
        if (it != runtimeRegions_.end() && it->second.generation == generation) return it->second.shown;
        if (it == runtimeRegions_.end()) {
            RuntimeRegion r;
            if (!Allocate(sprites_, RuntimeSprites::kSize, RuntimeSprites::kSize, r.raw)) {
                known = false;
                return white_;
            }
            r.shown = r.raw;
            const float half = 0.5f / kSize;
            r.shown.uv += glm::vec4(half, half, -half, -half);
            it = runtimeRegions_.emplace(nameIn, r).first;
        }
        // Every runtime picture has the same size, so a new one takes its predecessor's place.
        if (picture->width == it->second.raw.width && picture->height == it->second.raw.height)
            Upload(it->second.raw, picture->rgba.data());
        it->second.generation = generation;
        return it->second.shown;
    }
    const size_t slash = nameIn.rfind('/');
    // Only the last part of the path counts, so "ui/star" and "fx/star" share one entry.
    const std::string name = slash == std::string::npos ? nameIn : nameIn.substr(slash + 1);
    if (auto it = spriteRegions_.find(name); it != spriteRegions_.end()) {
        known = spriteKnown_[name];
        return it->second;
    }
    ProceduralImage img = ProceduralImage::Sprite(name, kSpritePixels, assets_);
    AtlasRegion r;
    // Nothing is stored when the area is full, so the next call for this name tries again.
    if (!Allocate(sprites_, img.width, img.height, r)) {
        known = false;
        return white_;
    }
    Upload(r, img.rgba.data());
    // Sample half a texel inside so neighbours never bleed in.
    const float half = 0.5f / kSize;
    r.uv += glm::vec4(half, half, -half, -half);
    r.border = img.border;
    known = !img.placeholder;
    // Placeholders are cached too; the stored flag lets later hits still report them as unknown.
    spriteKnown_[name] = known;
    return spriteRegions_.emplace(name, r).first->second;
}

}  // namespace eng::backend
