/*
 * Stores log lines in memory with their level, so they can be read back afterwards. The three
 * logging methods differ only in the level they pass to one private method, which tells the
 * listener and then stores the line.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/History.h"
#include "engine/core/platform/LogSink.h"

namespace eng {

// Keeps the latest log lines (see History); the headless driver traces each as it comes through the listener.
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

    const std::vector<Entry>& Entries() const { return entries_.Entries(); }
    void Clear() { entries_.Clear(); }
    void SetHistoryLimit(size_t limit) { entries_.SetLimit(limit); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Add(Level level, std::string_view line) {
        Entry entry{level, std::string(line)};
        // The listener must run before the move, which may empty the entry; a listener that reads
        // Entries() does not find this line there yet.
        if (listener_) listener_(entry);
        entries_.Add(std::move(entry));
    }

    History<Entry> entries_;
    Listener listener_;
};

}  // namespace eng
