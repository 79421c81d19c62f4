#pragma once
#include <string_view>

namespace eng {

// The shader families our renderer draws with, by the names materials, variant lists and tools
// use. Content holds no shader sources: a name is one of these or names nothing.
class Shader {
public:
    // The family of that name, or null.
    static const Shader* Find(std::string_view name);
    std::string_view name() const { return name_; }

    explicit constexpr Shader(std::string_view name) : name_(name) {}

private:
    std::string_view name_;
};

}  // namespace eng
