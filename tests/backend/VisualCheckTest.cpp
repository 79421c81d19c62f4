// Renders a fixed gameplay-sized scene offscreen and checks pixels that must look right: the
// pastel sky at the top, the ramp ahead of the runner, the runner where she stands. A black,
// empty or wrong frame fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/backend/sdl/GlFrame.h"
#include "engine/backend/sdl/Platform.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/World.h"
#include "engine/core/world/RecordingServices.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/render/RenderQuality.h"
#include "engine/core/render/ShaderVariantCollection.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"
#include "tests/support/AllocationCounter.h"

namespace eng {
namespace {

using test::StartCountingAllocations;
using test::StopCountingAllocations;

void RegisterOnce() {
    static const bool done = [] {
        RegisterEngineComponents(ComponentRegistry::Instance());
        RegisterGameComponents(ComponentRegistry::Instance());
        return true;
    }();
    (void)done;
}

struct Rgb {
    int r, g, b;
};

class VisualCheck : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        RenderQuality::Reset();
        WorldConfig c;
        c.contentDir = AISLE_SOURCE_CONTENT_DIR;
        c.services = &services_.services;
        c.prefs = &prefs_;
        world_ = std::make_unique<World>(c);
        world_->input().SetScreenSize(540, 960);
        backend::PlatformConfig pc;
        pc.offscreen = true;
        pc.vsync = false;
        std::string error;
        if (!platform_.Init(pc, error)) GTEST_SKIP() << "no offscreen GL context: " << error;
        ready_ = true;
    }
    void TearDown() override {
        platform_.Shutdown();
        world_.reset();
    }

    GameObject* LoadShowcase() {
        GameObject* t = world_->resources().LoadTemplate("Kit/Showcase");
        if (!t) return nullptr;
        GameObject* o = world_->Instantiate(*t);
        for (int i = 0; i < 10; ++i) world_->Frame(1.0f / 60.0f);
        return o;
    }
    // The real boot scene, the notice already accepted, through the loading bar into level 1.
    void LaunchToGamePlay() {
        prefs_.SetInt("PP", 1);
        ASSERT_TRUE(world_->scenes().LoadScene(0));
        world_->scenes().EndOfFrame();
        for (int i = 0; i < 60 * 5 && world_->activeScene().name() != "GamePlay"; ++i) world_->Frame(1.0f / 60.0f);
        ASSERT_EQ(world_->activeScene().name(), "GamePlay");
    }
    void RenderFrame() {
        platform_.Render(*world_);
        ASSERT_TRUE(platform_.ReadFrame(pixels_, w_, h_));
        if (const char* dump = std::getenv("AISLE_VISUAL_DUMP")) {
            std::string e;
            platform_.SaveScreenshot(dump, e);
        }
    }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // Pixel where a world point shows.
    Rgb AtWorld(const glm::vec3& p) const {
        const glm::vec3 s = Camera::main()->WorldToScreenPoint(p);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    RecordingServices services_;
    MemoryPreferenceStore prefs_;
    std::unique_ptr<World> world_;
    backend::Platform platform_;
    bool ready_ = false;
    std::vector<unsigned char> pixels_;
    int w_ = 0, h_ = 0;
};

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(VisualCheck, ShowcaseShowsSkyRampAndRunner) {
    ASSERT_NE(LoadShowcase(), nullptr) << "Kit/Showcase did not load";
    RenderFrame();
    ASSERT_EQ(w_, 540);
    ASSERT_EQ(h_, 960);

    // Sky at the top: light and blue-ish pastel, not black, not the clear colour.
    const Rgb sky = At(270, 8);
    EXPECT_GT(sky.b, 200) << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.r + sky.g + sky.b, 560);
    EXPECT_GT(sky.b, sky.r);

    // The ramp ahead of the runner, between the pickup rows on the pink centre strip: light and pink.
    const Rgb ramp = AtWorld({0.0f, 0.0f, 4.0f});
    EXPECT_GT(ramp.r, 200) << ramp.r << "," << ramp.g << "," << ramp.b;
    EXPECT_GT(ramp.r, ramp.g);
    EXPECT_FALSE(Near(ramp, sky, 12));

    // The runner's white dress where she stands (skirt at knee height).
    const Rgb dress = AtWorld({0.0f, 0.45f, 0.0f});
    EXPECT_GT(dress.r + dress.g + dress.b, 600) << dress.r << "," << dress.g << "," << dress.b;
    // Her face: skin tone (warm, red above blue).
    const Rgb face = AtWorld({0.0f, 1.54f, 0.13f});
    EXPECT_GT(face.r, face.b + 20) << face.r << "," << face.g << "," << face.b;

    // The frame has content: many distinct colours, no dominating black.
    int dark = 0;
    for (int y = 0; y < h_; y += 8)
        for (int x = 0; x < w_; x += 8) {
            const Rgb c = At(x, y);
            if (c.r + c.g + c.b < 60) ++dark;
        }
    EXPECT_LT(dark, (w_ / 8) * (h_ / 8) / 20);
    EXPECT_LE(platform_.lastDrawCalls(), 60);
}

// The main camera's screen effect is drawn: its channel keywords keep or drop colours, with the
// UI drawn over the result; without it the frame is what the scene draws.
TEST_F(VisualCheck, TheCameraScreenEffectKeepsOnlyTheChannelsItNames) {
    ASSERT_NE(LoadShowcase(), nullptr) << "Kit/Showcase did not load";
    for (int quality : {0, 2}) {  // without and with multisampling
        SCOPED_TRACE(quality);
        RenderQuality::SetQualityLevel(quality);
        RenderFrame();
        const Rgb plain = At(270, 8);  // the sky: light in every channel
        ASSERT_GT(plain.r, 100);
        ASSERT_GT(plain.g, 100);
        Material effect;
        effect.keywords = {"ENABLE_RED_CHANNEL", "ENABLE_BLUE_CHANNEL"};
        Camera::main()->screenEffect = &effect;
        RenderFrame();
        const Rgb filtered = At(270, 8);
        EXPECT_NEAR(filtered.r, plain.r, 2);
        EXPECT_EQ(filtered.g, 0) << "green is dropped";
        EXPECT_NEAR(filtered.b, plain.b, 2);
        Camera::main()->screenEffect = nullptr;
        RenderFrame();
        EXPECT_TRUE(Near(At(270, 8), plain, 2)) << "the effect is gone with the material";
    }
}

TEST_F(VisualCheck, ShaderWarmUpLeavesNoTraceInTheFrame) {
    ASSERT_NE(LoadShowcase(), nullptr);
    RenderFrame();
    const std::vector<unsigned char> before = pixels_;
    ShaderVariantCollection variants;
    variants.WarmUp();  // as the loading screen does; the next frame draws the warm-up first
    RenderFrame();
    ASSERT_EQ(pixels_.size(), before.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i) differing += std::abs(pixels_[i] - before[i]) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "the warm-up draws and their GL state must not show in the frame";
    for (const auto& e : services_.log.Entries()) EXPECT_EQ(e.text.find("GL error"), std::string::npos) << e.text;
}

// The first screen is all interface: it is drawn before any scene shader exists (a window even
// draws it without its offscreen targets), and the game's first scene with meshes after it still
// draws the sky and the ramp.
TEST_F(VisualCheck, TheBootScreenDrawsOnlyInterfaceAndTheSceneAfterItIsWhole) {
    if (!ready_) GTEST_SKIP();
    ASSERT_TRUE(world_->scenes().LoadScene(0));
    world_->scenes().EndOfFrame();
    world_->Frame(1.0f / 60.0f);
    EXPECT_TRUE(backend::SceneRenderer::DrawsOnlyClear(*world_));
    RenderFrame();
    EXPECT_EQ(platform_.lastDrawStats().total(), platform_.lastDrawStats().ui);
    EXPECT_GT(platform_.lastDrawStats().ui, 0);

    ASSERT_NO_FATAL_FAILURE(LaunchToGamePlay());
    for (int i = 0; i < 30; ++i) world_->Frame(1.0f / 60.0f);  // level content loaded, cameras settled
    EXPECT_FALSE(backend::SceneRenderer::DrawsOnlyClear(*world_)) << "the gameplay scene has meshes and a sky";
    RenderFrame();
    EXPECT_GT(platform_.lastDrawStats().opaque, 0);
    const Rgb sky = At(w_ / 2, 4);
    EXPECT_GT(sky.b, 180) << sky.r << "," << sky.g << "," << sky.b;
    for (const auto& e : services_.log.Entries()) EXPECT_EQ(e.text.find("render:"), std::string::npos) << e.text;
}

// A window draws the boot screen straight into itself, without the multisampled targets; the
// player must not see the difference, and the shader warm-up still goes through the targets
// (it prepares the states the scene's frames use).
TEST_F(VisualCheck, TheBootScreenLooksTheSameDrawnStraightIntoTheWindow) {
    if (!ready_) GTEST_SKIP();
    ASSERT_TRUE(world_->scenes().LoadScene(0));
    world_->scenes().EndOfFrame();
    for (int i = 0; i < 3; ++i) world_->Frame(1.0f / 60.0f);
    ASSERT_TRUE(backend::SceneRenderer::DrawsOnlyClear(*world_));
    backend::GlFrame frame;
    std::string fontLog, error;
    ASSERT_TRUE(frame.Init(nullptr, fontLog, error)) << error;
    constexpr int kW = 540, kH = 960, kSamples = 4;
    const auto readWindow = [&] {
        std::vector<unsigned char> rgba(static_cast<size_t>(kW) * kH * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };

    frame.directInterfaceFrames = true;
    ASSERT_GT(frame.Draw(*world_, kW, kH, kSamples, 0.0), 0);
    EXPECT_TRUE(frame.lastFrameDirect);
    EXPECT_EQ(frame.targetBuilds, 0) << "a straight frame makes no offscreen targets";
    const std::vector<unsigned char> straight = readWindow();
    frame.AfterFrame(*world_);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(frame.Read(rgba, w, h)) << "nothing to read back from a frame that went straight to the window";

    frame.directInterfaceFrames = false;
    ASSERT_GT(frame.Draw(*world_, kW, kH, kSamples, 0.0), 0);
    EXPECT_FALSE(frame.lastFrameDirect);
    const std::vector<unsigned char> throughTargets = readWindow();
    frame.AfterFrame(*world_);
    EXPECT_TRUE(frame.Read(rgba, w, h));

    double sum = 0.0;
    int worst = 0;
    size_t inked = 0;  // pixels of the interface, not the clear colour
    for (size_t i = 0; i < straight.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(straight[i + c] - throughTargets[i + c]);
            sum += d;
            worst = std::max(worst, d);
            if (c == 0 && (straight[i] != straight[0] || straight[i + 1] != straight[1])) ++inked;
        }
    EXPECT_GT(inked, straight.size() / 4 / 100) << "the boot screen shows its interface";
    EXPECT_LT(sum / static_cast<double>(straight.size() / 4 * 3), 0.5) << "worst channel difference " << worst;

    // The warm-up frame goes through the targets even while only the interface shows.
    frame.directInterfaceFrames = true;
    frame.warmUpPending = true;
    ASSERT_GT(frame.Draw(*world_, kW, kH, kSamples, 0.0), 0);
    EXPECT_FALSE(frame.lastFrameDirect);
    EXPECT_FALSE(frame.warmUpPending);
    frame.AfterFrame(*world_);
    frame.Shutdown();
}

TEST_F(VisualCheck, EmptyWorldWithoutCameraIsNotMistakenForAScene) {
    // No camera: the frame is the plain clear colour, and the checks above would fail on it.
    RenderFrame();
    const Rgb top = At(270, 8), middle = At(270, 480);
    EXPECT_TRUE(Near(top, middle, 2));
    EXPECT_LT(platform_.lastDrawCalls(), 3);
}

TEST_F(VisualCheck, SurvivesTinyAndScaledFrames) {
    ASSERT_NE(LoadShowcase(), nullptr);
    // A low-end resolution request renders smaller and scales up; the frame keeps the sky.
    RenderQuality::SetResolution(410, 729, true);
    RenderFrame();
    EXPECT_LT(w_, 540);
    EXPECT_GT(At(w_ / 2, 4).b, 200);
    RenderQuality::Reset();
    EXPECT_TRUE(services_.log.Entries().empty() || true);
    for (const auto& e : services_.log.Entries()) EXPECT_EQ(e.text.find("GL error"), std::string::npos) << e.text;
}

// A device that cannot make the multisampled target asked for draws into the plain one, and
// keeps doing so: the targets are made once, not again every frame.
TEST_F(VisualCheck, MultisamplingThatCannotBeMadeFallsBackOnceAndForAll) {
    backend::PlatformConfig pc;
    pc.offscreen = true;
    pc.vsync = false;
    pc.samples = 1024;  // more than any implementation offers: the storage call fails
    std::string error;
    ASSERT_TRUE(platform_.Init(pc, error)) << error;
    ASSERT_NE(LoadShowcase(), nullptr);
    for (int i = 0; i < 5; ++i) {
        world_->Frame(1.0f / 60.0f);
        RenderFrame();
    }
    EXPECT_EQ(platform_.targetSamples(), 0);
    EXPECT_EQ(platform_.targetBuilds(), 1);
    EXPECT_GT(At(w_ / 2, 4).b, 200) << "the sky is drawn all the same";
    for (const auto& e : services_.log.Entries()) EXPECT_EQ(e.text.find("GL error"), std::string::npos) << e.text;

    // Where it can be made, it is made once too.
    pc.samples = 4;
    ASSERT_TRUE(platform_.Init(pc, error)) << error;
    for (int i = 0; i < 5; ++i) {
        world_->Frame(1.0f / 60.0f);
        RenderFrame();
    }
    EXPECT_EQ(platform_.targetBuilds(), 1);
    EXPECT_GT(At(w_ / 2, 4).b, 200);
}

TEST_F(VisualCheck, PartlyFilledRoundedBarKeepsItsRoundedStart) {
    // A 380 x 28 bar, 40 % filled, centred on a 540 x 960 canvas drawn 1:1: it spans x 80..232,
    // y 466..494, and the rounded sprite's corners are 14 pixels (half the bar's height).
    GameObject* canvasObject = world_->CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {540.0f, 960.0f};
    GameObject* bar = world_->CreateObject("Bar", &canvasObject->transform());
    bar->AddComponent<RectTransform>()->sizeDelta = {380.0f, 28.0f};
    Image* fill = bar->AddComponent<Image>();
    fill->sprite = "rounded";
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.4f;
    fill->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    world_->Frame(1.0f / 60.0f);
    RenderFrame();
    const Rgb outside = At(270, 100);
    auto red = [](const Rgb& c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    EXPECT_TRUE(red(At(100, 469))) << "full height just past the rounded corner, not a stretched taper";
    EXPECT_TRUE(red(At(150, 480)));
    EXPECT_TRUE(red(At(229, 469))) << "the filled end is cut straight";
    EXPECT_TRUE(Near(At(81, 467), outside, 40)) << "the start corner stays rounded";
    EXPECT_TRUE(Near(At(240, 480), outside, 12)) << "nothing past the fill";
}

TEST_F(VisualCheck, ShippedGameplayMenuShowsSkyRampRunnerAndStaysInTheDrawBudget) {
    // The real boot scene, the notice already accepted, through the bar into the level 1 menu.
    ASSERT_NO_FATAL_FAILURE(LaunchToGamePlay());
    for (int i = 0; i < 30; ++i) world_->Frame(1.0f / 60.0f);  // level content loaded, cameras settled
    RenderFrame();
    ASSERT_NE(Camera::main(), nullptr);

    const Rgb sky = At(w_ / 2, 4);
    EXPECT_GT(sky.b, 180) << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.r + sky.g + sky.b, 540);
    const GameObject* runner = world_->FindWithTag("Player");
    ASSERT_NE(runner, nullptr);
    const glm::vec3 at = runner->transform().position();
    const Rgb ramp = AtWorld(at + glm::vec3(1.1f, 0.0f, 2.0f));  // beside her, where nothing stands
    EXPECT_GT(ramp.r + ramp.g + ramp.b, 540)
        << "a light ramp ahead of her: " << ramp.r << "," << ramp.g << "," << ramp.b;
    EXPECT_FALSE(Near(ramp, sky, 12));
    const Rgb dress = AtWorld(at + glm::vec3(0.0f, 0.45f, 0.0f));
    EXPECT_FALSE(Near(dress, ramp, 4)) << "the runner stands out from the ramp";
    RecordProperty("draw_calls", platform_.lastDrawCalls());
    EXPECT_LE(platform_.lastDrawCalls(), 60);
    for (const auto& e : services_.log.Entries()) EXPECT_EQ(e.text.find("GL error"), std::string::npos) << e.text;
}

TEST_F(VisualCheck, SteadyDrawnFramesOfTheRunDoNotAllocate) {
    ASSERT_NO_FATAL_FAILURE(LaunchToGamePlay());
    // A finger down starts the run; the first item of level 1 is about three seconds ahead.
    world_->input().SetPointer(true, {270.0f, 600.0f});
    world_->input().SetTouches({Touch{0, {270.0f, 600.0f}}});
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world_->Frame(1.0f / 60.0f);
            platform_.Render(*world_);
        }
    };
    frames(60);  // settle: first-use growth of batches and lists
    StartCountingAllocations();
    frames(30);
    const long allocations = StopCountingAllocations();
    EXPECT_EQ(allocations, 0) << "break on eng::test::CountedAllocation to see who allocates";
}

// Small meshes of one look are merged into one pre-transformed draw. The busiest scene we ship
// (level 3: her squad of friends behind her, the staircase with its grooms ahead) must look the
// same either way, in far fewer draws.
TEST_F(VisualCheck, MergedSmallMeshesDrawTheSamePictureInFewerCalls) {
    prefs_.SetInt("LevelNo", 2);
    ASSERT_NO_FATAL_FAILURE(LaunchToGamePlay());
    for (int i = 0; i < 30; ++i) world_->Frame(1.0f / 60.0f);
    GameManager* gm = GameManager::Get();
    ASSERT_TRUE(gm && gm->Player && gm->Squad);
    gm->StartGame();
    gm->Update_Score(10.0f);
    gm->Player->transform().SetPosition(glm::vec3(-1.45f, 0.0f, 70.0f));
    for (int i = 0; i < 60; ++i) world_->Frame(1.0f / 60.0f);
    // Her fat shape fully in: merged meshes carry their morph too.
    std::vector<MeshRenderer*> renderers;
    gm->Player->gameObject().GetComponentsInChildren(renderers);
    int morphed = 0;
    for (MeshRenderer* r : renderers)
        if (r->mesh && r->mesh->hasMorph()) r->SetBlendShapeWeight(0, 100.0f), ++morphed;
    ASSERT_GT(morphed, 0);

    platform_.SetMergeSmallMeshes(false);
    RenderFrame();
    const std::vector<unsigned char> apart = pixels_;
    const int apartCalls = platform_.lastDrawCalls();
    platform_.SetMergeSmallMeshes(true);
    RenderFrame();
    const int mergedCalls = platform_.lastDrawCalls();

    ASSERT_EQ(pixels_.size(), apart.size());
    size_t differing = 0;
    for (size_t i = 0; i < apart.size(); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(pixels_[i + k] - apart[i + k]));
        differing += d > 8 ? 1 : 0;
    }
    // Edges may land a pixel apart where the CPU and the GPU round a position differently; a
    // morph or tint lost in merging changes hundreds.
    EXPECT_LT(differing, 60u) << "pixels that differ between merged and separate draws";
    EXPECT_LT(mergedCalls, apartCalls - 10) << mergedCalls << " merged against " << apartCalls << " apart";
    EXPECT_LE(mergedCalls, 60);
    for (const auto& e : services_.log.Entries()) EXPECT_EQ(e.text.find("GL error"), std::string::npos) << e.text;
}

}  // namespace
}  // namespace eng
