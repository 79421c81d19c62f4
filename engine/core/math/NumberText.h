#pragma once
#include <string>
#include <type_traits>

namespace eng {

// A number as a person reads it in a log line: the shortest text that reads back to the same
// value ("5", "0.5", "-1.25", "1e+20"), never "5.000000".
std::string NumberText(float value);
std::string NumberText(double value);

namespace detail {
// The same text without floating-point to_chars (what a standard library that lacks it uses).
std::string NumberTextByPrintf(float value);
std::string NumberTextByPrintf(double value);
}  // namespace detail

template <typename I>
requires std::is_integral_v<I> &&(!std::is_same_v<I, bool>)std::string NumberText(I value) {
    return std::to_string(value);
}

}  // namespace eng
