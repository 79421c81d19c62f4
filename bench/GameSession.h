#pragma once
// The game for the benchmarks: as the headless driver runs it (GameSession), or launched straight
// into one level (LevelWorld). Simulated platform, an install whose privacy notice is already
// accepted, the shipped content, launched from the boot scene.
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

// The shipped game launched from the boot scene, as the level benchmarks take it: simulated
// platform, an install whose privacy notice is accepted, by default the phone's 540x960 screen,
// straight into one level. Its frames are the world's alone, as drawn frames are timed.
struct LevelWorld {
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    std::unique_ptr<eng::World> world;

    // Makes the world for catalogue entry `levelIndex` (0-based; negative: where a new install
    // starts), the game's process-wide state reset first; `shownInMenu` also makes it the level
    // the menu shows.
    void Make(int levelIndex, bool shownInMenu, int screenW = 540, int screenH = 960) {
        RegisterGameTypesOnce();
        ResetGameStatics();
        prefs.SetInt(GameData::Keys::PP, 1);
        if (levelIndex >= 0) prefs.SetInt(GameData::Keys::LevelNo, levelIndex);
        if (levelIndex >= 0 && shownInMenu) prefs.SetInt(GameData::Keys::VisibleLevelId, levelIndex);
        eng::WorldConfig c;
        c.contentDir = AISLE_SOURCE_CONTENT_DIR;
        c.services = &services.services;
        c.prefs = &prefs;
        c.seed = 7;
        world = std::make_unique<eng::World>(c);
        world->input().SetScreenSize(screenW, screenH);
    }
    // The boot scene, its loading bar and the gameplay scene, then `settle` frames of its menu.
    // False when there is no boot scene.
    bool Boot(int settle = 30) {
        if (!world->scenes().LoadScene(0)) return false;
        world->scenes().EndOfFrame();
        for (int i = 0; i < 60 * 20 && world->activeScene().name() != "GamePlay"; ++i) world->Frame(kFrame);
        for (int i = 0; i < settle; ++i) world->Frame(kFrame);
        return true;
    }
};

// The game as the headless driver runs it: simulated platform, an install whose privacy notice
// is already accepted, the shipped content, launched from the boot scene.
class GameSession {
public:
    explicit GameSession(int screenW = kScreenW, int screenH = kScreenH) : screenW_(screenW), screenH_(screenH) {
        // Process-wide game state starts clean, as in a fresh launch; the device reports the screen.
        game_.services.device.SetScreenSize(glm::ivec2(screenW_, screenH_));
        game_.Make(-1, false, screenW_, screenH_);
    }
    ~GameSession() { game_.world.reset(); }

    eng::PreferenceStore& prefs() { return game_.prefs; }

    void Frame() {
        game_.world->Frame(kFrame);
        game_.services.audio.Advance(kFrame);
        ++frames_;
    }
    long long frames() const { return frames_; }

    // Boot scene, loading bar, gameplay scene with its main menu. False if it never got there.
    bool Launch() {
        if (!game_.world->scenes().LoadScene(0)) return false;
        game_.world->scenes().EndOfFrame();
        for (int i = 0; i < 60 * 20 && !InGamePlay(); ++i) Frame();
        if (!InGamePlay()) return false;
        for (int i = 0; i < 30; ++i) Frame();  // the menu settles
        return GameManager::Get() != nullptr;
    }
    bool InGamePlay() const { return game_.world->activeScene().name() == "GamePlay"; }

    // The pointer as the driver sets it, in normalized screen coordinates.
    void Pointer(bool down, glm::vec2 normalized) {
        const glm::vec2 px(normalized.x * static_cast<float>(screenW_), normalized.y * static_cast<float>(screenH_));
        game_.world->input().SetPointer(down, px);
        if (down) game_.world->input().SetTouches({eng::Touch{0, px}});
        else game_.world->input().SetTouches({});
    }

    bool Shown(eng::GameObject* screen) const { return screen && screen->activeInHierarchy(); }

private:
    LevelWorld game_;
    long long frames_ = 0;
    int screenW_, screenH_;

public:
    eng::World& world() { return *game_.world; }
};

}  // namespace
