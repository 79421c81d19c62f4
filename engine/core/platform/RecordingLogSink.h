#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/LogSink.h"

namespace eng {

// Keeps every log line; the headless driver traces them as they come through the listener.
class RecordingLogSink final : public LogSink {
public:
    enum class Level { Info, Warning, Error };
    struct Entry {
        Level level = Level::Info;
        std::string text;
    };
    using Listener = std::function<void(const Entry&)>;

    void Info(std::string_view line) override { Add(Level::Info, line); }
    void Warning(std::string_view line) override { Add(Level::Warning, line); }
    void Error(std::string_view line) override { Add(Level::Error, line); }

    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Add(Level level, std::string_view line) {
        entries_.push_back({level, std::string(line)});
        if (listener_) listener_(entries_.back());
    }

    std::vector<Entry> entries_;
    Listener listener_;
};

}  // namespace eng
