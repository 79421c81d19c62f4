/*
 * Turns level and state texts into analytics events and passes them to whichever sink is current
 * at the moment of the call. A game event goes out twice, once as a named event with parameters
 * and once as a colon-separated design name built in a shared buffer.
 */
#include "game/monetisation/AnalyticsManager.h"

#include "engine/core/content/TypeBuilder.h"
#include "game/monetisation/AnalyticsSink.h"

namespace {
// Event names are put together in one buffer kept for the run: no allocation once warm.
std::string& NameBuffer() {
    static std::string buffer = [] {  // static-state-ok: scratch space, empty between calls
        std::string b;
        b.reserve(256);
        return b;
    }();
    return buffer;
}
}  // namespace

void AnalyticsManager::Describe(eng::TypeBuilder<AnalyticsManager>&) {}

void AnalyticsManager::SendAnalatics(std::string_view Level, std::string_view state) {
    AnalyticsSink& sink = AnalyticsSink::Current();
    sink.NamedEvent("Game Data", AnalyticsParams::Flat(Level, state));
    std::string& name = NameBuffer();
    // assign drops the previous event's text but keeps the capacity, so both overloads can share
    // the buffer.
    name.assign("GameData:").append(Level).append(":").append(state);
    sink.DesignEvent(name);
}

void AnalyticsManager::SendAnalatics(std::string_view Level, std::string_view state, std::string_view state2) {
    AnalyticsSink& sink = AnalyticsSink::Current();
    sink.NamedEvent("Game Data", AnalyticsParams::Nested(Level, state, state2));
    std::string& name = NameBuffer();
    name.assign("GameData:").append(Level).append(":").append(state).append(":").append(state2);
    sink.DesignEvent(name);
}

void AnalyticsManager::SendProgression(std::string_view status, int levelNumber) {
    char text[24];
    const int n = std::snprintf(text, sizeof text, "Lvl%d", levelNumber);
    // The longest result, "Lvl-2147483648", fits the 24 bytes, so n is the full length; a
    // formatting error gives an empty name.
    AnalyticsSink::Current().ProgressionEvent(status, std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0));
}

void AnalyticsManager::Initialize() { AnalyticsSink::Current().Initialize(); }
