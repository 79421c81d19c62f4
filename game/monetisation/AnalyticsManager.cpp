#include "game/monetisation/AnalyticsManager.h"

#include "engine/core/content/TypeBuilder.h"

#include <nlohmann/json.hpp>

#include "game/monetisation/AnalyticsSink.h"

void AnalyticsManager::Describe(eng::TypeBuilder<AnalyticsManager>&) {}

void AnalyticsManager::SendAnalatics(const std::string& Level, const std::string& state) {
    AnalyticsSink& sink = AnalyticsSink::Current();
    nlohmann::json params = nlohmann::json::object();
    params[Level] = state;
    sink.NamedEvent("Game Data", params);
    sink.DesignEvent("GameData:" + Level + ":" + state);
}

void AnalyticsManager::SendAnalatics(const std::string& Level, const std::string& state, const std::string& state2) {
    AnalyticsSink& sink = AnalyticsSink::Current();
    nlohmann::json inner = nlohmann::json::object();
    inner[state] = state2;
    nlohmann::json params = nlohmann::json::object();
    params[Level] = inner;
    sink.NamedEvent("Game Data", params);
    sink.DesignEvent("GameData:" + Level + ":" + state + ":" + state2);
}

void AnalyticsManager::SendProgression(const std::string& status, int levelNumber) {
    AnalyticsSink::Current().ProgressionEvent(status, "Lvl" + std::to_string(levelNumber));
}

void AnalyticsManager::Initialize() { AnalyticsSink::Current().Initialize(); }
