#pragma once
#include <string>
#include <vector>

#include "engine/core/platform/History.h"
#include "engine/core/platform/UrlCheck.h"
#include "engine/core/platform/UrlOpener.h"

namespace eng {

// Keeps the latest addresses the game asked to open (see History); accepts exactly what the desktop opener accepts.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override {
        requested_.Add(std::string(url));
        return UrlCheck::IsHttpUrl(url);
    }

    bool OpenFile(std::string_view path) override {
        files_.Add(std::string(path));
        return !path.empty() && path.front() == '/';
    }

    const std::vector<std::string>& Requested() const { return requested_.Entries(); }
    const std::vector<std::string>& RequestedFiles() const { return files_.Entries(); }
    void Clear() { requested_.Clear(); }
    void SetHistoryLimit(size_t limit) {
        requested_.SetLimit(limit);
        files_.SetLimit(limit);
    }

private:
    History<std::string> requested_;
    History<std::string> files_;
};

}  // namespace eng
