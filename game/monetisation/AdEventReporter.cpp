/*
 * Turns ad events into analytics calls and log lines. AdEvent and NetworkChoice put the enum names
 * into parameters for the current AnalyticsSink, while AdExceptionReporter only logs. Log lines
 * need a current World and are left out without one; the sink calls do not depend on it.
 */
#include "game/monetisation/AdEventReporter.h"

#include <exception>

#include "engine/core/object/World.h"
#include "game/monetisation/AnalyticsSink.h"

// The strings go to analytics as they stand, so changing one changes what is reported. "Unknown"
// is reached only by a value that has no case.
const char* AdActionName(AdAction a) {
    switch (a) {
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::RewardReceived:
            return "RewardReceived";
        case AdAction::Request:
            return "Request";
        case AdAction::Loaded:
            return "Loaded";
    }
    return "Unknown";
}

const char* AdTypeName(AdType t) {
    switch (t) {
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Banner:
            return "Banner";
    }
    return "Unknown";
}

void AdEventReporter::AdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) {
    AnalyticsSink& sink = AnalyticsSink::Current();
    // The type is the key and the action the value: Show on a Banner logs "Ads : {Banner: Show}".
    // sdkName and placement go only into the sink's AdEvent call below.
    const AnalyticsParams params = AnalyticsParams::Flat(AdTypeName(type), AdActionName(action));
    sink.NamedEvent("Ads", params);
    sink.AdEvent(AdActionName(action), AdTypeName(type), sdkName, placement);
    if (eng::World::HasCurrent())
        eng::World::Current().Log(std::string("Ads : {") + AdTypeName(type) + ": " + AdActionName(action) + "}");
}

void AdEventReporter::NetworkChoice(AdType type, std::string_view text) {
    AnalyticsSink::Current().NamedEvent("Ads", AnalyticsParams{"MaxAdsThroughRemote", text, AdTypeName(type)});
}

void AdExceptionReporter::Report(std::string_view label, std::string_view what) {
    // AdGuarded calls this from its catch blocks, possibly with no world in place; the message is
    // then dropped.
    if (eng::World::HasCurrent()) eng::World::Current().LogWarning(std::string(label) + ": " + std::string(what));
}
