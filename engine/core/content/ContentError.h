#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// Bad content: the message names the file, the object path and the field.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace eng
