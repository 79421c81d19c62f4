#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace eng {

// What a preference key holds: an integer or a text, never both.
using PrefValue = std::variant<int32_t, std::string>;

}  // namespace eng
