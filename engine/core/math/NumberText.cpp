#include "engine/core/math/NumberText.h"

#include <charconv>

namespace eng {

namespace {
template <typename T>
std::string Shortest(T value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}
}  // namespace

std::string NumberText(float value) { return Shortest(value); }
std::string NumberText(double value) { return Shortest(value); }

}  // namespace eng
