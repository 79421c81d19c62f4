#pragma once
#include <string>
#include <vector>

#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SpriteAtlas.h"
#include "engine/backend/sdl/TextEngine.h"
#include "engine/backend/sdl/UiRenderer.h"

namespace eng {
class AssetReader;
class World;
}  // namespace eng

namespace eng::backend {

// One drawn frame, on whatever GL ES 3 context is current (a desktop window's, an offscreen
// one, a page's WebGL2 canvas): the scene and the UI go into an offscreen target (multisampled
// when the quality level asks), resolved into a plain one that is copied to the screen and read
// back for screenshots. The window code around it owns the context, the events and the swap.
struct GlFrame {
    SpriteAtlas atlas;
    TextEngine text;
    SceneRenderer scene;
    UiRenderer ui;
    std::vector<UiRenderer::Toast> toasts;
    bool warmUpPending = false;  // the game asked for a shader warm-up; done in the next frame
    // A window's frames that show only the clear colour and the interface (the boot screen) go
    // straight to the window: making the offscreen targets and copying between them would cost
    // more than the rest of such a frame, and the interface looks the same either way. The
    // targets are made for the first frame that draws the scene or warms the shaders up (behind
    // the loading bar). Meanwhile every such frame after the first builds one of the scene's
    // programs, so none of the boot screen's frames waits for all of them.
    bool directInterfaceFrames = false;
    bool lastFrameDirect = false;  // the last frame went straight to the window (nothing to read back)

    // The renderers (context current); `fontLog` gets the text engine's word about its fonts.
    bool Init(const AssetReader* assets, std::string& fontLog, std::string& error);
    // GL objects go (context current); the text engine after them.
    void Shutdown();
    // Draws the world at the drawable size (dw x dh) into framebuffer 0. `configSamples` is the
    // platform's sample count (-1: follow the quality level). Returns the draw calls, or -1 when
    // nothing was drawn (the target could not be made: logged).
    int Draw(World& world, int dw, int dh, int configSamples, double now);
    // After the frame: renderer logs into the world's log, GL errors now and then.
    void AfterFrame(World& world);
    bool Read(std::vector<unsigned char>& rgba, int& width, int& height);

    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
    int fbW = 0, fbH = 0;
    int requestedSamples = 0;  // what the quality level asked for
    int samples = 0;           // what the targets really have (0 when multisampling failed)
    int targetBuilds = 0;
    // Limits of the GL implementation, asked once: each glGet is a round trip to the driver.
    int maxSamples = 0;
    long long framesDrawn = 0;
    bool haveFrame = false;
    GLenum lastError = GL_NO_ERROR;
    const World* lastWorld = nullptr;

private:
    // The copy of the frame a screen effect reads (made when a camera first has one).
    GLuint effectFbo = 0, effectColor = 0;
    int effectW = 0, effectH = 0;
    bool EnsureEffectTarget(int w, int h);
    void DestroyTargets();
    bool EnsureTargets(int w, int h, int wantSamples);
};

}  // namespace eng::backend
