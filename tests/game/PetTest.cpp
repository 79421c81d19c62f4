// Pets: off by default (no carrier, no popup, no pickup in any level); with the pets setting the
// third level's finish asks for an adoption, a watched video adopts and the finale runs once, and
// the pet follows her in the next level and after a restart, trotting; no pet walks with her
// before she has one; the ramp's pet pickup gives one for a video; the pickup swaps pets (also
// with no carrier); a stored pet number out of range shows the pet it wraps to.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/physics/Rigidbody.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/UiSystem.h"
#include "game/monetisation/RecordingRewardedVideo.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "game/progression/AdoptPetPopUp.h"
#include "game/progression/PetFollower.h"
#include "game/progression/PetsCol.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class PetTest : public GameFixture {
protected:
    PetTest() { RewardedVideo::Install(&video_); }
    ~PetTest() override { RewardedVideo::Install(nullptr); }
    // A fresh launch of the installed game at catalogue entry `level`.
    void Relaunch(int level) {
        world_.reset();
        ResetGameStatics();
        BootShippedGame(level);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) FrameWithSound();
    }
    RecordingRewardedVideo video_;
};

TEST_F(PetTest, OffByDefaultNoCarrierAndNoAdoptionPopup) {
    BootShippedGame(3);
    EXPECT_EQ(Manager().PetObj, nullptr);
    EXPECT_TRUE(TraceOf("pet").empty());
    Relaunch(2);
    Manager().StartGame();
    Manager().FinishLine();
    Run(1.0f);
    EXPECT_FALSE(Active("Canvas/AdoptPop"));
}

// Every level of the game with pets off: no pet object, no pickup in sight.
TEST_F(PetTest, WithPetsOffNoLevelHasAPetOrAPetPickup) {
    int pickups = 0;
    for (int level = 0; level < 30; ++level) {
        Relaunch(level);
        Manager().StartGame();
        Run(0.2f);
        std::vector<PetsCol*> shown, all;
        world().FindObjectsOfType(shown);
        world().FindObjectsOfType(all, true);
        std::vector<PetFollower*> pets;
        world().FindObjectsOfType(pets, true);
        EXPECT_TRUE(shown.empty()) << "level " << level + 1;
        EXPECT_TRUE(pets.empty()) << "level " << level + 1;
        pickups += static_cast<int>(all.size());
    }
    EXPECT_GT(pickups, 0) << "some levels place pet pickups (hidden here)";
}

TEST_F(PetTest, NoPetWalksWithHerBeforeSheHasOne) {
    services_.settings.pets = true;
    for (int level : {2, 3, 6}) {
        Relaunch(level);
        EXPECT_EQ(Manager().PetObj, nullptr) << "level " << level + 1;
    }
    EXPECT_TRUE(TraceOf("pet").empty());
}

// With pets on, level 4's pickup stands in her lane; running into it plays a video and she has
// the pet it showed, which trots after her at once (legs swinging, body bobbing) and comes along
// from then on.
TEST_F(PetTest, ThePetPickupGivesAPetThatTrotsAfterHer) {
    services_.settings.pets = true;
    BootShippedGame(3);
    ASSERT_EQ(Manager().PetObj, nullptr);
    std::vector<PetsCol*> pickups;
    Run(0.2f);
    world().FindObjectsOfType(pickups);
    ASSERT_EQ(pickups.size(), 1u);
    PetsCol& pickup = *pickups.front();
    EXPECT_TRUE(pickup.gameObject().activeInHierarchy());
    ASSERT_EQ(pickup.Pets.size(), 2u);
    EXPECT_FALSE(pickup.Pets[0]->activeSelf());
    EXPECT_TRUE(pickup.Pets[1]->activeSelf()) << "she has no pet: the kitten is offered";
    // She runs into it.
    Manager().StartGame();
    Manager().Player->transform().SetPosition(pickup.transform().position() - glm::vec3(0.0f, 0.0f, 1.0f));
    Run(1.0f);
    ASSERT_NE(pickup._RewardVideoAdCaller_CB, nullptr);
    EXPECT_EQ(pickup._RewardVideoAdCaller_CB->requests(), 1);
    Run(10.0f);  // the video plays out
    EXPECT_EQ(pickup._RewardVideoAdCaller_CB->rewards(), 1);
    ASSERT_NE(Manager().PetObj, nullptr) << AllLog();
    EXPECT_EQ(prefs_.GetInt(GameData::Keys::PetNmbr, -1), 1);
    EXPECT_EQ(prefs_.GetString(GameData::Keys::PetFollow, ""), "true");
    EXPECT_FALSE(pickup.gameObject().activeSelf());
    ASSERT_FALSE(TraceOf("pet").empty());
    EXPECT_EQ(TraceOf("pet").back()["index"], 1);

    // Trotting: a front leg swings through a wide arc and the body bobs while she runs.
    PetFollower* follower = Manager().PetObj->GetComponent<PetFollower>();
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(follower->Pet, nullptr);
    eng::GameObject* leg = follower->Pet->FindDescendant("Hips/UpperArmL");
    eng::GameObject* body = follower->Pet->FindDescendant("Hips");
    ASSERT_TRUE(leg && body);
    float lowest = 1.0f, highest = -1.0f, bobLow = 1.0f, bobHigh = -1.0f;
    for (int i = 0; i < 60; ++i) {
        FrameWithSound();
        const float swing = (leg->transform().localRotation() * glm::vec3(0.0f, -1.0f, 0.0f)).z;
        lowest = std::min(lowest, swing);
        highest = std::max(highest, swing);
        bobLow = std::min(bobLow, body->transform().localPosition().y);
        bobHigh = std::max(bobHigh, body->transform().localPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.6f) << "the leg swings forward and back";
    EXPECT_GT(bobHigh - bobLow, 0.015f) << "the body bobs";

    // The next level brings her pet along.
    Relaunch(4);
    EXPECT_NE(Manager().PetObj, nullptr);
}

TEST_F(PetTest, AdoptionAtTheThirdLevelThenThePetFollowsInTheNextAndAfterARestart) {
    services_.settings.pets = true;
    BootShippedGame(2);
    EXPECT_EQ(prefs_.GetString(GameData::Keys::PetFollow, ""), "false");
    Manager().StartGame();
    Run(0.5f);
    Manager().FinishLine();
    Run(0.5f);
    ASSERT_TRUE(Active("Canvas/AdoptPop"));
    EXPECT_FALSE(Active("Canvas/AdoptPop/Window/NoThanksClick"));
    Run(3.0f);
    EXPECT_TRUE(Active("Canvas/AdoptPop/Window/NoThanksClick"));
    // The claim pays through the rewarded video.
    eng::Button* claim = world().ui().FindButton("AdoptPet");
    ASSERT_NE(claim, nullptr);
    world().ui().Tap(*claim);
    Run(0.5f);
    EXPECT_EQ(prefs_.GetString(GameData::Keys::PetFollow, ""), "true");
    EXPECT_FALSE(Active("Canvas/AdoptPop"));
    // The claim and its call 0.2 s later ran the level's own finale (the staircase) once: it is no
    // longer held, and no kiss run was started on top of it.
    EXPECT_FALSE(Manager().PlayHeldFinale());
    Run(2.0f);
    EXPECT_FALSE(Logged({"FinishMMMMM"})) << AllLog();

    // The next level: the pet follows her.
    Relaunch(3);
    ASSERT_NE(Manager().PetObj, nullptr);
    ASSERT_FALSE(TraceOf("pet").empty());
    EXPECT_EQ(TraceOf("pet").back()["index"], 0);
    Manager().StartGame();
    Run(4.0f);
    const float gap = Manager().Player->transform().position().z - Manager().PetObj->transform().position().z;
    EXPECT_GT(gap, -1.0f);
    EXPECT_LT(gap, 4.0f) << "the pet keeps up with her";
    // And after a restart.
    Manager().Restart();
    Run(0.5f);
    ASSERT_NE(GameManager::Get(), nullptr);
    EXPECT_NE(Manager().PetObj, nullptr);
}

TEST_F(PetTest, NoThanksRunsTheFinaleWithoutAPet) {
    services_.settings.pets = true;
    BootShippedGame(2);
    Manager().StartGame();
    Manager().FinishLine();
    Run(4.0f);
    eng::Button* no = world().ui().FindButton("NoThanksClick");
    ASSERT_NE(no, nullptr);
    world().ui().Tap(*no);
    Run(2.0f);
    EXPECT_EQ(prefs_.GetString(GameData::Keys::PetFollow, ""), "false");
    EXPECT_FALSE(Active("Canvas/AdoptPop"));
    EXPECT_FALSE(Manager().PlayHeldFinale());
    EXPECT_FALSE(Logged({"FinishMMMMM"}));
    // She said no: no pet walks with her in the next level.
    Relaunch(3);
    EXPECT_EQ(Manager().PetObj, nullptr);
}

TEST_F(PetTest, PickupSwapsPetsHidesItselfAndCopesWithNoCarrier) {
    json scene = GamePlayScene(1);
    scene["objects"].push_back(
        {{"name", "PetPickup"},
         {"components", json::array({{{"type", "PetsCol"}, {"Pets", {"PetPickup/A", "PetPickup/B"}}}})},
         {"children", json::array({{{"name", "A"}}, {{"name", "B"}}})}});
    LoadGamePlay(scene);
    Frames(1);
    EXPECT_FALSE(Active("PetPickup")) << "the pickup hides itself";
    EXPECT_FALSE(Active("PetPickup/A"));
    EXPECT_TRUE(Active("PetPickup/B")) << "the preview is the pet she does not have";
    PetsCol* pickup = Obj("PetPickup")->GetComponent<PetsCol>();
    for (int expected : {1, 0}) {
        pickup->OnReward();  // no carrier in this level
        EXPECT_EQ(prefs_.GetInt(GameData::Keys::PetNmbr, -1), expected);
    }
    EXPECT_EQ(prefs_.GetString(GameData::Keys::PetFollow, ""), "true");
    EXPECT_TRUE(Logged({"no pet carrier"}));
}

TEST_F(PetTest, AStoredPetNumberOutOfRangeShowsThePetItWrapsTo) {
    services_.settings.pets = true;
    prefs_.SetInt(GameData::Keys::PetNmbr, 7);
    prefs_.SetString(GameData::Keys::PetFollow, "true");
    BootShippedGame(3);
    ASSERT_NE(Manager().PetObj, nullptr);
    ASSERT_FALSE(TraceOf("pet").empty());
    EXPECT_EQ(TraceOf("pet").back()["index"], 1);
    EXPECT_TRUE(Logged({"saved PetNmbr 7 names no pet"}));
}

}  // namespace
}  // namespace game::test
