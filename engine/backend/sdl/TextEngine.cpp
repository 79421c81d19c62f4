/*
 * Opens the regular, bold and fallback faces and turns code points into white glyph pictures in
 * the sprite atlas, once per character, size, weight and outline. GlyphOf checks its cache, asks
 * FaceFor for a face, sets that face's size, renders through SDL_ttf and uploads the result. Init
 * has to come before drawing and starts with Shutdown, so it can be called again. Without a usable
 * face, MetricsOf and GlyphOf still return estimated measures, which lets the layout go on with
 * boxes.
 */
#include "engine/backend/sdl/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/content/AssetReader.h"

namespace eng::backend {

namespace {

// Returns the first path that is a regular file, or an empty string. The error_code form makes an
// unreadable path count as absent instead of throwing.
std::string FirstExisting(std::initializer_list<const char*> paths) {
    std::error_code ec;
    for (const char* p : paths)
        if (std::filesystem::is_regular_file(p, ec)) return p;
    return {};
}

// Any TrueType file below the usual font folders, for systems without DejaVu.
std::string AnyTrueType() {
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        if (!std::filesystem::is_directory(root, ec)) continue;
        // Directory order is unspecified, so which font is found first can differ between systems.
        // The extension test is case-sensitive.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->path().extension() == ".ttf") return it->path().string();
        }
    }
    return {};
}

// Size last set on the regular, bold and fallback face, in FaceIndex order. 0 means not set yet,
// which makes SizeFace act on first use even though the faces open at 32.
int g_faceSize[3] = {0, 0, 0};

}  // namespace

TextEngine::~TextEngine() { Shutdown(); }

// Closes the fonts before releasing fontBytes_, because faces opened from content read from those
// bytes while open. The caches and recorded sizes go too, since they describe faces that no longer
// exist.
void TextEngine::Shutdown() {
    for (TTF_Font** f : {&regular_, &bold_, &fallback_}) {
        if (*f) TTF_CloseFont(*f);
        *f = nullptr;
    }
    // Swapping with an empty string gives the memory back; clear() could keep the capacity.
    for (std::string& b : fontBytes_) std::string().swap(b);
    fallbackPending_ = false;
    fallbackPath_.clear();
    glyphs_.clear();
    metrics_.clear();
    g_faceSize[0] = g_faceSize[1] = g_faceSize[2] = 0;
}

void TextEngine::Init(SpriteAtlas& atlas, const AssetReader* assets, std::string& log) {
    Shutdown();
    // Set before SDL_ttf is tried, because Draw needs the atlas's white area even when it can only
    // show boxes.
    atlas_ = &atlas;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log = std::string("text: SDL_ttf could not start (") + TTF_GetError() + "); texts are drawn as boxes";
        return;
    }
    // Fonts shipped with the content come first (a phone has no system font folder to search);
    // the desktop falls back to the system's DejaVu and WenQuanYi.
    // Only the faces of Latin text open now; the fallback waits for a text that needs it.
    assets_ = assets;
    if (assets) {
        static const char* const kShipped[2] = {"fonts/Regular.ttf", "fonts/Bold.ttf"};
        TTF_Font** faces[2] = {&regular_, &bold_};
        for (int i = 0; i < 2; ++i) {
            std::string error;
            if (!assets->Read(kShipped[i], fontBytes_[i], error)) continue;
            // SDL_ttf reads the face lazily: the bytes stay with the engine while the font is open.
            SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_[i].data(), static_cast<int>(fontBytes_[i].size()));
            // The 1 hands the stream to SDL_ttf, which closes it with the font. 32 is only an
            // opening size; SizeFace sets the one needed. If opening fails, the face stays null
            // and the system fonts below are tried.
            if (rw) *faces[i] = TTF_OpenFontRW(rw, 1, 32);
            if (!*faces[i])
                log =
                    std::string("text: ") + assets->Where(kShipped[i]) + " is no usable font (" + TTF_GetError() + ")";
            else if (i == 0) regularPath_ = assets->Where(kShipped[i]);
        }
    }
    if (!regular_)
        regularPath_ = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"});
    // Last resort before the fallback face: any .ttf at all.
    if (regularPath_.empty() && !regular_) regularPath_ = AnyTrueType();
    const std::string boldPath =
        FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                       "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"});
    const std::string cjkPath = FirstExisting({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                               "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
                                               "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"});
    if (!regular_ && !regularPath_.empty()) regular_ = TTF_OpenFont(regularPath_.c_str(), 32);
    // Each face is settled on its own, so a shipped regular can be paired with the system's bold.
    // With no bold at all, FaceFor uses the regular for bold text.
    if (!bold_ && !boldPath.empty()) bold_ = TTF_OpenFont(boldPath.c_str(), 32);
    fallbackPath_ = cjkPath;
    // Set even when no system path was found, since the content may still hold a fallback.
    fallbackPending_ = true;
    if (!regular_) {
        // No Latin face: the fallback is all there is, so it opens now and serves as the regular.
        OpenFallback();
        if (fallback_) {
            // Moving the pointer rather than copying it means Shutdown closes the font once, and
            // FaceIndex counts it as the regular.
            regular_ = fallback_;
            fallback_ = nullptr;
            regularPath_ = fallbackPath_;
        }
    }
    if (!regular_) log = "text: no TrueType font found on this system; texts are drawn as boxes";
    for (TTF_Font* f : {regular_, bold_})
        if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
}

void TextEngine::OpenFallback() {
    if (!fallbackPending_) return;
    // Cleared before trying, so a failed search is not repeated for each character the main face
    // lacks.
    fallbackPending_ = false;
    std::string error;
    if (assets_ && assets_->Read("fonts/Fallback.ttf", fontBytes_[2], error)) {
        SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_[2].data(), static_cast<int>(fontBytes_[2].size()));
        if (rw) fallback_ = TTF_OpenFontRW(rw, 1, 32);
        if (fallback_) fallbackPath_ = assets_->Where("fonts/Fallback.ttf");
        else std::string().swap(fontBytes_[2]);
    }
    // The system's face is tried only when the content gave none.
    if (!fallback_ && !fallbackPath_.empty()) fallback_ = TTF_OpenFont(fallbackPath_.c_str(), 32);
    if (fallback_) TTF_SetFontHinting(fallback_, TTF_HINTING_LIGHT);
}

TTF_Font* TextEngine::FaceFor(uint32_t cp, bool bold) {
    TTF_Font* primary = (bold && bold_) ? bold_ : regular_;
    if (!primary) return nullptr;
    // Code points below 0x250 (Latin and its first extensions) take the main face without a
    // lookup, so plain Latin text never opens the fallback. U+4E2D is looked up in the main face,
    // then in the fallback; if neither has it, the main face is returned anyway.
    if (cp < 0x250 || TTF_GlyphIsProvided32(primary, cp)) return primary;
    OpenFallback();
    if (fallback_ && TTF_GlyphIsProvided32(fallback_, cp)) return fallback_;
    return primary;
}

namespace {
int FaceIndex(TTF_Font* f, TTF_Font* r, TTF_Font* b) { return f == r ? 0 : (f == b ? 1 : 2); }
void SizeFace(TTF_Font* f, int index, int size) {
    if (g_faceSize[index] != size) {
        TTF_SetFontSize(f, size);
        g_faceSize[index] = size;
    }
}
}  // namespace

TextEngine::Metrics TextEngine::MetricsOf(int size, bool bold) {
    // Bit 16 marks bold. Sizes from Quantise end at 256, so they cannot reach it.
    const uint32_t key = static_cast<uint32_t>(size) | (bold ? 0x10000u : 0u);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    Metrics m;
    TTF_Font* f = (bold && bold_) ? bold_ : regular_;
    if (f) {
        SizeFace(f, FaceIndex(f, regular_, bold_), size);
        m.ascent = TTF_FontAscent(f);
        // Some fonts give a line skip smaller than their height; the larger value keeps lines from
        // overlapping.
        m.lineHeight = std::max(TTF_FontLineSkip(f), TTF_FontHeight(f));
    } else {
        // Estimates for when there is no font: size 20 gives an ascent of 16 and a line height of
        // 24.
        m.ascent = size * 8 / 10;
        m.lineHeight = size * 12 / 10;
    }
    metrics_[key] = m;
    return m;
}

const TextEngine::Glyph& TextEngine::GlyphOf(uint32_t cp, int size, bool bold, bool outline) {
    // Packs the request into one number: the code point in bits 0 to 20, the size from bit 21,
    // bold in bit 40 and outline in bit 41. Decode yields at most 21 bits, so the fields do not
    // overlap.
    const uint64_t key = static_cast<uint64_t>(cp) | (static_cast<uint64_t>(size) << 21) | (bold ? (1ull << 40) : 0) |
                         (outline ? (1ull << 41) : 0);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    TTF_Font* f = FaceFor(cp, bold);
    if (f && atlas_) {
        const int index = FaceIndex(f, regular_, bold_);
        SizeFace(f, index, size);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
        // A twelfth of the size, at least one pixel: size 32 gives 2, size 8 gives 1. The outline
        // is a setting of the font itself, so it is reset after rendering or later plain glyphs
        // would have it too.
        const int ol = outline ? std::max(1, size / 12) : 0;
        if (ol) TTF_SetFontOutline(f, ol);
        SDL_Surface* s =
            (cp == ' ' || cp == '\t') ? nullptr : TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
        if (ol) TTF_SetFontOutline(f, 0);
        if (s) {
            // On little-endian machines this format lies in memory as R, G, B, A, so byte 3 of
            // each pixel is the alpha read below.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                AtlasRegion r;
                bool ok = atlas_->AllocateGlyph(rgba->w, rgba->h, r);
                if (!ok) {
                    // Glyph area full: start it over. Quads queued earlier in this frame may show
                    // wrong glyphs for that one frame; with a 2048x1536 glyph area this is rare.
                    atlas_->ClearGlyphs();
                    // The cached regions point into the area about to be refilled, so they go as
                    // well; glyphs still needed are rendered again on next use.
                    glyphs_.clear();
                    ok = atlas_->AllocateGlyph(rgba->w, rgba->h, r);
                }
                if (ok) {
                    // Upload expects tightly packed rows, while a surface's pitch may be wider
                    // than its pixels, so rows are copied one at a time.
                    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
                    SDL_LockSurface(rgba);
                    for (int y = 0; y < rgba->h; ++y) {
                        const auto* row = static_cast<const uint8_t*>(rgba->pixels) +
                                          static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
                        for (int x = 0; x < rgba->w; ++x) {
                            uint8_t* d =
                                &px[(static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)) *
                                    4];
                            // Only coverage is kept, over pure white. The vertex colour then tints
                            // the glyph, and filtering at its edges mixes in no darker colour.
                            d[0] = d[1] = d[2] = 255;
                            d[3] = row[x * 4 + 3];
                        }
                    }
                    SDL_UnlockSurface(rgba);
                    atlas_->Upload(r, px.data());
                    g.region = r;
                    g.valid = true;
                    // The outlined picture is larger by ol on each side, so it has to start that
                    // much earlier to sit around the plain glyph.
                    g.offsetX = -ol;
                }
                SDL_FreeSurface(rgba);
            }
        }
    }
    if (!f) g.advance = size * 6 / 10;
    // Glyphs without a picture are stored as well, so a failed rendering is not repeated on each
    // draw.
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace eng::backend
