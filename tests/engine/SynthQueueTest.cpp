// The synthesizer's worker: held while a window starts, in order once let go, and a sound asked
// for (or dropped) before the worker reached it is never made twice.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/audio/SynthQueue.h"

namespace eng {
namespace {

struct Record {
    std::mutex lock;
    std::vector<int> made;  // which jobs ran, in order
    std::vector<std::thread::id> by;
};

SynthJob::Make Job(Record& r, int n) {
    return [&r, n] {
        std::lock_guard<std::mutex> hold(r.lock);
        r.made.push_back(n);
        r.by.push_back(std::this_thread::get_id());
        return std::vector<int16_t>(static_cast<size_t>(n), static_cast<int16_t>(n));
    };
}

bool WaitDone(const SynthJob& job) {
    for (int i = 0; i < 500 && !job.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return job.done();
}

TEST(SynthQueue, HeldItMakesNothingAndLetGoItMakesTheRestInOrderOnceEach) {
    Record r;
    SynthQueue::Hold(true);
    auto asked = SynthQueue::Submit(Job(r, 1));
    auto dropped = SynthQueue::Submit(Job(r, 2));
    auto second = SynthQueue::Submit(Job(r, 3));
    auto third = SynthQueue::Submit(Job(r, 4));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard<std::mutex> hold(r.lock);
        EXPECT_TRUE(r.made.empty()) << "the worker took a job while held";
    }
    // Asked for while held: made by the one asking, at once.
    EXPECT_EQ(asked->Take(), std::vector<int16_t>(1, 1));
    EXPECT_TRUE(asked->done());
    dropped->Drop();

    SynthQueue::Hold(false);
    ASSERT_TRUE(WaitDone(*third));
    ASSERT_TRUE(WaitDone(*second));
    EXPECT_EQ(second->Take(), std::vector<int16_t>(3, 3));
    EXPECT_EQ(third->Take(), std::vector<int16_t>(4, 4));
    std::lock_guard<std::mutex> hold(r.lock);
    EXPECT_EQ(r.made, (std::vector<int>{1, 3, 4})) << "a dropped or already made job ran again, or out of order";
    ASSERT_EQ(r.by.size(), 3u);
    EXPECT_EQ(r.by[0], std::this_thread::get_id());
    EXPECT_NE(r.by[1], std::this_thread::get_id());
}

// Dropping a job the worker is making waits for it: the clip's owner may go right after.
TEST(SynthQueue, DroppingAJobUnderWayWaitsForIt) {
    std::atomic<bool> started{false}, open{false}, finished{false};
    auto job = SynthQueue::Submit([&] {
        started = true;
        while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished = true;
        return std::vector<int16_t>(8, 0);
    });
    for (int i = 0; i < 500 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(started);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        open = true;
    });
    job->Drop();
    EXPECT_TRUE(finished);
    opener.join();
}

}  // namespace
}  // namespace eng
