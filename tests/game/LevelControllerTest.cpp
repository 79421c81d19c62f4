// The level controller: level choice, set-up, the score, pickups handed to it, and the
// transitions with their counters and analytics.
#include <algorithm>
#include <functional>
#include <limits>

#include "engine/core/physics/Collider.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/level/Pickable.h"
#include "game/monetisation/ShowAds.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Drives the level controller through small generated gameplay scenes and checks what it leaves
// behind: saved counters, active objects, log lines and analytics events. Saved values that the
// set-up should see are written before LoadGamePlay, because the level is chosen and prepared
// during that load. After it a test calls the manager's methods directly or steps frames where
// work is delayed, such as flights, waits and scene reloads. The helpers read results back from
// scene paths and from the recorded events. Loops over rows load a new scene per row and wipe the
// saved values where an earlier row could leak into the next.
class LevelControllerTest : public GameFixture {
protected:
    // Gives the zero-based index of the active catalogue entry, or -1 when none is. The scene
    // names its entries from 1, so Levels/Level(3) comes back as 2. The loop covers three entries,
    // which fits the tests that call it: they load GamePlayScene(3).
    int ActiveEntry() const {
        int found = -1;
        for (int i = 0; i < 3; ++i)
            if (Active("Levels/Level(" + std::to_string(i + 1) + ")")) {
                // A non-fatal check is needed here because the function returns a value and a
                // gtest ASSERT works only in void functions. After a failure the last active entry
                // is returned.
                EXPECT_EQ(found, -1) << "more than one level entry is active";
                found = i;
            }
        return found;
    }
    // A missing label gives a marker text instead of a null access, so the comparison in the test
    // fails with something readable.
    std::string FailReason() const {
        const eng::GameObject* o = Obj("Canvas/FailReason");
        const eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no label>";
    }
    // Reads false for a disabled ShowAds, and equally for a missing screen or component.
    bool CompleteScreenAdsEnabled() const {
        const eng::GameObject* o = Obj("Canvas/CompleteScreen");
        const ShowAds* ads = o ? o->GetComponent<ShowAds>() : nullptr;
        return ads && ads->enabled();
    }
    // One transition is reported to several sinks. This keeps just the parameters of the "named"
    // ones, in the order they were sent, so a test can compare them without the design and
    // progression events.
    std::vector<json> Named() const {
        std::vector<json> out;
        for (const json& e : analytics_.events())
            if (e["sink"] == "named") out.push_back(e["params"]);
        return out;
    }
};

TEST_F(LevelControllerTest, ChoosesTheSavedLevelAndWrapsAStoredIndexOutsideTheCatalogue) {
    struct Row {
        int levelNo, visible, entry;
        bool warned;
    };
    // The catalogue has three entries, so -1 wraps to the last index, 2, and 7 wraps to 7 - 2 * 3
    // = 1. The visible ids stay below 3 on purpose: from 3 on the set-up draws an entry at random
    // and would overwrite the index under test.
    const Row rows[] = {{0, 0, 0, false}, {2, 2, 2, false}, {-1, 0, 2, true}, {7, 1, 1, true}};
    for (const Row& r : rows) {
        prefs_.DeleteAll();
        // The log gathers lines over all rows, so it is emptied to tie the warning check to this
        // row's load.
        services_.log.Clear();
        prefs_.SetInt("LevelNo", r.levelNo);
        prefs_.SetInt("VisibleLevelId", r.visible);
        LoadGamePlay(GamePlayScene(3));
        EXPECT_EQ(ActiveEntry(), r.entry) << r.levelNo;
        // std::to_string would print a score of 5 as 5.000000; the second half of the check rules
        // that form out.
        EXPECT_TRUE(Logged({"Score Val : "}) && !Logged({".000000"})) << "numbers in their shortest form\n" << AllLog();
        EXPECT_EQ(Logged({"outside the catalogue"}), r.warned) << r.levelNo;
        EXPECT_EQ(prefs_.GetInt("LevelNo"), r.levelNo) << "the stored value is left alone";
        // The runner stands at the entry's start.
        EXPECT_FLOAT_EQ(Manager().Player->transform().position().z, 10.0f * static_cast<float>(r.entry + 1));
    }
}

TEST_F(LevelControllerTest, OnceEveryLevelWasPlayedEachLoadDrawsARandomEntry) {
    // Visible ids count from 0, so with three entries 0 to 2 are the first pass and 3 is the first
    // value past it.
    prefs_.SetInt("VisibleLevelId", 3);
    prefs_.SetInt("LevelNo", 3);
    int writes = 0;
    // Counts writes instead of comparing values, because a draw may land on the same index twice
    // and would then look like no draw at all. It is attached after the two SetInt calls above, so
    // they are not counted.
    prefs_.SetWriteObserver([&writes](std::string_view key, const eng::PrefValue&) { writes += key == "LevelNo"; });
    for (int load = 0; load < 4; ++load) {
        LoadGamePlay(GamePlayScene(3));
        EXPECT_EQ(writes, load + 1) << "every load, a restart too, draws again";
        const int drawn = prefs_.GetInt("LevelNo");
        EXPECT_GE(drawn, 0);
        EXPECT_LT(drawn, 3);
        EXPECT_EQ(ActiveEntry(), drawn);
    }
}

// The first level has its own set-up: a fixed starting score, and neither the upgrade panel nor
// the shop button. The confidence of 0.5 matches a score of 5 on the 0 to 10 scale.
TEST_F(LevelControllerTest, FirstLevelStartsAtFiveWithoutUpgradesOrOverheadBar) {
    LoadGamePlay(GamePlayScene(2));
    GameManager& gm = Manager();
    EXPECT_FLOAT_EQ(gm.score, 5.0f);
    EXPECT_FLOAT_EQ(gm.Player->Confidence, 0.5f);
    EXPECT_TRUE(Active("Canvas/MainMenu"));
    EXPECT_FALSE(Active("Canvas/upgradePanel"));
    EXPECT_FALSE(Active("Canvas/ShopBtn"));
    gm.StartGame();
    // Checked after StartGame, since that is the call which shows the bar on later levels.
    EXPECT_FALSE(Active("Canvas/Bar"));
    EXPECT_TRUE(Active("Canvas/GamePlayScreen"));
    EXPECT_TRUE(gm.CanMove);
    // Reports use the visible number, the saved id + 1, so a fresh store with id 0 gives "1" and
    // "Lvl1".
    const std::vector<json> expected = {{{"1", "Start"}}};
    EXPECT_EQ(Named(), expected);
    EXPECT_EQ(analytics_.events().back(), (json{{"sink", "progression"}, {"status", "Start"}, {"name", "Lvl1"}}));
}

// Counterpart of the first-level test: with saved id 1 the score of 3 from the scene is kept, and
// both the upgrade panel and the bar appear.
TEST_F(LevelControllerTest, LaterConfidenceLevelsKeepTheSceneScoreAndShowTheBar) {
    prefs_.SetInt("LevelNo", 1);
    prefs_.SetInt("VisibleLevelId", 1);
    LoadGamePlay(GamePlayScene(2));
    EXPECT_FLOAT_EQ(Manager().score, 3.0f);
    EXPECT_TRUE(Active("Canvas/upgradePanel"));
    Manager().StartGame();
    EXPECT_TRUE(Active("Canvas/Bar"));
}

// Same saved values as the confidence test above, which ends at 3. The level type alone makes the
// difference here, so the starting score of 5 is not just a first-level rule.
TEST_F(LevelControllerTest, FatLevelsStartAtFive) {
    prefs_.SetInt("LevelNo", 1);
    prefs_.SetInt("VisibleLevelId", 1);
    LoadGamePlay(GamePlayScene(2, "Fat"));
    EXPECT_FLOAT_EQ(Manager().score, 5.0f);
}

TEST_F(LevelControllerTest, FirstTouchStartsTheRunOnce) {
    LoadGamePlay(GamePlayScene(1));
    // Frames without a touch must not start the run; this makes the later change attributable to
    // the touch.
    Frames(2);
    EXPECT_FALSE(Manager().CanMove);
    // The flag is static and stays set for the rest of the test, as with a finger held down. The
    // three further frames therefore show that a held touch does not start the run, or report it,
    // a second time.
    TouchField::pressed = true;
    Frames(1);
    EXPECT_TRUE(Manager().CanMove);
    EXPECT_TRUE(TouchField::start);
    Frames(3);
    EXPECT_EQ(analytics_.events().size(), 3u) << "one start: named, design, progression";
}

TEST_F(LevelControllerTest, ScoreIsClampedAtEveryChange) {
    LoadGamePlay(GamePlayScene(1));
    struct Row {
        float start, inc, expected;
    };
    // The score stays within 0 to 10: 9 + 3 = 12 is cut to 10, and 1 - 4 = -3 is raised to 0. The
    // other rows sit on a limit or move by halves inside the range.
    const Row rows[] = {{5, 2, 7}, {9, 3, 10}, {1, -4, 0}, {0, 0, 0}, {10, 0.5f, 10}, {4.5f, -0.5f, 4}};
    for (const Row& r : rows) {
        // Assigned directly so that the rows do not depend on each other; only the change below
        // goes through the clamp.
        Manager().score = r.start;
        Manager().Update_Score(r.inc);
        EXPECT_FLOAT_EQ(Manager().score, r.expected) << r.start << " + " << r.inc;
    }
}

// The crown has to follow the score in both directions. 8 + 0.5 = 8.5 gives crown 3 and no other
// crown object beside it; taking 8.5 away again brings the score to 0, index 0, and the crown
// object must be switched off.
TEST_F(LevelControllerTest, SquadLevelsCrownTheRunnerByTheScore) {
    LoadGamePlay(GamePlayScene(1, "Confidance", "Wedding", true));
    GameManager& gm = Manager();
    gm.score = 8.0f;
    gm.Update_Score(0.5f);
    EXPECT_EQ(UpdateDress::CrownIndex, 3);
    EXPECT_TRUE(Active("Player/Crown3"));
    EXPECT_FALSE(Active("Player/Crown1"));
    gm.Update_Score(-8.5f);
    EXPECT_EQ(UpdateDress::CrownIndex, 0);
    EXPECT_FALSE(Active("Player/Crown3"));
}

TEST_F(LevelControllerTest, CompleteRaisesTheCountersAndTakesTheRunsDiamondsBack) {
    prefs_.SetInt("LevelNo", 1);
    prefs_.SetInt("VisibleLevelId", 6);
    prefs_.SetInt("Coins", 40);
    LoadGamePlay(GamePlayScene(2));
    // The saved 40 coins already include the 12 picked up in this run, because diamonds are
    // credited at once. Complete takes them out again, 40 - 12 = 28, and leaves the pay-out to the
    // complete screen.
    GameData::Temp_Coins = 12;
    // Drops whatever the load reported, so the whole list can be compared with the three events of
    // Complete.
    analytics_.Clear();
    Manager().Complete();
    EXPECT_EQ(prefs_.GetInt("LevelNo"), 2);
    EXPECT_EQ(prefs_.GetInt("VisibleLevelId"), 7);
    EXPECT_EQ(prefs_.GetInt("Coins"), 28);
    // The animated counter starts from this value, so it must match the reduced coins or the count
    // would begin too high.
    EXPECT_EQ(UIUpdate::oldvalue, 28);
    EXPECT_TRUE(Active("Canvas/CompleteScreen"));
    // The events name the level just finished, 6 + 1 = 7. Computed from the raised counter they
    // would say 8.
    const std::vector<json> expected = {
        {{"sink", "named"}, {"name", "Game Data"}, {"params", {{"7", "Complete"}}}},
        {{"sink", "design"}, {"name", "GameData:7:Complete"}},
        {{"sink", "progression"}, {"status", "Complete"}, {"name", "Lvl7"}},
    };
    EXPECT_EQ(analytics_.events(), expected);
}

// Signed overflow is undefined behaviour in C++, so a counter already at the largest int has to
// stay there instead of being raised.
TEST_F(LevelControllerTest, CountersFromAHandEditedStoreStopAtTheLimit) {
    constexpr int kMax = std::numeric_limits<int>::max();
    prefs_.SetInt("VisibleLevelId", kMax);
    prefs_.SetInt("Coins", kMax);
    prefs_.SetInt("KeyVal", kMax);
    LoadGamePlay(GamePlayScene(1));
    prefs_.SetInt("LevelNo", kMax);  // set-up has drawn a level at random, past the catalogue's end
    // The coins cannot grow any further, yet the diamond still counts towards the run. That is why
    // Complete ends one below the limit.
    Manager().pickDimond(world().CreateObject("Diamond"));
    EXPECT_EQ(prefs_.GetInt("Coins"), kMax);
    Manager().Complete();
    EXPECT_EQ(prefs_.GetInt("LevelNo"), kMax);
    EXPECT_EQ(prefs_.GetInt("VisibleLevelId"), kMax);
    EXPECT_EQ(prefs_.GetInt("Coins"), kMax - 1) << "the run's diamond is taken back";
    // Next adds a key only when one was gained; setting the flag directly skips the pickup and its
    // flight.
    GameManager::KeyGained = true;
    Manager().Next();
    EXPECT_EQ(prefs_.GetInt("KeyVal"), kMax);
}

TEST_F(LevelControllerTest, FailScreenCopesWithAnAngryEffectThatHasAlreadyGone) {
    // The lost monster fight waits 5 s, longer than the angry effect lives: by the time the fail
    // screen opens the effect has removed itself.
    LoadGamePlay(GamePlayScene(1));
    GameManager& gm = Manager();
    eng::GameObject* effect = world().CreateObject("AngryEmoji(Clone)");
    gm.AngryParticles = effect;
    // Destruction takes effect with the frame, hence the Frames(1) before the effect is expected
    // to be gone.
    world().Destroy(effect);
    Frames(1);
    // A plain pointer would still be non-null here. The field has to notice that its object was
    // removed, because FailGame uses it next.
    EXPECT_FALSE(gm.AngryParticles);
    gm.FailGame("GAIN WEIGHT TO SURVIVE", false, false);
    EXPECT_TRUE(Active("Canvas/FailScreen"));

    // Still there: the fail screen takes it away.
    eng::Weak<eng::GameObject> live = world().CreateObject("AngryEmoji(Clone)");
    // The weak handle made above survives the removal of its object, so it can be asked afterwards
    // whether the effect is gone.
    gm.AngryParticles = live.Get();
    gm.FailGame("GAIN WEIGHT TO SURVIVE", false, false);
    Frames(1);
    EXPECT_FALSE(live);
}

TEST_F(LevelControllerTest, FailShowsTheReasonAndTheRightOffer) {
    struct Row {
        bool videoBtn, canRevive;
    };
    // The two flags choose independent things: videoBtn swaps the kiss offer against the skip
    // offer, canRevive swaps the revive screen against the fail screen. With both false the plain
    // fail screen with the skip offer remains.
    for (const Row r : {Row{true, false}, Row{false, true}, Row{false, false}}) {
        LoadGamePlay(GamePlayScene(1));
        analytics_.Clear();
        Manager().FailGame("LOSE FAT NEXT TIME", r.videoBtn, r.canRevive);
        EXPECT_EQ(FailReason(), "LOSE FAT NEXT TIME");
        EXPECT_EQ(Active("Canvas/KissReward"), r.videoBtn);
        EXPECT_EQ(Active("Canvas/SkipReward"), !r.videoBtn);
        EXPECT_EQ(Active("Canvas/ReviveScreen"), r.canRevive);
        EXPECT_EQ(Active("Canvas/FailScreen"), !r.canRevive);
        EXPECT_FALSE(Active("Canvas/GamePlayScreen"));
        // Failing may report to other sinks first; the progression event comes last, as it does at
        // the start of a run.
        EXPECT_EQ(analytics_.events().back(), (json{{"sink", "progression"}, {"status", "Fail"}, {"name", "Lvl1"}}));
    }
}

TEST_F(LevelControllerTest, ScreensThatCoverThePlayHideTheOverheadBar) {
    // The revive offer, the fail screen and the complete screen each take the bar away.
    const std::function<void(GameManager&)> screens[] = {
        [](GameManager& gm) { gm.FailGame("LOSE FAT TO SURVIVE ON GLASS", false, true); },
        [](GameManager& gm) { gm.FailGame("DRESS BETTER NEXT TIME", true, false); },
        [](GameManager& gm) { gm.Complete(); },
    };
    int i = 0;
    for (const auto& open : screens) {
        // Saved id 1 is the second level. The first level shows no overhead bar, so there would be
        // nothing to hide.
        prefs_.SetInt("LevelNo", 1);
        prefs_.SetInt("VisibleLevelId", 1);
        LoadGamePlay(GamePlayScene(2));
        Manager().StartGame();
        // The bar must be seen on before the screen opens, otherwise its absence afterwards would
        // prove nothing.
        ASSERT_TRUE(Active("Canvas/Bar"));
        open(Manager());
        EXPECT_FALSE(Active("Canvas/Bar")) << "screen " << i;
        ++i;
    }
}

TEST_F(LevelControllerTest, ButtonTransitionsMoveTheCountersAndReportTheirLevel) {
    struct Row {
        const char* op;
        int levelNo, visible, keyVal;
        json params;
    };
    // Only Skip raises the two counters; after Next they stay put, because Complete is what raises
    // them for a finished level. The reported number differs as well: with saved id 4 both restart
    // names send 4, while the others send 4 + 1 = 5. Both restart names report the same text.
    const Row rows[] = {
        {"Restart", 3, 4, 0, {{"4", "Restart_Btn"}}}, {"Restart_Btn", 3, 4, 0, {{"4", "Restart_Btn"}}},
        {"Next", 3, 4, 0, {{"5", "Next_Btn"}}},       {"Skip", 4, 5, 0, {{"5", "Skip_Btn"}}},
        {"Revive", 3, 4, 0, {{"5", "Revive"}}},
    };
    for (const Row& r : rows) {
        prefs_.DeleteAll();
        prefs_.SetInt("LevelNo", 3);
        prefs_.SetInt("VisibleLevelId", 4);
        // Five entries keep saved id 4 inside the catalogue, so the load does not replace LevelNo
        // 3 with a random draw.
        LoadGamePlay(GamePlayScene(5));
        analytics_.Clear();
        // The methods are called by name, so the strings in the rows must match the names the
        // manager answers to.
        Manager().gameObject().SendMessage(r.op);
        EXPECT_EQ(prefs_.GetInt("LevelNo"), r.levelNo) << r.op;
        EXPECT_EQ(prefs_.GetInt("VisibleLevelId"), r.visible) << r.op;
        EXPECT_EQ(prefs_.GetInt("KeyVal"), r.keyVal) << r.op;
        ASSERT_FALSE(analytics_.events().empty()) << r.op;
        // Read before the next frame, and from the front of a cleared list, so it is the button's
        // own event and not one from the reloaded scene.
        EXPECT_EQ(analytics_.events().front()["params"], r.params) << r.op;
        // Each of them reloads the gameplay scene.
        Frames(1);
        EXPECT_EQ(world().activeScene().name(), "GamePlay");
        EXPECT_NE(GameManager::Get(), nullptr) << r.op;
    }
}

TEST_F(LevelControllerTest, ReviveRecordsAContinuePointBehindTheRunner) {
    LoadGamePlay(GamePlayScene(1));
    Manager().Player->transform().SetPosition(glm::vec3(0.5f, 0.0f, 30.0f));
    Manager().Revive();
    EXPECT_TRUE(GameManager::IsCommingAgain);
    // From (0.5, 0, 30) the point is centred across the track and put 4 units back: x = 0, z = 30
    // - 4 = 26.
    EXPECT_EQ(GameManager::AgainPosition, glm::vec3(0.0f, 0.0f, 26.0f));
    Frames(1);
    // The new attempt's reset clears it again and places her at the level start.
    EXPECT_FALSE(GameManager::IsCommingAgain);
    EXPECT_FLOAT_EQ(Manager().Player->transform().position().z, 10.0f);
}

TEST_F(LevelControllerTest, TwoKeysInOneAttemptAddOneKeyAtNext) {
    LoadGamePlay(GamePlayScene(1));
    GameManager& gm = Manager();
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* key = world().CreateObject("Key");
        gm.pickKey(key);
    }
    // Half a second of frames, giving both keys time to be taken in before the flag and the two
    // icons are checked.
    Frames(30);
    EXPECT_TRUE(GameManager::KeyGained);
    EXPECT_TRUE(Active("Canvas/Key1"));
    EXPECT_TRUE(Active("Canvas/Key2"));
    gm.Next();
    // KeyGained is a flag and not a count, so two pickups light two icons but add a single key.
    EXPECT_EQ(prefs_.GetInt("KeyVal"), 1);
    Frames(1);
    EXPECT_FALSE(GameManager::KeyGained) << "cleared by the next controller";
}

TEST_F(LevelControllerTest, DiamondsCountAtOnceAndFlyToTheCounter) {
    LoadGamePlay(GamePlayScene(1));
    // Switched on explicitly because the test expects exactly one vibration of 20 ms.
    GameData::SetVibration(1);
    eng::GameObject* diamond = world().CreateObject("Diamond");
    // The raw pointer would dangle once the diamond is removed; the weak handle can still be
    // tested.
    eng::Weak<eng::GameObject> watch(diamond);
    Manager().pickDimond(diamond);
    EXPECT_EQ(prefs_.GetInt("Coins"), 1);
    EXPECT_EQ(GameData::Temp_Coins, 1);
    ASSERT_EQ(services_.vibrator.Calls().size(), 1u);
    EXPECT_EQ(services_.vibrator.Calls()[0].ms, 20);
    Frames(10);
    EXPECT_TRUE(watch) << "still flying after a sixth of a second";
    // 10 + 15 = 25 frames, a bit over 0.4 seconds. The flight must end somewhere between the two
    // checks.
    Frames(15);
    EXPECT_FALSE(watch) << "removed once the flight has arrived";
}

TEST_F(LevelControllerTest, FinishLineIsTakenOnce) {
    LoadGamePlay(GamePlayScene(1));
    GameManager& gm = Manager();
    gm.StartGame();
    gm.FinishLine();
    gm.FinishLine();
    EXPECT_TRUE(gm.Isfinished);
    EXPECT_FALSE(gm.CanMove);
    EXPECT_FALSE(Active("Levels/Level(1)"));
    // The flags and the hidden level look the same after one call or two. Counting the log line
    // written on finishing shows that the second call did nothing.
    int finishes = 0;
    for (const auto& e : services_.log.Entries()) finishes += e.text == "FinishMMMMM" ? 1 : 0;
    EXPECT_EQ(finishes, 1);
}

TEST_F(LevelControllerTest, KissIsAcceptedAboveHalfConfidenceAndOtherwiseOffersTheForcedKiss) {
    struct Row {
        float confidence;
        bool completes;
    };
    // The limit itself is not enough: 0.51 is accepted and exactly 0.5 is refused.
    for (const Row r : {Row{0.51f, true}, Row{0.5f, false}}) {
        // The accepted row raises the saved counters. Without the wipe the second row would not
        // start from 0, and its expected value of 1 would be wrong.
        prefs_.DeleteAll();
        LoadGamePlay(GamePlayScene(1));
        GameManager& gm = Manager();
        gm.StartGame();
        gm.FinishLine();
        // Set after FinishLine and before the frames run, because the decision falls during the
        // wait that follows.
        gm.Player->Confidence = r.confidence;
        Frames(60 * 6);
        EXPECT_EQ(Active("Canvas/CompleteScreen"), r.completes) << r.confidence;
        EXPECT_EQ(Active("Canvas/FailScreen"), !r.completes) << r.confidence;
        if (r.completes) continue;
        EXPECT_EQ(FailReason(), "DRESS BETTER NEXT TIME");
        EXPECT_TRUE(Active("Canvas/KissReward"));
        // The forced kiss completes 3 s later, raising both counters, without an interstitial,
        // and takes back the coins the run's diamonds credited (two here, on top of 5 saved):
        // the complete screen pays its own reward instead.
        GameData::SetCoins(7);
        GameData::Temp_Coins = 2;
        gm.ForceKiss();
        EXPECT_FALSE(CompleteScreenAdsEnabled());
        // 175 frames are about 2.92 seconds and the ten further down make 185, about 3.08. The two
        // checks enclose the three-second mark with a few frames to spare on either side.
        Frames(60 * 3 - 5);
        EXPECT_FALSE(Active("Canvas/CompleteScreen")) << "not before the three seconds are up";
        Frames(10);
        EXPECT_TRUE(Active("Canvas/CompleteScreen")) << "and right after them";
        EXPECT_EQ(prefs_.GetInt("LevelNo"), 1);
        EXPECT_EQ(prefs_.GetInt("VisibleLevelId"), 1);
        EXPECT_EQ(prefs_.GetInt("Coins"), 5);
        // The operator counts rewarded kisses by this event.
        bool counted = false;
        // Searches the dumped text of the events, so it does not matter which sink or field
        // carries the name.
        for (const json& e : analytics_.events())
            counted = counted || e.dump().find("\"Force Kiss\"") != std::string::npos;
        EXPECT_TRUE(counted);
    }
}

// An entry whose content path leads outside the content folder is refused with a line naming it,
// and the next entry that can be loaded is played (so the attempt can end); with none, it says so.
TEST_F(LevelControllerTest, AnEntryWhosePathLeavesTheContentFolderIsSkippedWithALine) {
    struct Row {
        std::vector<const char*> paths;  // of the three entries; nullptr keeps the fixture's own
        int levelNo;
        int entry;
        const char* said;
    };
    // The search goes on from the refused entry and wraps round. In the second row index 1 is
    // refused, index 2 too because a backslash counts as a separator, and index 0 is played. In
    // the last row all three are refused; entry 0 stays the active one and the log says that
    // nothing can be played.
    const Row rows[] = {
        {{"../../../etc/passwd", nullptr, nullptr}, 0, 1, "playing level index 1 instead"},
        {{nullptr, "/etc/passwd", "Levels/..\\x"}, 1, 0, "playing level index 0 instead"},
        {{"..", "../a", "/b"}, 0, 0, "no entry can be played instead"},
    };
    for (const Row& r : rows) {
        services_.log.Clear();
        prefs_.DeleteAll();
        prefs_.SetInt("LevelNo", r.levelNo);
        prefs_.SetInt("VisibleLevelId", r.levelNo);
        json scene = GamePlayScene(3);
        // Taken by reference, so the replaced paths end up in the scene that is loaded below.
        for (json& o : scene["objects"])
            if (o["name"] == "Levels")
                for (size_t i = 0; i < 3; ++i)
                    if (r.paths[i]) o["children"][i]["components"][0]["Path"] = r.paths[i];
        LoadGamePlay(scene);
        EXPECT_EQ(ActiveEntry(), r.entry) << r.said;
        EXPECT_TRUE(Logged({"is outside the content folder and was refused", r.said})) << AllLog();
        EXPECT_EQ(prefs_.GetInt("LevelNo"), r.levelNo) << "the stored value is left alone";
    }
}

TEST_F(LevelControllerTest, ACatalogueEntryWithoutStartLeavesTheRunnerInPlace) {
    json scene = GamePlayScene(1);
    // Without a StartPosition the runner must keep her place in the scene, z = 0; the fixture's
    // own start would have put her at 10.
    for (json& o : scene["objects"])
        if (o["name"] == "Levels") o["children"][0]["components"][0].erase("StartPosition");
    LoadGamePlay(scene);
    EXPECT_FLOAT_EQ(Manager().Player->transform().position().z, 0.0f);
    EXPECT_TRUE(Logged({"no StartPosition"}));
}

TEST_F(LevelControllerTest, RunnerTouchingPickupsChangesScoreAndRemovesThem) {
    LoadGamePlay(GamePlayScene(1));
    GameManager& gm = Manager();
    struct Row {
        PickableType type;
        float score;
        bool staysVisible;
    };
    // From the starting score of 5 the rows lead to 4, 6, 6 and 5. The diamond is the exception in
    // the last column: it has to stay visible for its flight to the counter, while the other items
    // are switched off.
    const Row rows[] = {{PickableType::CrossingHurrdle, -1.0f, false},
                        {PickableType::Dress, 2.0f, false},
                        {PickableType::diamond, 0.0f, true},
                        {PickableType::Fat, -1.0f, false}};
    float expected = gm.score;
    for (const Row& r : rows) {
        eng::GameObject* o = world().CreateObject("Pickup");
        eng::BoxCollider* box = o->AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
        Pickable* p = o->AddComponent<Pickable>();
        p->PickType = r.type;
        p->Score = r.score;
        // Called directly with the runner's own collider, so no physics step or placement is
        // needed.
        p->OnTriggerEnter(*gm.Player->gameObject().GetComponent<eng::Collider>());
        expected = std::clamp(expected + r.score, 0.0f, 10.0f);
        EXPECT_FLOAT_EQ(gm.score, expected) << static_cast<int>(r.type);
        EXPECT_EQ(o->activeSelf(), r.staysVisible) << static_cast<int>(r.type);
        // An item that stays visible loses its collider instead, so it cannot be touched a second
        // time during the flight. The others keep theirs enabled, as the whole object is inactive.
        EXPECT_EQ(box->enabled(), !r.staysVisible) << static_cast<int>(r.type);
    }
    // A fattening item raised her fat level by a tenth of its negative score.
    EXPECT_FLOAT_EQ(gm.Player->FatLevel, 0.6f);
}

}  // namespace
}  // namespace game::test
