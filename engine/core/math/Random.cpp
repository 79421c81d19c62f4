#include "engine/core/math/Random.h"

namespace eng {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
constexpr uint64_t kStream = 0xda3e39cb94b95bdbULL;
}  // namespace

Random::Random() { Seed(kDefaultSeed); }

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
    // Reference PCG32 seeding: fixed stream, state advanced twice around the seed.
    seed_ = seed;
    inc_ = (kStream << 1u) | 1u;
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

uint32_t Random::NextUInt() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Rejection sampling removes the modulo bias; the threshold is 2^32 mod span.
    const uint32_t threshold = (0u - span) % span;
    uint32_t r = NextUInt();
    while (r < threshold) r = NextUInt();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) { return min + (max - min) * Value01(); }

float Random::Value01() { return UnitFromBits(NextUInt()); }

float Random::UnitFromBits(uint32_t bits) {
    // 24 bits fit a float mantissa exactly, so 0 and 1 are both produced and the steps are even.
    // A true division: multiplying by a rounded reciprocal would turn the top values into 1.
    return static_cast<float>(bits >> 8u) / 16777215.0f;
}

Random& Random::Global() {
    static Random instance;
    return instance;
}

}  // namespace eng
