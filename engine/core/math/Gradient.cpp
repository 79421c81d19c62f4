/*
 * Looks up a colour and an alpha separately at one position and joins them into a single Color.
 * Setting the keys sorts both lists by time, and evaluation relies on that order for its binary
 * search. One template serves both lists, with small lambdas that take the value out of a key and
 * blend two values. Evaluating changes no state.
 */
#include "engine/core/math/Gradient.h"

#include <algorithm>

#include "engine/core/math/Mathf.h"

namespace eng {

namespace {

// Shared key lookup for colour and alpha keys (both have `time`); `mix` blends two neighbouring keys.
template <typename Key, typename Value, typename Get, typename Mix>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get, Mix mix) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // First key at or after t; the one before it is strictly earlier.
    const auto next =
        std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float value) { return k.time < value; });
    if (mode == GradientMode::Fixed) return get(*next);
    const Key& k0 = *(next - 1);
    const Key& k1 = *next;
    const float span = k1.time - k0.time;
    // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25.
    const float f = span > 0.0f ? (t - k0.time) / span : 1.0f;
    return mix(get(k0), get(k1), f);
}

}  // namespace

Gradient::Gradient() : Gradient({{Color::White(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}) {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : mode_(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    // Stable, so keys that share a time keep the caller's order: with two inner keys at 0.5, t =
    // 0.5 reads the first and blending just above it starts from the second, a hard edge.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
    const float c = Mathf::Clamp01(t);
    Color rgb = Sample(
        colorKeys_, c, mode_, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color::Lerp(a, b, f); });
    // Overwrites the alpha that came out of the colour blend.
    rgb.a = Sample(
        alphaKeys_, c, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return Mathf::Lerp(a, b, f); });
    return rgb;
}

}  // namespace eng
