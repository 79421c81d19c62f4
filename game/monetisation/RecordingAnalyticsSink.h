#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/monetisation/AnalyticsSink.h"

// Keeps every event and writes it to the trace as an "analytics" line; the sink of the
// headless driver and of tests, and the stand-in until a real service is wired up.
class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    void Initialize() override { initialized_ = true; }
    void ProgressionEvent(const std::string& status, const std::string& name) override;
    void DesignEvent(const std::string& name) override;
    void NamedEvent(const std::string& name, const nlohmann::json& params) override;
    void EngineEvent(const std::string& name, const nlohmann::json& params) override;

    // Each event as its trace members: {"sink": ..., "name": ..., ...}.
    const std::vector<nlohmann::json>& events() const { return events_; }
    void Clear() { events_.clear(); }
    bool initialized() const { return initialized_; }

private:
    void Record(nlohmann::json e);
    std::vector<nlohmann::json> events_;
    bool initialized_ = false;
};
