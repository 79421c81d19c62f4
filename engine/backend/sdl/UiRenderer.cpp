/*
 * Draws the whole UI as textured triangles from the sprite atlas. Draw collects the canvases of
 * both scenes, sorts them, and walks their objects through DrawCanvas and DrawTree; DrawImage and
 * DrawText append to batch_, and one Flush at the end sends it to GL. Since everything shares one
 * texture, the order of appending alone decides what covers what. Init must succeed before Draw,
 * and the atlas and text engine passed to it must outlive their use here.
 */
#include "engine/backend/sdl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object/World.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"

namespace eng::backend {

namespace {

// Maps pixels with the origin at the top left to clip space: (0, 0) goes to (-1, 1) and the
// screen's far corner to (1, -1). The #version line has to be the very first in the source, so it
// follows the opening bracket directly.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Multiplying texture by vertex colour serves all cases: the white area gives plain colour, white
// glyphs take the text colour, and sprites are tinted.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    oColor = t * vColor;
}
)";

constexpr float kPi = 3.14159265f;

// Corner of the rect at an angle measured clockwise from 12 o'clock, for radial fills.
glm::vec2 OnRectEdge(const glm::vec2& c, const glm::vec2& half, float angle) {
    const glm::vec2 d(std::sin(angle), -std::cos(angle));  // screen y grows downward
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
    return c + d * std::min(tx, ty);
}

}  // namespace

void UiRenderer::Note(const std::string& line) {
    // Each distinct line is logged once, since drawing would otherwise repeat it every frame.
    if (noted_[line]) return;
    noted_[line] = true;
    log_.push_back(line);
}

bool UiRenderer::Init(SpriteAtlas& atlas, TextEngine& text, std::string& error) {
    atlas_ = &atlas;
    text_ = &text;
    if (!program_.Build(kUiVertex, kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attribute calls, as each records the buffer bound at
    // that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // 32 bytes per vertex, matching the order UiBatch::Vertex writes: position at byte 0, texture
    // place at 8, colour at 16.
    const GLsizei stride = UiBatch::kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::Shutdown() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vbo_ = vao_ = 0;
    // A buffer made by a later Init has no storage, so Flush has to see zero here to allocate it.
    capacity_ = 0;
    program_.Destroy();
}

void UiRenderer::Flush() {
    if (batch_.empty()) return;
    glUseProgram(program_.id());
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(fbSize_.x), static_cast<float>(fbSize_.y));
    glUniform1i(program_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_->texture());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = batch_.data().size() * sizeof(float);
    // Storage grows to twice the need, so a slowly growing UI does not reallocate each frame: 1000
    // bytes reserve 2000, and later batches up to that size only overwrite the start.
    if (bytes > capacity_) {
        capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.data().data());
    glDrawArrays(GL_TRIANGLES, 0, batch_.vertexCount());
    ++calls_;
    batch_.Clear();
}

// Nine-slice of r over p0..p1: corners keep their size (in canvas-scaled pixels), edges and
// middle stretch. Only the part inside clip0..clip1 is drawn, so a filled bar keeps the
// sprite's rounded start instead of stretching it.
void UiRenderer::SlicedQuads(const AtlasRegion& r, const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& clip0,
                             const glm::vec2& clip1, const glm::vec4& colour) {
    const glm::vec4 uv = r.uv;
    const glm::vec2 size = p1 - p0;
    // Limited to half of each side so opposite corners meet instead of crossing: a border of 40 at
    // scale 0.5 is 20 pixels, but 15 on a bar 30 high.
    const float b = std::min({static_cast<float>(r.border) * borderScale_, size.x * 0.5f, size.y * 0.5f});
    // The border's share of the texture stays whole even when b was limited, so small boxes shrink
    // the corners rather than cut them.
    const float bu = (uv.z - uv.x) * static_cast<float>(r.border) / static_cast<float>(r.width);
    const float bv = (uv.w - uv.y) * static_cast<float>(r.border) / static_cast<float>(r.height);
    const float xs[4] = {p0.x, p0.x + b, p1.x - b, p1.x};
    const float ys[4] = {p0.y, p0.y + b, p1.y - b, p1.y};
    const float us[4] = {uv.x, uv.x + bu, uv.z - bu, uv.z};
    const float vs[4] = {uv.y, uv.y + bv, uv.w - bv, uv.w};
    // Position a..b maps to texture ta..tb; t at the clipped position v.
    auto lerpAt = [](float lo, float hi, float ta, float tb, float v) {
        // Clipping a cell crops its texture in proportion: for 20..100 mapped to 0.2..0.8, a cut
        // at 60 samples 0.5. An empty cell returns its start instead of dividing by zero.
        return hi > lo ? ta + (tb - ta) * (v - lo) / (hi - lo) : ta;
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const float x0 = std::max(xs[i], clip0.x), x1 = std::min(xs[i + 1], clip1.x);
            const float y0 = std::max(ys[j], clip0.y), y1 = std::min(ys[j + 1], clip1.y);
            if (x1 <= x0 || y1 <= y0) continue;
            batch_.Quad(
                {x0, y0}, {x1, y1},
                {lerpAt(xs[i], xs[i + 1], us[i], us[i + 1], x0), lerpAt(ys[j], ys[j + 1], vs[j], vs[j + 1], y0),
                 lerpAt(xs[i], xs[i + 1], us[i], us[i + 1], x1), lerpAt(ys[j], ys[j + 1], vs[j], vs[j + 1], y1)},
                colour);
        }
}

void UiRenderer::DrawImage(const Image& img, const glm::vec2& p0In, const glm::vec2& p1In, const glm::vec4& colour) {
    glm::vec2 p0 = p0In, p1 = p1In;
    // An image without a sprite is a plain rectangle in its own colour.
    const AtlasRegion* r = &atlas_->White();
    if (!img.sprite.empty()) {
        bool known = true;
        r = &atlas_->Sprite(img.sprite, known);
        if (!known) Note("ui: unknown sprite \"" + img.sprite + "\"; showing a checker");
    }
    // Shrinks the longer direction and stays centred: a square sprite in a 200 by 100 box is drawn
    // 100 by 100, from x 50 to 150. DrawTree passes only boxes with a positive size, which the
    // divisions need.
    if (img.preserveAspect && r->width > 0) {
        const glm::vec2 size = p1 - p0;
        const float aspect = static_cast<float>(r->width) / static_cast<float>(r->height);
        glm::vec2 fit = size;
        if (size.x / size.y > aspect) fit.x = size.y * aspect;
        else fit.y = size.x / aspect;
        const glm::vec2 c = (p0 + p1) * 0.5f;
        p0 = c - fit * 0.5f;
        p1 = c + fit * 0.5f;
    }
    const glm::vec4 uv = r->uv;
    if (img.type == Image::Type::Filled) {
        const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (img.fillMethod == Image::FillMethod::Horizontal && img.fillOrigin == 1) {
            // In a box from 0 to 200, a fill of 0.25 starts at 150. The plain quad cuts its
            // texture by the same share, so the picture is revealed rather than squeezed.
            const float x = p1.x - (p1.x - p0.x) * f;  // grows from the right edge leftwards
            if (r->border > 0) SlicedQuads(*r, p0, p1, {x, p0.y}, p1, colour);
            else batch_.Quad({x, p0.y}, p1, {uv.z - (uv.z - uv.x) * f, uv.y, uv.z, uv.w}, colour);
        } else if (img.fillMethod == Image::FillMethod::Horizontal) {
            const float x = p0.x + (p1.x - p0.x) * f;
            if (r->border > 0) SlicedQuads(*r, p0, p1, p0, {x, p1.y}, colour);  // rounded start, cut end
            else batch_.Quad(p0, {x, p1.y}, {uv.x, uv.y, uv.x + (uv.z - uv.x) * f, uv.w}, colour);
        } else if (img.fillMethod == Image::FillMethod::Vertical) {
            const float y = p1.y - (p1.y - p0.y) * f;  // fills from the bottom up
            if (r->border > 0) SlicedQuads(*r, p0, p1, {p0.x, y}, p1, colour);
            else batch_.Quad({p0.x, y}, p1, {uv.x, uv.w - (uv.w - uv.y) * f, uv.z, uv.w}, colour);
        } else {
            // Radial from 12 o'clock, clockwise: a fan of thin triangles.
            const glm::vec2 c = (p0 + p1) * 0.5f, half = (p1 - p0) * 0.5f;
            auto uvAt = [&](const glm::vec2& p) {
                // The lower bound keeps a box without width or height from dividing by zero.
                const glm::vec2 t = (p - p0) / glm::max(p1 - p0, glm::vec2(1e-6f));
                return glm::vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
            };
            // A full circle takes 48 triangles and a quarter 12, about 7.5 degrees each; two is
            // the minimum for tiny fills.
            const int steps = std::max(2, static_cast<int>(48.0f * f));
            glm::vec2 prev = OnRectEdge(c, half, 0.0f);
            for (int i = 1; i <= steps; ++i) {
                const glm::vec2 next =
                    OnRectEdge(c, half, 2.0f * kPi * f * static_cast<float>(i) / static_cast<float>(steps));
                batch_.Vertex(c, uvAt(c), colour);
                batch_.Vertex(prev, uvAt(prev), colour);
                batch_.Vertex(next, uvAt(next), colour);
                prev = next;
            }
        }
        return;
    }
    if (r->border > 0) {
        SlicedQuads(*r, p0, p1, p0, p1, colour);
        return;
    }
    batch_.Quad(p0, p1, uv, colour);
}

void UiRenderer::DrawText(const Text& t, const glm::vec2& p0, const glm::vec2& p1, float scale,
                          const glm::vec4& colour) {
    TextEngine::Style st;
    st.pixelSize = t.fontSize * scale;
    st.bold = t.bold;
    st.outline = t.outline;
    st.color = colour;
    // Alignment is read as a grid of three columns and three rows: 5 has remainder 2 and quotient
    // 1, so right and middle. This depends on the order of the enum's values.
    const int a = static_cast<int>(t.alignment);
    st.h =
        (a % 3 == 0) ? TextEngine::HAlign::Left : (a % 3 == 1 ? TextEngine::HAlign::Center : TextEngine::HAlign::Right);
    st.v =
        (a / 3 == 0) ? TextEngine::VAlign::Top : (a / 3 == 1 ? TextEngine::VAlign::Middle : TextEngine::VAlign::Bottom);
    text_->Draw(t.text, p0, p1 - p0, st, batch_);
}

// Draws an object before its children, and children in list order, so later ones cover earlier
// ones. An inactive object hides its whole subtree, while one without a RectTransform or with an
// empty rectangle only skips itself.
void UiRenderer::DrawTree(const GameObject& o, float scale, float screenH) {
    if (!o.activeInHierarchy()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt) {
        const Rect r = rt->ComputeDrawnRect();
        // Canvas units (y up) to pixels of the UI screen (y down), then to the framebuffer.
        const glm::vec2 a(r.min.x * scale, screenH - r.max.y * scale), b(r.max.x * scale, screenH - r.min.y * scale);
        // The flip makes max.y the top edge: at scale 0.5 on a 960-high screen, max.y 1800 lands
        // at 960 - 900 = 60.
        const glm::vec2 p0 = a * toFb_, p1 = b * toFb_;
        if (p1.x > p0.x && p1.y > p0.y) {
            const Button* button = o.GetComponent<Button>();
            for (const auto& cptr : o.components()) {
                const Component* c = cptr.get();
                if (!c->enabled() || !c->IsAlive()) continue;
                const auto* g = dynamic_cast<const Graphic*>(c);
                if (!g) continue;
                glm::vec4 colour = g->color.ToVec4();
                // The tint reaches graphics on the button's own object, not those on its children.
                // Disabled takes precedence over pressed.
                if (button && !button->interactable) colour *= button->disabledColor.ToVec4();
                else if (button && button->pressed()) colour *= button->pressedColor.ToVec4();
                if (colour.a <= 0.001f) continue;
                // Borders follow the vertical scale, like font sizes, so both keep their
                // proportion when the two axes scale differently.
                borderScale_ = scale * toFb_.y;
                if (const auto* img = dynamic_cast<const Image*>(g)) DrawImage(*img, p0, p1, colour);
                else if (const auto* txt = dynamic_cast<const Text*>(g))
                    DrawText(*txt, p0, p1, scale * toFb_.y, colour);
            }
        }
    }
    for (const auto& ch : o.children()) DrawTree(*ch, scale, screenH);
}

void UiRenderer::DrawCanvas(const Canvas& canvas, const glm::ivec2& uiSize) {
    const float scale = canvas.ScaleFactor(uiSize);
    // The canvas object itself draws nothing. The height passed on is that of the UI screen, not
    // the framebuffer, because DrawTree flips y before applying toFb_.
    for (const auto& ch : canvas.gameObject().children()) DrawTree(*ch, scale, static_cast<float>(uiSize.y));
}

void UiRenderer::DrawToasts(const std::vector<Toast>& toasts, const glm::ivec2& uiSize, double now) {
    constexpr double kShow = 2.5;
    float y = static_cast<float>(fbSize_.y) * 0.82f;
    const float unit = static_cast<float>(fbSize_.y) / 1920.0f;
    // Walks from the back of the list, so the last toast sits lowest and earlier ones stack above
    // it.
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        const double age = now - it->shownAt;
        // Skipped before y changes, so expired toasts leave no gap in the stack.
        if (age < 0.0 || age > kShow) continue;
        // Fades in over the first sixth of a second and out over the last third: at age 2.4, (2.5
        // - 2.4) * 3 gives 0.3.
        const float alpha = static_cast<float>(std::min(1.0, std::min(age * 6.0, (kShow - age) * 3.0)));
        const float w = static_cast<float>(fbSize_.x) * 0.8f, h = 110.0f * unit;
        const glm::vec2 p0((static_cast<float>(fbSize_.x) - w) * 0.5f, y - h * 0.5f);
        Image pill;
        pill.sprite = "bar";
        // Ties the border to the pill's height; otherwise the scale of the last graphic drawn
        // would carry over.
        borderScale_ = h / 124.0f;
        DrawImage(pill, p0, p0 + glm::vec2(w, h), glm::vec4(0.15f, 0.12f, 0.18f, 0.85f * alpha));
        TextEngine::Style st;
        st.pixelSize = 44.0f * unit;
        st.color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
        text_->Draw(it->text, p0 + glm::vec2(h * 0.4f, 0.0f), glm::vec2(w - h * 0.8f, h), st, batch_);
        // A step of 1.2 heights leaves a fifth of a height between pills.
        y -= h * 1.2f;
    }
    (void)uiSize;
}

int UiRenderer::Draw(World& world, const glm::ivec2& uiSize, const glm::ivec2& fbSize, const std::vector<Toast>& toasts,
                     double now) {
    calls_ = 0;
    // A window reported as zero-sized would otherwise divide by zero here and in the vertex
    // shader.
    fbSize_ = glm::max(fbSize, glm::ivec2(1));
    const glm::ivec2 ui = glm::max(uiSize, glm::ivec2(1));
    // A UI of 540 by 960 on a framebuffer of 1080 by 1920 gives a factor of 2 on both axes.
    toFb_ = glm::vec2(fbSize_) / glm::vec2(ui);
    canvases_.clear();
    const Canvas* ads = nullptr;
    for (Scene* s : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : s->roots()) {
            // Root canvases only; nested canvases draw in place with their parent.
            stack_.clear();
            stack_.push_back(root.get());
            while (!stack_.empty()) {
                const GameObject* o = stack_.back();
                stack_.pop_back();
                if (!o->activeInHierarchy()) continue;
                if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) {
                    // Kept out of the sorted list and drawn after the toasts, so this canvas lies
                    // on top whatever its sorting order.
                    if (o->name() == "AdsLayer") ads = c;
                    else canvases_.push_back(c);
                    // Not searching below a canvas keeps nested ones off the list; they would
                    // otherwise be drawn a second time.
                    continue;
                }
                for (const auto& ch : o->children()) stack_.push_back(ch.get());
            }
        }
    Canvas::SortBySortingOrder(canvases_, false);  // back to front
    glViewport(0, 0, fbSize_.x, fbSize_.y);
    // Order alone decides what is visible, so depth testing would only get in the way. Both this
    // and culling are still off when Draw returns; only blending is switched back.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque framebuffer stays opaque: half-transparent over
    // 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Canvas* c : canvases_) DrawCanvas(*c, ui);
    DrawToasts(toasts, ui, now);
    if (ads) DrawCanvas(*ads, ui);
    // Sprites and glyphs first met during the walk are uploaded by now, so the single draw call
    // finds them in the texture.
    Flush();
    glDisable(GL_BLEND);
    return calls_;
}

}  // namespace eng::backend
