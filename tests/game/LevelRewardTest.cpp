// Coins and level rewards: the complete panel's pay-out, the video multiplier, the animated
// counter and the progress display of the first levels.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/progression/CompletePanel.h"
#include "game/progression/MultiRewardOnVideo.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// A complete screen with the panel, the multiplier (a straight Behavior over a scale of
// half-width 300), a coins counter and the first progress bar.
json RewardScene() {
    // Two lists are built side by side: the icon objects and the paths by which the panel finds
    // them. Both must keep the same order, since the panel lights icons by level.
    json icons = json::array();
    json iconRefs = json::array();
    for (int i = 0; i < 9; ++i) {
        icons.push_back({{"name", "Icon" + std::to_string(i)}, {"active", false}});
        iconRefs.push_back("Screen/Icon" + std::to_string(i));
    }
    json kids = icons;
    for (const char* n : {"LevelShow", "NoThanks", "Continue", "Watch"}) kids.push_back({{"name", n}});
    // These start switched off, so finding one active later means that the panel turned it on. The
    // names in the line above start active for the opposite reason.
    for (const char* n : {"LevelTxt2", "Confetti", "Row1", "Row2"}) kids.push_back({{"name", n}, {"active", false}});
    // json::array is spelled out because nested braces alone can be read by nlohmann::json as an
    // object instead of a list.
    kids.push_back({{"name", "Price"}, {"components", json::array({{{"type", "Text"}}})}});
    kids.push_back({{"name", "Fill"}, {"components", json::array({{{"type", "Image"}}})}});
    kids.push_back({{"name", "Fill2"}, {"components", json::array({{{"type", "Image"}}})}});
    kids.push_back({{"name", "Amount"}, {"components", json::array({{{"type", "Text"}}})}});
    kids.push_back({{"name", "Needle"}});
    // The two Behavior keys form a line from (-1, -1) to (1, 1) with slope 1, so the needle's
    // value equals its time. At speed 1 it needs two seconds from end to end, which makes the
    // frame counts in the tests easy to work out.
    kids.push_back(
        {{"name", "Multi"},
         {"components", json::array({{{"type", "MultiRewardOnVideo"},
                                      {"Indicator", "Screen/Needle"},
                                      {"Distance", 300.0},
                                      {"MaxDis", 300.0},
                                      {"speed", 1.0},
                                      {"Behavior", json::array({{{"t", -1}, {"v", -1}, {"in", 1}, {"out", 1}},
                                                                {{"t", 1}, {"v", 1}, {"in", 1}, {"out", 1}}})},
                                      {"AmountTxt", "Screen/Amount"},
                                      {"ContinueBtn", "Screen/Continue"},
                                      {"doubbleBtn", "Screen/Watch"}}})}});
    // The UIUpdate writes into the Text on its own object. It waits half a second, and at speed 2
    // the count itself takes another half second.
    kids.push_back(
        {{"name", "Counter"},
         {"components",
          json::array({{{"type", "Text"}},
                       {{"type", "UIUpdate"}, {"Text", "Screen/Counter"}, {"Delay", 0.5}, {"Speed", 2.0}}})}});
    // The screen starts inactive, so loading the scene pays nothing. The pay-out begins when the
    // fixture activates it, after coins and level are set.
    return {{"objects", json::array({{{"name", "Screen"},
                                      {"active", false},
                                      {"components", json::array({{{"type", "CompletePanel"},
                                                                   {"PriceTxt", "Screen/Price"},
                                                                   {"LevelShow", {"Screen/LevelShow"}},
                                                                   {"Break_Anims", {"Screen/Row1"}},
                                                                   {"MonsterAnims", {"Screen/Row2"}},
                                                                   {"FillBar", "Screen/Fill"},
                                                                   {"MonsterFillBar", "Screen/Fill2"},
                                                                   {"LevelImgs", iconRefs},
                                                                   {"ConfettiPar", "Screen/Confetti"},
                                                                   {"LevelTxt2", "Screen/LevelTxt2"},
                                                                   {"NoThanksBtn", "Screen/NoThanks"}}})},
                                      {"children", kids}}})}};
}

// Opens a reward scene with chosen coins, diamonds and level, and gives access to its labels and
// the multiplier. References taken from it are valid only until the world is reset or replaced.
class LevelRewardTest : public GameFixture {
protected:
    // Opens the complete screen as the level controller does: the run's diamonds taken back,
    // the counter's rest value set, LevelNo already raised to `levelNo`.
    void Complete(int coinsBefore, int diamonds, int levelNo, unsigned long long seed = 0) {
        // LoadScene(0) goes by position in this list, so the one scene named here is the one that
        // opens.
        Write("scenes/build.json", R"({"scenes": ["Rewards"]})");
        Write("scenes/Rewards.json", RewardScene().dump());
        // The seed fixes the random draw of the reward, which makes a run repeatable.
        MakeWorld(seed);
        ASSERT_TRUE(world().scenes().LoadScene(0));
        // The load is completed at the end of a frame; the objects are looked up right after this.
        world().scenes().EndOfFrame();
        GameData::SetCoins(coinsBefore);
        GameData::Temp_Coins = diamonds;
        GameData::SetLevelNo(levelNo);
        // Set to the amount before the pay-out, so the counter has something to count up from. All
        // of these values must be in place before the activation below, which pays at once.
        UIUpdate::oldvalue = coinsBefore;
        Obj("Screen")->SetActive(true);
    }
    // Expects the object and its Text to exist; neither is checked for null.
    std::string TextOf(const std::string& path) { return Obj(path)->GetComponent<eng::Text>()->text; }
    MultiRewardOnVideo& Multi() { return *Obj("Screen/Multi")->GetComponent<MultiRewardOnVideo>(); }
};

TEST_F(LevelRewardTest, DiamondsArePaidAndTheVideoAtTheCentrePaysFiveTimesMore) {
    Complete(100, 12, 3);
    EXPECT_EQ(CompletePanel::PriceAmount, 12);
    EXPECT_EQ(TextOf("Screen/Price"), "+12");
    EXPECT_EQ(GameData::Coins(), 112);
    // At the centre the multiplier is 5, so the video pays 12 * 5 = 60 on top of the 12 already
    // credited: 100 + 12 + 60 = 172.
    Multi().Place(0.0f);  // the needle at the centre of the scale
    Multi().OnPressWatchVideo();
    EXPECT_TRUE(Active("Screen/NoThanks"));
    // Stands for the message that the video was watched to the end, so no ad service is involved.
    Multi().Rewarded();
    EXPECT_EQ(GameData::Coins(), 112 + 60);
    EXPECT_EQ(TextOf("Screen/Price"), "+60");
    // Paid: CONTINUE is the only way on; no "no thanks" beside it.
    EXPECT_FALSE(Active("Screen/Watch"));
    EXPECT_TRUE(Active("Screen/Continue"));
    EXPECT_FALSE(Active("Screen/NoThanks"));
    // The operator counts paid multipliers by this event.
    int counted = 0;
    for (const json& e : analytics_.events()) counted += e.dump().find("\"MultiReward\"") != std::string::npos ? 1 : 0;
    // At least one, because the same event may go to more than one sink.
    EXPECT_GE(counted, 1);
    Multi().Rewarded();  // once per screen
    EXPECT_EQ(GameData::Coins(), 172);
    Multi().VideoFailed();  // the second network's closing message takes nothing back
    EXPECT_EQ(GameData::Coins(), 172);
    // A direction of 0 means the needle rests; a late failure message must not set it moving again
    // once the reward is paid.
    EXPECT_EQ(Multi().dir, 0.0f);
}

TEST_F(LevelRewardTest, ALevelWithoutDiamondsPaysFiftyToTwoHundred) {
    std::set<int> paidAmounts;
    for (unsigned long long seed = 1; seed <= 40; ++seed) {
        // The game's state is static and would carry over from one seed to the next. The sink is
        // installed again after the reset so that reports still arrive in this test's list.
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        // Zero diamonds is the case that leads to the draw; any diamonds would be paid as they
        // are.
        Complete(0, 0, 3, seed);
        const int paid = CompletePanel::PriceAmount;
        paidAmounts.insert(paid);
        EXPECT_EQ(GameData::Coins(), paid);
        // The world goes before the next round resets the statics, so no object of the old screen
        // is left using them.
        world_.reset();
    }
    // Every amount of the draw comes up over forty launches, and no other.
    EXPECT_EQ(paidAmounts, (std::set<int>{50, 100, 150, 200}));
}

TEST_F(LevelRewardTest, TheScaleIsSplitAtAThirdAndTwoThirds) {
    struct Row {
        float x;
        int multiply;
    } rows[] = {{0.0f, 5}, {99.9f, 5}, {100.0f, 3}, {-100.0f, 3}, {199.9f, 3}, {200.0f, 1}, {-300.0f, 1}};
    // With a half-width of 300 the borders lie at 100 and 200. The sign does not matter, and a
    // border belongs to the outer zone: 99.9 gives 5, 100 gives 3, 200 gives 1.
    for (const Row& r : rows) EXPECT_EQ(MultiRewardOnVideo::MultiplierAt(r.x, 300.0f), r.multiply) << r.x;
}

TEST_F(LevelRewardTest, TheNeedleSweepsBackAndForthAndStopsForTheVideo) {
    Complete(0, 10, 3);
    EXPECT_EQ(Multi().value, -1.0f);
    EXPECT_EQ(Multi().multiply, 1);
    Frames(60);  // one second at speed 1: from -1 to the centre
    EXPECT_NEAR(Multi().value, 0.0f, 0.05f);
    EXPECT_EQ(Multi().multiply, 5);
    // Ten diamonds times the centre's 5. The label follows the needle before any video is watched.
    EXPECT_EQ(TextOf("Screen/Amount"), "+50");
    // The right end is one second, or 60 frames, from the centre; the 15 frames beyond that are
    // spent on the way back, so the direction is negative.
    Frames(75);  // past the end it turns back
    EXPECT_LT(Multi().dir, 0.0f);
    Multi().OnPressWatchVideo();
    // Taken after the press. If the needle kept moving, the amount paid could differ from the one
    // the player chose.
    const float stopped = Multi().value;
    Frames(30);
    EXPECT_EQ(Multi().value, stopped);
}

TEST_F(LevelRewardTest, TheCounterWaitsThenCountsForOneSecond) {
    Complete(100, 40, 3);  // coins go 100 -> 140; Delay 0.5, Speed 2
    eng::Text& label = *Obj("Screen/Counter")->GetComponent<eng::Text>();
    EXPECT_EQ(label.text, "100");
    // 29 frames are 0.48 seconds, just short of the 0.5 second delay.
    Frames(29);
    EXPECT_EQ(label.text, "100") << "still waiting";
    Frames(16);  // a quarter second into the count: halfway at speed 2
    // 45 frames are 0.75 seconds, so 0.25 seconds of counting at speed 2 cover half of the 40
    // coins: 100 + 20 = 120. One frame is worth about 1.3 coins, hence the tolerance of 2.
    EXPECT_NEAR(std::stoi(label.text), 120, 2);
    Frames(18);  // reached at half a second, held
    // After 63 frames, 1.05 seconds, the full amount is shown, but the count is still running for
    // its whole second.
    EXPECT_EQ(label.text, "140");
    EXPECT_EQ(UIUpdate::oldvalue, 100) << "committed only after one second";
    // 95 frames in total are 1.58 seconds, past the delay of 0.5 plus the second of counting. Only
    // then does the new amount become the starting point for the next count.
    Frames(32);
    EXPECT_EQ(UIUpdate::oldvalue, 140);
}

TEST_F(LevelRewardTest, TheProgressDisplayByLevel) {
    struct Row {
        int levelNo;
        bool noThanks, row1, row2, confetti;
        int lit;  // icons lit at the end
    } rows[] = {{1, false, true, false, true, 1},
                {3, true, true, false, true, 3},
                {7, true, false, true, true, 7},
                {10, true, false, false, false, 0}};
    // Level 1 offers no "no thanks". Levels 1 and 3 use the first row and level 7 the second.
    // Level 10 is beyond the nine icons, so neither row, confetti nor icon is on.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.levelNo);
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        // Five diamonds give a fixed pay-out, so the random reward plays no part here.
        Complete(0, 5, r.levelNo);
        // Three seconds let the bar and icon animations finish, because the checks describe the
        // final state.
        Frames(60 * 3);
        EXPECT_EQ(Active("Screen/NoThanks"), r.noThanks);
        EXPECT_EQ(Active("Screen/Row1"), r.row1);
        EXPECT_EQ(Active("Screen/Row2"), r.row2);
        EXPECT_EQ(Active("Screen/Confetti"), r.confetti);
        int lit = 0;
        // Counts the icons that are on, so too many lit icons fail the test just as too few do.
        for (int i = 0; i < 9; ++i) lit += Active("Screen/Icon" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(lit, r.lit);
        if (r.levelNo == 3) {
            EXPECT_NEAR(Obj("Screen/Fill")->GetComponent<eng::Image>()->fillAmount, 0.6f, 0.01f);
        }
        if (r.levelNo == 7) {
            EXPECT_NEAR(Obj("Screen/Fill2")->GetComponent<eng::Image>()->fillAmount, 0.5f, 0.01f);
        }
        world_.reset();
    }
}

}  // namespace
}  // namespace game::test
