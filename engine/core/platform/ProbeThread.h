#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace eng {

// The thread of a network probe, which its owner can always stop at once: Stop asks the probe
// to end (it hears that within a few milliseconds, see TcpProbeMs), waits a moment for it and
// otherwise lets it finish on its own (a name lookup cannot be cut short), holding the state it
// works on alive until then. Nothing at shutdown waits on the network.
class ProbeThread {
public:
    static constexpr int kStopWaitMs = 200;

    // Runs body(state) on a thread; `state` (which holds this ProbeThread) lives until it ends.
    template <class State, class Body>
    void Start(const std::shared_ptr<State>& state, Body body) {
        Join();
        stopping_ = false;
        done_ = false;
        thread_ = std::thread([state, body] {
            body(*state);
            state->thread.Finished();
        });
    }
    // Asks the thread to end and waits for it, kStopWaitMs at most.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        std::unique_lock<std::mutex> lock(mutex_);
        const bool ended = wake_.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return done_; });
        lock.unlock();
        if (!thread_.joinable()) return;
        if (ended) thread_.join();
        else thread_.detach();  // it ends by itself; the state it holds keeps what it touches alive
    }
    // Waits for a thread that has ended (or is about to).
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    bool stopping() const { return stopping_; }
    const std::atomic<bool>& stopFlag() const { return stopping_; }
    bool done() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    // Sleeps `ms`, or until Stop.
    void Sleep(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
    }

private:
    void Finished() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    bool done_ = false;
    std::thread thread_;
};

}  // namespace eng
