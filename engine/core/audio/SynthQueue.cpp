/*
 * Hands sample making to one worker while letting the job's owner step in. Submit queues a job,
 * Work takes jobs from the front, and the owner calls Take or Drop. Each job's state, under its
 * own lock, decides who makes it: whoever moves it from Queued to Running runs the function, and
 * the other side waits for Done or passes it over. The queue has a separate lock, released before
 * a job runs, so Submit is not held up by a sound in the making.
 */
#include "engine/core/audio/SynthQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/core/routine/BackgroundWork.h"

namespace eng {

bool SynthJob::done() const {
    std::lock_guard<std::mutex> hold(lock_);
    return state_ == State::Done;
}

bool SynthJob::TryStart() {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_ != State::Queued) return false;
    state_ = State::Running;
    return true;
}

std::vector<int16_t> SynthJob::MakeNow() {
    std::vector<int16_t> samples;
    try {
        // Runs without the lock; the Running state keeps other threads off make_.
        samples = make_();
    } catch (const std::bad_alloc&) {
        samples.clear();  // silence of the promised length (the clip pads it)
    }
    make_ = nullptr;  // the recipe is done with
    return samples;
}

void SynthJob::Run() {
    std::vector<int16_t> samples = MakeNow();
    std::lock_guard<std::mutex> hold(lock_);
    samples_ = std::move(samples);
    state_ = State::Done;
    changed_.notify_all();
}

std::vector<int16_t> SynthJob::Take() {
    std::unique_lock<std::mutex> hold(lock_);
    if (state_ == State::Queued) {
        state_ = State::Running;
        // Unlocked while the samples are made, so done() can answer meanwhile.
        hold.unlock();
        std::vector<int16_t> samples = MakeNow();
        hold.lock();
        state_ = State::Done;
        changed_.notify_all();
        return samples;
    }
    // Dropped counts too, or a Take after a Drop would wait forever.
    changed_.wait(hold, [&] { return state_ == State::Done || state_ == State::Dropped; });
    return std::move(samples_);
}

void SynthJob::Drop() {
    std::unique_lock<std::mutex> hold(lock_);
    if (state_ == State::Queued) {
        // The job stays in the queue; the worker's TryStart fails on it later.
        state_ = State::Dropped;
        return;
    }
    changed_.wait(hold, [&] { return state_ == State::Done || state_ == State::Dropped; });
}

namespace {

struct Queue {
    std::mutex lock;
    std::condition_variable work;
    std::deque<std::shared_ptr<SynthJob>> jobs;
    bool held = false;
    bool workerStarted = false;
};

// Never destroyed: the worker waits on it for the rest of the process.
Queue& TheQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

}  // namespace

void SynthQueue::Work() {
    Queue& q = TheQueue();
    for (;;) {
        std::shared_ptr<SynthJob> job;
        {
            std::unique_lock<std::mutex> hold(q.lock);
            q.work.wait(hold, [&] { return !q.held && !q.jobs.empty(); });
            job = std::move(q.jobs.front());
            q.jobs.pop_front();
        }
        if (job->TryStart()) job->Run();  // one its owner made or dropped meanwhile is passed over
    }
}

std::shared_ptr<SynthJob> SynthQueue::Submit(SynthJob::Make make) {
    auto job = std::make_shared<SynthJob>(std::move(make));
    if constexpr (kHaveThreads) {
        Queue& q = TheQueue();
        std::lock_guard<std::mutex> hold(q.lock);
        q.jobs.push_back(job);
        if (!q.workerStarted) {
            try {
                std::thread(Work).detach();
                q.workerStarted = true;
            } catch (const std::system_error&) {
                // The lock is still held, so the last job is the one just added. workerStarted
                // stays false, and the next Submit tries again.
                q.jobs.pop_back();  // no thread to be had: the job is made when it is asked for
            }
        }
        q.work.notify_one();
    }
    return job;
}

void SynthQueue::Hold(bool held) {
    Queue& q = TheQueue();
    {
        std::lock_guard<std::mutex> hold(q.lock);
        q.held = held;
    }
    q.work.notify_all();
}

}  // namespace eng
