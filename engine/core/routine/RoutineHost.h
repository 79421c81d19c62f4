#pragma once

namespace eng {

// What a routine runs on (a component). The scheduler counts each host's live routines, so
// stopping the routines of a host that has none costs nothing.
class RoutineHost {
public:
    int liveRoutines() const { return liveRoutines_; }

protected:
    RoutineHost() = default;
    ~RoutineHost() = default;
    RoutineHost(const RoutineHost&) = default;
    RoutineHost& operator=(const RoutineHost&) = default;

private:
    friend class RoutineScheduler;
    int liveRoutines_ = 0;
};

}  // namespace eng
