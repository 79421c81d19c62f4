/*
 * Rebuilds an enumeration's names and values at run time from the source text of its enumerator
 * list. FromEnumerators cuts the text at commas, trims each piece and numbers it by the C++ rule;
 * a piece it cannot read ends the program through Refuse.
 */
#include "engine/core/content/EnumInfo.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

[[noreturn]] void Refuse(const char* enumName, std::string_view item) {
    std::fprintf(stderr, "enumeration %s: cannot read the enumerator \"%.*s\" (a name, or a name = a whole number)\n",
                 enumName, static_cast<int>(item.size()), item.data());
    std::abort();
}

}  // namespace

EnumInfo EnumInfo::FromEnumerators(const char* enumName, const char* enumerators) {
    EnumInfo info;
    std::string_view rest(enumerators);
    // Value for the next enumerator without a number: "A, B = 7, C" gives 0, 7 and 8.
    int next = 0;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view item = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (item.empty()) continue;  // a trailing comma
        const size_t eq = item.find('=');
        // Without an equals sign `eq` is npos, and substr then takes the whole item as the name.
        const std::string_view name = Trim(item.substr(0, eq));
        if (!IsIdentifier(name)) Refuse(enumName, item);
        if (eq != std::string_view::npos) {
            const std::string_view number = Trim(item.substr(eq + 1));
            int value = 0;
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
            // from_chars stops at the first character it cannot use, so the end must be reached as
            // well: "1 << 3" reads 1 and is refused, as is "0x10", while "-1" passes.
            if (ec != std::errc() || end != number.data() + number.size()) Refuse(enumName, item);
            next = value;
        }
        info.members_.emplace_back(std::string(name), next);
        ++next;
    }
    return info;
}

}  // namespace eng
