#pragma once
#include <string_view>

namespace eng {

// Opens a web address in the system browser or store app. Only http and https addresses are opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address was refused or could not be handed to the system.
    virtual bool Open(std::string_view url) = 0;
};

}  // namespace eng
