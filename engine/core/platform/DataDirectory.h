#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// The app's persistent data folder (saved state, caches).
class DataDirectory {
public:
    static constexpr const char* kAppFolder = "aisle-dash";

    // An explicit folder wins; otherwise $XDG_DATA_HOME/aisle-dash when that variable holds an
    // absolute path, else ~/.local/share/aisle-dash, else ./aisle-dash when there is no home.
    static std::filesystem::path Resolve(const std::filesystem::path& overrideDir = {});
    // Same rule with the environment given as values (empty = unset).
    static std::filesystem::path ResolveFrom(const std::filesystem::path& overrideDir, std::string_view xdgDataHome,
                                             std::string_view home);
    // Creates the folder and its parents. False with a reason when it cannot be made.
    static bool Ensure(const std::filesystem::path& dir, std::string& error);
};

}  // namespace eng
