#pragma once
#include <string>
#include <vector>

namespace eng {

// Where content comes from. Every content file (scenes and the build list, templates, materials,
// meshes, sounds, animators, fonts) is read through one of these, by its path below the content
// root ("scenes/build.json"), so a build can take content from an app package instead of a
// folder (on Android: the APK's assets through AAssetManager). Paths are checked by the caller
// (no "..", not absolute). Read and List may be called from worker threads.
class AssetReader {
public:
    virtual ~AssetReader() = default;
    // The whole file; false and a reason when it is missing or cannot be read.
    virtual bool Read(const std::string& path, std::string& bytes, std::string& error) const = 0;
    // Every file below a folder whose name ends in `extension`, as content paths, sorted.
    virtual std::vector<std::string> List(const std::string& folder, const std::string& extension) const = 0;
    // Where a path is read from, for messages and tools (a file path on the desktop).
    virtual std::string Where(const std::string& path) const = 0;
};

// The desktop's: plain files below a content folder (none larger than ContentLimits::kMaxFileBytes).
class FileAssetReader final : public AssetReader {
public:
    explicit FileAssetReader(std::string root) : root_(std::move(root)) {}
    bool Read(const std::string& path, std::string& bytes, std::string& error) const override;
    std::vector<std::string> List(const std::string& folder, const std::string& extension) const override;
    std::string Where(const std::string& path) const override;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

}  // namespace eng
