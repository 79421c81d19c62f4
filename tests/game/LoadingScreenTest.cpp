// The loading screen: the bar fills from the preload and stops at 100%, the screen becomes
// ready (tap to continue) and continues by itself; a tap and the automatic continue lead on
// once; a scene that never loads times out with a log line; the shop is entered and left
// through it.
#include <gtest/gtest.h>

#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/monetisation/LoadingHandeler_CB.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class LoadingScreenTest : public GameFixture {
protected:
    // A first scene with a loading screen (shown or not) leading to `target`.
    void LoadFirst(const std::string& target, bool shown = true, bool forCrossPromotion = false) {
        const json screen = {
            {"name", "LoadNextScene"},
            {"active", shown},
            {"components", json::array({{{"type", "Button"}},
                                        {{"type", "LoadingHandeler_CB"},
                                         {"sceneUnloking", "FromSceneString"},
                                         {"sceneName", target},
                                         {"IsForCrossPromotion", forCrossPromotion},
                                         {"slider", "./Fill"},
                                         {"sliderText", "./Percent"},
                                         {"loadingIndicator", "./Indicator"},
                                         {"tapToContinueObj", "./Tap"}}})},
            {"children", json::array({{{"name", "Fill"}, {"components", json::array({{{"type", "Image"}}})}},
                                      {{"name", "Percent"}, {"components", json::array({{{"type", "Text"}}})}},
                                      {{"name", "Indicator"}},
                                      {{"name", "Tap"}, {"active", false}}})}};
        Write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
        Write("scenes/First.json",
              json({{"objects", json::array({{{"name", "Canvas"}, {"children", {screen}}}})}}).dump());
        Write("scenes/Second.json", R"({"objects": [{"name": "Arrived"}]})");
        MakeWorld();
        ASSERT_TRUE(world().scenes().LoadScene("First"));
        world().scenes().EndOfFrame();
        Frames(1);
    }
    LoadingHandeler_CB* Handler() {
        eng::GameObject* o = Obj("Canvas/LoadNextScene");
        return o ? o->GetComponent<LoadingHandeler_CB>() : nullptr;
    }
    bool Interactable() {
        eng::GameObject* o = Obj("Canvas/LoadNextScene");
        return o && o->GetComponent<eng::Button>()->interactable;
    }
    // Runs frames until the scene is `name` or `seconds` of frames have passed; the seconds it took.
    double RunUntilScene(const std::string& name, double seconds) {
        const double start = world().time().realtimeSinceStartup();
        for (int i = 0; i < static_cast<int>(seconds * 60) && world().activeScene().name() != name; ++i) Frames(1);
        return world().time().realtimeSinceStartup() - start;
    }
};

TEST_F(LoadingScreenTest, BarFillsToExactlyOneHundredThenReadyThenContinuesByItself) {
    LoadFirst("Second");
    EXPECT_FALSE(Interactable());
    float lastFill = 0.0f;
    std::string lastText;
    for (int i = 0; i < 60 * 5; ++i) {
        Frames(1);
        const float fill = Obj("Canvas/LoadNextScene/Fill")->GetComponent<eng::Image>()->fillAmount;
        ASSERT_GE(fill, lastFill);
        ASSERT_LE(fill, 1.0f);
        lastFill = fill;
        lastText = Obj("Canvas/LoadNextScene/Percent")->GetComponent<eng::Text>()->text;
    }
    EXPECT_EQ(lastFill, 1.0f);
    EXPECT_EQ(lastText, "100%");
    // 3 s after the bar is full the screen is ready.
    const LoadingHandeler_CB* h = Handler();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->sceneToLoad());
    EXPECT_FALSE(h->sceneToLoad()->allowSceneActivation);
    Frames(60 * 2);
    EXPECT_TRUE(Interactable());
    EXPECT_FALSE(Active("Canvas/LoadNextScene/Indicator"));
    EXPECT_TRUE(Active("Canvas/LoadNextScene/Tap"));
    EXPECT_EQ(world().activeScene().name(), "First");
    // Nobody taps: 10 s later it goes on.
    RunUntilScene("Second", 11.0);
    EXPECT_EQ(world().activeScene().name(), "Second");
}

TEST_F(LoadingScreenTest, TapAndTheAutomaticContinueLeadOnOnce) {
    LoadFirst("Second");
    Frames(60 * 7);
    ASSERT_TRUE(Interactable());
    LoadingHandeler_CB* h = Handler();
    h->LoadNextScene();
    h->CallToNextScene();  // what the routine does 10 s later
    EXPECT_TRUE(h->continued());
    Frames(2);
    EXPECT_EQ(world().activeScene().name(), "Second");
    // The scene shown stays: nothing loads it again or unloads it when the wait would have ended.
    eng::Weak<eng::GameObject> arrived = Obj("Arrived");
    ASSERT_TRUE(arrived);
    Frames(60 * 12);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(world().activeScene().name(), "Second");
}

TEST_F(LoadingScreenTest, ASceneThatNeverLoadsTimesOutWithALogLineAndTheScreenCloses) {
    LoadFirst("NoSuchScene");
    Frames(60 * 9);
    EXPECT_FALSE(Logged({"made no progress"}));
    Frames(60 * 2);
    EXPECT_TRUE(Logged({"Loading: the scene", "NoSuchScene", "made no progress in 10 s; continuing"})) << AllLog();
    // Ready 3 s later, then the tap: nowhere to go, so the player is back on the first scene.
    Frames(60 * 4);
    ASSERT_TRUE(Interactable());
    Handler()->LoadNextScene();
    Frames(2);
    EXPECT_EQ(world().activeScene().name(), "First");
    EXPECT_FALSE(Active("Canvas/LoadNextScene"));
    EXPECT_TRUE(Logged({"no scene to go to"}));
}

TEST_F(LoadingScreenTest, TheCrossPromotionScreenLoadsNothing) {
    LoadFirst("Second", true, true);
    Frames(60 * 20);
    EXPECT_EQ(world().activeScene().name(), "First");
    EXPECT_FALSE(Handler()->sceneToLoad());
    Handler()->LoadNextScene();
    Frames(2);
    EXPECT_EQ(world().activeScene().name(), "First");
}

TEST_F(LoadingScreenTest, TheShopIsEnteredAndLeftThroughTheLoadingScreen) {
    BootShippedGame();
    Manager().OnShopBtnClick();
    Frames(2);
    EXPECT_EQ(world().activeScene().name(), "GamePlay");
    EXPECT_TRUE(Active("Canvas/LoadNextScene"));
    EXPECT_EQ(prefs_.GetInt(GameData::Keys::DressChange, 0), 1);
    RunUntilScene("DressUpShop", 20.0);
    ASSERT_EQ(world().activeScene().name(), "DressUpShop");
    eng::GameObject* play = Obj("Canvas/ShopScreen/LoadMe");
    ASSERT_NE(play, nullptr);
    play->GetComponent<eng::Button>()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(world().activeScene().name(), "DressUpShop");
    EXPECT_TRUE(Active("Canvas/LoadNextScene"));
    RunUntilScene("GamePlay", 20.0);
    EXPECT_EQ(world().activeScene().name(), "GamePlay");
}

}  // namespace
}  // namespace game::test
