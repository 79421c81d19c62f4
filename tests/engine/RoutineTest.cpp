// Routine waits against the frame clock, nesting, stopping, and the end of routines with
// their host.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object/Component.h"
#include "tests/engine/CoreFixture.h"

namespace eng::test {
namespace {

// Writes "<what>@<frame>" so the tests can see in which frame a routine moved on.
class RoutineHost : public Component {
public:
    RoutineHost() { Listen(kUpdate); }
    void Update() override {
        Note("Update@" + Frame());
        if (onUpdate) {
            // Moved to a local before the call, so the callback may set onUpdate again without
            // destroying the function that is still running.
            auto f = std::move(onUpdate);
            f(*this);
        }
    }
    std::string Frame() const { return std::to_string(world().time().frameCount()); }
    void Mark(const std::string& what) { Note(what + "@" + Frame()); }

    // The part before the first wait runs inside StartRoutine itself, so "begin" carries the frame
    // of the caller.
    Routine WaitNextFrame() {
        Mark("begin");
        co_await NextFrame();
        Mark("next");
    }
    Routine WaitSeconds(double t) {
        co_await Seconds(t);
        Mark("seconds");
    }
    Routine WaitRealSeconds(double t) {
        co_await RealSeconds(t);
        Mark("real");
    }
    Routine WaitFixed() {
        co_await FixedStep();
        Mark(world().time().inFixedStep() ? "fixed(in step)" : "fixed(outside step)");
    }
    // The routine keeps only the pointer, so the flag must outlive the wait. It is read anew at
    // each check, which lets the test flip it between frames.
    Routine WaitUntil(const bool* flag) {
        co_await Until([flag] { return *flag; });
        Mark("until");
    }
    // Started in frame 1 with frames = 2, it ends in frame 3.
    Routine Inner(int frames) {
        Mark("inner begin");
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        Mark("inner end");
    }
    Routine Outer() {
        Mark("outer begin");
        // Outer goes on in the same frame in which Inner ends; awaiting a routine adds no frame of
        // its own.
        co_await Inner(2);
        Mark("outer after inner");
        co_await NextFrame();
        Mark("outer end");
    }
    // Notes when its frame is destroyed, which is when a stopped routine's locals go.
    struct Guard {
        ~Guard() { Note("guard released"); }
    };
    // The loop has no exit, so g is destroyed only together with the routine's frame. "guard
    // released" in the journal therefore proves that the frame was freed.
    Routine Forever() {
        Guard g;
        for (;;) co_await NextFrame();
    }
    // Work to run from inside the host's next Update, for tests where a routine must start in the
    // middle of a frame rather than between two.
    std::function<void(RoutineHost&)> onUpdate;
};

// The "Delay(callback, t)" helper game code writes on top of routines.
Routine Delay(std::function<void()> callback, double seconds) {
    // Both parameters are taken by value and so live in the routine's frame; a reference to the
    // caller's temporary function would dangle after this wait.
    co_await Seconds(seconds);
    callback();
}

class RoutineTest : public CoreFixture {
protected:
    // Tests begin with frame 1 done and an empty journal: what a routine notes at its start reads
    // @1, and the first frame a test runs is 2.
    RoutineTest() {
        host = world().CreateObject("Host")->AddComponent<RoutineHost>();
        Frames(1, 0.1f);  // host started; frame 1
        Journal().clear();
    }
    // Keeps the journal lines that begin with the prefix, in order. This filters out the host's
    // Update lines, and "outer" picks up "outer begin" and "outer end" alike.
    std::vector<std::string> Seen(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : Journal())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    RoutineHost* host = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(RoutineTest, NextFrameStartedInUpdateResumesInTheFollowingFrame) {
    host->onUpdate = [](RoutineHost& h) { h.StartRoutine(h.WaitNextFrame()); };
    Frames(3, 0.1f);
    // Waiting routines move on after Update within a frame. Even so, the one started during
    // Update@2 is not resumed later in frame 2 but in frame 3.
    EXPECT_EQ(Journal(), (Lines{"Update@2", "begin@2", "Update@3", "next@3", "Update@4"}));
}

TEST_F(RoutineTest, SecondsFollowTheTimeScaleRealSecondsDoNot) {
    world().time().SetTimeScale(0.5f);
    host->StartRoutine(host->WaitSeconds(0.5));      // 0.05 s of game time a frame: 10 frames
    host->StartRoutine(host->WaitRealSeconds(0.5));  // 0.1 s of real time a frame: 5 frames
    Frames(12, 0.1f);
    // Counted from frame 1: five frames of real time end in frame 6, ten frames at half speed in
    // frame 11.
    EXPECT_EQ(Seen("real"), (Lines{"real@6"}));
    EXPECT_EQ(Seen("seconds"), (Lines{"seconds@11"}));
}

TEST_F(RoutineTest, SecondsWaitAtLeastOneFrameAndStopWhileTimeIsFrozen) {
    host->StartRoutine(host->WaitSeconds(0.0));
    EXPECT_TRUE(Seen("seconds").empty());
    Frames(1, 0.1f);
    EXPECT_EQ(Seen("seconds"), (Lines{"seconds@2"}));

    world().time().SetTimeScale(0.0f);
    host->StartRoutine(host->WaitSeconds(0.1));
    host->StartRoutine(host->WaitRealSeconds(0.1));
    // These are frames 3 to 7. Real time passes and ends its wait in frame 3, while the game-time
    // wait gains nothing.
    Frames(5, 0.1f);
    EXPECT_EQ(Seen("seconds"), (Lines{"seconds@2"}));
    EXPECT_EQ(Seen("real"), (Lines{"real@3"}));
    world().time().SetTimeScale(1.0f);
    // Frame 8 is the first to add game time, 0.1 s, which is just what the wait needs.
    Frames(1, 0.1f);
    EXPECT_EQ(Seen("seconds"), (Lines{"seconds@2", "seconds@8"}));
}

TEST_F(RoutineTest, FixedStepResumesInsideTheNextPhysicsStepBeforeUpdate) {
    world().time().SetFixedDeltaTime(0.1f);
    host->StartRoutine(host->WaitFixed());
    Frames(1, 0.1f);
    EXPECT_EQ(Journal(), (Lines{"fixed(in step)@2", "Update@2"}));
    // No physics step in a frame shorter than the step: the routine keeps waiting.
    host->StartRoutine(host->WaitFixed());
    Journal().clear();
    // Half a step in frame 3 gives no physics step; the second half in frame 4 completes 0.1 s,
    // and the step runs there.
    Frames(1, 0.05f);
    EXPECT_TRUE(Seen("fixed").empty());
    Frames(1, 0.05f);
    EXPECT_EQ(Seen("fixed"), (Lines{"fixed(in step)@4"}));
}

TEST_F(RoutineTest, UntilResumesOnceTheConditionHolds) {
    bool flag = false;
    host->StartRoutine(host->WaitUntil(&flag));
    // The condition fails in frames 2 to 4, so the flag set afterwards is first seen in frame 5.
    Frames(3, 0.1f);
    EXPECT_TRUE(Seen("until").empty());
    flag = true;
    Frames(1, 0.1f);
    EXPECT_EQ(Seen("until"), (Lines{"until@5"}));
    EXPECT_EQ(host->liveRoutines(), 0);

    // Already true: still one frame, so a loop around the wait cannot spin within a frame.
    host->StartRoutine(host->WaitUntil(&flag));
    EXPECT_EQ(Seen("until"), (Lines{"until@5"}));
    Frames(1, 0.1f);
    EXPECT_EQ(Seen("until"), (Lines{"until@5", "until@6"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
    host->StartRoutine(host->Outer());
    Frames(4, 0.1f);
    EXPECT_EQ(Seen("outer"), (Lines{"outer begin@1", "outer after inner@3", "outer end@4"}));
    EXPECT_EQ(Seen("inner"), (Lines{"inner begin@1", "inner end@3"}));
    EXPECT_EQ(host->liveRoutines(), 0);
    EXPECT_EQ(world().routines().liveCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutineAndReleasesItsFrame) {
    RoutineHandle first = host->StartRoutine(host->Forever());
    RoutineHandle second = host->StartRoutine(host->WaitSeconds(0.3));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    host->StopRoutine(first);
    EXPECT_FALSE(first) << "the handle is cleared";
    // No frame has run since the stop: the routine's locals are released within StopRoutine, not
    // at a later update.
    EXPECT_EQ(Seen("guard"), (Lines{"guard released"}));
    EXPECT_TRUE(world().routines().IsRunning(second));
    // The second routine is untouched and needs three frames of 0.1 s, which ends its wait in
    // frame 4.
    Frames(3, 0.1f);
    EXPECT_EQ(Seen("seconds"), (Lines{"seconds@4"}));
}

TEST_F(RoutineTest, AllRoutinesEndWhenTheHostIsDisabledDeactivatedOrDestroyed) {
    enum class End { Disable, Deactivate, Destroy, DestroyImmediate };
    // Each way of ending gets a new host, because two of them destroy it. The fixture's own host
    // keeps running beside it, but its Update lines do not match the prefixes checked.
    for (End end : {End::Disable, End::Deactivate, End::Destroy, End::DestroyImmediate}) {
        SCOPED_TRACE(static_cast<int>(end));
        Journal().clear();
        auto* h = world().CreateObject("H")->AddComponent<RoutineHost>();
        h->StartRoutine(h->Forever());
        h->StartRoutine(h->Outer());
        h->StartRoutine(h->WaitSeconds(0.25));  // due after a deferred destroy took place
        Frames(1, 0.1f);
        // Outer is still inside Inner here, yet the count is 3, not 4: an awaited routine counts
        // as part of the one awaiting it.
        ASSERT_EQ(h->liveRoutines(), 3);
        switch (end) {
            case End::Disable:
                h->SetEnabled(false);
                break;
            case End::Deactivate:
                h->gameObject().SetActive(false);
                break;
            case End::Destroy:
                world().Destroy(&h->gameObject());
                break;
            case End::DestroyImmediate:
                world().DestroyImmediate(&h->gameObject());
                break;
        }
        // Long enough for the others to have finished had they lived on: 0.25 s and the end of
        // Outer both fall in the third frame after the start, and one frame has already run.
        Frames(3, 0.1f);
        EXPECT_EQ(Seen("guard"), (Lines{"guard released"}));
        EXPECT_TRUE(Seen("seconds").empty());
        EXPECT_TRUE(Seen("outer end").empty());
        // After the two destroying cases h points to a freed object, so it may be used only in
        // this branch.
        if (end == End::Disable || end == End::Deactivate) {
            EXPECT_EQ(h->liveRoutines(), 0);
            // Re-enabled hosts do not get their old routines back.
            h->SetEnabled(true);
            h->gameObject().SetActive(true);
            Frames(2, 0.1f);
            EXPECT_TRUE(Seen("outer end").empty());
            // Removes the host before the next round, so the cases do not add up in the world.
            world().DestroyImmediate(&h->gameObject());
        }
        EXPECT_EQ(world().routines().liveCount(), 0u);
    }
}

TEST_F(RoutineTest, InactiveHostsDoNotStartRoutines) {
    host->SetEnabled(false);
    // The refusal shows as an empty handle, and the routine passed in is not left behind in the
    // world's count.
    EXPECT_FALSE(host->StartRoutine(host->Forever()));
    EXPECT_EQ(world().routines().liveCount(), 0u);
}

TEST_F(RoutineTest, DelayHelperCallsBackAfterItsTime) {
    int calls = 0;
    host->StartRoutine(Delay([&calls] { ++calls; }, 0.25));
    // After two frames 0.2 s have passed, short of 0.25; the third brings 0.3 and makes the call.
    Frames(2, 0.1f);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(calls, 1);
    // Three more frames would be enough for a second call if the wait were to repeat.
    Frames(3, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host->liveRoutines(), 0);
}

TEST_F(RoutineTest, RoutineStoppingItsOwnHostRunsToItsNextWaitOnly) {
    struct Local {
        static Routine SelfStop(RoutineHost* h) {
            h->Mark("before");
            // The routine is running while it disables its own host, so its frame cannot be freed
            // under it. The body goes on to the next co_await and is dropped there, which is why
            // "after disable" is still noted.
            h->SetEnabled(false);
            h->Mark("after disable");
            co_await NextFrame();
            h->Mark("never");
        }
    };
    host->StartRoutine(Local::SelfStop(host));
    Frames(2, 0.1f);
    EXPECT_EQ(Seen("never").size(), 0u);
    EXPECT_EQ(Seen("after disable").size(), 1u);
    EXPECT_EQ(world().routines().liveCount(), 0u);
}

}  // namespace
}  // namespace eng::test
