#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// Member names of an enumeration, for content files that name enum members.
// An enum E makes its names known with a function found by argument-dependent lookup:
//     inline const eng::EnumInfo& DescribeEnum(GameEnding*) {
//         static const eng::EnumInfo info{{"Wedding", 0}, {"Stairs", 1}, {"Monster", 2}};
//         return info;
//     }
// (for an enum nested in a class, a friend function inside that class).
class EnumInfo {
public:
    EnumInfo(std::initializer_list<std::pair<const char*, int>> members) {
        for (const auto& m : members) members_.emplace_back(m.first, m.second);
    }
    std::optional<int> ValueOf(std::string_view name) const {
        for (const auto& m : members_)
            if (m.first == name) return m.second;
        return std::nullopt;
    }
    const char* NameOf(int value) const {
        for (const auto& m : members_)
            if (m.second == value) return m.first.c_str();
        return nullptr;
    }
    const std::vector<std::pair<std::string, int>>& members() const { return members_; }

private:
    std::vector<std::pair<std::string, int>> members_;
};

template <typename E>
const EnumInfo& EnumInfoOf() {
    return DescribeEnum(static_cast<E*>(nullptr));
}

// "Wedding" for GameEnding::Wedding; "?" for a value without a name.
template <typename E>
const char* EnumName(E value) {
    const char* n = EnumInfoOf<E>().NameOf(static_cast<int>(value));
    return n ? n : "?";
}

}  // namespace eng
