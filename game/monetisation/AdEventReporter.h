#pragma once
#include <string>
#include <string_view>

#include "game/monetisation/AdVocabulary.h"

// The ad kit's reporter of ad events to the analytics sinks.
class AdEventReporter {
public:
    // "Ads" {type: action} to the second analytics service, the analytics service's ad event
    // with all four values, and the log line "Ads : " with the parameters.
    static void AdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement);
    // "Ads" {"MaxAdsThroughRemote": {type: text}}: which network a request went to.
    static void NetworkChoice(AdType type, std::string_view text);
};

// Where the ad layer's operations hand the exceptions they catch. It takes no action beyond a
// diagnostic line: an ad failing must never stop the game.
class AdExceptionReporter {
public:
    static void Report(std::string_view label, std::string_view what);
};

// Runs `body`, handing any exception to the reporter with the label "function not set".
template <class F>
void AdGuarded(F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        AdExceptionReporter::Report("function not set", e.what());
    } catch (...) {
        AdExceptionReporter::Report("function not set", "unknown exception");
    }
}
