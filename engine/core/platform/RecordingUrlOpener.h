#pragma once
#include <string>
#include <vector>

#include "engine/core/platform/UrlCheck.h"
#include "engine/core/platform/UrlOpener.h"

namespace eng {

// Keeps every address the game asked to open; accepts exactly what the desktop opener accepts.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override {
        requested_.emplace_back(url);
        return UrlCheck::IsHttpUrl(url);
    }

    const std::vector<std::string>& Requested() const { return requested_; }
    void Clear() { requested_.clear(); }

private:
    std::vector<std::string> requested_;
};

}  // namespace eng
