#include "engine/backend/sdl/GlFrame.h"

#include <algorithm>

#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/World.h"
#include "engine/core/render/RenderQuality.h"
#include "engine/core/ui/Input.h"

namespace eng::backend {

bool GlFrame::EnsureEffectTarget(int w, int h) {
    if (effectFbo && w == effectW && h == effectH) return true;
    if (effectFbo) glDeleteFramebuffers(1, &effectFbo), effectFbo = 0;
    if (effectColor) glDeleteTextures(1, &effectColor), effectColor = 0;
    glGenTextures(1, &effectColor);
    glBindTexture(GL_TEXTURE_2D, effectColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &effectFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, effectFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, effectColor, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    effectW = w;
    effectH = h;
    return ok;
}

void GlFrame::DestroyTargets() {
    if (effectFbo) glDeleteFramebuffers(1, &effectFbo), effectFbo = 0;
    if (effectColor) glDeleteTextures(1, &effectColor), effectColor = 0;
    effectW = effectH = 0;
    for (GLuint* f : {&msaaFbo, &resolveFbo})
        if (*f) glDeleteFramebuffers(1, f), *f = 0;
    for (GLuint* r : {&msaaColor, &msaaDepth, &resolveDepth})
        if (*r) glDeleteRenderbuffers(1, r), *r = 0;
    if (resolveColor) glDeleteTextures(1, &resolveColor), resolveColor = 0;
    fbW = fbH = 0;
    haveFrame = false;
}

bool GlFrame::EnsureTargets(int w, int h, int wantSamples) {
    // Compared with what was asked, not with what was made: a device that cannot multisample
    // would otherwise rebuild its targets every frame.
    if (w == fbW && h == fbH && wantSamples == requestedSamples && resolveFbo) return true;
    DestroyTargets();
    ++targetBuilds;
    requestedSamples = wantSamples;
    samples = wantSamples;
    glGenTextures(1, &resolveColor);
    glBindTexture(GL_TEXTURE_2D, resolveColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &resolveDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    if (samples > 0) {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No multisampling here: draw straight into the plain target.
            glDeleteFramebuffers(1, &msaaFbo);
            glDeleteRenderbuffers(1, &msaaColor);
            glDeleteRenderbuffers(1, &msaaDepth);
            msaaFbo = msaaColor = msaaDepth = 0;
            samples = 0;
            while (glGetError() != GL_NO_ERROR) {
            }  // the failed storage call's error is answered here, not reported later
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fbW = w;
    fbH = h;
    return true;
}

bool GlFrame::Init(const AssetReader* assets, std::string& fontLog, std::string& error) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &limit);
    maxSamples = std::max(0, static_cast<int>(limit));
    if (!atlas.Init(error) || !scene.Init(atlas, error) || !ui.Init(atlas, text, error)) {
        error = "renderer set-up failed: " + error;
        return false;
    }
    text.Init(atlas, assets, fontLog);
    return true;
}

void GlFrame::Shutdown() {
    DestroyTargets();
    scene.Shutdown();
    ui.Shutdown();
    atlas.Destroy();
    text.Shutdown();
}

int GlFrame::Draw(World& world, int dw, int dh, int configSamples, double now) {
    atlas.SetAssets(&world.resources().reader());  // the content's own sprite recipes
    if (lastWorld != &world) {
        scene.ForgetWorld();
        lastWorld = &world;
    }
    // Requested resolution (low-end devices): render smaller and scale up.
    int rw = dw, rh = dh;
    if (RenderQuality::resolutionSet()) {
        const float s =
            std::clamp(std::min(static_cast<float>(RenderQuality::resolutionWidth()) / static_cast<float>(dw),
                                static_cast<float>(RenderQuality::resolutionHeight()) / static_cast<float>(dh)),
                       0.25f, 1.0f);
        rw = std::max(1, static_cast<int>(static_cast<float>(dw) * s));
        rh = std::max(1, static_cast<int>(static_cast<float>(dh) * s));
    }
    lastFrameDirect = directInterfaceFrames && !warmUpPending && rw == dw && rh == dh &&
                      !SceneRenderer::ScreenEffect() && SceneRenderer::DrawsOnlyClear(world);
    if (lastFrameDirect) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const int calls = scene.Draw(world, dw, dh);
        scene.stats().effect = 0;
        scene.stats().ui = ui.Draw(world, world.input().screenSize(), glm::ivec2(dw, dh), toasts, now);
        // A swap flushes a window's frame, but not one of an offscreen surface (a pbuffer, where
        // a swap does nothing): without this its frames would pile up in the driver unsent.
        glFlush();
        return calls + scene.stats().ui;
    }
    const int wanted =
        configSamples >= 0 ? configSamples : (RenderQuality::qualityLevel() >= 2 ? std::min(4, maxSamples) : 0);
    // A window makes its targets for the warm-up: the frame that makes them and first draws
    // through them is costly on its own, so the warm-up draws come in the frame after it.
    const bool firstThroughTargets = resolveFbo == 0;
    if (!EnsureTargets(rw, rh, wanted)) {
        world.LogError("render: the frame buffer could not be created");
        DestroyTargets();
        return -1;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo ? msaaFbo : resolveFbo);
    if (warmUpPending && !(directInterfaceFrames && firstThroughTargets)) {
        warmUpPending = false;
        scene.Prewarm(rw, rh);
    }
    int calls = scene.Draw(world, rw, rh);
    const int sceneCalls = calls;
    // A screen effect on the main camera: the scene so far is copied aside and drawn back through
    // the effect into the plain target; the UI is drawn over it there.
    bool resolved = false;
    if (const Material* effect = SceneRenderer::ScreenEffect(); effect && EnsureEffectTarget(rw, rh)) {
        GLuint from = msaaFbo ? msaaFbo : resolveFbo;
        if (msaaFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, effectFbo);
        glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glViewport(0, 0, rw, rh);
        scene.DrawScreenEffect(*effect, effectColor, calls);
        resolved = true;
    }
    scene.stats().effect = calls - sceneCalls;
    scene.stats().ui = ui.Draw(world, world.input().screenSize(), glm::ivec2(rw, rh), toasts, now);
    calls += scene.stats().ui;
    if (msaaFbo && !resolved) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The multisampled buffers are done with: a tiled phone GPU then never writes them back
        // to memory (the largest part of this frame's bandwidth).
        static const GLenum kBoth[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, kBoth);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, (rw == dw && rh == dh) ? GL_NEAREST : GL_LINEAR);
    // The plain target keeps its colour (screenshots read it back); its depth is not needed again.
    static const GLenum kDepth[] = {GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 1, kDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return calls;
}

void GlFrame::AfterFrame(World& world) {
    haveFrame = true;
    // The scene's programs, one a frame once the first frame is on screen (see
    // directInterfaceFrames); a frame that draws the scene builds what is left at once.
    if (framesDrawn > 0) scene.BuildNextProgram();
    for (auto* log : {&scene.pendingLog(), &ui.pendingLog()}) {
        for (const auto& l : *log) world.LogWarning(l);
        log->clear();
    }
    // glGetError waits for the driver's thread to catch up (a stall on threaded phone drivers):
    // every frame in debug builds, otherwise once every kErrorCheckFrames frames.
#ifdef NDEBUG
    constexpr long long kErrorCheckFrames = 120;
#else
    constexpr long long kErrorCheckFrames = 1;
#endif
    if (++framesDrawn % kErrorCheckFrames == 1 || kErrorCheckFrames == 1) {
        const GLenum err = glGetError();
        if (err != GL_NO_ERROR && err != lastError) world.LogError("render: GL error " + std::to_string(err));
        lastError = err;
    }
}

bool GlFrame::Read(std::vector<unsigned char>& rgba, int& width, int& height) {
    if (!haveFrame || !resolveFbo || lastFrameDirect) return false;
    width = fbW;
    height = fbH;
    std::vector<unsigned char> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    rgba.data() + static_cast<size_t>(y) * row);
    // The frame is opaque, whatever blending left in alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace eng::backend
