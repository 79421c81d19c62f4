/*
 * Turns analytics events into single-line JSON records for the analytics log. Each event method
 * calls Begin, adds its members to the shared body_ buffer and finishes with End, which writes the
 * record or holds it while recording is not allowed. Held events go out ahead of the next event
 * once mayRecord_ agrees. The buffers are reused from event to event, so one event must be
 * finished before the next begins.
 */
#include "game/monetisation/LocalAnalyticsSink.h"

#include <chrono>
#include <charconv>

#include "engine/core/platform/AnalyticsLog.h"

LocalAnalyticsSink::LocalAnalyticsSink(eng::AnalyticsLog& log, std::function<bool()> mayRecord)
    : log_(log), mayRecord_(std::move(mayRecord)) {
    body_.reserve(1024);
    line_.reserve(1024);
}

void LocalAnalyticsSink::Quote(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    body_.push_back('"');
    for (const char c : text) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could compare as
        // less than 0x20 and be escaped.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            body_.push_back('\\');
            body_.push_back(c);
        } else if (u < 0x20) {
            body_.append("\\u00");
            body_.push_back(kHex[u >> 4]);
            body_.push_back(kHex[u & 15]);
        } else {
            body_.push_back(c);  // UTF-8 passes through as it is
        }
    }
    body_.push_back('"');
}

// Returns false when the event is to be dropped, and the caller must then skip End. An empty
// mayRecord_ counts as permission.
bool LocalAnalyticsSink::Begin(std::string_view sink) {
    holding_ = mayRecord_ && !mayRecord_();
    // Older events go first, so the log keeps them in the order they happened.
    if (!holding_) WriteHeld();
    if (holding_ && held_.size() >= kMaxHeld) {
        ++dropped_;
        return false;
    }
    // Taken now rather than at writing, so a held event keeps the time it occurred.
    time_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
    body_.clear();
    Member("sink", sink);
    return true;
}

// Puts the sequence number and time in front of a finished body, as in
// {"seq":7,"time":1000,"sink":"design","name":"x"}. The number is drawn only here, so held events
// get theirs on release and dropped ones use none.
void LocalAnalyticsSink::Write(long long time, const std::string& body) {
    char number[24];
    line_.assign("{\"seq\":");
    auto r = std::to_chars(number, number + sizeof number, log_.TakeSequence());
    line_.append(number, r.ptr);
    line_.append(",\"time\":");
    r = std::to_chars(number, number + sizeof number, time);
    line_.append(number, r.ptr);
    line_.append(body);
    log_.Record(line_);
}

void LocalAnalyticsSink::WriteHeld() {
    // Asks for permission itself, so a call while recording is barred leaves the held events in
    // place.
    if (held_.empty() || (mayRecord_ && !mayRecord_())) return;
    for (const Held& h : held_) Write(h.time, h.body);
    held_.clear();
    held_.shrink_to_fit();
}

void LocalAnalyticsSink::Member(std::string_view key, std::string_view value) {
    // The leading comma is right even for the first member, because Write puts seq and time before
    // it.
    body_.push_back(',');
    Quote(key);
    body_.push_back(':');
    Quote(value);
}

// Writes at most one parameter, nested one level deeper if inner is set:
// {"key":{"inner":"value"}}. Empty params still give an empty object.
void LocalAnalyticsSink::Params(const AnalyticsParams& p) {
    body_.append(",\"params\":{");
    if (!p.empty()) {
        Quote(p.key);
        body_.push_back(':');
        if (p.inner.empty()) {
            Quote(p.value);
        } else {
            body_.push_back('{');
            Quote(p.inner);
            body_.push_back(':');
            Quote(p.value);
            body_.push_back('}');
        }
    }
    body_.push_back('}');
}

void LocalAnalyticsSink::End() {
    body_.push_back('}');
    // Uses the decision made in Begin, so permission changing midway cannot split an event. The
    // body is copied, which leaves the buffer for the next one.
    if (holding_) held_.push_back({time_, body_});
    else Write(time_, body_);
}

void LocalAnalyticsSink::ProgressionEvent(std::string_view status, std::string_view name) {
    if (!Begin("progression")) return;
    Member("status", status);
    Member("name", name);
    End();
}

void LocalAnalyticsSink::DesignEvent(std::string_view name) {
    if (!Begin("design")) return;
    Member("name", name);
    End();
}

void LocalAnalyticsSink::NamedEvent(std::string_view name, const AnalyticsParams& params) {
    if (!Begin("named")) return;
    Member("name", name);
    Params(params);
    End();
}

void LocalAnalyticsSink::EngineEvent(std::string_view name, const AnalyticsParams& params) {
    if (!Begin("engine")) return;
    Member("name", name);
    Params(params);
    End();
}

void LocalAnalyticsSink::AdEvent(std::string_view action, std::string_view type, std::string_view sdk,
                                 std::string_view placement) {
    if (!Begin("ad")) return;
    Member("action", action);
    Member("type", type);
    Member("sdk", sdk);
    Member("placement", placement);
    End();
}
