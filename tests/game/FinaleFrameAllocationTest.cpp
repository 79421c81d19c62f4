// Steady frames of the shipped staircase squad level must not touch the heap: the full squad
// running behind her, the climb, and the walk-off with her groom.
#include "engine/core/content/SceneManager.h"
#include "engine/core/ui/Input.h"
#include "game/finale/SquadController.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/FrameAllocationFixture.h"

namespace game::test {
namespace {

using FinaleFrameAllocationTest = FrameAllocationFixture;

TEST_F(FinaleFrameAllocationTest, FullSquadClimbAndWalkOffDoNotAllocate) {
    Launch(2);  // level 3: a squad level that ends on the staircase
    GameManager& gm = Manager();
    ASSERT_TRUE(gm.haveSquad);
    ASSERT_NE(gm.ending2, nullptr);
    PlayerMovement& her = *gm.Player;
    gm.StartGame();
    gm.Update_Score(10.0f);  // the whole squad joins
    ASSERT_EQ(gm.Squad->memberCount(), 9);
    // She runs down an empty lane of the ramp: nothing is picked up in the measured frames.
    her.transform().SetPosition(glm::vec3(-1.45f, 0.0f, 2.0f));
    CountedFrames(60);  // settle: joins, first-use growth of lists
    EXPECT_EQ(CountedFrames(30), 0) << "running with the full squad";

    // Across the finish with a middle confidence: the climb, then the walk-off with groom 2.
    her.transform().SetPosition(glm::vec3(0.0f, 0.0f, 89.5f));
    gm.score = 5.0f;
    her.Confidence = 0.5f;
    gm.FinishLine();
    CountedFrames(30);  // the finale starts: effects, routines, her first step (animator triggers)
    EXPECT_EQ(CountedFrames(25), 0) << "climbing";
    CountedFrames(15);  // the friends reach their places and cheer or sigh (their animator triggers)
    EXPECT_EQ(CountedFrames(60), 0) << "climbing on";
    for (int i = 0; i < 60 * 5; ++i) Frame();  // the verdict, the groom's turn and approach
    EXPECT_EQ(CountedFrames(60), 0) << "walking off";
}

}  // namespace
}  // namespace game::test
