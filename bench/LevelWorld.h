#pragma once
// The shipped game launched straight into one level, as the level benchmarks take it: simulated
// platform, an install whose privacy notice is accepted, the phone's 540x960 screen, launched
// from the boot scene. Its frames are the world's alone, as drawn frames are timed.
#include <memory>

#include "bench/GameSession.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/ui/Input.h"
#include "engine/core/world/RecordingServices.h"
#include "game/GameTypes.h"
#include "game/flow/GameData.h"

namespace {

struct LevelWorld {
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    std::unique_ptr<eng::World> world;

    // Makes the world for catalogue entry `levelIndex` (0-based), the game's process-wide state
    // reset first; `shownInMenu` also makes it the level the menu shows.
    void Make(int levelIndex, bool shownInMenu, int screenW = 540, int screenH = 960) {
        RegisterGameTypesOnce();
        ResetGameStatics();
        prefs.SetInt(GameData::Keys::PP, 1);
        prefs.SetInt(GameData::Keys::LevelNo, levelIndex);
        if (shownInMenu) prefs.SetInt(GameData::Keys::VisibleLevelId, levelIndex);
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

}  // namespace
