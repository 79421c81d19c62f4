#pragma once
#include <optional>
#include <string_view>

#include <glm/vec4.hpp>

namespace eng {

// Linear RGBA colour with float channels, usually 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue) : r(red), g(green), b(blue), a(1.0f) {}
    constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // "#RRGGBB" (opaque) or "#RRGGBBAA", hex digits in either case; nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view text);

    // Channel-wise blend, t clamped to 0..1.
    static Color Lerp(const Color& from, const Color& to, float t);

    glm::vec4 ToVec4() const { return {r, g, b, a}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace eng
