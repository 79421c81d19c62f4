#pragma once
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// The record of what happened, for the headless driver and support tools: one JSON object
// a line with "frame", "t" and "ev". Without a sink (a normal launch) nothing is built, so
// callers should test enabled() before assembling members.
class Trace {
public:
    using Sink = std::function<void(const nlohmann::json& line)>;
    static void SetSink(Sink sink);
    static bool enabled();
    // `members` holds the event's own members; frame, t and ev are added here.
    static void Emit(std::string_view ev, nlohmann::json members = nlohmann::json::object());
};

}  // namespace eng
