#include "app/ContentLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
bool HasContent(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "scenes" / "build.json", ec);
}

fs::path BinaryDir(const std::string& argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    return fs::absolute(fs::path(argv0), ec).parent_path();
}
}  // namespace

std::string LocateContent(const std::string& flagValue, const std::string& argv0) {
    if (!flagValue.empty()) return HasContent(flagValue) ? fs::absolute(flagValue).string() : std::string();
    if (const char* env = std::getenv("AISLE_CONTENT_DIR"); env && *env) return HasContent(env) ? std::string(env) : std::string();
    const fs::path bin = BinaryDir(argv0);
    for (const fs::path& candidate : {bin / "content", bin / ".." / "share" / "aisle-dash" / "content"})
        if (HasContent(candidate)) return fs::weakly_canonical(candidate).string();
    if (HasContent(AISLE_SOURCE_CONTENT_DIR)) return AISLE_SOURCE_CONTENT_DIR;
    return {};
}
