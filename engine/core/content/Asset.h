#pragma once
#include <string>

namespace eng {

// A shared piece of content loaded by path through the resource store (material, mesh,
// sound clip, animator controller, ...). The store owns it; fields hold plain pointers.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& path() const { return path_; }
    void SetPath(std::string p) { path_ = std::move(p); }
    // True for the stand-in the store hands out when the real asset could not be loaded.
    bool placeholder() const { return placeholder_; }
    void SetPlaceholder(bool p) { placeholder_ = p; }

private:
    std::string path_;
    bool placeholder_ = false;
};

}  // namespace eng
