/*
 * Stamps each event with the current world's frame and time, or zeros when there is no world, and
 * passes it to one sink shared by the whole process.
 */
#include "engine/core/diag/Trace.h"

#include "engine/core/object/World.h"

namespace eng {

namespace {
Trace::Sink& SinkRef() {
    static Trace::Sink sink;
    return sink;
}
}  // namespace

void Trace::SetSink(Sink sink) { SinkRef() = std::move(sink); }
bool Trace::enabled() { return static_cast<bool>(SinkRef()); }

void Trace::Emit(std::string_view ev, nlohmann::json members) {
    Sink& sink = SinkRef();
    if (!sink) return;
    nlohmann::json line = nlohmann::json::object();
    long long frame = 0;
    double t = 0.0;
    if (World::HasCurrent()) {
        frame = World::Current().time().frameCount();
        t = World::Current().time().unscaledTime();
    }
    line["frame"] = frame;
    line["t"] = std::round(t * 10000.0) / 10000.0;
    line["ev"] = std::string(ev);
    // Copied last, so a member named frame, t or ev replaces the stamp; members that are not an
    // object are ignored.
    if (members.is_object())
        for (auto it = members.begin(); it != members.end(); ++it) line[it.key()] = it.value();
    sink(line);
}

}  // namespace eng
