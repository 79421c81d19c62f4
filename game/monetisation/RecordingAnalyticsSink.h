#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/platform/History.h"
#include "game/monetisation/AnalyticsSink.h"

// Keeps the latest events (see History) and writes each to the trace as an "analytics" line; the
// sink of the headless driver and of tests, and the fallback when no other sink is installed.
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
    const std::vector<nlohmann::json>& events() const { return events_.Entries(); }
    void Clear() { events_.Clear(); }
    void SetHistoryLimit(size_t limit) { events_.SetLimit(limit); }
    // The sink in use while none other is installed.
    static RecordingAnalyticsSink& Fallback();
    bool initialized() const { return initialized_; }

private:
    void Record(nlohmann::json e);
    eng::History<nlohmann::json> events_;
    bool initialized_ = false;
};
