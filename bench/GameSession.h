#pragma once
// The game as the headless driver runs it, for the benchmarks: simulated platform, an install
// whose privacy notice is already accepted, the shipped content, launched from the boot scene.
#include <memory>
#include <string>

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/ui/Input.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/world/RecordingServices.h"
#include "game/GameTypes.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // the driver's frame
constexpr int kScreenW = 1080;
constexpr int kScreenH = 1920;

void RegisterGameTypesOnce() {
    static const bool done = [] {
        eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
        RegisterGameComponents(eng::ComponentRegistry::Instance());
        return true;
    }();
    (void)done;
}

// The game as the headless driver runs it: simulated platform, an install whose privacy notice
// is already accepted, the shipped content, launched from the boot scene.
class GameSession {
public:
    explicit GameSession(int screenW = kScreenW, int screenH = kScreenH) : screenW_(screenW), screenH_(screenH) {
        RegisterGameTypesOnce();
        // Process-wide game state starts clean, as in a fresh launch.
        ResetGameStatics();

        prefs_.SetInt(GameData::Keys::PP, 1);
        services_.device.SetScreenSize(glm::ivec2(screenW_, screenH_));
        eng::WorldConfig c;
        c.contentDir = AISLE_SOURCE_CONTENT_DIR;
        c.services = &services_.services;
        c.prefs = &prefs_;
        c.seed = 7;
        world_ = std::make_unique<eng::World>(c);
        world_->input().SetScreenSize(screenW_, screenH_);
    }
    ~GameSession() { world_.reset(); }

    eng::PreferenceStore& prefs() { return prefs_; }

    void Frame() {
        world_->Frame(kFrame);
        services_.audio.Advance(kFrame);
        ++frames_;
    }
    long long frames() const { return frames_; }

    // Boot scene, loading bar, gameplay scene with its main menu. False if it never got there.
    bool Launch() {
        if (!world_->scenes().LoadScene(0)) return false;
        world_->scenes().EndOfFrame();
        for (int i = 0; i < 60 * 20 && !InGamePlay(); ++i) Frame();
        if (!InGamePlay()) return false;
        for (int i = 0; i < 30; ++i) Frame();  // the menu settles
        return GameManager::Get() != nullptr;
    }
    bool InGamePlay() const { return world_->activeScene().name() == "GamePlay"; }

    // The pointer as the driver sets it, in normalized screen coordinates.
    void Pointer(bool down, glm::vec2 normalized) {
        const glm::vec2 px(normalized.x * static_cast<float>(screenW_), normalized.y * static_cast<float>(screenH_));
        world_->input().SetPointer(down, px);
        if (down) world_->input().SetTouches({eng::Touch{0, px}});
        else world_->input().SetTouches({});
    }

    bool Shown(eng::GameObject* screen) const { return screen && screen->activeInHierarchy(); }

private:
    eng::RecordingServices services_;
    eng::MemoryPreferenceStore prefs_;
    std::unique_ptr<eng::World> world_;
    long long frames_ = 0;
    int screenW_, screenH_;
public:
    eng::World& world() { return *world_; }
};

}  // namespace
