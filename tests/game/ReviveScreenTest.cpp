// The revive popup counts five seconds down, then hands over to the fail screen.
#include <gtest/gtest.h>

#include "game/progression/ReviveScreen.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Opens the revive popup through a failed game and steps time in small frames, comparing the
// number shown and the popup's state at chosen moments.
class ReviveScreenTest : public GameFixture {};

TEST_F(ReviveScreenTest, CountsDownFiveSecondsThenShowsTheFailScreen) {
    json scene = GamePlayScene(1);
    // The stock scene's popup is given the countdown component and the text child its "./Count"
    // path points to.
    for (json& screen : scene["objects"][0]["children"]) {
        if (screen["name"] != "ReviveScreen") continue;
        screen["components"] = json::array({{{"type", "ReviveScreen"}, {"txt", "./Count"}}});
        screen["children"] = json::array({{{"name", "Count"}, {"components", json::array({{{"type", "Text"}}})}}});
    }
    LoadGamePlay(scene);
    Frames(2);
    GameManager* gm = GameManager::instane.Get();
    ASSERT_NE(gm, nullptr);
    gm->FailGame("LOSE FAT TO JUMP OVER WALL", false, true);
    const eng::GameObject* revive = world().Find("Canvas/ReviveScreen");
    ASSERT_NE(revive, nullptr);
    const eng::Text* count = revive->FindChild("Count")->GetComponent<eng::Text>();

    // The text is the time left, rounded up: at 1.1 s, 3.9 s remain and it reads 4. Times must
    // ascend, as elapsed carries over between steps.
    const struct {
        float seconds;  // since the popup opened
        const char* shown;
        bool reviveOpen;
    } steps[] = {{0.1f, "5", true}, {1.1f, "4", true}, {4.1f, "1", true}, {4.9f, "1", true}, {5.1f, "0", false}};
    float elapsed = 0.0f;
    for (const auto& s : steps) {
        // The small margin absorbs rounding in the repeated 0.02 sums, which could otherwise cost
        // an extra frame.
        while (elapsed + 1e-4f < s.seconds) {
            Frames(1, 0.02f);
            elapsed += 0.02f;
        }
        EXPECT_EQ(count->text, s.shown) << "at " << s.seconds << " s";
        EXPECT_EQ(revive->activeSelf(), s.reviveOpen) << "at " << s.seconds << " s";
    }
    EXPECT_TRUE(gm->FailScreen->activeSelf());
}

}  // namespace
}  // namespace game::test
