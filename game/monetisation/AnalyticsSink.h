#pragma once
#include <string>

#include <nlohmann/json.hpp>

// Where analytics events go: the analytics service (progression and design events), the second
// analytics service (named events with a parameter dictionary) and the engine's own custom
// events. The game talks to one sink, chosen at start-up; without a choice the recording sink
// is used, which writes every event to the trace.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;

    virtual void Initialize() {}
    // status: "Start", "Complete" or "Fail"; name: "Lvl12".
    virtual void ProgressionEvent(const std::string& status, const std::string& name) = 0;
    // "GameData:12:Start"
    virtual void DesignEvent(const std::string& name) = 0;
    // "Game Data" with {"12": "Start"}; values are texts or nested dictionaries.
    virtual void NamedEvent(const std::string& name, const nlohmann::json& params) = 0;
    // Engine analytics custom event ("Self Retention", ...).
    virtual void EngineEvent(const std::string& name, const nlohmann::json& params) = 0;

    // The sink in use. Install(nullptr) goes back to the recording sink.
    static AnalyticsSink& Current();
    static void Install(AnalyticsSink* sink);
};
