/*
 * Tries the possible content folders in order and returns the first usable one as a path string. A
 * folder named by the flag or the environment settles the search either way: if it fails the test,
 * the caller gets an empty string and the reason, not a folder from a later place. The places near
 * the binary and the compiled-in source path are tried when neither was named.
 */
#include "app/ContentLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The error_code overload makes a path that cannot be examined count as no content instead of
// throwing.
bool HasContent(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "scenes" / "build.json", ec);
}

// Why a named folder is not a content folder.
std::string WhyNot(const fs::path& dir) {
    std::error_code ec;
    const fs::path list = dir / "scenes" / "build.json";
    if (!fs::is_directory(dir, ec)) return dir.string() + " is not a folder";
    if (!fs::exists(list, ec)) return dir.string() + " has no scenes/build.json";
    return list.string() + " is not a file";
}

fs::path BinaryDir(const std::string& argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    return fs::absolute(fs::path(argv0), ec).parent_path();
}
}  // namespace

std::string LocateContent(const std::string& flagValue, const std::string& argv0, std::string* why) {
    const auto refuse = [&](const fs::path& dir, const char* source) {
        if (why) *why = WhyNot(dir) + " (" + source + ")";
        return std::string();
    };
    if (!flagValue.empty())
        return HasContent(flagValue) ? fs::absolute(flagValue).string() : refuse(flagValue, "--content");
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("AISLE_CONTENT_DIR"); env && *env)
        return HasContent(env) ? std::string(env) : refuse(env, "AISLE_CONTENT_DIR");
    const fs::path bin = BinaryDir(argv0);
    for (const fs::path& candidate : {bin / "content", bin / ".." / "share" / "aisle-dash" / "content"})
        if (HasContent(candidate)) return fs::weakly_canonical(candidate).string();
    if (HasContent(AISLE_SOURCE_CONTENT_DIR)) return AISLE_SOURCE_CONTENT_DIR;
    if (why) *why = "none beside the binary (" + bin.string() + ") nor in the source tree";
    return {};
}
