#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "game/level/GameEnding.h"
#include "game/level/LevelProperties.h"

namespace eng {
class Animator;
class Camera;
class Image;
class Material;
class Text;
}  // namespace eng
class CamStepBack;
class Ending2Ref;
class PlayerMovement;
class SquadController;

// Runs one attempt at one level: chooses and sets up the level, shows the screen of each state,
// keeps the confidence score, dispatches the finale and performs the transitions. Every new
// attempt reloads the gameplay scene, so a controller lives from one load to the next.
class GameManager : public eng::Component {
public:
    enum class SelectableScenerio : int32_t { Default = 0, Scenario1 = 1 };
    enum class ABTest2 : int32_t { Default = 0, Scenario2 = 1 };

    // Process-wide state; survives scene reloads.
    static eng::Weak<GameManager> instane;
    static bool Reward_Successful;
    static bool IsCommingAgain;
    static glm::vec3 AgainPosition;
    static bool KeyGained;
    static bool From_Shop;
    // The level type of the last level set up: read where no controller is (the dress shop).
    static LevelProperties::EndingBasedOn LastLevelType;
    // The content paths of levels refused in this run (they do not load, or do not hold
    // together); the catalogue passes over them. A designer's reload of the content clears it.
    static std::vector<std::string> RefusedLevels;

    // Screens and HUD.
    eng::GameObject* MainMenu = nullptr;
    eng::GameObject* GamePlayScreen = nullptr;
    eng::GameObject* CompleteScreen = nullptr;
    eng::GameObject* FailScreen = nullptr;
    eng::GameObject* ReviveScreen = nullptr;
    eng::GameObject* SettingsPopUp = nullptr;
    eng::GameObject* RatePanel = nullptr;
    // The menu's RATE button: shown only on a menu where the rating popup is offered, so a tap on
    // it always opens the popup (optional: without it the offer is only drawn).
    eng::GameObject* RateBtn = nullptr;
    eng::GameObject* upgradePanel = nullptr;
    eng::GameObject* AdoptPop = nullptr;
    // The loading screen shown on the way to the dress shop (it loads the shop); without one the
    // shop button loads the shop at once.
    eng::GameObject* ShopLoading = nullptr;
    // The spot the pet chases (beside and behind her), and the pet's animator (its follower writes it).
    eng::Transform* PetDesiredPos = nullptr;
    eng::Animator* Pet = nullptr;
    eng::GameObject* TouchFeild = nullptr;
    eng::GameObject* ShopBtn = nullptr;
    eng::GameObject* Cash2x = nullptr;
    eng::GameObject* ConfettiPar = nullptr;
    eng::GameObject* Bar = nullptr;
    eng::GameObject* _Endings = nullptr;  // the staircase finale's choice panel
    eng::Transform* diamondBar = nullptr;
    eng::Transform* keyBar = nullptr;
    std::vector<eng::GameObject*> All_Keys;
    eng::GameObject* Fail_SkipLvlReward = nullptr;
    eng::GameObject* Fail_kissReward = nullptr;
    eng::Text* FailReason_txt = nullptr;
    eng::Image* Score_Bar = nullptr;
    eng::Image* Distance_Bar = nullptr;
    eng::Camera* UICamera = nullptr;

    // Scene actors.
    PlayerMovement* Player = nullptr;
    CamStepBack* CamHandle = nullptr;
    eng::Transform* Groom = nullptr;
    eng::GameObject* DestCol = nullptr;
    eng::Transform* RotatingCam = nullptr;
    eng::Transform* RotatingCamMonster = nullptr;
    eng::Transform* KissPos1 = nullptr;
    eng::GameObject* InnerRamp = nullptr;
    eng::Transform* FinishPoint = nullptr;
    eng::Transform* PetObj_Parent = nullptr;
    // Scene marks: where the squad of friends and the pet start (world positions).
    eng::Transform* SquadSpot = nullptr;
    eng::Transform* PetSpot = nullptr;
    eng::Material* RampMat = nullptr;
    eng::Material* StagMat = nullptr;
    eng::Material* diamondColorMat = nullptr;

    // The level catalogue (and the unused one of the default scenario).
    std::vector<eng::GameObject*> Scenerio1_Levels;
    std::vector<eng::GameObject*> Levels;

    // Development overrides, honoured only in a development build.
    bool CanTest = false;
    int LevelID = 1;
    int frameRate = 20;

    // The confidence score, 0..10; its scene value starts confidence levels after the first.
    float score = 5.0f;

    // Run-time state.
    SelectableScenerio ScenerioSelect = SelectableScenerio::Scenario1;
    ABTest2 ABTest2Scenerio = ABTest2::Default;
    LevelProperties::EndingBasedOn LevelType = LevelProperties::EndingBasedOn::Confidance;
    bool haveSquad = false;
    GameEnding Ending = GameEnding::Wedding;
    bool CanMove = false;
    bool Isfinished = false;
    float TotalDistance = 0.0f;
    SquadController* Squad = nullptr;
    eng::GameObject* Ending1Obj = nullptr;
    eng::Transform* Ending1Things = nullptr;
    eng::Transform* GromPos1 = nullptr;
    eng::GameObject* Ending2Obj = nullptr;
    eng::Transform* Ending2Things = nullptr;
    Ending2Ref* ending2 = nullptr;
    eng::Transform* GromPos2 = nullptr;
    eng::GameObject* Ending3Obj = nullptr;
    eng::Transform* Ending3Things = nullptr;
    eng::Transform* FightPos = nullptr;
    eng::Animator* Monster = nullptr;
    eng::GameObject* PetObj = nullptr;
    // Effect copies remove themselves when they have played, so the reference must notice that.
    eng::Weak<eng::GameObject> AngryParticles;

    GameManager() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<GameManager>& t);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The live controller, or null.
    static GameManager* Get() { return instane.Get(); }
    // Whether the pet adoption popup is due at this finish (pets on, the third level, no pet yet).
    bool AdoptionDue() const;
    // The pet carrier of this level, made from "Objs/PetsFollow" when the pet feature is on and
    // there is none yet; nullptr with the feature off.
    eng::GameObject* MakePet();
    // A staircase or monster finale held for the adoption popup plays now; false when none was held.
    bool PlayHeldFinale();

    // The chosen catalogue entry's settings (null without a usable entry).
    LevelProperties* _LevelProperties() const;
    // The catalogue index in use: "LevelNo", wrapped into the catalogue when it lies outside;
    // -1 for an empty catalogue.
    int CurrentLevelIndex() const;

    void StartGame();
    void Update_Score(float inc);
    void Update_Crowd();
    void pickDimond(eng::GameObject* diamond);
    void pickKey(eng::GameObject* key);
    void MagneticDiamond(eng::GameObject* diamond);
    void FinishLine();
    void StartFight(eng::Transform* FightPoint, eng::Transform* MonsterTransform);
    void Complete();
    void FailGame(const std::string& reason, bool videoBtn, bool CanRevive);
    void Next();
    void Restart();
    void Restart_Btn();
    void Skip();
    void Revive();
    void ForceKiss();
    void EndingByChoice(int num);
    void SettingsPopup(bool Action);
    void ShowRatePopup();
    void OnShopBtnClick();
    void UpdateColors();
    void FixEnding();

    // Waits t seconds of game time, then calls Callback once. Start it on any component.
    static eng::Routine Delay(std::function<void()> Callback, float t);

    // Squad members and crown index for a score rounded down (0..10).
    struct Crowd {
        int members;
        int crown;
    };
    static Crowd CrowdFor(int flooredScore);

    // The level that is up cannot be played (`why` names the file and the place): the error goes
    // to the log and on screen, and the scene starts again on the next entry that can be played.
    void RefuseLevel(const std::string& path, const std::string& why);

private:
    void PlayFinale();
    bool heldFinale_ = false;
    // From levelIndex_ on, the first of `count` entries whose content path may be loaded.
    void SkipRefusedEntries(int count);
    bool EntryRefused(int index) const;
    void LevelSetup();
    void ReloadScene();
    eng::Routine DiamondFlight(eng::Weak<eng::GameObject> diamond);
    eng::Routine KeyFlight(eng::Weak<eng::GameObject> key);
    eng::Routine MagnetPull(eng::Weak<eng::GameObject> diamond);
    static std::string Num(int v) { return std::to_string(v); }

    int levelIndex_ = -1;
    bool stairsReported_ = false;
    // Whether this menu offers the rating popup (DrawRateOffer, once a scene load).
    bool rateOffered_ = false;
    void DrawRateOffer();
};
