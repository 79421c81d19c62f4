/*
 * Draws sprites, patterned textures and a placeholder checkerboard into RGBA byte images by
 * computing each pixel. A sprite is a signed distance function, either from the built-in table or
 * from a recipe's expression, and the distance becomes alpha. A texture name carries a pattern,
 * two colours and a repeat count, and each pixel mixes the two colours. Input that cannot be read
 * ends in Checker, so callers still get a filled image and can tell it by its placeholder flag.
 */
#include "engine/core/render/ProceduralImage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/content/AssetReader.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Expression.h"
#include "engine/core/math/PortableMath.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265f;

// Keeps empty parts and returns at least one, so the callers may read element 0 unchecked:
// "dots::x" gives "dots", "" and "x".
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// The same cell and seed give the same value, from 0 to 1 inclusive. The arithmetic is unsigned so
// that overflow wraps in a defined way and negative coordinates work too.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise with wrap-around at `period` cells, so textures tile.
float Noise(float x, float y, int period, int seed) {
    // floor, not a plain cast, keeps the fractions in 0..1 for negative coordinates as well.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    auto h = [&](int a, int b) {
        // The second modulo brings negative cells into range: with period 8, -1 % 8 is -1, plus 8
        // is 7. The period must not be 0.
        return Hash(((a % period) + period) % period, ((b % period) + period) % period, seed);
    };
    // Eases the blend weights so that the slope is zero at cell borders, which hides the grid;
    // 0.25 becomes about 0.156.
    const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    return glm::mix(glm::mix(h(xi, yi), h(xi + 1, yi), u), glm::mix(h(xi, yi + 1), h(xi + 1, yi + 1), u), v);
}

// Signed distances in a -1..1 square (negative inside).
float SdCircle(glm::vec2 p, float r) { return glm::length(p) - r; }
// b is the half size with the rounded corners included, and r is the corner radius. The length
// term measures points outside, the min term points inside: at the centre, b 0.98 and r 0.55 give
// -0.43 - 0.55 = -0.98.
float SdBox(glm::vec2 p, glm::vec2 b, float r) {
    const glm::vec2 q = glm::abs(p) - b + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// Clamping h to the segment gives a stroke with round ends of radius r. The points a and b must
// differ, or the division is by zero.
float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float SdStar(glm::vec2 p, float r, int n, float inner) {
    // Polar star: distance to a polygon whose radius alternates between r and r*inner.
    const float a = portable::atan2(p.x, p.y);
    // Half the angle between two tips, 36 degrees for five points. The angle is measured from
    // straight up, so one tip points upwards.
    const float seg = kPi / static_cast<float>(n);
    // Adding a full turn makes the angle positive before fmod; the mirror then folds it into one
    // half wedge. With five points, 50 degrees becomes 22, so a single edge serves the whole star.
    float local = std::fmod(a + 2.0f * kPi, 2.0f * seg);
    if (local > seg) local = 2.0f * seg - local;
    const glm::vec2 tip(0.0f, r), valley(eng::portable::sin(seg) * r * inner, eng::portable::cos(seg) * r * inner);
    const glm::vec2 q(eng::portable::sin(local) * glm::length(p), eng::portable::cos(local) * glm::length(p));
    const glm::vec2 e = valley - tip;
    const float t = std::clamp(glm::dot(q - tip, e) / glm::dot(e, e), 0.0f, 1.0f);
    const float d = glm::length(q - tip - e * t);
    // The cross product tells the side of the edge from tip to valley. The centre gives r * e.x,
    // which is positive, and so counts as inside.
    const float side = (q.x - tip.x) * e.y - (q.y - tip.y) * e.x;
    return side > 0 ? -d : d;
}
// The heart has its point at the origin and its notch at (0, 1); mirroring x leaves the right half
// to solve. Above the line x + y = 1 the outline is a circle arc; below it the distance is to the
// notch or to the diagonal x = y, whichever is nearer.
float SdHeart(glm::vec2 p) {
    p.x = std::abs(p.x);
    if (p.y + p.x > 1.0f)
        return std::sqrt(glm::dot(p - glm::vec2(0.25f, 0.75f), p - glm::vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    const glm::vec2 a = p - glm::vec2(0.0f, 1.0f);
    const float m = 0.5f * std::max(p.x + p.y, 0.0f);
    const glm::vec2 b = p - glm::vec2(m);
    const float d = std::sqrt(std::min(glm::dot(a, a), glm::dot(b, b)));
    return (p.x - p.y < 0.0f) ? -d : d;
}
float Union(float a, float b) { return std::min(a, b); }

using Sdf = std::function<float(glm::vec2)>;  // p in -1..1 (y up); returns distance in those units

// Sprite shapes and their slicing borders (pixels of a 128 sprite).
struct SpriteDef {
    const char* name;
    int border;
    Sdf sdf;
    bool soft;  // alpha falls off smoothly from the centre (glows, shadows)
};

// The table is built on first use. IsKnownSprite and Sprite both read it, so a new entry becomes
// known and drawable at once. Shapes stop a little short of 1 to leave room for the soft edge
// pixel.
const std::vector<SpriteDef>& Sprites() {
    static const std::vector<SpriteDef> defs = {
        {"square", 0,
         [](glm::vec2 p) {
             return SdBox(p, {0.98f, 0.98f}, 0.0f);
         },
         false},
        {"rounded", 40,
         [](glm::vec2 p) {
             // The corner ends 0.57 units from the image edge, about 36 pixels at size 128, so it
             // fits inside the border of 40.
             return SdBox(p, {0.98f, 0.98f}, 0.55f);
         },
         false},
        // The outline of "rounded": a frame laid over a picture.
        {"frame", 40,
         [](glm::vec2 p) {
             // Taking abs of the distance turns the outline into a band 0.06 to either side: the
             // outer edge lies at 0.98, the inner one at 0.86.
             return std::abs(SdBox(p, {0.92f, 0.92f}, 0.5f)) - 0.06f;
         },
         false},
        {"bar", 62,
         [](glm::vec2 p) {
             return SdBox(p, {0.98f, 0.98f}, 0.97f);
         },
         false},
        {"circle", 0, [](glm::vec2 p) { return SdCircle(p, 0.96f); }, false},
        {"ring", 0, [](glm::vec2 p) { return std::abs(SdCircle(p, 0.8f)) - 0.16f; }, false},
        {"star", 0, [](glm::vec2 p) { return SdStar(p + glm::vec2(0, 0.06f), 0.98f, 5, 0.48f) - 0.02f; }, false},
        {"heart", 0, [](glm::vec2 p) { return SdHeart((p + glm::vec2(0, 0.95f)) * 0.56f) / 0.56f; }, false},
        {"spark", 0,
         [](glm::vec2 p) {
             const glm::vec2 a = glm::abs(p);
             // A four-pointed star, not a true distance. Along an axis it reaches out to 0.88,
             // along a diagonal only to about 0.13 in x and y.
             return std::min(a.x * 6.0f + a.y, a.y * 6.0f + a.x) * 0.25f - 0.22f;
         },
         true},
        {"cloud", 0,
         [](glm::vec2 p) {
             float d = SdCircle(p - glm::vec2(-0.4f, -0.15f), 0.42f);
             d = Union(d, SdCircle(p - glm::vec2(0.1f, 0.15f), 0.52f));
             d = Union(d, SdCircle(p - glm::vec2(0.52f, -0.15f), 0.38f));
             return Union(d, SdBox(p - glm::vec2(0.05f, -0.35f), {0.85f, 0.22f}, 0.2f));
         },
         false},
        {"confetti", 0,
         [](glm::vec2 p) {
             return SdBox(p, {0.45f, 0.9f}, 0.08f);
         },
         false},
        {"check", 0,
         [](glm::vec2 p) {
             // Both strokes share the point (-0.15, -0.5), so their round ends close the corner.
             return Union(SdSegment(p, {-0.6f, 0.0f}, {-0.15f, -0.5f}, 0.17f),
                          SdSegment(p, {-0.15f, -0.5f}, {0.7f, 0.55f}, 0.17f));
         },
         false},
        {"cross", 0,
         [](glm::vec2 p) {
             return Union(SdSegment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.17f),
                          SdSegment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.17f));
         },
         false},
        {"arrow", 0,
         [](glm::vec2 p) {
             // max intersects two regions into a triangle with its tip at y 0.9 and its base at
             // -0.05. The shaft reaches up to y 0, so the two overlap without a seam.
             const float head = std::max(std::abs(p.x) * 1.1f + p.y - 0.9f, -p.y - 0.05f);
             return Union(head, SdBox(p - glm::vec2(0, -0.45f), {0.22f, 0.45f}, 0.04f));
         },
         false},
        {"soft", 0, [](glm::vec2 p) { return SdCircle(p, 0.96f); }, true},
        {"shadow", 0, [](glm::vec2 p) { return SdCircle(p, 0.96f); }, true},
    };
    return defs;
}

// Does no bounds check: x and y must lie inside the image and rgba must already have its full
// size. Channels are clamped and rounded, so 0.5 is stored as 128.
void Put(ProceduralImage& img, int x, int y, const glm::vec4& c) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    for (int k = 0; k < 4; ++k)
        img.rgba[i + static_cast<size_t>(k)] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
}

// An empty text means the default and is no error. ok is only ever cleared here, so one flag can
// gather the result of several calls.
glm::vec4 ParseColour(const std::string& s, const glm::vec4& def, bool& ok) {
    if (s.empty()) return def;
    if (auto c = Color::FromHex(s)) return c->ToVec4();
    ok = false;
    return def;
}

}  // namespace

ProceduralImage ProceduralImage::Checker(int size) {
    ProceduralImage img;
    // The minimum of 8 gives each of the eight squares at least one pixel a side.
    img.width = img.height = std::max(8, size);
    img.rgba.resize(static_cast<size_t>(img.width * img.height * 4));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const bool on = ((x * 8 / img.width) + (y * 8 / img.height)) % 2 == 0;
            Put(img, x, y, on ? glm::vec4(1, 0, 1, 1) : glm::vec4(0, 0, 0, 1));
        }
    img.placeholder = true;
    return img;
}

// Covers the built-in shapes only; a name that Sprite would find in the content's sprites folder
// gives false.
bool ProceduralImage::IsKnownSprite(const std::string& name) {
    return std::any_of(Sprites().begin(), Sprites().end(), [&](const SpriteDef& d) { return name == d.name; });
}

// Looks only at the part before the first colon, so a known pattern with an unreadable colour
// still ends as the checkerboard. Keep the list in step with the branches in Texture: a pattern
// without a branch stays at colour a, which is how "solid" works.
bool ProceduralImage::IsKnownTexture(const std::string& name) {
    static const char* patterns[] = {"solid",  "checker",  "stripes", "dots",  "lace",  "hearts", "noise",
                                     "stains", "gradient", "glitter", "tiles", "plaid", "flowers"};
    const std::string pattern = Split(name, ':')[0];
    return std::any_of(std::begin(patterns), std::end(patterns), [&](const char* p) { return pattern == p; });
}

// Built-in shapes come first, so a content picture with the same name is not reached.
ProceduralImage ProceduralImage::Sprite(const std::string& name, int size, const AssetReader* assets) {
    const SpriteDef* def = nullptr;
    for (const auto& d : Sprites())
        if (name == d.name) def = &d;
    if (!def) {
        // Not one of the plain shapes: the content's own picture (sprites/NAME.json), if any.
        std::string text, error;
        // Names with slashes or dots are refused, so the path built here stays directly inside
        // sprites/.
        if (!assets || name.empty() || name.find_first_of("/\\.") != std::string::npos ||
            !assets->Read("sprites/" + name + ".json", text, error))
            return Checker(size);
        // Parsing without exceptions turns broken text into a discarded value, which FromRecipe
        // rejects because it is not an object.
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        return FromRecipe(doc, size, error);
    }
    ProceduralImage img;
    img.width = img.height = std::max(8, size);
    // The border is scaled from the 128 pixel design size: 40 becomes 20 in a 64 pixel image.
    img.border = def->border * img.width / 128;
    img.rgba.resize(static_cast<size_t>(img.width * img.height * 4));
    const float px = 2.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Samples pixel centres. Row 0 is the top of the image while shapes have y up, hence
            // the flipped sign.
            const glm::vec2 p((static_cast<float>(x) + 0.5f) * px - 1.0f, 1.0f - (static_cast<float>(y) + 0.5f) * px);
            const float d = def->sdf(p);
            // Gives a ramp one pixel wide across the outline: alpha is 1 half a pixel inside, 0.5
            // on the edge and 0 half a pixel outside.
            float a = std::clamp(0.5f - d / px, 0.0f, 1.0f);
            if (def->soft) {
                const float r = glm::length(p);
                // Only "spark" uses its shape here; the other soft sprites fade by radius alone.
                // At half radius the lower power of "shadow" leaves about 0.44 alpha, against 0.29
                // for "soft".
                a = name == "spark" ? std::clamp(-d * 3.0f, 0.0f, 1.0f) * std::clamp(1.2f - r, 0.0f, 1.0f)
                                    : std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), name == "shadow" ? 1.2f : 1.8f);
            }
            Put(img, x, y, glm::vec4(1.0f, 1.0f, 1.0f, a));
        }
    return img;
}

// Draws a sprite from expressions in x and y: shape is a signed distance that sets alpha, shade an
// optional grey level that is 1 by default. On bad input error names the field and the placeholder
// is returned.
ProceduralImage ProceduralImage::FromRecipe(const nlohmann::json& recipe, int size, std::string& error) {
    const std::vector<std::string> names = {"x", "y"};
    Expression shape, shade = Expression::Constant(1.0f);
    int border = 0;
    auto text = [&](const char* key) -> const nlohmann::json* {
        const auto it = recipe.find(key);
        return it == recipe.end() ? nullptr : &*it;
    };
    if (!recipe.is_object() || !text("shape") || !text("shape")->is_string()) {
        error = "a sprite recipe needs a \"shape\" expression";
        return Checker(size);
    }
    if (!shape.Compile(text("shape")->get<std::string>(), names, error)) {
        error = "shape: " + error;
        return Checker(size);
    }
    if (const nlohmann::json* s = text("shade")) {
        if (!s->is_string() || !shade.Compile(s->get<std::string>(), names, error)) {
            error = "shade: " + (s->is_string() ? error : std::string("must be an expression"));
            return Checker(size);
        }
    }
    if (const nlohmann::json* b = text("border")) {
        // The range is tested in 64 bits before narrowing to int. The limit of 64 is half the
        // design size, so opposite borders can meet but not overlap.
        if (!b->is_number_integer() || b->get<int64_t>() < 0 || b->get<int64_t>() > 64) {
            error = "border: must be a whole number of pixels from 0 to 64";
            return Checker(size);
        }
        border = b->get<int>();
    }
    ProceduralImage img;
    img.width = img.height = std::max(8, size);
    img.border = border * img.width / 128;
    img.rgba.resize(static_cast<size_t>(img.width * img.height * 4));
    const float px = 2.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The order must match names: x first, then y.
            const float p[2] = {(static_cast<float>(x) + 0.5f) * px - 1.0f, 1.0f - (static_cast<float>(y) + 0.5f) * px};
            // The edge is one pixel wide only if shape is in the units of p; an expression scaled
            // by 2 keeps its outline but halves the ramp.
            const float a = std::clamp(0.5f - shape.Evaluate(p) / px, 0.0f, 1.0f);
            const float g = shade.Evaluate(p);
            // clamp lets NaN through, because comparisons with it are false, so a pixel whose
            // shape has no defined value is made transparent.
            Put(img, x, y, glm::vec4(g, g, g, std::isnan(a) ? 0.0f : a));
        }
    return img;
}

// The name reads pattern:colour a:colour b:repeats, and later parts may be left out or empty.
// "dots:::8" keeps both default colours and repeats eight times.
ProceduralImage ProceduralImage::Texture(const std::string& name, int size) {
    const std::vector<std::string> parts = Split(name, ':');
    const std::string& pattern = parts[0];
    bool ok = IsKnownTexture(name);
    const glm::vec4 a = ParseColour(parts.size() > 1 ? parts[1] : "", glm::vec4(1.0f), ok);
    const glm::vec4 b = ParseColour(parts.size() > 2 ? parts[2] : "", glm::vec4(0.85f, 0.85f, 0.85f, 1.0f), ok);
    int repeats = 4;
    if (parts.size() > 3) {
        try {
            // stoi throws on text without a leading number and on values too large for int, which
            // marks the name as bad. A number out of range is clamped instead, so 500 becomes 64.
            repeats = std::clamp(std::stoi(parts[3]), 1, 64);
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) return Checker(size);
    ProceduralImage img;
    img.width = img.height = std::max(8, size);
    img.rgba.resize(static_cast<size_t>(img.width * img.height * 4));
    const float n = static_cast<float>(repeats);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
            // Position inside the current repeat, 0 to 1, and c the same from the cell's centre,
            // -1 to 1. With 4 repeats, u 0.3 gives 1.2, so cell.x is 0.2 and c.x -0.6.
            const glm::vec2 cell(std::fmod(u * n, 1.0f), std::fmod(v * n, 1.0f));
            const glm::vec2 c = cell * 2.0f - glm::vec2(1.0f);
            float t = 0.0f;  // 0: colour a, 1: colour b
            if (pattern == "checker") t = ((static_cast<int>(u * n) + static_cast<int>(v * n)) % 2) ? 1.0f : 0.0f;
            else if (pattern == "stripes") t = cell.x < 0.5f ? 0.0f : 1.0f;
            else if (pattern == "dots") t = glm::length(c) < 0.45f ? 1.0f : 0.0f;
            else if (pattern == "lace") {
                // A thin ring at radius 0.6 around a rosette; the absolute cosine of four times
                // the angle peaks eight times a turn, giving eight petals 0.35 long.
                const float ring = std::abs(glm::length(c) - 0.6f);
                const float petals = std::abs(eng::portable::cos(portable::atan2(c.y, c.x) * 4.0f)) * 0.35f;
                t = (ring < 0.07f || glm::length(c) < petals) ? 1.0f : 0.0f;
            } else if (pattern == "hearts") t = SdHeart((c + glm::vec2(0, 0.7f)) * 0.85f) < 0.0f ? 1.0f : 0.0f;
            else if (pattern == "noise")
                t = Noise(u * n * 2.0f, v * n * 2.0f, repeats * 2, 7) * 0.7f +
                    Noise(u * n * 6.0f, v * n * 6.0f, repeats * 6, 3) * 0.3f;
            else if (pattern == "stains") {
                // Each period equals the number of noise cells across the image, so opposite edges
                // match. Keep the factor on u and v equal to the one on repeats, or a seam
                // appears.
                const float s = Noise(u * n, v * n, repeats, 11) * 0.65f +
                                Noise(u * n * 3.0f, v * n * 3.0f, repeats * 3, 5) * 0.35f;
                // Above the threshold the stain is full colour b; below it the tint stays under
                // about 0.2, which leaves a hard rim around each stain.
                t = s > 0.58f ? 1.0f : s * 0.35f;
            } else if (pattern == "gradient") t = v;
            else if (pattern == "glitter") t = Hash(x, y, 1) > 0.93f ? 1.0f : 0.0f;
            else if (pattern == "tiles") t = (cell.x < 0.06f || cell.y < 0.06f) ? 1.0f : 0.0f;
            else if (pattern == "plaid")
                t = ((cell.x > 0.4f && cell.x < 0.6f) ? 0.5f : 0.0f) + ((cell.y > 0.4f && cell.y < 0.6f) ? 0.5f : 0.0f);
            else if (pattern == "flowers") {
                // The outline swings between 0.32 and 0.68 five times a turn, making five petals;
                // the disc inside 0.18 takes a 40 percent mix as the flower's centre.
                const float r = glm::length(c), ang = portable::atan2(c.y, c.x);
                t = (r < 0.5f + 0.18f * eng::portable::cos(ang * 5.0f)) ? (r < 0.18f ? 0.4f : 1.0f) : 0.0f;
            }
            // Alpha is mixed along with the colours, so a translucent colour b shows through only
            // where t is above 0.
            Put(img, x, y, glm::mix(a, b, t));
        }
    return img;
}

}  // namespace eng
