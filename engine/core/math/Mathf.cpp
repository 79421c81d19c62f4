/*
 * Scalar, vector and quaternion helpers that hold no state. The interpolations, apart from the
 * unclamped one, pass their parameter through Clamp01, and the float-to-int conversions round
 * first and then share one saturating cast. Spherical blending is handed to the portable math
 * functions.
 */
#include "engine/core/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/math/PortableMath.h"

namespace eng {

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
    // Keeps a zero-width range from dividing by zero. A reversed range works: from 10 to 0, the
    // value 2.5 gives -7.5 / -10 = 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool Mathf::Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The tiny floor lets 0 match 0: the comparison below is strict, and a purely relative
    // tolerance would be zero there.
    const float tolerance = std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float Mathf::RoundToEven(float value) {
    // Done by hand rather than with rint() so the result never depends on the FPU rounding mode.
    const float lower = std::floor(value);
    const float fraction = value - lower;
    if (fraction < 0.5f) return lower;
    if (fraction > 0.5f) return lower + 1.0f;
    // For -2.5, lower is -3 and fmod gives -1, so it counts as odd and the result is -2.
    const bool lowerIsEven = std::fmod(lower, 2.0f) == 0.0f;
    const float result = lowerIsEven ? lower : lower + 1.0f;
    return result == 0.0f ? 0.0f : result;  // no negative zero
}

namespace {
int SaturatedInt(float whole) {
    if (std::isnan(whole)) return 0;
    // 2^31 is exactly representable; every float below it converts without overflow.
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}
}  // namespace

int Mathf::RoundToEvenInt(float value) { return SaturatedInt(RoundToEven(value)); }

int Mathf::FloorToInt(float value) { return SaturatedInt(std::floor(value)); }

int Mathf::AddSaturated(int a, int b) {
    // Widened before adding, so the sum itself cannot overflow.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// floor rounds down for negative t too, so -1 with length 3 gives -1 + 3 = 2; Clamp catches
// rounding that lands just outside.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
    // With length 3, t = 4 stays 4 in the doubled period and folds back to 3 - 1 = 2.
    const float wrapped = Repeat(t, length * 2.0f);
    return length - std::fabs(wrapped - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    const float c = Clamp01(t);
    const float s = -2.0f * c * c * c + 3.0f * c * c;
    return to * s + from * (1.0f - s);
}

glm::vec2 Mathf::Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 Mathf::Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec4 Mathf::Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * Clamp01(t); }

glm::quat Mathf::Lerp(const glm::quat& a, const glm::quat& b, float t) {
    const float c = Clamp01(t);
    // q and -q are the same rotation; flipping b keeps the blend on the shorter arc.
    const glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    const glm::quat blended = a * (1.0f - c) + target * c;
    const float len = glm::length(blended);
    // After the flip two unit quaternions cannot cancel out, so this catches degenerate input such
    // as two zero quaternions.
    if (len <= 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return blended / len;
}

glm::quat Mathf::Slerp(const glm::quat& a, const glm::quat& b, float t) {
    // For nearly parallel inputs slerp mixes component by component, which can shorten the result
    // slightly, hence the normalising.
    return glm::normalize(portable::slerp(a, b, Clamp01(t)));
}

}  // namespace eng
