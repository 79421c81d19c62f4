/*
 * Stores keys sorted by time and blends between the two keys around the asked time. SetKeys and
 * AddKey keep that order, and the binary searches in AddKey and Evaluate depend on it.
 */
#include "engine/core/math/Curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

Curve::Curve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

Curve Curve::Constant(float t0, float t1, float value) {
    return Curve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void Curve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(), EarlierThan);
}

void Curve::AddKey(const Keyframe& key) {
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierThan);
    keys_.insert(at, key);
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // These two tests must come first: without them upper_bound could return begin or end, and
    // reading next - 1 or *next would leave the vector.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // First key strictly after `time`; the segment starts at the key before it, so dt > 0.
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // An infinite tangent marks a step: the value holds until k1, and the infinity stays out of
    // the sums below.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float dt = k1.time - k0.time;
    const float t = (time - k0.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Tangents are slopes per unit of time, so they are scaled by the segment length.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Linear from (0, 0) to (2, 4) at time 1: t is 0.5, m0 and m1 are 4, and 0.5 + 2 - 0.5 gives
    // 2.
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

}  // namespace eng
