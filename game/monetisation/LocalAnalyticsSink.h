#pragma once
#include <functional>
#include <string>

#include "game/monetisation/AnalyticsSink.h"

namespace eng {
class AnalyticsLog;
}

// The analytics sinks of this machine: every event of the three services as one JSON line in
// the analytics log (the data directory's file and, when set, the collector). Nothing is
// recorded before the player has accepted the privacy notice.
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

    long long dropped() const { return dropped_; }

private:
    bool Begin(std::string_view sink);
    void Member(std::string_view key, std::string_view value);
    void Params(const AnalyticsParams& params);
    void End();
    void Quote(std::string_view text);

    eng::AnalyticsLog& log_;
    std::function<bool()> mayRecord_;
    std::string line_;  // reused for every event
    long long dropped_ = 0;
};
