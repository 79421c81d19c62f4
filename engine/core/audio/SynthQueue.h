#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

// One sound's samples, made away from the main thread (see SynthQueue).
class SynthJob {
public:
    using Make = std::function<std::vector<int16_t>()>;
    explicit SynthJob(Make make) : make_(std::move(make)) {}

    // The samples are made.
    bool done() const;
    // The samples, once: made here and now when the worker has not started on them, else
    // waited for.
    std::vector<int16_t> Take();
    // The job's owner goes: a job not started yet is dropped, one under way waited for.
    void Drop();

private:
    friend class SynthQueue;
    enum class State { Queued, Running, Done, Dropped };
    bool TryStart();
    void Run();
    std::vector<int16_t> MakeNow();

    Make make_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    State state_ = State::Queued;
    std::vector<int16_t> samples_;
};

// The sounds a scene loads are made on one worker thread, in the order they were asked for: the
// scene loads without waiting for the synthesizer, and a dozen sounds do not crowd the machine as
// a thread each would. A sound asked for before the worker reached it is made by whoever asks
// (where there are no threads, as in the browser, that is always so). While held, the worker
// takes nothing new: a window holds it until its first frame is on screen, so the start does not
// share the machine with the synthesizer.
class SynthQueue {
public:
    static std::shared_ptr<SynthJob> Submit(SynthJob::Make make);
    static void Hold(bool held);

private:
    static void Work();
};

}  // namespace eng
