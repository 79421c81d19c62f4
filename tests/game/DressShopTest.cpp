// The dress shop on the shipped content: choices dress the dummy, are saved and worn by the
// runner in every later level; locks open only with a watched video; bad saved data and bad
// shop content are survived.
#include <gtest/gtest.h>

#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiSystem.h"
#include "game/appearance/AB_Switch.h"
#include "game/appearance/DressShopObj.h"
#include "game/appearance/UpdateDressShop.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class DressShopTest : public GameFixture {
protected:
    // The shop is entered and left through the loading screen: tap it once it is ready.
    void PassLoadingScreen(const std::string& to) {
        for (int i = 0; i < 60 * 20 && world().activeScene().name() != to; ++i) {
            FrameWithSound();
            Tap("LoadNextScene");
        }
        Run(0.5f);
    }
    void OpenShop() {
        ASSERT_TRUE(Tap("OnShopBtnClick")) << AllLog();
        PassLoadingScreen("DressUpShop");
        ASSERT_EQ(world().activeScene().name(), "DressUpShop") << AllLog();
    }
    UpdateDressShop& Dummy() { return *Obj("Dummy")->GetComponent<UpdateDressShop>(); }
    UpdateDress& Runner() { return *Obj("Player")->GetComponent<UpdateDress>(); }
    int HeldBouquet() {
        const auto& list = Runner().Bouquet;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Object && list[i].Object->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    // The items of a shop row that carry the "chosen" frame.
    std::vector<std::string> Marked(const std::string& row) {
        std::vector<std::string> out;
        const std::string path = "Canvas/ShopScreen/mainGrid/" + row;
        eng::Transform& t = Obj(path)->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            const std::string& item = t.GetChild(i)->gameObject().name();
            if (Active(path + "/" + item + "/Chosen")) out.push_back(item);
        }
        return out;
    }
    bool Interactable(const std::string& path) {
        eng::GameObject* o = Obj(path);
        return o && o->GetComponent<eng::Button>()->interactable;
    }
};

TEST_F(DressShopTest, ChoicesDressTheDummyAndEveryLaterLevelAcrossARestart) {
    BootShippedGame();
    OpenShop();
    // A first visit shows the saved defaults: dress 0, hair 0, bare feet, no bouquet.
    EXPECT_EQ(Dummy().shownDress(), 0);
    EXPECT_EQ(Dummy().shownHair(), 0);
    EXPECT_EQ(Dummy().shownShoes(), -1);
    EXPECT_EQ(Dummy().shownBouquet(), -1);

    ASSERT_TRUE(Tap("ChangeDress.4"));
    ASSERT_TRUE(Tap("ChangeHairs.2"));
    ASSERT_TRUE(Tap("ChangeShoes.3"));
    ASSERT_TRUE(Tap("ChangeBouqet"));
    Run(0.2f);
    EXPECT_EQ(Dummy().shownDress(), 3);
    EXPECT_EQ(Dummy().shownHair(), 1);
    EXPECT_EQ(Dummy().shownShoes(), 1);
    EXPECT_EQ(Dummy().shownBouquet(), 0) << "the first bouquet shows as she will hold it";
    EXPECT_EQ(prefs_.GetInt("DressNum", -1), 3);
    EXPECT_EQ(prefs_.GetInt("HairsNum", -1), 1);
    EXPECT_EQ(prefs_.GetInt("ShoesNum", -1), 2);
    EXPECT_EQ(prefs_.GetInt("BouqeNum", -1), 1);
    EXPECT_EQ(TraceOf("shop").size(), 4u);

    ASSERT_TRUE(Tap("OnGamePlay"));
    PassLoadingScreen("GamePlay");
    ASSERT_EQ(world().activeScene().name(), "GamePlay");
    EXPECT_EQ(Runner().shownDress(), 3);
    EXPECT_EQ(Runner().shownHair(), 1);
    EXPECT_EQ(HeldBouquet(), 0);

    // Quit and launch again: the saved choice is still worn.
    world_.reset();
    ResetGameStatics();
    BootShippedGame();
    Run(0.2f);
    EXPECT_EQ(Runner().shownDress(), 3);
    EXPECT_EQ(Runner().shownHair(), 1);
    EXPECT_TRUE(Active("Player/Model/Hips/UpperLegL/LowerLegL/ShoesSlot/Shoes2")) << "the second shoe set is worn";
}

TEST_F(DressShopTest, TheItemSheWearsIsFramedAndTheFrameFollowsEachChoice) {
    using Names = std::vector<std::string>;
    prefs_.SetInt("DressNum", 1);
    prefs_.SetInt("ShoesNum", 2);
    BootShippedGame();
    OpenShop();
    EXPECT_EQ(Marked("Dresses"), Names{"ChangeDress.2"}) << "the saved dress is framed on arrival";
    EXPECT_EQ(Marked("Hairs"), Names{"ChangeHairs"});
    EXPECT_EQ(Marked("Shoes"), Names{"ChangeShoes.3"});
    EXPECT_EQ(Marked("Bouquets"), Names{}) << "no bouquet in hand yet: nothing framed";

    ASSERT_TRUE(Tap("ChangeDress.4"));
    EXPECT_EQ(Marked("Dresses"), Names{"ChangeDress.4"}) << "the frame moves with the choice";
    ASSERT_TRUE(Tap("ChangeShoes"));
    ASSERT_TRUE(Tap("ChangeBouqet.2"));
    EXPECT_EQ(Marked("Shoes"), Names{"ChangeShoes"}) << "bare feet are a choice too";
    EXPECT_EQ(Marked("Bouquets"), Names{"ChangeBouqet.2"});
    EXPECT_EQ(Marked("Hairs"), Names{"ChangeHairs"}) << "another row's choice leaves this one alone";
}

TEST_F(DressShopTest, ALockOpensOnlyWithAWatchedVideoAndStaysOpen) {
    BootShippedGame();
    OpenShop();
    const std::string item = "Canvas/ShopScreen/mainGrid/Dresses/ChangeDress.3";
    EXPECT_FALSE(Interactable(item));
    EXPECT_FALSE(Tap("ChangeDress.3"));

    services_.SetOffline(true);
    services_.toast.Clear();
    ASSERT_TRUE(Tap("GetReward"));
    Run(1.0f);
    EXPECT_EQ(services_.toast.Shown(), std::vector<std::string>{"No, Network Available"});
    EXPECT_FALSE(Interactable(item));
    EXPECT_EQ(prefs_.GetInt("Lock_DressMermaid", 0), 0);

    services_.SetOffline(false);
    ASSERT_TRUE(Tap("GetReward"));
    Run(1.0f);
    EXPECT_EQ(prefs_.GetInt("Lock_DressMermaid", 0), 1);
    EXPECT_TRUE(Interactable(item));
    EXPECT_TRUE(Tap("ChangeDress.3"));
    ASSERT_FALSE(TraceOf("shop").empty());
    EXPECT_EQ(TraceOf("shop").front()["unlocked"], "Lock_DressMermaid");

    // Another visit: still open; the other locks are still shut.
    ASSERT_TRUE(Tap("OnGamePlay"));
    PassLoadingScreen("GamePlay");
    OpenShop();
    EXPECT_TRUE(Interactable(item));
    EXPECT_FALSE(Interactable("Canvas/ShopScreen/mainGrid/Dresses/ChangeDress.5"));
}

// A locked item shows what it is and what opens it: its caption is clear of the shade, the
// padlock and the video badge, and a tap anywhere on it (the caption too) asks for the video.
TEST_F(DressShopTest, ALockedItemKeepsItsCaptionReadableAndTheWholeItemAsksForTheVideo) {
    BootShippedGame();
    OpenShop();
    Run(1.0f);  // the grid has slid in
    const auto& locks = Obj("Canvas/ShopScreen")->GetComponent<DressShopObj>()->VideoLockBtns;
    ASSERT_FALSE(locks.empty());
    const auto drawn = [](const eng::GameObject& o) {
        return o.GetComponent<eng::RectTransform>()->ComputeDrawnRect();
    };
    const auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    const eng::Canvas& canvas = *Obj("Canvas")->GetComponent<eng::Canvas>();
    const glm::ivec2 screen = world().input().screenSize();
    const float scale = canvas.ScaleFactor(screen);
    for (const eng::GameObject* lock : locks) {
        ASSERT_TRUE(lock && lock->activeInHierarchy());
        const eng::GameObject* item = lock->parent();
        const eng::Transform* caption = item->transform().Find("Caption");
        ASSERT_TRUE(caption) << item->name();
        const eng::Rect words = drawn(caption->gameObject());
        // Every picture laid over the item, the caption's own excepted, stays off the caption.
        std::vector<eng::Image*> over;
        lock->GetComponentsInChildren(over, false);
        for (const eng::Image* img : over) {
            if (img->color.a <= 0.0f) continue;  // the invisible tap target
            EXPECT_FALSE(overlap(drawn(img->gameObject()), words))
                << item->name() << ": \"" << img->gameObject().name() << "\" covers the caption";
        }
        // A tap on the caption reaches the video button, not the locked item beneath it.
        const glm::vec2 c = words.center() * scale;
        const eng::GameObject* hit = world().ui().Raycast(glm::vec2(c.x, static_cast<float>(screen.y) - c.y));
        ASSERT_TRUE(hit) << item->name();
        EXPECT_TRUE(hit->GetComponent<RewardedVideoButton>())
            << item->name() << ": the caption's tap reaches \"" << hit->name() << "\"";
    }
}

TEST_F(DressShopTest, SavedIndicesBeyondTheWardrobeShowTheNearestItem) {
    prefs_.SetInt("DressNum", 2147483647);
    prefs_.SetInt("HairsNum", -5);
    prefs_.SetInt("ShoesNum", 99);
    prefs_.SetInt("BouqeNum", -2147483647 - 1);
    BootShippedGame();
    OpenShop();
    Run(0.2f);
    EXPECT_EQ(Dummy().shownDress(), 4);
    EXPECT_EQ(Dummy().shownHair(), 0);
    EXPECT_EQ(Dummy().shownShoes(), 2);
    EXPECT_EQ(Dummy().shownBouquet(), -1);
    EXPECT_EQ(prefs_.GetInt("DressNum", 0), 2147483647) << "the stored value is left alone";
}

// A shop of our own making: one hair style, a lock named like a saved key, no level controller.
TEST_F(DressShopTest, ALockNamedLikeASavedKeyIsRefusedAndAOneItemShopWorks) {
    Splash::GameScenerio2 = "true";
    prefs_.SetInt("Coins", 40);
    prefs_.SetInt("HairsNum", 3);
    json hair = {{"name", "Hair1"}, {"active", false}};
    json button = {{"name", "ChangeHairs"},
                   {"components", json::array({{{"type", "Button"}}})},
                   {"children", json::array({{{"name", "Preview"}}, {{"name", "Coins"}}})}};
    json scene = {
        {"objects",
         json::array(
             {{{"name", "Dummy"},
               {"components",
                json::array({{{"type", "UpdateDressShop"}, {"Hairs", json::array({{{"Object", "Dummy/Hair1"}}})}}})},
               {"children", json::array({hair})}},
              {{"name", "Shop"},
               {"components", json::array({{{"type", "DressShopObj"},
                                            {"DummyPlayer", "Dummy"},
                                            {"VideoLockBtns", {"Shop/ChangeHairs/Coins"}}}})},
               {"children", json::array({button})}},
              {{"name", "Switch"},
               {"components",
                json::array({{{"type", "AB_Switch"}, {"ForWeddingOnly", "Switch/W"}, {"ForFitFatOnly", "Switch/F"}}})},
               {"children", json::array({{{"name", "W"}, {"active", false}}, {{"name", "F"}}})}}})}};
    Write("scenes/build.json", R"({"scenes": ["DressUpShop"]})");
    Write("scenes/DressUpShop.json", scene.dump());
    MakeWorld();
    ASSERT_TRUE(world().scenes().LoadScene(0));
    world().scenes().EndOfFrame();
    Frames(2);
    EXPECT_NE(AllLog().find("\"Coins\" is named like a saved key"), std::string::npos) << AllLog();
    EXPECT_TRUE(Obj("Dummy/Hair1")->activeSelf());
    EXPECT_FALSE(Interactable("Shop/ChangeHairs"));
    Obj("Shop")->GetComponent<DressShopObj>()->GetReward("Coins");
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 40);
    EXPECT_FALSE(Interactable("Shop/ChangeHairs"));
    // No controller: the switch shows the wedding side (the last level type, none yet).
    EXPECT_TRUE(Obj("Switch/W")->activeSelf());
    EXPECT_FALSE(Obj("Switch/F")->activeSelf());
}

}  // namespace
}  // namespace game::test
