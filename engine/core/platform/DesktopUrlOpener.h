#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/platform/UrlOpener.h"

namespace eng {

// Opens http/https addresses with the desktop's "xdg-open". The address is handed over as one
// argument of a directly started program, never through a shell, so no character in it can
// change what runs.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override;

    // The argument vector that Open starts, or nullopt when the address is refused.
    static std::optional<std::vector<std::string>> BuildArgv(std::string_view url);
};

}  // namespace eng
