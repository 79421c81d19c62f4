#pragma once
#include <string_view>

namespace eng {

// Shared rule for addresses handed to the browser or the web client.
class UrlCheck {
public:
    // True for "http://" or "https://" (any letter case) followed by something, with no control
    // characters (line breaks included) anywhere.
    static bool IsHttpUrl(std::string_view url);
};

}  // namespace eng
