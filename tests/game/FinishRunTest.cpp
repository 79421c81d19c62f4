// How a level ends: the kiss judged by confidence and the monster finale judged by weight, with
// the fail reasons and the finale trace line; and the bars over her head.
#include "engine/core/animation/Animator.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/runner/BarOnHead.h"
#include "game/runner/FitFaitLvlBar.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

using FinishRunTest = GameFixture;

// Runs small made-up gameplay scenes and checks what the player is shown at the end of a level and
// on the two progress displays. Each case builds a scene, loads it into a fresh world, sets the
// runner's values by hand and then reads back trace lines, active objects or fill amounts. The
// finale cases must start the game before they set a value and call FinishLine, and then let
// frames pass, because the verdict and the screens come at different times.
TEST_F(FinishRunTest, TheGroomTakesTheKissAboveHalfConfidence) {
    struct Row {
        const char* levelType;
        float confidence;
        bool won;
        const char* reason;
        bool kissOffer;
    };
    // The limit is strict: 0.51 wins and exactly 0.5 loses. The third row loses on a "Fat" level,
    // which changes both the reason and the offer on the fail screen.
    const Row rows[] = {{"Confidance", 0.51f, true, "", false},
                        {"Confidance", 0.5f, false, "DRESS BETTER NEXT TIME", true},
                        {"Fat", 0.3f, false, "LOSE FAT NEXT TIME", false}};
    for (const Row& r : rows) {
        // Loading a scene does not empty the trace, and the checks below compare whole lists, so
        // lines from the previous row would fail this one.
        trace_.clear();
        LoadGamePlay(GamePlayScene(1, r.levelType));
        GameManager& gm = Manager();
        gm.StartGame();
        gm.Player->Confidence = r.confidence;
        gm.FinishLine();
        Frames(60);
        // Comparing the full list also proves that the finale is traced exactly once, within the
        // first second.
        EXPECT_EQ(Finales(), (std::vector<json>{{{"ending", "kiss"}, {"won", r.won}}})) << r.confidence;
        // A refused bride tilts away from him; a kissed one stands straight.
        EXPECT_NEAR(gm.Player->transform().localEulerAngles().z, r.won ? 0.0f : 10.0f, 0.01f) << r.confidence;
        Frames(4 * 60);
        if (r.won) {
            EXPECT_TRUE(Active("Canvas/CompleteScreen"));
            EXPECT_TRUE(Fails().empty());
            continue;
        }
        EXPECT_EQ(Fails(), std::vector<std::string>{r.reason});
        EXPECT_TRUE(Active("Canvas/FailScreen")) << "no revive after a rejected kiss";
        // Exactly one of the two offers is up: the kiss reward on the confidence level, the skip
        // reward on the "Fat" one.
        EXPECT_EQ(Active("Canvas/KissReward"), r.kissOffer) << r.levelType;
        EXPECT_EQ(Active("Canvas/SkipReward"), !r.kissOffer) << r.levelType;
    }
}

TEST_F(FinishRunTest, TheMonsterFinaleIsWonAboveAThirdOfFat) {
    // The set names the monster and where she fights.
    Write("templates/Endings/Ending3Monster.json", R"({"root": {"name": "Ending3Monster",
        "components": [{"type": "FinaleFightMarks", "FightPos": "FightPos", "Monster": "Monster"}], "children": [
        {"name": "Arena"}, {"name": "Monster", "position": [0, 0, 20], "components": [{"type": "Animator"}]},
        {"name": "Props"}, {"name": "FightPos", "position": [0, 0, 18]}]}})");
    struct Row {
        float fat;
        bool won;
    };
    // 0.3 itself loses and 0.31 wins, which pins the limit from both sides.
    for (const Row& r : {Row{0.31f, true}, Row{0.3f, false}}) {
        trace_.clear();
        LoadGamePlay(GamePlayScene(1, "Fat", "Monster"));
        GameManager& gm = Manager();
        gm.StartGame();
        gm.Player->FatLevel = r.fat;
        gm.FinishLine();
        Frames(5 * 60);
        // FightPos stands at z = 18, two units short of the monster at 20, while the runner starts
        // the level at z = 10.
        EXPECT_NEAR(gm.Player->transform().position().z, 18.0f, 1e-3f) << "she walked to the fight mark";
        EXPECT_EQ(Finales(), (std::vector<json>{{{"ending", "monster"}, {"won", r.won}}})) << r.fat;
        EXPECT_EQ(gm.Monster->GetBool("Die"), r.won);
        // The result screens are read 11 seconds after the finish line, well after the finale line
        // checked above.
        Frames(6 * 60);
        EXPECT_EQ(Active("Canvas/CompleteScreen"), r.won);
        // A win expects an empty list, so a stray fail line is caught there too.
        EXPECT_EQ(Fails(), r.won ? std::vector<std::string>{} : std::vector<std::string>{"GAIN WEIGHT TO SURVIVE"});
    }
}

TEST_F(FinishRunTest, OverHeadBarFillsBothSidesFromTheMiddleAndNamesHerLook) {
    json scene = GamePlayScene(1);
    // Objects[0] is the Canvas in GamePlayScene; the "Canvas/Head" paths below depend on that
    // order.
    scene["objects"][0]["children"].push_back(
        {{"name", "Head"},
         {"components",
          json::array({{{"type", "BarOnHead"},
                        {"bar", "./Main"},
                        {"left", "./Left"},
                        {"right", "./Right"},
                        {"text", "./Word"},
                        {"Bar_A", "./A"},
                        {"Bar_B", "./B"},
                        {"clr", {{"colors", {{{"t", 0}, {"c", "#FF0000"}}, {{"t", 1}, {"c", "#00FF00"}}}}}}}})},
         {"children", json::array({{{"name", "Main"}, {"components", json::array({{{"type", "Image"}}})}},
                                   {{"name", "Left"}, {"components", json::array({{{"type", "Image"}}})}},
                                   {{"name", "Right"}, {"components", json::array({{{"type", "Image"}}})}},
                                   {{"name", "Word"}, {"components", json::array({{{"type", "Text"}}})}},
                                   {{"name", "A"}},
                                   {{"name", "B"}}})}});
    // The words come from the level's catalogue entry.
    bool listed = false;
    for (json& o : scene["objects"])
        if (o["name"] == "Levels") {
            o["children"][0]["components"][0]["List"] = {"UGLY", "PLAIN", "CUTE", "PRETTY", "GORGEOUS"};
            listed = true;
        }
    // Without this stop, a renamed catalogue would only show up later as wrong words on the bar.
    ASSERT_TRUE(listed) << "the scene has no level catalogue";
    LoadGamePlay(scene);
    BarOnHead& b = *Obj("Canvas/Head")->GetComponent<BarOnHead>();
    Frames(1);
    EXPECT_EQ(b.WordsList.size(), 5u) << "the level's list";
    EXPECT_TRUE(Active("Canvas/Head/A")) << "confidence look";
    EXPECT_FALSE(Active("Canvas/Head/B"));
    Manager().StartGame();
    // The side bars measure the distance from one half: left is 1 - 2c below it and right is 2c -
    // 1 above it, with the other at 0. So 0.375 gives left 0.25, and 0.8 gives right 0.6.
    struct Row {
        float c, left, right;
        const char* word;
    };
    // k = c x 4 rounded half to even: 0.375 -> 1.5 -> 2, 0.125 -> 0.5 -> 0.
    const Row rows[] = {{0.5f, 0, 0, "CUTE"},       {0.0f, 1, 0, "UGLY"},       {1.0f, 0, 1, "GORGEOUS"},
                        {0.375f, 0.25f, 0, "CUTE"}, {0.125f, 0.75f, 0, "UGLY"}, {0.8f, 0, 0.6f, "PRETTY"}};
    for (const Row& r : rows) {
        // Score is kept at ten times the confidence, so the two agree in every row.
        Manager().score = r.c * 10.0f;
        Manager().Player->Confidence = r.c;
        // Update is called directly, with no frame run, so nothing else in the scene can change
        // the values, and the bars must reach their targets in a single call.
        b.Update();
        EXPECT_NEAR(Obj("Canvas/Head/Left")->GetComponent<eng::Image>()->fillAmount, r.left, 1e-5f) << r.c;
        EXPECT_NEAR(Obj("Canvas/Head/Right")->GetComponent<eng::Image>()->fillAmount, r.right, 1e-5f) << r.c;
        EXPECT_FLOAT_EQ(Obj("Canvas/Head/Main")->GetComponent<eng::Image>()->fillAmount, r.c);
        EXPECT_EQ(Obj("Canvas/Head/Word")->GetComponent<eng::Text>()->text, r.word) << r.c;
    }
    // The last row left c at 0.8, and a gradient from red at 0 to green at 1 has a green part of
    // 0.8 there.
    EXPECT_NEAR(Obj("Canvas/Head/Main")->GetComponent<eng::Image>()->color.g, 0.8f, 0.02f) << "the gradient's colour";
    // Outside the run the word stays; one word is always that word; none leaves the label alone.
    Manager().CanMove = false;
    Manager().Player->Confidence = 0.0f;
    b.Update();
    // PRETTY is left over from the 0.8 row, so that row has to stay last.
    EXPECT_EQ(Obj("Canvas/Head/Word")->GetComponent<eng::Text>()->text, "PRETTY");
    EXPECT_EQ(BarOnHead::WordIndex(0.9f, 1), 0);
    EXPECT_EQ(BarOnHead::WordIndex(0.5f, 0), -1);
}

TEST_F(FinishRunTest, ProgressPipsLightOnePerLevelDuringTheFirstFive) {
    json pips = json::array();
    json refs = json::array();
    for (int i = 0; i < 5; ++i) {
        pips.push_back({{"name", "Pip" + std::to_string(i)}, {"active", false}});
        refs.push_back("Canvas/Pips/Pip" + std::to_string(i));
    }
    // Pairs of saved level number and pips expected lit: level 0 lights one, level 4 all five, and
    // -1 means the whole row is hidden.
    for (const auto& [level, lit] : std::vector<std::pair<int, int>>{{0, 1}, {4, 5}, {5, -1}}) {
        // Saved before the scene loads, so the level and the pips start from it.
        prefs_.SetInt("LevelNo", level);
        // Six catalogue entries, so that level index 5 exists.
        json scene = GamePlayScene(6);
        scene["objects"][0]["children"].push_back(
            {{"name", "Pips"},
             {"components", json::array({{{"type", "FitFaitLvlBar"}, {"OnImgs", refs}}})},
             {"children", pips}});
        LoadGamePlay(scene);
        Frames(30);
        if (lit < 0) {
            EXPECT_FALSE(Active("Canvas/Pips")) << "hidden from the sixth level on";
            continue;
        }
        // Pips start inactive, so a lit one was switched on by the component, and those from index
        // lit upwards must still be off.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Active("Canvas/Pips/Pip" + std::to_string(i)), i < lit) << level << " pip " << i;
    }
}

}  // namespace
}  // namespace game::test
