/*
 * Ties the game's component classes to the names that content uses for them. The includes bring in
 * the class definitions, and one function hands each class with its name to the engine's registry;
 * a second function passes the reset of process-wide state on to the engine. No state is kept
 * here. A world can only make good use of the names once they are registered, so registration
 * belongs before any content that mentions them is loaded.
 */
#include "game/GameTypes.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/StaticState.h"
#include "game/appearance/AB_Switch.h"
#include "game/appearance/DressShopObj.h"
#include "game/appearance/UpdateDress.h"
#include "game/appearance/UpdateDressShop.h"
#include "game/finale/AdjustCamView.h"
#include "game/finale/AutoRotate.h"
#include "game/finale/CamBreakAnim.h"
#include "game/finale/CamDressAnim.h"
#include "game/finale/CamMonsterAnim.h"
#include "game/finale/CamStepBack.h"
#include "game/finale/Ending2Ref.h"
#include "game/finale/FinaleFightMarks.h"
#include "game/finale/FinaleGroomMark.h"
#include "game/finale/GoingCamFarView.h"
#include "game/finale/SmoothPos.h"
#include "game/finale/SquadController.h"
#include "game/finale/SquadPlayer.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/Init.h"
#include "game/flow/LoadScene.h"
#include "game/flow/Splash.h"
#include "game/level/BreakableGlass.h"
#include "game/level/BreakableGlass_Anim.h"
#include "game/level/HurdlePlayer.h"
#include "game/level/LevelProperties.h"
#include "game/level/DiamondCatch.h"
#include "game/finale/FinaleViewClear.h"
#include "game/level/FixObj.h"
#include "game/level/LevelLook.h"
#include "game/level/KeyBarHandler.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelGoal.h"
#include "game/level/StagedPreview.h"
#include "game/level/LevelReferences.h"
#include "game/level/MagnetAD.h"
#include "game/level/MonsterFightObj.h"
#include "game/level/SpawnSidePlayer.h"
#include "game/level/Pickable.h"
#include "game/level/Stairs.h"
#include "game/level/WorldLabel.h"
#include "game/level/Probability.h"
#include "game/monetisation/AdScreen.h"
#include "game/monetisation/AdsInitilizer.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/InterstitialRequester.h"
#include "game/monetisation/LoadScreenWithNativeAd_CB.h"
#include "game/monetisation/LoadingHandeler_CB.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "game/monetisation/SecondNetworkAdapter.h"
#include "game/monetisation/SelfCrossPromotionHandler.h"
#include "game/monetisation/ShareScreenScript_CB.h"
#include "game/monetisation/ShowAds.h"
#include "game/monetisation/ShowRewardedAd.h"
#include "game/monetisation/WatchRewardedVideoAd_CB.h"
#include "game/presentation/AnimationControll.h"
#include "game/presentation/BtnClickAnim.h"
#include "game/presentation/EditShaderVarients.h"
#include "game/presentation/EnableLater.h"
#include "game/presentation/Effect.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/PerformanceAdapter.h"
#include "game/presentation/PerformanceSettings.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/scaleEffect.h"
#include "game/progression/CoinsGenerator.h"
#include "game/progression/CompletePanel.h"
#include "game/progression/MoveCoins.h"
#include "game/progression/MultiRewardOnVideo.h"
#include "game/progression/AdoptPetPopUp.h"
#include "game/progression/PetFollower.h"
#include "game/progression/PetsCol.h"
#include "game/progression/ReviveScreen.h"
#include "game/progression/ChestBoxController.h"
#include "game/progression/GifSound.h"
#include "game/progression/LevelId_Text.h"
#include "game/progression/LevelId_Text2.h"
#include "game/progression/Rate_Us.h"
#include "game/progression/SettingsPanel.h"
#include "game/progression/Upgrading.h"
#include "game/progression/UIUpdate.h"
#include "game/runner/BarOnHead.h"
#include "game/runner/ChangeRampWidth.h"
#include "game/runner/DestiCheck.h"
#include "game/runner/ExtraPath.h"
#include "game/runner/FitFaitLvlBar.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/ReplaceRamp.h"
#include "game/runner/TouchField.h"

// A new component needs its header above and one line here. The literal names are spelled exactly
// like their classes, odd spellings included. Renaming a class with an editor does not touch the
// string, and changing the string cuts off content that still uses the old one, so treat each name
// as part of the content format. No line uses the result of another, and the groups are only there
// for reading.
void RegisterGameComponents(eng::ComponentRegistry& registry) {
    // Game flow.
    registry.Register<GameData>("GameData");
    registry.Register<GameManager>("GameManager");
    // The groups do not follow the folders: this class comes from the progression headers but is
    // listed with the game flow. Search by class name rather than by folder.
    registry.Register<ReviveScreen>("ReviveScreen");
    // Pets.
    registry.Register<PetFollower>("PetFollower");
    registry.Register<PetsCol>("PetsCol");
    registry.Register<AdoptPetPopUp>("AdoptPetPopUp");
    // Coins and rewards.
    registry.Register<CompletePanel>("CompletePanel");
    registry.Register<MultiRewardOnVideo>("MultiRewardOnVideo");
    registry.Register<CoinsGenerator>("CoinsGenerator");
    registry.Register<MoveCoins>("MoveCoins");
    registry.Register<UIUpdate>("UIUpdate");
    registry.Register<LevelId_Text>("LevelId_Text");
    registry.Register<ChestBoxController>("ChestBoxController");
    registry.Register<GifSound>("GifSound");
    registry.Register<Upgrading>("Upgrading");
    // A type of its own beside LevelId_Text, with its own header. The names differ by one
    // character, so check which one a piece of content means before changing either.
    registry.Register<LevelId_Text2>("LevelId_Text2");
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<Rate_Us>("Rate_Us");
    // From here to LoadScene the classes come from the presentation and flow headers, though they
    // stand under the coins heading.
    registry.Register<AnimationControll>("AnimationControll");
    registry.Register<BtnClickAnim>("BtnClickAnim");
    // The lower-case first letter belongs to the class name and is repeated in the string; keep
    // the two alike.
    registry.Register<scaleEffect>("scaleEffect");
    registry.Register<EnableLater>("EnableLater");
    registry.Register<Splash>("Splash");
    registry.Register<Init>("Init");
    registry.Register<LoadScene>("LoadScene");
    // Runner.
    registry.Register<PlayerMovement>("PlayerMovement");
    registry.Register<TouchField>("TouchField");
    registry.Register<ChangeRampWidth>("ChangeRampWidth");
    registry.Register<ExtraPath>("ExtraPath");
    registry.Register<ReplaceRamp>("ReplaceRamp");
    registry.Register<DestiCheck>("DestiCheck");
    registry.Register<BarOnHead>("BarOnHead");
    registry.Register<FitFaitLvlBar>("FitFaitLvlBar");
    // Level content.
    registry.Register<LevelProperties>("LevelProperties");
    registry.Register<Pickable>("Pickable");
    registry.Register<Stairs>("Stairs");
    registry.Register<WorldLabel>("WorldLabel");
    registry.Register<MagnetAD>("MagnetAD");
    registry.Register<KeyBarHandler>("KeyBarHandler");
    registry.Register<DiamondCatch>("DiamondCatch");
    registry.Register<FixObj>("FixObj");
    // Its header is in the finale folder, though it is registered with the level content.
    registry.Register<FinaleViewClear>("FinaleViewClear");
    registry.Register<LevelLook>("LevelLook");
    registry.Register<LevelReferences>("LevelReferences");
    registry.Register<LevelGenerator>("LevelGenerator");
    registry.Register<LevelGoal>("LevelGoal");
    // No header above carries this class's name, so its declaration arrives through one of the
    // others. An include that seems to serve a single class may be needed by this line as well.
    registry.Register<LevelGoalText>("LevelGoalText");
    registry.Register<StagedPreview>("StagedPreview");
    registry.Register<Probability>("Probability");
    // Obstacles and onlookers.
    registry.Register<BreakableGlass>("BreakableGlass");
    registry.Register<BreakableGlass_Anim>("BreakableGlass_Anim");
    registry.Register<HurdlePlayer>("HurdlePlayer");
    registry.Register<MonsterFightObj>("MonsterFightObj");
    registry.Register<SpawnSidePlayer>("SpawnSidePlayer");
    // Appearance.
    registry.Register<UpdateDress>("UpdateDress");
    registry.Register<UpdateDressShop>("UpdateDressShop");
    // This name is also compared in code: DressShopObj::MarkChosen looks for button calls whose
    // type is "DressShopObj" to find out which item is worn. If the string changed here and in
    // content but not there, the shop would no longer recognise its own buttons and would show no
    // item as chosen.
    registry.Register<DressShopObj>("DressShopObj");
    registry.Register<AB_Switch>("AB_Switch");
    // Finale and companions.
    registry.Register<Ending2Ref>("Ending2Ref");
    // This class and the next carry their registered name as a constant. Change it there, not
    // here; a search for a quoted name in this list will not find them.
    registry.Register<FinaleGroomMark>(FinaleGroomMark::kTypeName);
    registry.Register<FinaleFightMarks>(FinaleFightMarks::kTypeName);
    registry.Register<SquadController>("SquadController");
    registry.Register<CamStepBack>("CamStepBack");
    registry.Register<AutoRotate>("AutoRotate");
    registry.Register<SquadPlayer>("SquadPlayer");
    registry.Register<AdjustCamView>("AdjustCamView");
    registry.Register<GoingCamFarView>("GoingCamFarView");
    registry.Register<SmoothPos>("SmoothPos");
    registry.Register<CamBreakAnim>("CamBreakAnim");
    registry.Register<CamDressAnim>("CamDressAnim");
    registry.Register<CamMonsterAnim>("CamMonsterAnim");
    // Presentation.
    registry.Register<ParticleManager>("ParticleManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<PerformanceAdapter>("PerformanceAdapter");
    registry.Register<EditShaderVarients>("EditShaderVarients");
    registry.Register<Effect>("Effect");
    // Monetisation and analytics.
    registry.Register<AssignAdIds_CB>("AssignAdIds_CB");
    // The spelling matches the class and its header. Correcting only the string would leave
    // content with the old spelling without a match, and the same goes for IntiizeLovin_CB and
    // LoadingHandeler_CB below.
    registry.Register<AdsInitilizer>("AdsInitilizer");
    registry.Register<ShowAds>("ShowAds");
    registry.Register<AnalyticsManager>("AnalyticsManager");
    registry.Register<IntiizeLovin_CB>("IntiizeLovin_CB");
    registry.Register<WatchRewardedVideoAd_CB>("WatchRewardedVideoAd_CB");
    registry.Register<LoadingHandeler_CB>("LoadingHandeler_CB");
    registry.Register<LoadScreenWithNativeAd_CB>("LoadScreenWithNativeAd_CB");
    registry.Register<ShareScreenScript_CB>("ShareScreenScript_CB");
    registry.Register<SelfCrossPromotionHandler>("SelfCrossPromotionHandler");
    // The ad kit's pieces and our own ad screen.
    registry.Register<SecondNetworkAdapter>("SecondNetworkAdapter");
    registry.Register<InterstitialRequester>("InterstitialRequester");
    registry.Register<RewardedVideoButton>("RewardedVideoButton");
    registry.Register<AdScreen>("AdScreen");
    registry.Register<ShowRewardedAd>("ShowRewardedAd");
}

// Nothing is listed here: the engine call does all the work, so a new static field is not covered
// by adding a line to this function. It takes no world as an argument, because the state it resets
// belongs to the process and is shared by every world in it.
void ResetGameStatics() { eng::ResetStaticState(); }
