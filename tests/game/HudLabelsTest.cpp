// The labels of the menu and the HUD on the shipped content: the level number shown is the saved
// visible level id + 1, and the HUD's diamond counter follows the saved coins as diamonds come in.
#include <climits>
#include <string>

#include "engine/core/ui/Text.h"
#include "game/progression/LevelId_Text.h"
#include "tests/game/GameFixture.h"
#include "tests/support/LevelFinder.h"

namespace game::test {
namespace {

class HudLabelsTest : public GameFixture {
protected:
    // The goal line a catalogue entry (1-based) carries in the shipped scene, or "".
    static std::string GoalOf(int level) {
        const nlohmann::json scene = eng::test::ReadContentJson("scenes/GamePlay.json");
        for (const auto& o : scene["objects"])
            if (o["name"] == "Scenerio1_Levels")
                for (const auto& c : o["children"][static_cast<size_t>(level - 1)]["components"])
                    if (c["type"] == "LevelGoal") return c.value("Text", "");
        return "";
    }
    static bool HasGoal(int level) { return !GoalOf(level).empty(); }
    std::string TextOf(const std::string& path) const {
        const eng::GameObject* o = Obj(path);
        const eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
};

TEST(LevelIdTextTest, ShowsTheVisibleLevelInAtLeastTwoDigits) {
    struct Row {
        int32_t visible, offset;
        const char* shown;
    };
    const Row rows[] = {{0, 0, "LEVEL 01"}, {8, 0, "LEVEL 09"},  {9, 0, "LEVEL 10"},
                        {8, 1, "LEVEL 10"}, {41, 0, "LEVEL 42"}, {INT_MAX, 0, "LEVEL 2147483648"}};
    for (const Row& r : rows) EXPECT_EQ(LevelId_Text::Format("LEVEL ", r.visible, r.offset), r.shown) << r.visible;
}

TEST_F(HudLabelsTest, MenuAndHudShowTheVisibleLevelNotTheCatalogueEntry) {
    // Past the catalogue the entry is drawn at random; the number shown keeps counting.
    prefs_.SetInt(GameData::Keys::VisibleLevelId, 11);
    prefs_.SetInt(GameData::Keys::LevelNo, 2);
    BootShippedGame();
    ASSERT_FALSE(HasFatalFailure());
    world_->Frame(1.0f / 60.0f);
    EXPECT_EQ(TextOf("Canvas/MainMenu/LevelLabel"), "LEVEL 12");
    Manager().StartGame();
    world_->Frame(1.0f / 60.0f);
    ASSERT_TRUE(Active("Canvas/GamePlayScreen"));
    EXPECT_EQ(TextOf("Canvas/GamePlayScreen/LevelLabel"), "LEVEL 12");
}

// The menu shows the chosen level's goal line, and nothing on a level without one.
TEST_F(HudLabelsTest, TheMenuShowsTheGoalLineOfTheChosenLevel) {
    using eng::test::FirstLevelWith;
    const int withGoal =
        FirstLevelWith([](const eng::test::LevelInfo& l) { return l.number > 1 && HasGoal(l.number); });
    const int without = FirstLevelWith([](const eng::test::LevelInfo& l) { return !HasGoal(l.number); });
    for (const int level : {withGoal, without}) {
        world_.reset();
        prefs_.SetInt(GameData::Keys::VisibleLevelId, level - 1);
        prefs_.SetInt(GameData::Keys::LevelNo, level - 1);
        BootShippedGame();
        ASSERT_FALSE(HasFatalFailure());
        world_->Frame(1.0f / 60.0f);
        EXPECT_EQ(TextOf("Canvas/MainMenu/GoalLine"), GoalOf(level)) << "level " << level;
    }
    EXPECT_FALSE(GoalOf(withGoal).empty());
}

TEST_F(HudLabelsTest, HudDiamondCounterCountsTheDiamondsIn) {
    prefs_.SetInt(GameData::Keys::Coins, 40);
    BootShippedGame(1);
    ASSERT_FALSE(HasFatalFailure());
    Manager().StartGame();
    Manager().CanMove = false;  // she stands, so only the diamonds given here come in
    const std::string count = "Canvas/GamePlayScreen/diamondBar/Count";
    for (int i = 0; i < 90; ++i) FrameWithSound();
    EXPECT_EQ(TextOf(count), std::to_string(GameData::Coins())) << "the counter rests on the saved coins";

    const int32_t before = GameData::Coins();
    Manager().pickDimond(world().CreateObject("Diamond"));
    Manager().pickDimond(world().CreateObject("Diamond"));
    EXPECT_EQ(GameData::Coins(), before + 2);
    for (int i = 0; i < 90; ++i) FrameWithSound();
    EXPECT_EQ(TextOf(count), std::to_string(GameData::Coins())) << "both diamonds counted in";
}

}  // namespace
}  // namespace game::test
