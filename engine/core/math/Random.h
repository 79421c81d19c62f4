#pragma once
#include <cstdint>

namespace eng {

// Seedable random source that gives the same sequence on every compiler and standard library:
// a PCG32 generator (XSH-RR output) with our own range mapping, because the standard
// distributions differ between libstdc++ and libc++ and replays must match bit for bit.
class Random {
public:
    Random();
    explicit Random(uint64_t seed);

    void Seed(uint64_t seed);
    // The seed last given (the default seed for a source never seeded), so a part of the game can
    // start a stream of its own from the run's seed without drawing from this one.
    uint64_t seed() const { return seed_; }

    // Next raw 32-bit draw.
    uint32_t NextUInt();

    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    // Uniform float in [min, max], both bounds reachable.
    float Range(float min, float max);
    // Uniform float in [0, 1], both bounds reachable.
    float Value01();

    // The mapping Value01 applies to a raw draw: 0 gives 0, 0xFFFFFFFF gives exactly 1.
    static float UnitFromBits(uint32_t bits);

    // Where the sequence stands, for fingerprints of a run (the state hash of the driver).
    uint64_t StateForHash() const { return state_ ^ (inc_ * 0x9e3779b97f4a7c15ULL); }

    // The process-wide source the game draws from; the launcher seeds it.
    static Random& Global();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
    uint64_t seed_ = 0;
};

}  // namespace eng
