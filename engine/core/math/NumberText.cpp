#include "engine/core/math/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace eng {

namespace {

// A standard library without floating-point to_chars (libc++ before 14, which the browser build
// and older NDKs use): the same text worked out with printf. The fewest significant digits that
// read back to the value, then fixed or scientific notation, whichever is shorter (fixed on a tie),
// as to_chars writes it.
template <typename T>
T ReadBack(const char* text);
template <>
float ReadBack<float>(const char* text) {
    return std::strtof(text, nullptr);
}
template <>
double ReadBack<double>(const char* text) {
    return std::strtod(text, nullptr);
}

template <typename T>
std::string ShortestByPrintf(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    const int maxDigits = sizeof(T) == 4 ? 9 : 17;
    char sci[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (ReadBack<T>(sci) == value) break;
    }
    // sci is "-d.ddde+XX": split it into sign, digits and exponent.
    std::string text(sci);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits = text.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;

    std::string fixed;
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        // A whole number is written with its exact digits, as to_chars does.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = whole;
    } else {
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<size_t>(exponent + 1));
    }
    const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
    return negative ? "-" + best : best;
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <typename T>
std::string Shortest(T value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}
#else
template <typename T>
std::string Shortest(T value) {
    return ShortestByPrintf(value);
}
#endif

}  // namespace

std::string NumberText(float value) { return Shortest(value); }
std::string NumberText(double value) { return Shortest(value); }

namespace detail {
std::string NumberTextByPrintf(float value) { return ShortestByPrintf(value); }
std::string NumberTextByPrintf(double value) { return ShortestByPrintf(value); }
}  // namespace detail

}  // namespace eng
