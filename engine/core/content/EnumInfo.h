#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// Member names of an enumeration, for content files that name enum members. An enumeration is
// written once, its enumerators and the names content uses coming from the same text:
//     AISLE_ENUM(Weather, int32_t, Sunny = 0, Rain = 1, Snow = 2)
// declares `enum class Weather : int32_t {...}` and the `DescribeEnum` that argument-dependent
// lookup finds; inside a class, AISLE_NESTED_ENUM does the same with a friend. An enumerator
// takes a whole number or counts on from the one before, as in C++.
class EnumInfo {
public:
    EnumInfo(std::initializer_list<std::pair<const char*, int>> members) {
        for (const auto& m : members) members_.emplace_back(m.first, m.second);
    }
    // From the enumerator list as the macros below see it: "A = 0, B, C = 7". Anything else
    // there (an expression for a value) is a fault in the code and stops the program at once.
    static EnumInfo FromEnumerators(const char* enumName, const char* enumerators);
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
    EnumInfo() = default;
    std::vector<std::pair<std::string, int>> members_;
};

#define AISLE_ENUM(Name, Underlying, ...)                                                          \
    enum class Name : Underlying { __VA_ARGS__ };                                                  \
    inline const ::eng::EnumInfo& DescribeEnum(Name*) {                                            \
        static const ::eng::EnumInfo info = ::eng::EnumInfo::FromEnumerators(#Name, #__VA_ARGS__); \
        return info;                                                                               \
    }

#define AISLE_NESTED_ENUM(Name, Underlying, ...)                                                   \
    enum class Name : Underlying { __VA_ARGS__ };                                                  \
    friend const ::eng::EnumInfo& DescribeEnum(Name*) {                                            \
        static const ::eng::EnumInfo info = ::eng::EnumInfo::FromEnumerators(#Name, #__VA_ARGS__); \
        return info;                                                                               \
    }

template <typename E>
const EnumInfo& EnumInfoOf() {
    return DescribeEnum(static_cast<E*>(nullptr));
}

// "Sunny" for Weather::Sunny; "?" for a value without a name.
template <typename E>
const char* EnumName(E value) {
    const char* n = EnumInfoOf<E>().NameOf(static_cast<int>(value));
    return n ? n : "?";
}

}  // namespace eng
