#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/monetisation/AnalyticsSink.h"

// Keeps every event and writes it to the trace as an "analytics" line; the sink of the
// headless driver and of tests.
class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    void Initialize() override { initialized_ = true; }
    void ProgressionEvent(std::string_view status, std::string_view name) override;
    void DesignEvent(std::string_view name) override;
    void NamedEvent(std::string_view name, const AnalyticsParams& params) override;
    void EngineEvent(std::string_view name, const AnalyticsParams& params) override;
    void AdEvent(std::string_view action, std::string_view type, std::string_view sdk,
                 std::string_view placement) override;

    // Each event as its trace members: {"sink": ..., "name": ..., ...}.
    const std::vector<nlohmann::json>& events() const { return events_; }
    void Clear() { events_.clear(); }
    bool initialized() const { return initialized_; }

private:
    void Record(nlohmann::json e);
    std::vector<nlohmann::json> events_;
    bool initialized_ = false;
};
