#pragma once

namespace eng {

// How long this process has been running, from the start time the kernel keeps for it
// (/proc, 10 ms steps). For start-up measurements, where the clock must start before main.
class ProcessAge {
public:
    // Seconds since the process started; -1 when the system does not say.
    static double Seconds();
};

}  // namespace eng
