/*
 * Turns each analytics call into a JSON object, which Record emits to the trace when that is
 * enabled and then keeps in the event history. The "sink" member tells the kinds of event apart.
 * Current hands out the installed sink, or the fallback recorder while none is installed; Install
 * stores a bare pointer, so the installed object must outlive its use.
 */
#include "game/monetisation/RecordingAnalyticsSink.h"

#include "engine/core/diag/Trace.h"
#include "engine/core/object/StaticState.h"

// Empty params give {}. Otherwise the pair is flat, as {"key": "value"}, or nested one level, as
// {"key": {"inner": "value"}}, when inner is set.
nlohmann::json AnalyticsParams::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    if (empty()) return out;
    if (inner.empty()) out[std::string(key)] = std::string(value);
    else out[std::string(key)] = nlohmann::json{{std::string(inner), std::string(value)}};
    return out;
}

void RecordingAnalyticsSink::ProgressionEvent(std::string_view status, std::string_view name) {
    Record({{"sink", "progression"}, {"status", status}, {"name", name}});
}
void RecordingAnalyticsSink::DesignEvent(std::string_view name) { Record({{"sink", "design"}, {"name", name}}); }
void RecordingAnalyticsSink::NamedEvent(std::string_view name, const AnalyticsParams& params) {
    Record({{"sink", "named"}, {"name", name}, {"params", params.ToJson()}});
}
void RecordingAnalyticsSink::EngineEvent(std::string_view name, const AnalyticsParams& params) {
    Record({{"sink", "engine"}, {"name", name}, {"params", params.ToJson()}});
}
void RecordingAnalyticsSink::AdEvent(std::string_view action, std::string_view type, std::string_view sdk,
                                     std::string_view placement) {
    Record({{"sink", "ad"}, {"action", action}, {"type", type}, {"sdk", sdk}, {"placement", placement}});
}

void RecordingAnalyticsSink::Record(nlohmann::json e) {
    // Emitted before the move below, which leaves e without its content.
    if (eng::Trace::enabled()) eng::Trace::Emit("analytics", e);
    events_.Add(std::move(e));
}

RecordingAnalyticsSink& RecordingAnalyticsSink::Fallback() {
    static AISLE_STATIC_VAR(RecordingAnalyticsSink, sink);
    return sink;
}

namespace {
AISLE_STATIC_VAR(AnalyticsSink*, g_installed, nullptr);
AnalyticsSink*& Installed() { return g_installed; }
}  // namespace

AnalyticsSink& AnalyticsSink::Current() {
    AnalyticsSink* s = Installed();
    return s ? *s : RecordingAnalyticsSink::Fallback();
}
void AnalyticsSink::Install(AnalyticsSink* sink) { Installed() = sink; }
