/*
 * Runs one level from the menu to its outcome and then starts the next scene load. Awake picks a
 * catalogue entry from the saved counters and LevelSetup puts the scene into its menu state;
 * Update turns the first touch into StartGame and eases the bars towards the score. FinishLine
 * hands over to the finale named by Ending, at once or, when the adoption popup comes first,
 * through PlayHeldFinale. Complete and FailGame show the outcome screen, and the transition
 * methods reload the scene, so set-up begins again at Awake. What must outlast that reload is kept
 * in the saved keys or in the statics defined first below.
 */
#include "game/flow/GameManager.h"

#include "engine/core/content/TypeBuilder.h"

#include <cmath>

#include "engine/core/animation/Animator.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/ToastService.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Material.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/Text.h"
#include "game/SceneRefs.h"
#include "game/appearance/UpdateDress.h"
#include "game/finale/AutoRotate.h"
#include "game/finale/CamStepBack.h"
#include "game/finale/Ending2Ref.h"
#include "game/finale/FinaleFightMarks.h"
#include "game/finale/FinaleGroomMark.h"
#include "game/finale/SquadController.h"
#include "engine/core/physics/Rigidbody.h"
#include "game/flow/GameData.h"
#include "game/flow/Splash.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/ShowAds.h"
#include "game/presentation/Haptics.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"
#include "game/progression/UIUpdate.h"
#include "game/progression/Upgrading.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/TouchField.h"

// These statics carry state across a scene reload, which the members of a manager do not survive.
// Revive leaves its restart point in IsCommingAgain and AgainPosition, and RefuseLevel leaves the
// refused paths for the next Awake. Awake clears KeyGained and LevelSetup clears
// Reward_Successful, while RefusedLevels keeps growing for as long as the program runs.
AISLE_STATIC(GameManager::instane);
AISLE_STATIC(GameManager::Reward_Successful, false);
AISLE_STATIC(GameManager::IsCommingAgain, false);
AISLE_STATIC(GameManager::AgainPosition, 0.0f);
AISLE_STATIC(GameManager::KeyGained, false);
AISLE_STATIC(GameManager::From_Shop, false);
AISLE_STATIC(GameManager::LastLevelType, LevelProperties::EndingBasedOn::Confidance);
AISLE_STATIC(GameManager::RefusedLevels);

namespace {
#ifdef NDEBUG
// With NDEBUG defined, the test settings (CanTest, LevelID, frameRate) have no effect even if a
// scene was saved with CanTest switched on.
constexpr bool kDevelopmentBuild = false;
#else
constexpr bool kDevelopmentBuild = true;
#endif

// Takes the AutoRotate component off a pickup before a flight routine starts to move it; an object
// without one is left as it is.
void RemoveSpin(eng::GameObject& o) {
    if (AutoRotate* spin = o.GetComponent<AutoRotate>()) o.world().Destroy(spin);
}
}  // namespace

// Binds scene content to the members by the quoted names, so those spellings must match the
// content exactly. A field marked kRequired is mostly used below without a null check; before
// dropping the mark from one, add checks wherever it is used. Fields such as RateBtn, CamHandle
// and Groom may be empty and are tested at each use.
void GameManager::Describe(eng::TypeBuilder<GameManager>& t) {
    t.Field("MainMenu", &GameManager::MainMenu, eng::kRequired)
        .Field("GamePlayScreen", &GameManager::GamePlayScreen, eng::kRequired)
        .Field("CompleteScreen", &GameManager::CompleteScreen, eng::kRequired)
        .Field("FailScreen", &GameManager::FailScreen, eng::kRequired)
        .Field("ReviveScreen", &GameManager::ReviveScreen, eng::kRequired)
        .Field("SettingsPopUp", &GameManager::SettingsPopUp, eng::kRequired)
        .Field("RatePanel", &GameManager::RatePanel, eng::kRequired)
        .Field("RateBtn", &GameManager::RateBtn)
        .Field("upgradePanel", &GameManager::upgradePanel, eng::kRequired)
        .Field("AdoptPop", &GameManager::AdoptPop)
        .Field("ShopLoading", &GameManager::ShopLoading)
        .Field("PetDesiredPos", &GameManager::PetDesiredPos)
        .Field("TouchFeild", &GameManager::TouchFeild, eng::kRequired)
        .Field("ShopBtn", &GameManager::ShopBtn, eng::kRequired)
        .Field("Cash2x", &GameManager::Cash2x, eng::kRequired)
        .Field("ConfettiPar", &GameManager::ConfettiPar, eng::kRequired)
        .Field("Bar", &GameManager::Bar, eng::kRequired)
        .Field("_Endings", &GameManager::_Endings)
        .Field("diamondBar", &GameManager::diamondBar, eng::kRequired)
        .Field("keyBar", &GameManager::keyBar, eng::kRequired)
        .Field("All_Keys", &GameManager::All_Keys)
        .Field("Fail_SkipLvlReward", &GameManager::Fail_SkipLvlReward, eng::kRequired)
        .Field("Fail_kissReward", &GameManager::Fail_kissReward, eng::kRequired)
        .Field("FailReason_txt", &GameManager::FailReason_txt, eng::kRequired)
        .Field("Score_Bar", &GameManager::Score_Bar, eng::kRequired)
        .Field("Distance_Bar", &GameManager::Distance_Bar, eng::kRequired)
        .Field("UICamera", &GameManager::UICamera)
        .Field("Player", &GameManager::Player, eng::kRequired)
        .Field("CamHandle", &GameManager::CamHandle)
        .Field("Groom", &GameManager::Groom)
        .Field("DestCol", &GameManager::DestCol, eng::kRequired)
        .Field("RotatingCam", &GameManager::RotatingCam)
        .Field("RotatingCamMonster", &GameManager::RotatingCamMonster)
        .Field("KissPos1", &GameManager::KissPos1, eng::kRequired)
        .Field("InnerRamp", &GameManager::InnerRamp)
        .Field("FinishPoint", &GameManager::FinishPoint, eng::kRequired)
        .Field("PetObj_Parent", &GameManager::PetObj_Parent)
        .Field("SquadSpot", &GameManager::SquadSpot, eng::kRequired)
        .Field("PetSpot", &GameManager::PetSpot, eng::kRequired)
        .Field("RampMat", &GameManager::RampMat)
        .Field("StagMat", &GameManager::StagMat)
        .Field("diamondColorMat", &GameManager::diamondColorMat)
        .Field("Scenerio1_Levels", &GameManager::Scenerio1_Levels)
        .Field("Levels", &GameManager::Levels)
        .Field("CanTest", &GameManager::CanTest)
        .Field("LevelID", &GameManager::LevelID)
        .Field("frameRate", &GameManager::frameRate)
        .Field("score", &GameManager::score)
        .Method("StartGame", &GameManager::StartGame)
        .Method("Update_Score", &GameManager::Update_Score)
        .Method("Update_Crowd", &GameManager::Update_Crowd)
        .Method("FinishLine", &GameManager::FinishLine)
        .Method("Complete", &GameManager::Complete)
        .Method("Next", &GameManager::Next)
        .Method("Restart", &GameManager::Restart)
        .Method("Restart_Btn", &GameManager::Restart_Btn)
        .Method("Skip", &GameManager::Skip)
        .Method("Revive", &GameManager::Revive)
        .Method("ForceKiss", &GameManager::ForceKiss)
        .Method("EndingByChoice", &GameManager::EndingByChoice)
        .Method("SettingsPopup", &GameManager::SettingsPopup)
        .Method("ShowRatePopup", &GameManager::ShowRatePopup)
        .Method("OnShopBtnClick", &GameManager::OnShopBtnClick)
        .Method("UpdateColors", &GameManager::UpdateColors)
        .Method("FixEnding", &GameManager::FixEnding);
}

// ---- creation and level set-up ----

void GameManager::Awake() {
    // A key not yet banked by Next is dropped here: KeyGained is static and would otherwise carry
    // over from the previous run.
    KeyGained = false;
    eng::PreferenceStore& prefs = world().prefs();
    if (!prefs.HasKey(GameData::Keys::PetFollow)) prefs.SetString(GameData::Keys::PetFollow, "false");
    // Set before any catalogue lookup, because EntryRefused and _LevelProperties choose between
    // Scenerio1_Levels and Levels by this value.
    ScenerioSelect = SelectableScenerio::Scenario1;
    ABTest2Scenerio = Splash::GameScenerio2 == "true" ? ABTest2::Scenario2 : ABTest2::Default;
    if (!instane) instane = this;

    // LevelID counts from one and the stored counters from zero: LevelID 3 stores 2. This
    // overwrites the saved progress, so a test run moves the real save.
    if (kDevelopmentBuild && CanTest) {
        GameData::SetLevelNo(LevelID - 1);
        GameData::SetVisibleLevelId(LevelID - 1);
    }
    const int count = static_cast<int>(Scenerio1_Levels.size());
    // VisibleLevelId keeps counting up after the catalogue has been played through, and from then
    // on LevelNo is drawn at random. With 20 entries, a VisibleLevelId of 20 or more stores a
    // LevelNo from 0 to 19. The draw happens in every Awake, so a plain restart at this stage can
    // bring a different level.
    if (count > 0 && GameData::VisibleLevelId() >= count) GameData::SetLevelNo(world().random().Range(0, count));

    // A stored index outside the catalogue (an older install, a hand-edited store) plays the
    // entry it wraps to; the stored value is left alone.
    const int stored = GameData::LevelNo();
    // Index -1 marks an empty catalogue. _LevelProperties then returns null, and the places that
    // index Scenerio1_Levels test for it first.
    if (count == 0) {
        levelIndex_ = -1;
        world().LogError("The level catalogue is empty");
    } else {
        // The remainder is taken twice because % keeps the sign of its left operand in C++. With
        // 20 entries, 23 gives 3 and -1 gives 19.
        levelIndex_ = ((stored % count) + count) % count;
        if (levelIndex_ != stored)
            world().LogWarning("Saved LevelNo " + Num(stored) + " is outside the catalogue of " + Num(count) +
                               " levels; playing level index " + Num(levelIndex_));
        SkipRefusedEntries(count);
    }
    LevelSetup();
    // Memory is released by its owners as objects go; there is nothing to collect here.
}

// Clears the shared pointer only when it refers to this object, so a second manager going away
// does not unregister the first.
void GameManager::OnDestroy() {
    if (instane.Get() == this) instane.Reset(nullptr);
}

// True only for an entry that names a content path which is unsafe or was refused earlier. An
// index out of range, a null entry, or an entry without properties or with an empty path counts as
// not refused, so SkipRefusedEntries and RefuseLevel treat it as playable.
bool GameManager::EntryRefused(int index) const {
    const std::vector<eng::GameObject*>& catalogue =
        ScenerioSelect == SelectableScenerio::Scenario1 ? Scenerio1_Levels : Levels;
    if (index < 0 || index >= static_cast<int>(catalogue.size()) || !catalogue[static_cast<size_t>(index)])
        return false;
    const LevelProperties* level = catalogue[static_cast<size_t>(index)]->GetComponent<LevelProperties>();
    if (!level || level->Path.empty()) return false;
    return !eng::ResourceStore::IsSafeRelative(level->Path) ||
           std::find(RefusedLevels.begin(), RefusedLevels.end(), level->Path) != RefusedLevels.end();
}

void GameManager::SkipRefusedEntries(int count) {
    // An entry whose content path leads outside the content folder could never load its level
    // (nor end it), and one whose content was refused earlier in the run would be refused again:
    // the next entry that can be played is played instead, and the log says so.
    if (!EntryRefused(levelIndex_)) return;
    // The chosen index and its path are kept before levelIndex_ changes, since _LevelProperties
    // reads that member and the log line names the original entry. The pointer cannot be null
    // here: EntryRefused returns true only after finding the properties.
    const int chosen = levelIndex_;
    const std::string path = _LevelProperties()->Path;
    int found = -1;
    // Searches forward with wrap-around and tries each other entry once: with 5 entries and 3
    // chosen, the order is 4, 0, 1, 2. If all are refused, levelIndex_ stays on the chosen one.
    // The saved LevelNo is not changed either way.
    for (int step = 1; step < count && found < 0; ++step)
        if (!EntryRefused((chosen + step) % count)) found = (chosen + step) % count;
    levelIndex_ = found >= 0 ? found : chosen;
    const std::string why = eng::ResourceStore::IsSafeRelative(path)
                                ? "its content \"" + path + "\" was refused"
                                : "its content path \"" + path + "\" is outside the content folder and was refused";
    world().LogError("Level index " + Num(chosen) + ": " + why + "; " +
                     (found >= 0 ? "playing level index " + Num(found) + " instead"
                                 : std::string("no entry can be played instead")));
}

// Records a level's content as unplayable, tells the player and restarts the scene on another
// entry if there is one. The path must be the entry's own Path text, because EntryRefused compares
// the two strings exactly. A path already listed is not added twice.
void GameManager::RefuseLevel(const std::string& path, const std::string& why) {
    if (std::find(RefusedLevels.begin(), RefusedLevels.end(), path) == RefusedLevels.end())
        RefusedLevels.push_back(path);
    const int count = static_cast<int>(Scenerio1_Levels.size());
    bool another = false;
    // Runs after the path has been recorded, so the level just refused does not count as a level
    // that can be played instead.
    for (int i = 0; i < count && !another; ++i) another = !EntryRefused(i);
    const std::string line = "Level " + Num(levelIndex_ + 1) + " is refused: " + why + "; " +
                             (another ? "the next level is played instead" : "no level of the catalogue can be played");
    world().LogError(line);
    if (world().services().toast) world().services().toast->Show(line);
    // Started again on the next entry (Awake passes over the refused ones); with none left the
    // menu stays as it is rather than loading the same refusal over and over.
    if (another) ReloadScene();
}

int GameManager::CurrentLevelIndex() const { return levelIndex_; }

// Returns the properties of the level being played, or null when the catalogue is empty, the entry
// is null or it carries no LevelProperties. Callers have to handle null.
LevelProperties* GameManager::_LevelProperties() const {
    const std::vector<eng::GameObject*>& catalogue =
        ScenerioSelect == SelectableScenerio::Scenario1 ? Scenerio1_Levels : Levels;
    if (levelIndex_ < 0 || levelIndex_ >= static_cast<int>(catalogue.size())) return nullptr;
    eng::GameObject* entry = catalogue[static_cast<size_t>(levelIndex_)];
    return entry ? entry->GetComponent<LevelProperties>() : nullptr;
}

// Brings the scene to its menu state for the chosen entry. The order matters: the level's
// properties decide the squad and the finale set, FixEnding needs the marks found on that set, and
// the distance can be measured only after the player has been reset.
void GameManager::LevelSetup() {
    Reward_Successful = false;
    for (eng::GameObject* entry : Scenerio1_Levels) Show(entry, false);
    if (levelIndex_ >= 0) Show(Scenerio1_Levels[static_cast<size_t>(levelIndex_)], true);
    // With start false, the next touch seen by Update begins the run. Isfinished has to be cleared
    // as well, or FinishLine would return at once.
    TouchField::start = false;
    Isfinished = false;
    CanMove = false;

    // Without properties, LevelType, haveSquad and Ending keep the values they already have, and
    // the set-up carries on with those.
    if (LevelProperties* level = _LevelProperties()) {
        level->Reset();
        LevelType = level->LevelType;
        haveSquad = level->haveSquad;
        Ending = level->EndingStyle;
    }
    LastLevelType = LevelType;
    DrawRateOffer();

    eng::ResourceStore& resources = world().resources();
    if (haveSquad) {
        // A missing template leaves Squad null while haveSquad stays true; later uses therefore
        // test the pointer and not the flag.
        if (const eng::GameObject* templ = resources.LoadTemplate("Objs/Squad")) {
            eng::GameObject* squad = world().Instantiate(*templ, PetObj_Parent);
            squad->transform().SetPosition(SquadSpot->position());
            squad->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            Squad = squad->GetComponent<SquadController>();
        }
    }

    // A finale set is placed at the origin; its marks (where the groom waits, where she fights)
    // are named by a component on its root. A set without them is a content error and is not
    // placed: the finale then runs as it does when its set is missing.
    auto placeEnding = [this, &resources]<typename Marks>(const char* path, Marks*& marks) -> eng::GameObject* {
        marks = nullptr;
        const eng::GameObject* templ = resources.LoadTemplate(path);
        if (!templ) return nullptr;
        // The check is made on the template, before anything is created, so a rejected set leaves
        // no object behind in the scene.
        if (!templ->GetComponent<Marks>()) {
            world().LogError(std::string("Finale set \"") + path + "\" has no " + Marks::kTypeName +
                             " on its root; the level runs without it");
            return nullptr;
        }
        eng::GameObject* set = world().Instantiate(*templ, &transform());
        set->transform().SetPosition(glm::vec3(0.0f));
        set->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The marks are read again from the placed copy: FightPos, Monster and GroomPos must refer
        // to objects in the scene, not to those of the template.
        marks = set->GetComponent<Marks>();
        return set;
    };
    // One finale set is loaded, the one this level ends on. The pointers of the other two are not
    // filled in here, which is why later code tests them or goes by Ending.
    switch (Ending) {
        case GameEnding::Monster: {
            FinaleFightMarks* marks = nullptr;
            if ((Ending3Obj = placeEnding("Endings/Ending3Monster", marks))) {
                Ending3Things = &Ending3Obj->transform();
                FightPos = marks->FightPos;
                Monster = marks->Monster;
            }
            break;
        }
        case GameEnding::Stairs: {
            FinaleGroomMark* marks = nullptr;
            if ((Ending2Obj = placeEnding("Endings/Ending 2", marks))) {
                Ending2Things = &Ending2Obj->transform();
                ending2 = Ending2Obj->GetComponent<Ending2Ref>();
                GromPos2 = marks->GroomPos;
            }
            break;
        }
        case GameEnding::Wedding: {
            FinaleGroomMark* marks = nullptr;
            if ((Ending1Obj = placeEnding("Endings/Ending 1", marks))) {
                Ending1Things = &Ending1Obj->transform();
                GromPos1 = marks->GroomPos;
            }
            break;
        }
    }

    // A pet walks with her only once she has one: adopted at the popup or from a pet pickup.
    if (world().prefs().GetString(GameData::Keys::PetFollow, "false") == "true") MakePet();

    ShopBtn->SetActive(ABTest2Scenerio == ABTest2::Scenario2);
    Player->Reset();
    if (ending2) ending2->Reset();

    MainMenu->SetActive(true);
    TouchFeild->SetActive(true);
    GamePlayScreen->SetActive(false);
    CompleteScreen->SetActive(false);
    FailScreen->SetActive(false);
    ReviveScreen->SetActive(false);
    SettingsPopUp->SetActive(false);
    RatePanel->SetActive(false);
    // The upgrade panel is hidden while the stored LevelNo is 0; StartGame hides the bar by the
    // same test.
    upgradePanel->SetActive(GameData::LevelNo() != 0);
    Show(RotatingCam, false);
    Bar->SetActive(false);
    if (Squad) Squad->ResetSquad();
    Cash2x->SetActive(true);
    ConfettiPar->SetActive(false);

    Distance_Bar->fillAmount = 0.0f;
    // Measured after Player->Reset, so it is the full length from the starting position to the
    // finish. Update divides by it to get the progress shown in Distance_Bar.
    TotalDistance = FinishPoint->position().z - Player->transform().position().z;

    UpdateColors();
    if (SoundManager* s = SoundManager::Get()) s->PlayBG(SoundType::BG, 0.7f);

    eng::Animator* anim = Player->anim;
    // A Fat level starts at 5, the middle of the 0 to 10 range. Other levels do so only while
    // LevelNo is 0; otherwise score keeps the value set on the component.
    if (LevelType == LevelProperties::EndingBasedOn::Fat) {
        score = 5.0f;
        if (anim) anim->Play("HappyIdle");
    } else {
        if (GameData::LevelNo() == 0) score = 5.0f;
        if (anim) anim->Play("Idle");
    }
    if (CamHandle) CamHandle->gameObject().SetActive(true);
    // The upgrades bought in the menu give the run its head start.
    Upgrading::ApplyAtLevelStart(*this);
    world().Log("Score Val : " + eng::NumberText(score));
    // Confidence and the bar use a scale of 0 to 1, so a score of 5 becomes 0.5. Both are set
    // directly so that they start at their value instead of easing towards it in Update.
    Player->Confidence = score / 10.0f;
    Score_Bar->fillAmount = score / 10.0f;
    // Adding nothing still clamps the score and, on a squad level, brings the crowd and crown in
    // line with it. It has to follow ResetSquad and the upgrades, which come earlier in this
    // method.
    Update_Score(0.0f);
    FixEnding();
    if (AssignAdIds_CB* ads = AssignAdIds_CB::Get()) ads->ShowBanner();
}

// Recolours the shared materials from one catalogue entry. A Confidance level uses its own colours
// when GameDesign is anything but "New", and the inner ramp is hidden. In the other cases the
// colours come from the second entry, whichever level is played, and the ramp shows. Without a
// source the materials keep their colours.
void GameManager::UpdateColors() {
    if (ScenerioSelect != SelectableScenerio::Scenario1) return;
    const LevelProperties* source = nullptr;
    bool innerRamp = true;
    if (LevelType == LevelProperties::EndingBasedOn::Confidance && GameData::GameDesign() != "New") {
        source = _LevelProperties();
        innerRamp = false;
    } else if (Scenerio1_Levels.size() > 1 && Scenerio1_Levels[1]) {
        source = Scenerio1_Levels[1]->GetComponent<LevelProperties>();
    }
    if (source) {
        if (RampMat) RampMat->color = source->FloorColor;
        if (StagMat) StagMat->color = source->FloorColor;
        if (diamondColorMat) diamondColorMat->color = source->diamondColor;
    }
    Show(InnerRamp, innerRamp);
}

// Shows the finale set of this level and stands the groom on its mark. If the set was not placed
// its mark is null and the groom stays where he is; the Monster finale does not move him.
void GameManager::FixEnding() {
    auto placeGroom = [this](const eng::Transform* at) {
        if (Groom && at) Groom->SetPositionAndRotation(at->position(), at->rotation());
    };
    switch (Ending) {
        case GameEnding::Wedding:
            Show(Ending1Things, true);
            placeGroom(GromPos1);
            break;
        case GameEnding::Stairs:
            Show(Ending2Things, true);
            placeGroom(GromPos2);
            break;
        case GameEnding::Monster:
            Show(Ending3Things, true);
            break;
    }
}

// ---- per frame ----

void GameManager::Update() {
    // Back (Escape) closes the settings pop-up; nothing else handles back yet.
    if (world().input().GetKeyDown(eng::Key::Escape) && SettingsPopUp->activeInHierarchy()) SettingsPopup(false);
    // The first press starts the run, and start then keeps later presses from calling StartGame
    // again until LevelSetup clears it.
    if (!TouchField::start && TouchField::Pressed()) {
        StartGame();
        TouchField::start = true;
    }
    // The touch field follows the two screens that need it, so it goes away under outcome screens
    // without each of them having to switch it off.
    const bool wanted = GamePlayScreen->activeInHierarchy() || MainMenu->activeInHierarchy();
    if (TouchFeild->activeSelf() != wanted) TouchFeild->SetActive(wanted);
    const float dt = world().time().deltaTime();
    const float target = score / 10.0f;
    // Closes a share of the remaining gap each frame: at 60 frames a second dt * 3 is 0.05, so a
    // bar at 0.5 heading for 0.6 moves to 0.505 first.
    if (Score_Bar->fillAmount != target)
        Score_Bar->fillAmount = eng::Mathf::Lerp(Score_Bar->fillAmount, target, dt * 3.0f);
    // Confidence and distance change only while she runs; FinishLine clears CanMove, so both hold
    // their last value through the finale. For a run of 100 units with 75 left, the bar reads 1 -
    // 75 / 100 = 0.25.
    if (CanMove) {
        if (Player->Confidence != target) Player->Confidence = eng::Mathf::Lerp(Player->Confidence, target, dt * 3.0f);
        if (TotalDistance != 0.0f)
            Distance_Bar->fillAmount =
                1.0f - (FinishPoint->position().z - Player->transform().position().z) / TotalDistance;
    }
    // frameRate is used as a percentage of normal speed: 50 gives a time scale of 0.5. It is
    // applied again every frame, so a change made while playing takes effect at once.
    if (kDevelopmentBuild && CanTest) world().time().SetTimeScale(static_cast<float>(frameRate) / 100.0f);
}

// ---- the run ----

void GameManager::StartGame() {
    MainMenu->SetActive(false);
    GamePlayScreen->SetActive(true);
    Reward_Successful = false;
    ShopBtn->SetActive(false);
    DestCol->SetActive(true);
    world().Log(" GameData.LevelNo : " + Num(GameData::LevelNo()));
    Bar->SetActive(GameData::LevelNo() != 0);
    upgradePanel->SetActive(false);
    Player->OnStartMoving();
    // Must be zero before the first pickup, since Complete takes this count off the saved coins.
    GameData::Temp_Coins = 0;
    CanMove = true;
    // The stored counter starts at zero and reports start at one. The saturating add keeps a
    // counter at its maximum from overflowing.
    const int level = eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1);
    AnalyticsManager::SendAnalatics(Num(level), "Start");
    AnalyticsManager::SendProgression("Start", level);
}

// Gives the squad size and crown for a whole-number score. Values outside 0 to 10 are clamped, so
// the lookup cannot leave the table; a score of 6.7 arrives as 6 and picks {5, 2}. The table needs
// one entry for each of the 11 scores.
GameManager::Crowd GameManager::CrowdFor(int s) {
    static constexpr Crowd kTable[] = {{0, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2},
                                       {5, 2}, {5, 2}, {7, 3}, {7, 3}, {9, 4}};
    return kTable[eng::Mathf::Clamp(s, 0, 10)];
}

// Changes the score by inc, which may be negative, and holds it within 0 to 10: 9.5 plus 1 gives
// 10. The bars are not touched here, as Update eases them. On a level without a squad, the crowd,
// crown and camera are left alone.
void GameManager::Update_Score(float inc) {
    score = eng::Mathf::Clamp(score + inc, 0.0f, 10.0f);
    if (!haveSquad) return;
    Update_Crowd();
    if (CamHandle) CamHandle->SetpBack(score * 0.5f);
}

void GameManager::Update_Crowd() {
    const int s = eng::Mathf::FloorToInt(score);
    const Crowd c = CrowdFor(s);
    if (s == 2 && CamHandle) CamHandle->SetpBack(0.0f);
    if (Squad) Squad->UpdateSquadCount(c.members);
    if (Player->_UpdateDress) Player->_UpdateDress->Update_Crown(c.crown);
}

// Counts a diamond at once, before its flight to the bar has finished, so losing the object on the
// way does not lose the coin. It goes into both the saved total and Temp_Coins; Complete relies on
// the two rising together.
void GameManager::pickDimond(eng::GameObject* diamond) {
    if (!diamond) return;
    RemoveSpin(*diamond);
    StartRoutine(DiamondFlight(diamond));
    GameData::SetCoins(eng::Mathf::AddSaturated(GameData::Coins(), 1));
    GameData::Temp_Coins += 1;
    Haptics::Vibrate(20);
    SoundManager::Play(SoundType::PickGem, 1.0f);
    if (!Splash::LowEnd)
        if (ParticleManager* p = ParticleManager::Get())
            p->spawnParticles(ParticleType::PickGem, diamond->transform().position(), glm::vec3(0.0f), nullptr);
}

// Moves the diamond to the bar in about a third of a second and then destroys it. The weak handle
// is tested after each wait, because the object may have been destroyed between frames.
eng::Routine GameManager::DiamondFlight(eng::Weak<eng::GameObject> diamond) {
    if (!diamond) co_return;
    const glm::vec3 start = diamond->transform().position();
    const glm::vec3 end = diamondBar->position();
    float t = 0.0f;
    while (t < 1.0f) {
        t += world().time().deltaTime() * 3.0f;
        if (!diamond) co_return;
        diamond->transform().SetPosition(eng::Mathf::Lerp(start, end, t));
        co_await eng::NextFrame();
    }
    if (eng::GameObject* d = diamond.Get()) world().Destroy(d);
}

void GameManager::pickKey(eng::GameObject* key) {
    if (!key) return;
    StartRoutine(KeyFlight(key));
    Haptics::Vibrate(20);
    SoundManager::Play(SoundType::PickGem, 1.0f);
    if (!Splash::LowEnd)
        if (ParticleManager* p = ParticleManager::Get())
            p->spawnParticles(ParticleType::PickGem, key->transform().position(), glm::vec3(0.0f), nullptr);
}

// Flies the key to its bar in about a quarter of a second and marks it as gained on arrival. A key
// found destroyed during the loop ends the routine without being gained.
eng::Routine GameManager::KeyFlight(eng::Weak<eng::GameObject> key) {
    if (!key) co_return;
    const glm::vec3 start = key->transform().position();
    const glm::vec3 end = keyBar->position();
    float t = 0.0f;
    while (t < 1.0f) {
        t += world().time().deltaTime() * 4.0f;
        if (!key) co_return;
        eng::Transform& tr = key->transform();
        tr.SetPosition(eng::Mathf::Lerp(start, end, t));
        // The scale is blended from its current value, not from the starting one, so it shrinks
        // faster than the key moves. From scale 1, steps at t 0.25 and 0.5 give 0.85 and then
        // 0.625.
        tr.SetLocalScale(eng::Mathf::Lerp(tr.localScale(), glm::vec3(0.4f), t));
        co_await eng::NextFrame();
    }
    // This is a flag and not a count, so Next adds one key to the saved total however many were
    // picked in the level. The loop below lights the first icon that is still off; with all of
    // them lit it changes nothing.
    KeyGained = true;
    if (eng::GameObject* k = key.Get()) world().Destroy(k);
    for (eng::GameObject* icon : All_Keys)
        if (icon && !icon->activeSelf()) {
            icon->SetActive(true);
            break;
        }
}

void GameManager::MagneticDiamond(eng::GameObject* diamond) {
    if (!diamond) return;
    RemoveSpin(*diamond);
    Haptics::Vibrate(20);
    StartRoutine(MagnetPull(diamond));
}

eng::Routine GameManager::MagnetPull(eng::Weak<eng::GameObject> diamond) {
    // A short random delay spreads out diamonds that are caught in the same moment.
    co_await eng::Seconds(world().random().Range(0.0f, 0.1f));
    // The runner and her bars are this manager's own scene references: they live as long as it
    // does, and its routines end with it. Only the diamond may go during a wait.
    if (!diamond) co_return;
    const glm::vec3 start = diamond->transform().position();
    float t = 0.0f;
    while (t < 1.0f) {
        t += world().time().deltaTime() * 4.2f;
        if (!diamond) co_return;
        // The end point is read again every frame because the runner keeps moving. The routine
        // stops once the diamond has reached her, without counting or destroying it.
        diamond->transform().SetPosition(eng::Mathf::Lerp(start, Player->transform().position(), t));
        co_await eng::NextFrame();
    }
}

// Ends the run and starts the finale, or holds it behind the adoption popup. Isfinished makes a
// second crossing harmless. The squad, level and pet lines at the end apply in both cases.
void GameManager::FinishLine() {
    if (Isfinished) return;
    Isfinished = true;
    GamePlayScreen->SetActive(false);
    CanMove = false;
    // The adoption popup of the third level comes before any finale: the kiss opens it itself;
    // the staircase and the monster wait here for the player's answer.
    if (Ending != GameEnding::Wedding && AdoptionDue() && AdoptPop) {
        // PlayHeldFinale looks at this flag to know that a finale is waiting. Her velocity is
        // cleared because no finale has taken over her movement yet.
        heldFinale_ = true;
        if (Player->rigidbody) Player->rigidbody->velocity = glm::vec3(0.0f);
        AdoptPop->SetActive(true);
    } else {
        PlayFinale();
    }
    if (Squad) Squad->GoToFinal();
    if (levelIndex_ >= 0) Show(Scenerio1_Levels[static_cast<size_t>(levelIndex_)], false);
    Show(PetObj, false);
}

// Creates the pet on the first call and returns the same one afterwards, so set-up and a later
// adoption cannot make two. The result is null when PetScenerio is off or the template is missing.
eng::GameObject* GameManager::MakePet() {
    if (PetObj || !Splash::PetScenerio) return PetObj;
    if (const eng::GameObject* templ = world().resources().LoadTemplate("Objs/PetsFollow")) {
        PetObj = world().Instantiate(*templ, PetObj_Parent);
        if (PetSpot) PetObj->transform().SetPosition(PetSpot->position());
        PetObj->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    return PetObj;
}

bool GameManager::AdoptionDue() const {
    // LevelNo counts from zero, so 2 is the third level. It still has that value at the finish
    // line because Complete, which raises it, comes later.
    return Splash::PetScenerio && GameData::LevelNo() == 2 &&
           const_cast<GameManager*>(this)->world().prefs().GetString(GameData::Keys::PetFollow, "false") == "false";
}

// Starts the finale that FinishLine held back and tells the caller whether there was one. The flag
// is cleared first, so a repeated call returns false and does not play it twice.
bool GameManager::PlayHeldFinale() {
    if (!heldFinale_) return false;
    heldFinale_ = false;
    PlayFinale();
    return true;
}

void GameManager::PlayFinale() {
    switch (Ending) {
        case GameEnding::Monster:
            Player->MontserFinish();
            break;
        case GameEnding::Stairs:
            if (ending2) {
                ending2->StairsMove();
            } else {
                // Without its staircase the level would never end: the kiss decides instead.
                world().LogError(
                    "GameManager: this level ends on the staircase but none was loaded; the kiss finale plays instead");
                Player->FinishMove();
            }
            break;
        case GameEnding::Wedding:
            Player->FinishMove();
            break;
    }
}

void GameManager::StartFight(eng::Transform* FightPoint, eng::Transform* MonsterTransform) {
    GamePlayScreen->SetActive(false);
    Player->MonsterChasing(FightPoint, MonsterTransform);
}

// ---- outcomes and transitions ----

void GameManager::Complete() {
    // Both counters move on here, so Next has only to reload. The reported number matches the one
    // sent at the start: with a stored VisibleLevelId of 4, StartGame reports 5, and this stores 5
    // and reports it without adding one.
    GameData::SetLevelNo(eng::Mathf::AddSaturated(GameData::LevelNo(), 1));
    GameData::SetVisibleLevelId(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1));
    // pickDimond has already saved each diamond, so this returns the total to what it was before
    // the pickups: 43 coins plus 7 picked stands at 50 and goes back to 43. oldvalue is then set
    // to that figure.
    GameData::SetCoins(eng::Mathf::AddSaturated(GameData::Coins(), -GameData::Temp_Coins));
    UIUpdate::oldvalue = GameData::Coins();
    // The staircase always ends in a completion; the other finales report their own outcome.
    if (Ending == GameEnding::Stairs && Isfinished && !stairsReported_) {
        stairsReported_ = true;
        eng::Trace::Emit("finale", {{"ending", "stairs"}, {"won", true}});
    }
    // A screen now covers the play: the bar over her head goes with the run.
    Bar->SetActive(false);
    CompleteScreen->SetActive(true);
    const int level = GameData::VisibleLevelId();
    AnalyticsManager::SendAnalatics(Num(level), "Complete");
    AnalyticsManager::SendProgression("Complete", level);
}

// Shows the failure with its reason. videoBtn chooses between the two offers, the kiss when true
// and skipping the level when false, so exactly one is active. CanRevive chooses which screen
// opens. The saved counters do not change, which is why the reported level adds one.
void GameManager::FailGame(const std::string& reason, bool videoBtn, bool CanRevive) {
    eng::Trace::Emit("fail", {{"reason", reason}});
    if (AngryParticles) {
        world().Destroy(AngryParticles.Get());
        AngryParticles.Reset(nullptr);
    }
    Fail_kissReward->SetActive(videoBtn);
    Fail_SkipLvlReward->SetActive(!videoBtn);
    FailReason_txt->text = reason;
    GamePlayScreen->SetActive(false);
    Bar->SetActive(false);
    (CanRevive ? ReviveScreen : FailScreen)->SetActive(true);
    const int level = eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1);
    AnalyticsManager::SendAnalatics(Num(level), "Fail");
    AnalyticsManager::SendProgression("Fail", level);
}

// Loads the active scene again by its build index. A scene outside the build list has no usable
// index, and the scene named "GamePlay" is loaded instead.
void GameManager::ReloadScene() {
    eng::SceneManager& scenes = world().scenes();
    const int index = world().activeScene().buildIndex();
    if (index >= 0 && index < scenes.sceneCount()) scenes.LoadScene(index);
    else scenes.LoadScene("GamePlay");
}

void GameManager::Restart() {
    AnalyticsManager::SendAnalatics(Num(GameData::VisibleLevelId()), "Restart_Btn");
    ReloadScene();
}

void GameManager::Restart_Btn() { Restart(); }

// The one transition here that banks a gained key in KeyVal; after Restart, Skip or Revive the
// next Awake clears KeyGained and the key is lost. Complete has already advanced the level
// counters, so they must not be raised again.
void GameManager::Next() {
    if (KeyGained)
        world().prefs().SetInt(GameData::Keys::KeyVal,
                               eng::Mathf::AddSaturated(world().prefs().GetInt(GameData::Keys::KeyVal, 0), 1));
    AnalyticsManager::SendAnalatics(Num(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1)), "Next_Btn");
    ReloadScene();
}

// Advances both counters itself, because a skipped level does not pass through Complete.
void GameManager::Skip() {
    GameData::SetLevelNo(eng::Mathf::AddSaturated(GameData::LevelNo(), 1));
    GameData::SetVisibleLevelId(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1));
    AnalyticsManager::SendAnalatics(Num(GameData::VisibleLevelId()), "Skip_Btn");
    ReloadScene();
}

// Restarts through a scene reload, leaving the place to resume in the statics: 4 units back along
// z and centred on x, so a fall at z 52 gives 48. The position has to be read before the reload is
// asked for.
void GameManager::Revive() {
    IsCommingAgain = true;
    const float z = Player->transform().position().z;
    AgainPosition = glm::vec3(0.0f, 0.0f, z - 4.0f);
    AnalyticsManager::SendAnalatics(Num(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1)), "Revive");
    ReloadScene();
}

void GameManager::ForceKiss() {
    FailScreen->SetActive(false);
    Player->KissAnyWay();
    // The ShowAds components under the complete screen are disabled before Complete opens that
    // screen three seconds later.
    std::vector<ShowAds*> triggers;
    CompleteScreen->GetComponentsInChildren(triggers, true);
    for (ShowAds* s : triggers) s->SetEnabled(false);
    AnalyticsManager::SendAnalatics(Num(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1)), "Force Kiss");
    StartRoutine(Delay([this] { Complete(); }, 3.0f));
}

void GameManager::EndingByChoice(int num) {
    if (ending2) ending2->EndingByChoice(num);
}

void GameManager::SettingsPopup(bool Action) { SettingsPopUp->SetActive(Action); }

// The rating popup is offered on the menu after the first level, then by a one-in-"Rateus_Open"
// chance. The chance is drawn once for the menu, when the scene is set up, and the RATE button shows
// only where the offer stands: a button that opened nothing on most taps read as broken. The draw
// comes from a stream of its own (the run's seed, the level and the count), so the level's own
// random draws are the same with or without it.
void GameManager::DrawRateOffer() {
    const int v = GameData::VisibleLevelId();
    // Nothing is offered at 0, the first level; at 1 the offer stands without a draw.
    rateOffered_ = v == 1;
    if (v > 1) {
        const int n = world().prefs().GetInt(GameData::Keys::Rateus_Open, GameData::kRateusOpenDefault);
        // The same seed, level and count give the same answer, so setting up the menu again does
        // not reroll the offer. The casts to 32 bits keep a negative count from spreading its sign
        // over the upper half before the shift.
        eng::Random draw(world().random().seed() ^
                         (0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(static_cast<uint32_t>(v))) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(n)) << 32));
        // With the default count of 2 the draw is 0 or 1, which makes the offer a one-in-two
        // chance.
        rateOffered_ = draw.Range(0, n) == 0;
    }
    const eng::Reachability* r = world().services().reachability;
    const bool open = rateOffered_ && r && r->IsReachable() && GameData::IsRated() == 0;
    if (RateBtn && RateBtn->activeSelf() != open) RateBtn->SetActive(open);
}

// Checks the connection and IsRated again, since either may have changed after the button was
// shown. The drawn offer is reused, so a visible button does not depend on a second draw.
void GameManager::ShowRatePopup() {
    const eng::Reachability* r = world().services().reachability;
    if (!r || !r->IsReachable() || GameData::IsRated() != 0) return;
    if (rateOffered_) RatePanel->SetActive(true);
}

// Sets DressChange before leaving for the shop. Where a ShopLoading object exists, it is switched
// on and no scene is loaded from here; otherwise the shop scene is loaded directly.
void GameManager::OnShopBtnClick() {
    world().prefs().SetInt(GameData::Keys::DressChange, 1);
    if (ShopLoading) {
        ShopLoading->SetActive(true);
        return;
    }
    world().scenes().LoadScene("DressUpShop");
}

// Callback is taken by value so that the coroutine owns it through the wait; a reference to the
// caller's temporary lambda would be dangling by the time it is called. An empty callback is
// skipped.
eng::Routine GameManager::Delay(std::function<void()> Callback, float t) {
    co_await eng::Seconds(t);
    if (Callback) Callback();
}
