#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eng {
class World;
}

// --watch: a designer edits content/ (runs the generator after changing a level file) and the
// running game picks it up at the next restart of the level, without quitting. Twice a second
// it looks at the templates and scenes: a changed template is built again at once and serves
// every later load (and the templates built from it follow); a changed scene is read afresh at
// its next load. A file that fails to build keeps the last good version, and the error is
// logged and shown on screen.
class ContentWatcher {
public:
    explicit ContentWatcher(std::filesystem::path contentDir);

    // Looks for changes when half a second of real time has passed since the last look.
    void Poll(eng::World& world);
    // Looks now; returns how many changed files it handled.
    int Scan(eng::World& world);

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp& o) const { return time == o.time && size == o.size; }
    };
    std::map<std::string, Stamp> Stamps() const;
    void Reloaded(eng::World& world, const std::vector<std::string>& changed);

    std::filesystem::path contentDir_;
    std::map<std::string, Stamp> seen_;
    std::chrono::steady_clock::time_point last_;
};
