#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/backend/sdl/GlProgram.h"
#include "engine/backend/sdl/SpriteAtlas.h"
#include "engine/backend/sdl/TextEngine.h"
#include "engine/backend/sdl/UiBatch.h"

namespace eng {
class World;
class GameObject;
class Canvas;
class Image;
class Text;
}  // namespace eng

namespace eng::backend {

// Draws the screen-space UI over the 3D view: every root canvas by sortingOrder (elements in
// hierarchy order, later siblings on top), then the toast messages, then a canvas on an object
// named "AdsLayer" (the full-screen ad stand-in) above everything. All quads come from one
// atlas, so a screen is one or two draw calls.
class UiRenderer {
public:
    struct Toast {
        std::string text;
        double shownAt = 0.0;
    };

    bool Init(SpriteAtlas& atlas, TextEngine& text, std::string& error);
    void Shutdown();

    // `uiSize` is the screen size the UI is laid out for (the input's screen size); it is
    // stretched onto the framebuffer of `fbSize`.
    int Draw(World& world, const glm::ivec2& uiSize, const glm::ivec2& fbSize, const std::vector<Toast>& toasts,
             double now);

    std::vector<std::string>& pendingLog() { return log_; }

private:
    void DrawCanvas(const Canvas& canvas, const glm::ivec2& uiSize);
    void DrawTree(const GameObject& o, float scale, float screenH);
    void DrawImage(const Image& img, const glm::vec2& p0, const glm::vec2& p1, const glm::vec4& colour);
    void SlicedQuads(const AtlasRegion& r, const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& clip0,
                     const glm::vec2& clip1, const glm::vec4& colour);
    void DrawText(const Text& t, const glm::vec2& p0, const glm::vec2& p1, float scale, const glm::vec4& colour);
    void DrawToasts(const std::vector<Toast>& toasts, const glm::ivec2& uiSize, double now);
    void Flush();
    void Note(const std::string& line);

    SpriteAtlas* atlas_ = nullptr;
    TextEngine* text_ = nullptr;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
    UiBatch batch_;
    glm::vec2 toFb_{1.0f};
    float borderScale_ = 1.0f;
    glm::ivec2 fbSize_{1};
    int calls_ = 0;
    std::vector<const Canvas*> canvases_;
    std::vector<const GameObject*> stack_;
    std::unordered_map<std::string, bool> noted_;
    std::vector<std::string> log_;
};

}  // namespace eng::backend
