/*
 * Joins content paths to a root folder, then reads or lists the files there. Read tests the kind
 * and size of a file before it allocates anything and explains a refusal in `error`. List has no
 * such channel: a missing folder gives an empty list.
 */
#include "engine/core/content/AssetReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content/ContentLimits.h"

namespace eng {

namespace fs = std::filesystem;

bool FileAssetReader::Read(const std::string& path, std::string& bytes, std::string& error) const {
    const std::string full = (fs::path(root_) / path).string();
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        error = fs::exists(full, ec) ? full + ": not a file" : "cannot open " + full;
        return false;
    }
    const auto size = fs::file_size(full, ec);
    if (ec) {
        error = "cannot open " + full;
        return false;
    }
    // Refused before reading: no content file may take the memory of a load.
    if (size > ContentLimits::kMaxFileBytes) {
        error = full + ": larger than " + std::to_string(ContentLimits::kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "cannot open " + full;
        return false;
    }
    bytes.assign(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was taken; cutting to the count really read drops
    // the leftover zero bytes.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

std::vector<std::string> FileAssetReader::List(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> out;
    const fs::path root = fs::path(root_) / folder;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // A failed step ends the walk but keeps what was found so far.
        if (ec) break;
        // The extension is compared with its dot, as in ".json". Results are relative to root_
        // with forward slashes, so they can be passed back to Read.
        if (it->is_regular_file(ec) && it->path().extension() == extension)
            out.push_back(fs::relative(it->path(), root_, ec).generic_string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::string FileAssetReader::Where(const std::string& path) const { return (fs::path(root_) / path).string(); }

}  // namespace eng
