#pragma once
// Shared set-up of the steady-frame allocation tests: the shipped game launched as a normal
// launch runs it (no trace), settled, with the sounds rendered, and frames counted one by one.
#include "tests/game/GameFixture.h"
#include "tests/support/AllocationCounter.h"

namespace game::test {

class FrameAllocationFixture : public GameFixture {
protected:
    // The shipped content launched from the boot scene into catalogue entry `level` (0-based;
    // negative: where a new install starts), run until the gameplay menu is up and settled. No
    // trace: a normal launch builds none.
    void Launch(int level = -1) {
        eng::Trace::SetSink(nullptr);
        BootShippedGame(level);
        if (HasFatalFailure()) return;
        for (int i = 0; i < 30; ++i) Frame();
        FinishBackgroundSounds();
    }
    void Frame() { FrameWithSound(); }
    // Runs n frames; returns the allocations made inside them, on any thread.
    long CountedFrames(int n) {
        long allocations = 0;
        for (int i = 0; i < n; ++i) {
            eng::test::StartCountingAllocations();
            Frame();
            allocations += eng::test::StopCountingAllocations();
        }
        return allocations;
    }
};

}  // namespace game::test
