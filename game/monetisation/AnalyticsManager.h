#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The one door of game code to the analytics sinks: game events with a level text and a state,
// and the progression events of level start, completion and failure.
class AnalyticsManager : public eng::Component {
public:
    // "Game Data" {Level: state} and design event "GameData:<Level>:<state>".
    static void SendAnalatics(const std::string& Level, const std::string& state);
    // "Game Data" {Level: {state: state2}} and design event "GameData:<Level>:<state>:<state2>".
    static void SendAnalatics(const std::string& Level, const std::string& state, const std::string& state2);
    // Progression event: status "Start", "Complete" or "Fail", name "Lvl" + level number.
    static void SendProgression(const std::string& status, int levelNumber);
    // Starts the analytics service; a sink that is already running ignores it.
    static void Initialize();

    static void Describe(eng::TypeBuilder<AnalyticsManager>&);
};
