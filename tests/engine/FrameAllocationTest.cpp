// A steady frame of a running scene must not touch the heap (allocations are counted by
// tests/support/AllocationCounter).
#include "engine/core/object/Component.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/tween/TweenSystem.h"
#include "tests/engine/CoreFixture.h"
#include "tests/support/AllocationCounter.h"

namespace eng::test {
namespace {

// Moves its object a little every frame and keeps a few routines waiting.
class Busy : public Component {
public:
    Busy() { Listen(kUpdate | kFixedUpdate | kLateUpdate); }
    void Start() override {
        StartRoutine(EveryFrame());
        StartRoutine(EverySoOften());
        StartRoutine(WhenFlagged());
        StartRoutine(Nested());
    }
    void Update() override { transform().SetLocalPosition(transform().localPosition() + glm::vec3(0, 0, 0.001f)); }
    void FixedUpdate() override { fixedSteps++; }
    void LateUpdate() override { checksum += transform().position().z; }
    void OnTriggerStay(Collider&) override { stays++; }

    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            ticks++;
        }
    }
    Routine EverySoOften() {
        for (;;) {
            co_await Seconds(0.05);
            co_await RealSeconds(0.05);
            co_await FixedStep();
        }
    }
    Routine WhenFlagged() {
        for (;;) {
            co_await Until([this] { return ticks % 7 == 0; });
            co_await NextFrame();
        }
    }
    // Waiting inside a nested routine (making a routine allocates its frame; waiting must not).
    Routine Inner() {
        for (;;) co_await NextFrame();
    }
    Routine Nested() { co_await Inner(); }
    long ticks = 1, fixedSteps = 0, stays = 0;
    float checksum = 0.0f;
};

class FrameAllocationTest : public CoreFixture {};

TEST_F(FrameAllocationTest, SteadyFrameOfARunningSceneDoesNotAllocate) {
    // Updating objects, some idle ones, a body moving inside a trigger zone, a looping tween.
    for (int i = 0; i < 50; ++i) world().CreateObject("Busy")->AddComponent<Busy>();
    for (int i = 0; i < 200; ++i) world().CreateObject("Idle")->AddComponent<BoxCollider>();
    GameObject* zone = world().CreateObject("Zone");
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->isTrigger = true;
    zoneBox->size = {100, 100, 100};
    GameObject* ball = world().CreateObject("Ball");
    ball->transform().SetPosition({0, 50, 0});
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = {0.1f, 0, 0};
    auto* watcher = ball->AddComponent<Busy>();
    GameObject* mover = world().CreateObject("Mover");
    world().tweens().Move(mover->transform(), {0, 5, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutQuad);

    Frames(30);  // warm up: starts, list growth, first contacts
    const long staysBefore = watcher->stays;
    const long ticksBefore = watcher->ticks;
    StartCountingAllocations();
    Frames(120);
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_GT(watcher->stays, staysBefore) << "the trigger contact stayed";
    EXPECT_EQ(watcher->ticks - ticksBefore, 120);
    EXPECT_GT(mover->transform().position().y, 0.0f);
    EXPECT_EQ(world().tweens().liveCount(), 1u);
}

// Starts a short routine every frame, as pickups start their flights and effects their removal.
class Starter : public Component {
public:
    Starter() { Listen(kUpdate); }
    void Update() override { StartRoutine(Short(frames++)); }
    Routine Short(long n) {
        co_await Seconds(0.1 + 0.01 * static_cast<double>(n % 5));
        ended++;
    }
    long frames = 0, ended = 0;
};

// Frame reuse exists in plain builds only (a sanitizer build takes every frame from the heap, so a
// use after free is caught): by design this test is built there only, and the sanitizer build runs
// without it rather than skipping it.
#if AISLE_ROUTINE_FRAMES_POOLED
TEST_F(FrameAllocationTest, StartingAndEndingRoutinesReusesTheirFrames) {
    auto* starter = world().CreateObject("Starter")->AddComponent<Starter>();
    Frames(30);  // warm up: as many frames in flight as there will ever be
    const long endedBefore = starter->ended;
    StartCountingAllocations();
    Frames(120);
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_EQ(starter->ended - endedBefore, 120) << "one started and one ended every frame";
}
#endif

}  // namespace
}  // namespace eng::test
