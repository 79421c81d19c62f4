#pragma once
#include <string_view>

namespace eng {

// Opens a web address in the system browser or store app. Only http and https addresses are opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address was refused or could not be handed to the system.
    virtual bool Open(std::string_view url) = 0;
    // Offers a file of the app's own (a saved picture) to the system's viewer. Only an absolute
    // path to an existing regular file is handed over, as a path, never through a shell.
    // False when refused; platforms without a file viewer refuse every file.
    virtual bool OpenFile(std::string_view) { return false; }
};

}  // namespace eng
