#pragma once
#include <vector>

#include "engine/core/math/Keyframe.h"

namespace eng {

// A designer-authored float curve: cubic Hermite segments between keys, held flat before the
// first key and after the last one.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    // A flat curve with keys at t0 and t1.
    static Curve Constant(float t0, float t1, float value);
    // A straight line through (t0, v0) and (t1, v1); flat outside that range.
    static Curve Linear(float t0, float v0, float t1, float v1);

    // Keys are kept sorted by time; keys with equal times keep their given order.
    void SetKeys(std::vector<Keyframe> keys);
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }

    // 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace eng
