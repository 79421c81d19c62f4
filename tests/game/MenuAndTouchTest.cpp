// The level controller's menu operations (ramp colours, the rating popup, the shop button) and
// the touch field's pointer handling, each through what the player would see.
#include "engine/core/content/ResourceStore.h"
#include "engine/core/render/Material.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/PointerHandler.h"
#include "game/runner/TouchField.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class MenuAndTouchTest : public GameFixture {
protected:
    // The gameplay scene with two catalogue entries of their own colours, a ramp material and
    // the inner ramp; the shop scene is in the build order too.
    void LoadColouredGamePlay(const std::string& levelType) {
        json scene = GamePlayScene(2, levelType);
        for (json& o : scene["objects"]) {
            if (o["name"] == "Levels") {
                // Red marks the first catalogue entry and blue the second, so the ramp colour read
                // back tells which entry it was taken from.
                o["children"][0]["components"][0]["FloorColor"] = "#FF0000";
                o["children"][1]["components"][0]["FloorColor"] = "#0000FF";
            }
            if (o["name"] == "Manager") {
                o["components"][0]["RampMat"] = "materials/TestRamp";
                o["components"][0]["InnerRamp"] = "InnerRamp";
                o["components"][0]["RateBtn"] = "RateBtn";
            }
        }
        scene["objects"].push_back({{"name", "InnerRamp"}});
        scene["objects"].push_back({{"name", "RateBtn"}});
        Write("materials/TestRamp.json", R"({"color": "#FFFFFF"})");
        Write("scenes/build.json", R"({"scenes": ["Boot", "GamePlay", "DressUpShop"]})");
        Write("scenes/Boot.json", R"({"objects": []})");
        Write("scenes/DressUpShop.json", R"({"objects": [{"name": "ShopRoot"}]})");
        Write("scenes/GamePlay.json", scene.dump());
        MakeWorld();
        ASSERT_TRUE(world().scenes().LoadScene("GamePlay"));
        world().scenes().EndOfFrame();
        ASSERT_EQ(world().activeScene().name(), "GamePlay") << AllLog();
    }
};

TEST_F(MenuAndTouchTest, RampColoursComeFromThePlayedLevelOrTheSecondEntry) {
    struct Row {
        const char* levelType;
        const char* design;
        eng::Color ramp;
        bool innerRamp;
    };
    // Only a Confidance level in the Old design takes the played entry's red and hides the inner
    // ramp. The New design, or the Fat level, takes the second entry's blue and shows it.
    const Row rows[] = {{"Confidance", "Old", eng::Color(1, 0, 0, 1), false},
                        {"Confidance", "New", eng::Color(0, 0, 1, 1), true},
                        {"Fat", "Old", eng::Color(0, 0, 1, 1), true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.levelType) + " " + r.design);
        // DeleteAll drops what the previous row stored. The design is set before the scene loads,
        // so set-up and UpdateColors work from the same value.
        prefs_.DeleteAll();
        prefs_.SetString("GameDesign", r.design);
        LoadColouredGamePlay(r.levelType);
        GameManager& gm = Manager();
        ASSERT_NE(gm.RampMat, nullptr);
        // White is neither expected colour, so a colour set while the scene loaded cannot pass for
        // the work of UpdateColors.
        gm.RampMat->color = eng::Color::White();
        gm.UpdateColors();
        EXPECT_EQ(gm.RampMat->color, r.ramp);
        EXPECT_EQ(Active("InnerRamp"), r.innerRamp);
    }
}

// The offer is drawn when the menu is set up; the RATE button shows exactly where a tap on it
// opens the popup.
TEST_F(MenuAndTouchTest, TheRatingPopupAsksOnceOnlineAndUnratedAndItsButtonShowsOnlyThen) {
    struct Row {
        const char* what;
        bool online;
        int rated, visibleLevel, every;
        bool shown;
    };
    // The second to fourth rows change one value of the first: level 0, rated 1, offline. One such
    // change is enough to hide the offer. The last row shows that with `every` at 1 a later level
    // is not left to chance.
    const Row rows[] = {{"after the first level", true, 0, 1, 2, true},
                        {"before any level is done", true, 0, 0, 2, false},
                        {"already rated", true, 1, 1, 2, false},
                        {"offline", false, 0, 1, 2, false},
                        {"later levels, every time when set to 1", true, 0, 4, 1, true}};
    // Preferences and network state come before the load, since the offer is drawn during set-up.
    // The panel is closed afterwards, so that an open panel can only come from ShowRatePopup.
    const auto menu = [this](bool online, int rated, int visibleLevel, int every) {
        prefs_.DeleteAll();
        services_.reachability.SetReachable(online);
        prefs_.SetInt("IsRated", rated);
        prefs_.SetInt("VisibleLevelId", visibleLevel);
        prefs_.SetInt("Rateus_Open", every);
        LoadColouredGamePlay("Confidance");
        Obj("Canvas/RatePanel")->SetActive(false);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        menu(r.online, r.rated, r.visibleLevel, r.every);
        EXPECT_EQ(Active("RateBtn"), r.shown);
        Manager().ShowRatePopup();
        EXPECT_EQ(Active("Canvas/RatePanel"), r.shown);
    }
    // One in two on later levels: some menus offer it, some do not, and the button never lies.
    int offered = 0;
    for (int level = 2; level < 14; ++level) {
        SCOPED_TRACE(level);
        menu(true, 0, level, 2);
        const bool button = Active("RateBtn");
        Manager().ShowRatePopup();
        // The popup must follow the draw that showed the button; a second draw inside
        // ShowRatePopup could disagree with it.
        EXPECT_EQ(Active("Canvas/RatePanel"), button);
        offered += button;
    }
    // Levels 2 to 13 make twelve menus, so a count from 1 to 11 rules out an offer that is fixed
    // on or fixed off.
    EXPECT_GT(offered, 0);
    EXPECT_LT(offered, 12);
}

TEST_F(MenuAndTouchTest, TheShopButtonRemembersTheVisitAndOpensTheShop) {
    LoadColouredGamePlay("Confidance");
    Manager().OnShopBtnClick();
    // The visit is stored by the click itself, before the scene changes a frame later.
    EXPECT_EQ(prefs_.GetInt("DressChange"), 1);
    Frames(1);
    EXPECT_EQ(world().activeScene().name(), "DressUpShop");
}

TEST_F(MenuAndTouchTest, TheTouchFieldFollowsItsFingerAndHidesTheHintWhileHeld) {
    world().input().SetScreenSize(500, 1000);
    eng::GameObject* hint = world().CreateObject("Hand");
    TouchField* field = world().CreateObject("TouchFeild")->AddComponent<TouchField>();
    field->hint = hint;
    struct Row {
        bool deltaMode;
        float secondFrameDrag;  // pixels: per frame, or since the press
    };
    // Both rows press at x = 100 and move to 110, then 120. The first move is 10 pixels either
    // way; the second is 120 - 110 = 10 per frame but 120 - 100 = 20 since the press.
    for (const Row r : {Row{true, 10.0f}, Row{false, 20.0f}}) {
        SCOPED_TRACE(r.deltaMode ? "per frame" : "since the press");
        field->deltaMode = r.deltaMode;
        // The finger is put in the touch list as well as in the pointer event, both with id 0,
        // because the later moves reach the field through the list alone.
        world().input().SetTouches({eng::Touch{0, glm::vec2(100, 500)}});
        field->OnPointerDown(eng::PointerEventData{0, glm::vec2(100, 500)});
        EXPECT_TRUE(TouchField::Pressed());
        EXPECT_FALSE(hint->activeSelf()) << "the finger hides the hint";
        world().input().SetTouches({eng::Touch{0, glm::vec2(110, 500)}});
        Frames(1);
        // The drag is a share of the screen width: 10 of 500 pixels is 0.02. Dividing by the
        // height of 1000 would give 0.01.
        EXPECT_FLOAT_EQ(TouchField::NormalizedDrag().x, 10.0f / 500.0f);
        world().input().SetTouches({eng::Touch{0, glm::vec2(120, 500)}});
        Frames(1);
        EXPECT_FLOAT_EQ(TouchField::NormalizedDrag().x, r.secondFrameDrag / 500.0f);
        field->OnPointerUp(eng::PointerEventData{0, glm::vec2(120, 500)});
        // The press state is static, so a row has to end released, or the next one would begin
        // with a finger already down.
        world().input().SetTouches({});
        Frames(1);
        EXPECT_FALSE(TouchField::Pressed());
        EXPECT_EQ(TouchField::NormalizedDrag(), glm::vec2(0.0f)) << "no drag without a finger";
        EXPECT_TRUE(hint->activeSelf());
    }
}

}  // namespace
}  // namespace game::test
