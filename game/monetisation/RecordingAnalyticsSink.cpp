#include "game/monetisation/RecordingAnalyticsSink.h"

#include "engine/core/diag/Trace.h"

void RecordingAnalyticsSink::ProgressionEvent(const std::string& status, const std::string& name) {
    Record({{"sink", "progression"}, {"status", status}, {"name", name}});
}
void RecordingAnalyticsSink::DesignEvent(const std::string& name) { Record({{"sink", "design"}, {"name", name}}); }
void RecordingAnalyticsSink::NamedEvent(const std::string& name, const nlohmann::json& params) {
    Record({{"sink", "named"}, {"name", name}, {"params", params}});
}
void RecordingAnalyticsSink::EngineEvent(const std::string& name, const nlohmann::json& params) {
    Record({{"sink", "engine"}, {"name", name}, {"params", params}});
}

void RecordingAnalyticsSink::Record(nlohmann::json e) {
    if (eng::Trace::enabled()) eng::Trace::Emit("analytics", e);
    events_.push_back(std::move(e));
}

namespace {
RecordingAnalyticsSink& Recorder() {
    static RecordingAnalyticsSink sink;
    return sink;
}
AnalyticsSink*& Installed() {
    static AnalyticsSink* sink = nullptr;
    return sink;
}
}  // namespace

AnalyticsSink& AnalyticsSink::Current() {
    AnalyticsSink* s = Installed();
    return s ? *s : Recorder();
}
void AnalyticsSink::Install(AnalyticsSink* sink) { Installed() = sink; }
