/*
 * Keeps started routines in one list and resumes, phase by phase, those whose wait is over. Start
 * runs a routine up to its first wait; after that Due reads the wait stored in the root promise
 * and Resume continues the innermost routine of the chain. Ending a routine, by a stop or by
 * running out, only marks its entry dead, and Compact destroys the frame once depth_ is back to
 * zero. So during a phase indexes stay valid and no root frame is destroyed under running code.
 */
#include "engine/core/routine/RoutineScheduler.h"

#include "engine/core/time/Time.h"

namespace eng {

namespace detail {
// Has to be the same clock as the scheduler's time_, because Due compares the frame and wake time
// taken from here with that one.
const Time* g_clock = nullptr;
long long CurrentFrame() { return g_clock ? g_clock->frameCount() : 0; }
double CurrentScaledTime() { return g_clock ? g_clock->time() : 0.0; }
double CurrentRealTime() { return g_clock ? g_clock->realtimeSinceStartup() : 0.0; }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(RoutineHost* host, Routine routine) {
    if (!routine.valid()) return {};
    Routine::Handle h = routine.Release();
    h.promise().root = &h.promise();
    h.promise().leaf = h;
    const unsigned id = nextId_++;
    // Zero means no routine, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    entries_.push_back(Entry{h, host, id, false});
    ++live_;
    if (host) ++host->liveRoutines_;
    // Run to the first wait right away, like a direct call.
    Resume(entries_.size() - 1);
    return RoutineHandle{id};
}

void RoutineScheduler::Finish(Entry& e) {
    // The flag lets the counters drop just once, however often a routine is stopped. The host is
    // written to below, so it must outlive its live entries.
    if (e.dead) return;
    e.dead = true;
    --live_;
    if (e.host) --e.host->liveRoutines_;
    needsCompact_ = true;
}

void RoutineScheduler::Resume(size_t index) {
    ++depth_;
    Routine::Handle root = entries_[index].root;
    Routine::promise_type& p = root.promise();
    p.wait = WaitKind::None;
    p.condition = nullptr;
    Routine::Handle leaf = p.leaf ? p.leaf : root;
    leaf.resume();
    // entries_ may have grown (a routine started another): re-index.
    Entry& e = entries_[index];
    if (root.done() || p.finished) Finish(e);
    --depth_;
    if (depth_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (Entry& e : entries_)
        if (e.id == handle.id) {
            Finish(e);
            break;
        }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const RoutineHost* host) {
    if (!host || host->liveRoutines() == 0) return;
    for (Entry& e : entries_)
        if (e.host == host) Finish(e);
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (const Entry& e : entries_)
        if (e.id == h.id) return !e.dead;
    return false;
}

void RoutineScheduler::Clear() {
    for (Entry& e : entries_) Finish(e);
    Compact();
}

bool RoutineScheduler::Due(const Routine::promise_type& p, bool fixedPhase) const {
    if (fixedPhase) return p.wait == WaitKind::FixedStep;
    switch (p.wait) {
        case WaitKind::NextFrame:
            return time_.frameCount() > p.frameSuspended;
        case WaitKind::Seconds:
            // Seconds(0.5) begun at time 2.0 wakes at 2.5; the small tolerance keeps a rounding
            // error in the summed time from costing one more frame.
            return time_.frameCount() > p.frameSuspended && time_.time() >= p.wakeAt - 1e-9;
        case WaitKind::RealSeconds:
            return time_.frameCount() > p.frameSuspended && time_.realtimeSinceStartup() >= p.wakeAt - 1e-9;
        case WaitKind::Until:
            return time_.frameCount() > p.frameSuspended && p.condition && p.condition();
        case WaitKind::FixedStep:
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeFrame() {
    ++depth_;
    const size_t n = entries_.size();  // routines started during the phase wait for the next one
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        if (Due(entries_[i].root.promise(), false)) Resume(i);
    }
    --depth_;
    if (needsCompact_) Compact();
}

void RoutineScheduler::ResumeFixed() {
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        if (Due(entries_[i].root.promise(), true)) Resume(i);
    }
    --depth_;
    if (needsCompact_) Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ != 0) return;
    // Destroying a frame may run destructors that stop other routines; those are only
    // marked while we hold depth_, and picked up by the next pass.
    while (needsCompact_) {
        needsCompact_ = false;
        ++depth_;
        size_t w = 0;
        for (size_t r = 0; r < entries_.size(); ++r) {
            if (entries_[r].dead) {
                Routine::Handle h = entries_[r].root;
                entries_[r].root = {};
                // Destroying the root frame also destroys the inner Routine objects it holds, and
                // with them their frames.
                if (h) h.destroy();
            } else {
                // With A, dead B and C, C moves to slot 1 and the list shrinks to two.
                if (w != r) entries_[w] = entries_[r];
                ++w;
            }
        }
        entries_.resize(w);
        --depth_;
    }
}

}  // namespace eng
