// The coins that fly to the counter when a reward is paid, as the player sees, hears and feels
// them: a chime when the burst starts, a buzz a coin, each coin gone soon after it lands; and
// a coin count set through the counter is saved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/progression/UIUpdate.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class CoinBurstTest : public GameFixture {
protected:
    void LoadBurst(int coins) {
        const json coin = {
            {"name", "Coin"},
            {"active", false},
            {"components", json::array({{{"type", "MoveCoins"}, {"speed", 4.0}, {"target", "Counter"}}})}};
        const json burst = {{"name", "Burst"},
                            {"active", false},
                            {"components", json::array({{{"type", "CoinsGenerator"},
                                                         {"endingPosition", "Counter"},
                                                         {"parent", "Coins"},
                                                         {"coin", "Coin"},
                                                         {"delay", 0.2},
                                                         {"randomDifference", 1.0},
                                                         {"waitInGenerate", 0.05},
                                                         {"totalNumOfCoins", coins}}})}};
        const json counter = {
            {"name", "Counter"},
            {"position", {0, 5, 0}},
            {"components", json::array({{{"type", "Text"}}, {{"type", "UIUpdate"}, {"Text", "Counter"}}})}};
        // The shipped chime, so the sound manager has a clip for it.
        std::ifstream chime(std::string(AISLE_SOURCE_CONTENT_DIR) + "/sounds/CoinAddition.json");
        std::stringstream recipe;
        recipe << chime.rdbuf();
        Write("sounds/CoinAddition.json", recipe.str());
        const json sound = {
            {"name", "Sound"},
            {"components",
             json::array(
                 {{{"type", "SoundManager"},
                   {"soundData", json::array({{{"Type", "CoinAddition"}, {"clip", {"sounds/CoinAddition"}}}})}}})}};
        Write("scenes/build.json", R"({"scenes": ["Coins"]})");
        Write("scenes/Coins.json", json{{"objects", {sound, coin, burst, counter, {{"name", "Coins"}}}}}.dump());
        MakeWorld();
        ASSERT_TRUE(world().scenes().LoadScene(0));
        world().scenes().EndOfFrame();
        ASSERT_EQ(world().activeScene().name(), "Coins") << AllLog();
    }
};

TEST_F(CoinBurstTest, ABurstChimesBuzzesACoinAndEachCoinIsGoneSoonAfterItLands) {
    LoadBurst(6);
    ASSERT_NE(Obj("Burst"), nullptr) << AllLog();
    Obj("Burst")->SetActive(true);
    Frames(6);
    EXPECT_TRUE(TraceOf("sound").empty()) << "not before its delay";
    Frames(30);
    ASSERT_EQ(TraceOf("sound").size(), 1u);
    EXPECT_EQ(TraceOf("sound")[0]["type"], "CoinAddition");
    Frames(60);
    const auto buzzes = TraceOf("vibrate");
    int coinBuzzes = 0;
    for (const json& b : buzzes) coinBuzzes += b["ms"] == 20 ? 1 : 0;
    EXPECT_EQ(coinBuzzes, 6) << "one short buzz a coin";
    // A quarter second to the counter, half a second to shrink away.
    Frames(60);
    EXPECT_EQ(Obj("Coins")->transform().childCount(), 0u) << "every coin is gone a second after it came";
}

TEST_F(CoinBurstTest, ACoinCountSetThroughTheCounterIsSaved) {
    LoadBurst(1);
    ASSERT_NE(Obj("Counter"), nullptr) << AllLog();
    Obj("Counter")->GetComponent<UIUpdate>()->coinUpdate(250);
    EXPECT_EQ(prefs_.GetInt(GameData::Keys::Coins, 0), 250);
}

}  // namespace
}  // namespace game::test
