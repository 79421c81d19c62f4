// A steady running frame of the shipped gameplay scene must not touch the heap, on any thread:
// the runner moving down the ramp and being steered, picking things up on the way.
#include "engine/core/content/SceneManager.h"
#include "engine/core/ui/Input.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/FrameAllocationFixture.h"

namespace game::test {
namespace {

constexpr int kScreenW = 1080;
constexpr int kScreenH = 1920;

class GamePlayFrameAllocationTest : public FrameAllocationFixture {
protected:
    // The finger as the driver puts it, in pixels.
    void Finger(bool down, glm::vec2 at) {
        world_->input().SetPointer(down, at);
        if (down) world_->input().SetTouches({eng::Touch{0, at}});
        else world_->input().SetTouches({});
    }
};

TEST_F(GamePlayFrameAllocationTest, RunningAndSteeringFramesDoNotAllocate) {
    Launch();
    GameManager& gm = Manager();
    ASSERT_NE(gm.Player, nullptr);
    ASSERT_EQ(gm.CurrentLevelIndex(), 0);

    // Touch and slide right slowly; the first item of level 1 is about three seconds ahead.
    glm::vec2 at(0.3f * kScreenW, 0.6f * kScreenH);
    const float step = 0.2f * kScreenW / 180.0f;
    // Returns the allocations made inside the frames (the finger is put down outside them, as the
    // platform layer does it before a frame).
    auto steer = [&](int frames) {
        long allocations = 0;
        for (int i = 0; i < frames; ++i) {
            at.x += step;
            Finger(true, at);
            eng::test::StartCountingAllocations();
            Frame();
            allocations += eng::test::StopCountingAllocations();
        }
        return allocations;
    };
    steer(90);  // settle: the run starts, first-use growth of lists and pools
    ASSERT_TRUE(gm.CanMove);
    const glm::vec3 before = gm.Player->transform().position();
    const size_t soundsBefore = services_.audio.Calls().size();

    const long allocations = steer(60);

    const glm::vec3 after = gm.Player->transform().position();
    EXPECT_EQ(services_.audio.Calls().size(), soundsBefore) << "nothing was picked up in the measured frames";
    EXPECT_GT(after.z - before.z, 1.0f) << "she ran";
    EXPECT_GT(after.x, before.x) << "she was steered";
    EXPECT_EQ(allocations, 0);

    // On to the finish line, every frame counted: frames without a pickup (passed items being
    // cleared away included) allocate nothing. Pickup frames still do, and are counted too: the
    // first copy of each effect row, the analytics event and the log line of a pickup (about a
    // dozen allocations each today). The ceiling keeps that from growing unseen.
    int pickupFrames = 0;
    long quietAllocations = 0, pickupAllocations = 0;
    for (int i = 0; i < 60 * 30 && !gm.Isfinished; ++i) {
        const size_t sounds = services_.audio.Calls().size();
        const long n = steer(1);
        if (services_.audio.Calls().size() != sounds) {
            ++pickupFrames;
            pickupAllocations += n;
        } else {
            quietAllocations += n;
        }
    }
    EXPECT_TRUE(gm.Isfinished) << "she reached the finish line";
    ASSERT_GT(pickupFrames, 0) << "she picked things up on the way";
    EXPECT_EQ(quietAllocations, 0);
    EXPECT_LE(pickupAllocations, 16L * pickupFrames) << pickupFrames << " pickup frames";
}

}  // namespace
}  // namespace game::test
