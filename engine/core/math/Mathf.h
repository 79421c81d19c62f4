#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {

// Scalar and vector helpers with the conventions game code expects: Lerp clamps its parameter,
// rounding goes to the even neighbour on ties.
class Mathf {
public:
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value);

    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    static float MoveTowards(float current, float target, float maxDelta);
    // True when a and b are equal within a small tolerance relative to their size.
    static bool Approximately(float a, float b);

    // Round to the nearest integer, ties to the even neighbour (0.5 -> 0, 1.5 -> 2).
    static float RoundToEven(float value);
    // The float-to-int conversions saturate at the int range (NaN gives 0): values from content
    // or saved data may be anything, and an out-of-range cast is undefined.
    static int RoundToEvenInt(float value);
    static int FloorToInt(float value);
    // a + b held at the int range. Stored counters go through this: a hand-edited store may hold
    // a value next to the limit, and signed overflow is undefined.
    static int AddSaturated(int a, int b);

    // t wrapped into [0, length].
    static float Repeat(float t, float length);
    // t bounced back and forth between 0 and length.
    static float PingPong(float t, float length);
    // Hermite ease between from and to, t clamped to 0..1.
    static float SmoothStep(float from, float to, float t);

    static glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
    static glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t);
    // Normalised linear blend along the shorter arc, t clamped to 0..1.
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
    // Spherical blend along the shorter arc, t clamped to 0..1.
    static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
};

}  // namespace eng
