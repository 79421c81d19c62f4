#include "engine/core/content/AssetReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

bool FileAssetReader::Read(const std::string& path, std::string& bytes, std::string& error) const {
    const fs::path full = fs::path(root_) / path;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        error = fs::exists(full, ec) ? full.string() + " is not a file" : "cannot open " + full.string();
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "cannot open " + full.string();
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + full.string();
        return false;
    }
    bytes = std::move(ss).str();
    return true;
}

std::vector<std::string> FileAssetReader::List(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> out;
    const fs::path root = fs::path(root_) / folder;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec) && it->path().extension() == extension)
            out.push_back(fs::relative(it->path(), root_, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string FileAssetReader::Where(const std::string& path) const { return (fs::path(root_) / path).string(); }

}  // namespace eng
