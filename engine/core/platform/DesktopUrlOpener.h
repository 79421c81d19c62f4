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
    bool OpenFile(std::string_view path) override;

    // The argument vector that Open starts, or nullopt when the address is refused.
    static std::optional<std::vector<std::string>> BuildArgv(std::string_view url);
    // The same for OpenFile: nullopt unless `path` is absolute, free of control characters and
    // names a regular file.
    static std::optional<std::vector<std::string>> BuildFileArgv(std::string_view path);

private:
    static bool Spawn(const std::vector<std::string>& args);
};

}  // namespace eng
