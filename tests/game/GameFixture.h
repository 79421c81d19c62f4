#pragma once
#include <filesystem>
// Shared set-up of the game tests: the engine fixture plus the game's types, a clean slate of
// the game's process-wide state, a recording analytics sink and a captured trace.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/audio/AudioClip.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/appearance/UpdateDress.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/Splash.h"
#include "game/monetisation/AnalyticsSink.h"
#include "game/monetisation/RecordingAnalyticsSink.h"
#include "game/presentation/PerformanceSettings.h"
#include "game/progression/UIUpdate.h"
#include "game/runner/TouchField.h"
#include "tests/engine/CoreFixture.h"

namespace game::test {

using nlohmann::json;

inline void RegisterGameTypesOnce() {
    static const bool done = [] {
        eng::test::RegisterEngineTypesOnce();
        RegisterGameComponents(eng::ComponentRegistry::Instance());
        return true;
    }();
    (void)done;
}

class GameFixture : public eng::test::CoreFixture {
protected:
    GameFixture() {
        RegisterGameTypesOnce();
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        eng::Trace::SetSink([this](const json& line) { trace_.push_back(line); });
    }
    ~GameFixture() override {
        eng::Trace::SetSink(nullptr);
        AnalyticsSink::Install(nullptr);
        world_.reset();
    }

    // Trace lines of one kind.
    std::vector<json> TraceOf(const std::string& ev) const {
        std::vector<json> out;
        for (const json& l : trace_)
            if (l.value("ev", "") == ev) out.push_back(l);
        return out;
    }

    // The reasons of the "fail" trace lines, in order.
    std::vector<std::string> Fails() const {
        std::vector<std::string> out;
        for (const json& e : TraceOf("fail")) out.push_back(e["reason"]);
        return out;
    }
    // The "finale" trace lines, each cut to its ending and whether she won.
    std::vector<json> Finales() const {
        std::vector<json> out;
        for (const json& e : TraceOf("finale")) out.push_back({{"ending", e["ending"]}, {"won", e["won"]}});
        return out;
    }

    // Writes the build order and the gameplay scene, makes the world and loads the scene.
    void LoadGamePlay(const json& scene) {
        Write("scenes/build.json", R"({"scenes": ["Boot", "GamePlay"]})");
        Write("scenes/Boot.json", R"({"objects": []})");
        Write("scenes/GamePlay.json", scene.dump());
        MakeWorld();
        ASSERT_TRUE(world().scenes().LoadScene("GamePlay"));
        world().scenes().EndOfFrame();
        ASSERT_EQ(world().activeScene().name(), "GamePlay") << AllLog();
    }

    // A gameplay scene: HUD screens, the runner, `levels` catalogue entries (with no content of their own: an
    // entry whose content does not load is refused) and the controller.
    // Entry i starts the runner at z = 10 * (i + 1).
    static json GamePlayScene(int levels, const std::string& levelType = "Confidance",
                              const std::string& ending = "Wedding", bool squad = false) {
        json screens = json::array();
        for (const char* name :
             {"MainMenu", "GamePlayScreen", "FailScreen", "ReviveScreen", "SettingsPopUp", "RatePanel", "upgradePanel",
              "Bar", "ShopBtn", "Cash2x", "ConfettiPar", "SkipReward", "KissReward", "DestCol"})
            screens.push_back({{"name", name}});
        screens.push_back({{"name", "CompleteScreen"}, {"components", json::array({{{"type", "ShowAds"}}})}});
        screens.push_back({{"name", "TouchFeild"}, {"components", json::array({{{"type", "TouchField"}}})}});
        screens.push_back({{"name", "FailReason"}, {"components", json::array({{{"type", "Text"}}})}});
        screens.push_back({{"name", "ScoreBar"}, {"components", json::array({{{"type", "Image"}}})}});
        screens.push_back({{"name", "DistanceBar"}, {"components", json::array({{{"type", "Image"}}})}});
        screens.push_back({{"name", "KeyBar"}, {"position", {0, 5, 0}}});
        screens.push_back({{"name", "DiamondBar"}, {"position", {0, 6, 0}}});
        screens.push_back({{"name", "Key1"}, {"active", false}});
        screens.push_back({{"name", "Key2"}, {"active", false}});

        json crowns = json::array();
        json crownRefs = json::array();
        for (int i = 1; i <= 4; ++i) {
            crowns.push_back({{"name", "Crown" + std::to_string(i)}, {"active", false}});
            crownRefs.push_back("Player/Crown" + std::to_string(i));
        }
        json player = {{"name", "Player"},
                       {"tag", "Player"},
                       {"components", json::array({{{"type", "Rigidbody"}, {"useGravity", false}},
                                                   {{"type", "Animator"}},
                                                   {{"type", "PlayerMovement"},
                                                    {"ForwordSpeed", 3.0},
                                                    {"Head", "Player/Head"},
                                                    {"MoveCamera", "Player/MoveCamera"},
                                                    {"DieCamera", "Player/DieCamera"},
                                                    {"MagnetCol", "Player/MagnetCol"}},
                                                   {{"type", "UpdateDress"}, {"Crown", crownRefs}},
                                                   {{"type", "CapsuleCollider"}}})},
                       {"children", crowns}};
        for (const char* part : {"Head", "MoveCamera", "DieCamera", "MagnetCol"})
            player["children"].push_back({{"name", part}, {"active", std::string(part) == "Head"}});

        json entries = json::array();
        json entryRefs = json::array();
        for (int i = 0; i < levels; ++i) {
            const std::string name = "Level(" + std::to_string(i + 1) + ")";
            entries.push_back({{"name", name},
                               {"components", json::array({{{"type", "LevelProperties"},
                                                            {"StartPosition", "./Start"},
                                                            {"LevelType", levelType},
                                                            {"EndingStyle", ending},
                                                            {"haveSquad", squad},
                                                            {"FloorColor", "#FF0000"},
                                                            {"Path", ""}}})},
                               {"children", json::array({{{"name", "Start"}, {"position", {0, 0, 10 * (i + 1)}}}})}});
            entryRefs.push_back("Levels/" + name);
        }
        json manager = {{"name", "Manager"},
                        {"components", json::array({{{"type", "GameManager"},
                                                     {"MainMenu", "Canvas/MainMenu"},
                                                     {"GamePlayScreen", "Canvas/GamePlayScreen"},
                                                     {"CompleteScreen", "Canvas/CompleteScreen"},
                                                     {"FailScreen", "Canvas/FailScreen"},
                                                     {"ReviveScreen", "Canvas/ReviveScreen"},
                                                     {"SettingsPopUp", "Canvas/SettingsPopUp"},
                                                     {"RatePanel", "Canvas/RatePanel"},
                                                     {"upgradePanel", "Canvas/upgradePanel"},
                                                     {"TouchFeild", "Canvas/TouchFeild"},
                                                     {"ShopBtn", "Canvas/ShopBtn"},
                                                     {"Cash2x", "Canvas/Cash2x"},
                                                     {"ConfettiPar", "Canvas/ConfettiPar"},
                                                     {"Bar", "Canvas/Bar"},
                                                     {"DestCol", "Canvas/DestCol"},
                                                     {"diamondBar", "Canvas/DiamondBar"},
                                                     {"keyBar", "Canvas/KeyBar"},
                                                     {"All_Keys", {"Canvas/Key1", "Canvas/Key2"}},
                                                     {"Fail_SkipLvlReward", "Canvas/SkipReward"},
                                                     {"Fail_kissReward", "Canvas/KissReward"},
                                                     {"FailReason_txt", "Canvas/FailReason"},
                                                     {"Score_Bar", "Canvas/ScoreBar"},
                                                     {"Distance_Bar", "Canvas/DistanceBar"},
                                                     {"Player", "Player"},
                                                     {"FinishPoint", "Finish"},
                                                     {"KissPos1", "KissPos"},
                                                     {"SquadSpot", "SquadSpot"},
                                                     {"PetSpot", "PetSpot"},
                                                     {"Scenerio1_Levels", entryRefs},
                                                     {"score", 3.0}}})}};
        return {{"objects", json::array({{{"name", "Canvas"}, {"children", screens}},
                                         player,
                                         {{"name", "Levels"}, {"children", entries}},
                                         {{"name", "Finish"}, {"position", {0, 0, 110}}},
                                         {{"name", "KissPos"}, {"position", {0, 0, 14}}},
                                         {{"name", "SquadSpot"}, {"position", {0, 0, 60}}},
                                         {{"name", "PetSpot"}, {"position", {0, 0, -10}}},
                                         manager})}};
    }

    // The shipped content on an install whose privacy notice is accepted, launched from the boot
    // scene (into catalogue entry `level`, 0-based, unless it is negative) on a 1080x1920 screen
    // and run until the gameplay scene is up. A relaunch resets world_, then the game's statics, first.
    void BootShippedGame(int level = -1) {
        prefs_.SetInt(GameData::Keys::PP, 1);
        if (level >= 0) {
            prefs_.SetInt(GameData::Keys::LevelNo, level);
            prefs_.SetInt(GameData::Keys::VisibleLevelId, level);
        }
        MakeShippedWorld();
        world_->input().SetScreenSize(1080, 1920);
        ASSERT_TRUE(world_->scenes().LoadScene(0));
        world_->scenes().EndOfFrame();
        for (int i = 0; i < 60 * 20 && world_->activeScene().name() != "GamePlay"; ++i) FrameWithSound();
        ASSERT_EQ(world_->activeScene().name(), "GamePlay") << AllLog();
    }
    // A world on the shipped content, the fixture's platform and saved data, not launched yet.
    void MakeShippedWorld(unsigned long long seed = 7) {
        eng::WorldConfig config;
        config.contentDir = AISLE_SOURCE_CONTENT_DIR;
        config.services = &services_.services;
        config.prefs = &prefs_;
        config.seed = seed;
        world_ = std::make_unique<eng::World>(config);
    }
    // One frame as the driver runs it: the world, then the recorded sounds' playback.
    void FrameWithSound() {
        world_->Frame(1.0f / 60.0f);
        services_.audio.Advance(1.0f / 60.0f);
    }
    // Taps the active, interactable button of that name, as the driver's "tap" does; false when
    // there is none.
    bool Tap(const std::string& name) {
        eng::Button* b = world_->ui().FindButton(name);
        if (!b) return false;
        world_->ui().Tap(*b);
        return true;
    }
    // `seconds` of frames as the driver plays them.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) FrameWithSound();
    }

    // Waits for the sounds the synthesizer renders on worker threads (every clip of the content
    // is asked for and its samples taken), so an allocation counted on any thread afterwards
    // belongs to the frames being measured.
    void FinishBackgroundSounds() {
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(AISLE_SOURCE_CONTENT_DIR) / "sounds"))
            if (e.path().extension() == ".json")
                if (const eng::AudioClip* clip =
                        world().resources().Load<eng::AudioClip>("sounds/" + e.path().stem().string()))
                    (void)clip->samples();
    }

    GameManager& Manager() {
        GameManager* gm = GameManager::Get();
        EXPECT_NE(gm, nullptr);
        return *gm;
    }
    // An object of the active scene by "Root/Child" path, inactive ones included.
    eng::GameObject* Obj(const std::string& path) const {
        const size_t slash = path.find('/');
        eng::GameObject* root = world_->activeScene().FindRoot(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->FindDescendant(path.substr(slash + 1));
    }
    bool Active(const std::string& path) const {
        const eng::GameObject* o = Obj(path);
        return o && o->activeSelf();
    }

    RecordingAnalyticsSink analytics_;
    std::vector<json> trace_;
};

}  // namespace game::test
