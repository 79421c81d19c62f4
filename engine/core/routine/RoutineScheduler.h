#pragma once
#include <vector>

#include "engine/core/routine/Routine.h"
#include "engine/core/routine/RoutineHost.h"

namespace eng {

class Time;

// Owns every live routine of a world and resumes them in the frame's routine phase
// (and after physics steps for FixedStep waits). Stopped routines are destroyed at the
// end of the phase that noticed them, never while they run.
class RoutineScheduler {
public:
    // Room for this many live routines is taken up front: a burst of pickups starts dozens within
    // a few frames, and the list must not grow in the middle of a run.
    static constexpr size_t kReservedEntries = 256;

    explicit RoutineScheduler(const Time& time) : time_(time) { entries_.reserve(kReservedEntries); }
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(RoutineHost* host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const RoutineHost* host);
    void Clear();

    void ResumeFrame();  // NextFrame, Seconds, RealSeconds, Until
    void ResumeFixed();  // FixedStep

    size_t liveCount() const { return live_; }
    bool IsRunning(RoutineHandle h) const;

private:
    struct Entry {
        Routine::Handle root;
        RoutineHost* host;
        unsigned id;
        bool dead;
    };
    bool Due(const Routine::promise_type& p, bool fixedPhase) const;
    void Resume(size_t index);
    void Compact();
    void Finish(Entry& e);

    const Time& time_;
    std::vector<Entry> entries_;
    unsigned nextId_ = 1;
    size_t live_ = 0;
    int depth_ = 0;  // nesting of resume phases (a routine may start another)
    bool needsCompact_ = false;
};

}  // namespace eng
