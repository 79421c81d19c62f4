// The chest popup and the upgrade panel on the shipped menu: keys open boxes, a claim pays their
// sum once, upgrades cost 30 coins a level and their bonus reaches the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/core/physics/Collider.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Text.h"
#include "engine/core/ui/UiSystem.h"
#include "game/progression/ChestBoxController.h"
#include "game/progression/CompletePanel.h"
#include "game/progression/Upgrading.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Drives the chest popup and the upgrade panel through taps, then compares the stored prefs, the
// trace events and the shown texts. Boot writes coins and keys to prefs_ before the game starts,
// so saved levels a test needs must also be set before Boot. Where a button is hidden, or an index
// has no button, the tests call the controller directly, which shows that the rules hold below the
// UI as well. The later tests cover saved upgrade levels reaching a run, and the extreme int
// values.
class MenuExtrasTest : public GameFixture {
protected:
    void Boot(int coins, int keys) {
        prefs_.SetInt("Coins", coins);
        prefs_.SetInt("KeyVal", keys);
        BootShippedGame(1);
    }
    ChestBoxController& Chest() { return *Obj("Canvas/ChestBox")->GetComponent<ChestBoxController>(); }
    std::string TextOf(const std::string& path) { return Obj(path)->GetComponent<eng::Text>()->text; }
    int OpenedSum() {
        int sum = 0;
        // Chest events without a "coins" field are skipped, so only events that carry an amount
        // add to the sum.
        for (const json& e : TraceOf("chest"))
            if (e.contains("coins")) sum += e["coins"].get<int>();
        return sum;
    }
    // A level's own start score: 5 in a level won by weight, the scene's 3 in the others.
    float StartScore() { return Manager().LevelType == LevelProperties::EndingBasedOn::Fat ? 5.0f : 3.0f; }
    static constexpr const char* kWin = "Canvas/ChestBox/Window";
};

TEST_F(MenuExtrasTest, ThreeKeysOpenThreeBoxesAndTheClaimPaysTheirSumOnce) {
    Boot(100, 3);
    ASSERT_TRUE(Tap("ChestPopup"));
    Run(0.3f);
    EXPECT_FALSE(Active(std::string(kWin) + "/CloseClick")) << "keys to spend first";
    for (const char* box : {"ChestClick", "ChestClick.5", "ChestClick.9"}) ASSERT_TRUE(Tap(box)) << box;
    EXPECT_FALSE(Tap("ChestClick.5")) << "an open box cannot be opened again";
    EXPECT_EQ(prefs_.GetInt("KeyVal", -1), 0);
    const int sum = OpenedSum();
    EXPECT_GE(sum, 15);
    EXPECT_LE(sum, 87);
    EXPECT_EQ(TextOf(std::string(kWin) + "/Total/Amount"), std::to_string(sum));
    // With no key left the tap still lands, unlike the tap on the opened box above, so the event
    // count is what proves that nothing opened.
    ASSERT_TRUE(Tap("ChestClick.2"));
    EXPECT_EQ(TraceOf("chest").size(), 3u) << "no key left: nothing opens";

    // The waits add up from the last key: after 1.4 s the claim button is still at zero scale,
    // after 1.9 s it is full size, and only by 2.5 s is the close button there. The claim is thus
    // offered before the way out.
    Run(1.4f);
    EXPECT_FLOAT_EQ(Obj(std::string(kWin) + "/ClaimChest")->transform().localScale().x, 0.0f);
    Run(0.5f);
    EXPECT_GT(Obj(std::string(kWin) + "/ClaimChest")->transform().localScale().x, 0.99f);
    EXPECT_FALSE(Active(std::string(kWin) + "/CloseClick"));
    Run(0.6f);
    EXPECT_TRUE(Active(std::string(kWin) + "/CloseClick"));

    ASSERT_TRUE(Tap("ClaimChest"));
    Run(1.0f);
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 100 + sum);
    ASSERT_FALSE(TraceOf("chest").empty());
    EXPECT_EQ(TraceOf("chest").back()["claimed"], sum);
    // Called directly because the point is a repeated reward, not a repeated tap. With a sum of 40
    // the balance must stay at 140 and not become 180.
    Chest().Claim_RewardSuccess();  // a second reward pays nothing more
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 100 + sum);
    Run(5.0f);
    EXPECT_FALSE(Active("Canvas/ChestBox"));
}

TEST_F(MenuExtrasTest, ClosingWithoutAClaimPaysNothing) {
    Boot(100, 1);
    ASSERT_TRUE(Tap("ChestPopup"));
    ASSERT_TRUE(Tap("ChestClick.3"));
    // The single key is spent, so the close button is on its way; it must be active before the tap
    // below can land.
    Run(2.2f);
    ASSERT_TRUE(Tap("CloseClick"));
    EXPECT_FALSE(Active("Canvas/ChestBox"));
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 100);
    EXPECT_FLOAT_EQ(Obj("Canvas/ChestBox")->transform().localScale().x, 0.95f);
}

// Bad key counts: more keys than boxes end the round with the last box; none or a negative
// count opens nothing and the popup closes at once.
TEST_F(MenuExtrasTest, KeyCountsBeyondTheBoxesOrBelowZero) {
    struct Case {
        int keys, keysLeft, opened;
        bool closeAtOnce;
    };
    for (const Case c : {Case{12, 3, 9, false}, Case{0, 0, 0, true}, Case{-4, -4, 0, true}}) {
        SCOPED_TRACE(c.keys);
        // Events gathered by an earlier case would be counted again: without this the zero-key
        // case would see the nine openings of the first.
        trace_.clear();
        world_.reset();
        ResetGameStatics();
        Boot(0, c.keys);
        ASSERT_TRUE(Tap("ChestPopup"));
        EXPECT_EQ(Active(std::string(kWin) + "/CloseClick"), c.closeAtOnce);
        // Direct calls reach indices that have no button: 0 to 8 are the boxes, 9 and -1 lie just
        // outside. With 12 keys nine boxes open and 3 keys remain, while -4 stays -4 and is not
        // raised to zero.
        for (int i = 0; i < 9; ++i) Chest().ChestClick(i);
        Chest().ChestClick(9);
        Chest().ChestClick(-1);
        EXPECT_EQ(prefs_.GetInt("KeyVal", 0), c.keysLeft);
        EXPECT_EQ(static_cast<int>(TraceOf("chest").size()), c.opened);
        if (c.opened == 9) {
            // Three keys are still unspent here, so the round ended because the boxes ran out.
            EXPECT_TRUE(Chest().roundOver());
            Run(2.1f);
            EXPECT_TRUE(Active(std::string(kWin) + "/CloseClick"));
        }
    }
}

TEST_F(MenuExtrasTest, AChestWithFewerThanNineBoxesIsAContentError) {
    json scene = {
        {"objects",
         json::array({{{"name", "Chest"},
                       {"components", json::array({{{"type", "ChestBoxController"}, {"AllBoxes", {"Chest/Box"}}}})},
                       {"children", json::array({{{"name", "Box"}}})}}})}};
    Write("scenes/build.json", R"({"scenes": ["Chest"]})");
    Write("scenes/Chest.json", scene.dump());
    // Keys are in hand and index 0 is in the list, so the refused click below can only come from
    // the box count.
    prefs_.SetInt("KeyVal", 2);
    MakeWorld();
    ASSERT_TRUE(world().scenes().LoadScene(0));
    world().scenes().EndOfFrame();
    ChestBoxController& chest = *Obj("Chest")->GetComponent<ChestBoxController>();
    EXPECT_FALSE(chest.usable());
    EXPECT_NE(AllLog().find("needs 9 boxes"), std::string::npos) << AllLog();
    chest.ChestClick(0);
    EXPECT_EQ(prefs_.GetInt("KeyVal", 0), 2);
}

TEST_F(MenuExtrasTest, TwoPurchasesFromAHundredCoinsLeaveTenAndLevelThree) {
    Boot(100, 0);
    const std::string tile = "Canvas/MainMenu/upgradePanel/UpgradeConfidence";
    EXPECT_EQ(TextOf(tile + "/Lvl"), "Lvl.1");
    EXPECT_EQ(TextOf(tile + "/BuyBtn/Price"), "30");
    // Each price is 30 times the current level: 100 - 30 = 70 buys level 2, 70 - 60 = 10 buys
    // level 3, and the next price is 90.
    ASSERT_TRUE(Tap("BuyBtn"));
    ASSERT_TRUE(Tap("BuyBtn"));
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 10);
    EXPECT_EQ(prefs_.GetInt("UpgradeConfidence", 0), 3);
    EXPECT_EQ(TextOf(tile + "/Lvl"), "Lvl.3");
    EXPECT_EQ(TextOf(tile + "/BuyBtn/Price"), "90");
    EXPECT_EQ(TextOf(tile + "/Effect"), "+1 START BOOST");
    // 10 coins buy nothing: every tile offers its video instead, and a coin purchase takes nothing.
    EXPECT_FALSE(Active(tile + "/BuyBtn"));
    EXPECT_TRUE(Active(tile + "/BuyWithVideo"));
    EXPECT_FALSE(Active("Canvas/MainMenu/upgradePanel/UpgradeCoins/BuyBtn.3"));
    // The coin button is hidden, so the purchase is called directly. The index counts from zero: 2
    // is the tile whose button is named BuyBtn.3.
    Obj("Canvas/MainMenu/upgradePanel")->GetComponent<Upgrading>()->BuyBtn(2);
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 10);
    EXPECT_EQ(prefs_.GetInt("UpgradeCoins", 1), 1);
    ASSERT_TRUE(Tap("BuyWithVideo.3"));
    Run(0.5f);
    EXPECT_EQ(prefs_.GetInt("UpgradeCoins", 1), 2);
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 10);
    const auto ups = TraceOf("upgrade");
    ASSERT_EQ(ups.size(), 3u);
    // The frame and time are copied from the event itself, so they always match; the comparison
    // pins the other values and also fails on an extra or missing field.
    EXPECT_EQ(
        ups[1],
        (json{
            {"ev", "upgrade"}, {"name", "Confidence"}, {"level", 3}, {"frame", ups[1]["frame"]}, {"t", ups[1]["t"]}}));
}

TEST_F(MenuExtrasTest, UpgradeLevelsReachTheRun) {
    prefs_.SetInt("UpgradeConfidence", 3);  // +1 confidence score at the start
    prefs_.SetInt("UpgradeMagnet", 5);      // +2 m magnet reach
    prefs_.SetInt("UpgradeCoins", 4);       // +30 coins a level
    Boot(0, 0);
    EXPECT_FLOAT_EQ(Manager().score, StartScore() + 1.0f) << "the level's own start and the head start";
    EXPECT_FLOAT_EQ(Manager().Player->MagnetCol->GetComponent<eng::SphereCollider>()->radius, 5.0f);
    // Set just before the level completes, so the total is known: 12 collected plus the 30 bonus
    // gives 42.
    GameData::Temp_Coins = 12;
    Manager().Complete();
    Run(0.1f);
    EXPECT_EQ(CompletePanel::PriceAmount, 42);
}

TEST_F(MenuExtrasTest, SavedUpgradeLevelsAtTheLimitsSaturate) {
    prefs_.SetInt("UpgradeConfidence", INT_MAX);
    prefs_.SetInt("UpgradeMagnet", -7);
    // The purse holds exactly the saturated price, so the purchase below goes through and leaves 0
    // coins. The price of 30 times INT_MAX would overflow an int, and the level must not wrap
    // either. The saved -7 reads as level 1 at a price of 30.
    Boot(INT_MAX, 0);
    const std::string panel = "Canvas/MainMenu/upgradePanel";
    EXPECT_EQ(TextOf(panel + "/UpgradeConfidence/BuyBtn/Price"), std::to_string(INT_MAX));
    EXPECT_EQ(TextOf(panel + "/UpgradeMagnet/Lvl"), "Lvl.1");
    EXPECT_EQ(TextOf(panel + "/UpgradeMagnet/BuyBtn.2/Price"), "30");
    Upgrading& up = *Obj(panel)->GetComponent<Upgrading>();
    up.BuyBtn(0);
    EXPECT_EQ(prefs_.GetInt("UpgradeConfidence", 0), INT_MAX);
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 0);
    up.BuyWithVideo(0);
    EXPECT_EQ(prefs_.GetInt("UpgradeConfidence", 0), INT_MAX);
    up.BuyBtn(7);  // no such upgrade: an error line, nothing bought
    EXPECT_NE(AllLog().find("no upgrade 7"), std::string::npos);
    // A start of 3 gives 8 and a start of 5 gives 10, so the bonus is 5 however high the saved
    // level is.
    EXPECT_FLOAT_EQ(Manager().score, std::min(10.0f, StartScore() + 5.0f))
        << "the head start stops at its designer limit";
}

}  // namespace
}  // namespace game::test
