#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/monetisation/AnalyticsSink.h"

namespace eng {
class AnalyticsLog;
}

// The analytics sinks of this machine: every event of the three services as one JSON line in
// the analytics log (the data directory's file and, when set, the collector). Nothing is
// recorded before the player has accepted the privacy notice: the events of a first launch
// before that are held in memory (at most kMaxHeld) and written, in order and with their own
// times, once it is accepted; if it never is, they go with the process.
class LocalAnalyticsSink final : public AnalyticsSink {
public:
    // `mayRecord` answers whether the privacy notice has been accepted.
    LocalAnalyticsSink(eng::AnalyticsLog& log, std::function<bool()> mayRecord);

    void ProgressionEvent(std::string_view status, std::string_view name) override;
    void DesignEvent(std::string_view name) override;
    void NamedEvent(std::string_view name, const AnalyticsParams& params) override;
    void EngineEvent(std::string_view name, const AnalyticsParams& params) override;
    void AdEvent(std::string_view action, std::string_view type, std::string_view sdk,
                 std::string_view placement) override;

    // Writes the held events once the notice is accepted (the game calls it after every frame,
    // so they are written even when no event follows the acceptance).
    void WriteHeld();

    static constexpr std::size_t kMaxHeld = 512;
    // Events lost: those beyond kMaxHeld before the notice was accepted.
    long long dropped() const { return dropped_; }
    std::size_t held() const { return held_.size(); }

private:
    struct Held {
        long long time;
        std::string body;
    };
    bool Begin(std::string_view sink);
    void Write(long long time, const std::string& body);
    void Member(std::string_view key, std::string_view value);
    void Params(const AnalyticsParams& params);
    void End();
    void Quote(std::string_view text);

    eng::AnalyticsLog& log_;
    std::function<bool()> mayRecord_;
    std::string body_;  // the event after its number and time; reused for every event
    std::string line_;  // the whole line; reused for every event
    long long time_ = 0;
    bool holding_ = false;
    std::vector<Held> held_;
    long long dropped_ = 0;
};
