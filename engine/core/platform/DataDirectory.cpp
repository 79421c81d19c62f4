/*
 * Works out where the app keeps its data and makes sure that folder exists. Resolve reads the
 * environment and passes the values to ResolveFrom, which picks a path without touching the disk;
 * Ensure is the step that creates it.
 */
#include "engine/core/platform/DataDirectory.h"

#include <cstdlib>
#include <system_error>

namespace eng {

namespace {
// The view points into the environment's own storage, so use it before anything changes the
// environment. Unset and empty variables both come back as an empty view.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}
}  // namespace

std::filesystem::path DataDirectory::Resolve(const std::filesystem::path& overrideDir) {
    return ResolveFrom(overrideDir, Env("XDG_DATA_HOME"), Env("HOME"));
}

std::filesystem::path DataDirectory::ResolveFrom(const std::filesystem::path& overrideDir, std::string_view xdgDataHome,
                                                 std::string_view home) {
    if (!overrideDir.empty()) return overrideDir;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and is to be ignored.
    const std::filesystem::path xdg(xdgDataHome);
    if (!xdgDataHome.empty() && xdg.is_absolute()) return xdg / kAppFolder;
    if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
    // Relative, so this last choice depends on the working directory of the process.
    return std::filesystem::path(kAppFolder);
}

bool DataDirectory::Ensure(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    // An error while looking also counts as not a folder, so true means that a folder was really
    // found.
    if (!std::filesystem::is_directory(dir, ec)) {
        error = dir.string() + " is not a folder";
        return false;
    }
    return true;
}

}  // namespace eng
