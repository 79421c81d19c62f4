#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The one door of game code to the analytics sinks: game events with a level text and a state,
// and the progression events of level start, completion and failure.
class AnalyticsManager : public eng::Component {
public:
    // "Game Data" {Level: state} and design event "GameData:<Level>:<state>".
    static void SendAnalatics(std::string_view Level, std::string_view state);
    // "Game Data" {Level: {state: state2}} and design event "GameData:<Level>:<state>:<state2>".
    static void SendAnalatics(std::string_view Level, std::string_view state, std::string_view state2);
    // Progression event: status "Start", "Complete" or "Fail", name "Lvl" + level number.
    static void SendProgression(std::string_view status, int levelNumber);
    // Starts the analytics service; a sink that is already running ignores it.
    static void Initialize();

    static void Describe(eng::TypeBuilder<AnalyticsManager>&);
    // The start-up component: the analytics service is ready before the first level starts.
    void Awake() override { Initialize(); }
};
