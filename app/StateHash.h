#pragma once
#include <cstdint>
#include <string>

namespace eng {
class World;
}

// A bit-exact fingerprint of the world at this moment: every object's name, active flag, local
// and world placement, body velocities and live particles, the clocks, the random source, the
// game's counters and the saved data. Two runs that agree on it agree on every float to the
// last bit, so it shows whether a replay on another processor ended where this one did.
uint64_t WorldStateHash(eng::World& world);

// The hash as 16 lower-case hex digits.
std::string WorldStateHashText(eng::World& world);
