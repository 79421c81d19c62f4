#include "game/monetisation/LocalAnalyticsSink.h"

#include <chrono>
#include <charconv>

#include "engine/core/platform/AnalyticsLog.h"

LocalAnalyticsSink::LocalAnalyticsSink(eng::AnalyticsLog& log, std::function<bool()> mayRecord)
    : log_(log), mayRecord_(std::move(mayRecord)) {
    line_.reserve(1024);
}

void LocalAnalyticsSink::Quote(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    line_.push_back('"');
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line_.push_back('\\');
            line_.push_back(c);
        } else if (u < 0x20) {
            line_.append("\\u00");
            line_.push_back(kHex[u >> 4]);
            line_.push_back(kHex[u & 15]);
        } else {
            line_.push_back(c);  // UTF-8 passes through as it is
        }
    }
    line_.push_back('"');
}

bool LocalAnalyticsSink::Begin(std::string_view sink) {
    if (mayRecord_ && !mayRecord_()) {
        ++dropped_;
        return false;
    }
    char number[24];
    line_.assign("{\"seq\":");
    auto r = std::to_chars(number, number + sizeof number, log_.TakeSequence());
    line_.append(number, r.ptr);
    line_.append(",\"time\":");
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    r = std::to_chars(number, number + sizeof number, ms);
    line_.append(number, r.ptr);
    Member("sink", sink);
    return true;
}

void LocalAnalyticsSink::Member(std::string_view key, std::string_view value) {
    line_.push_back(',');
    Quote(key);
    line_.push_back(':');
    Quote(value);
}

void LocalAnalyticsSink::Params(const AnalyticsParams& p) {
    line_.append(",\"params\":{");
    if (!p.empty()) {
        Quote(p.key);
        line_.push_back(':');
        if (p.inner.empty()) {
            Quote(p.value);
        } else {
            line_.push_back('{');
            Quote(p.inner);
            line_.push_back(':');
            Quote(p.value);
            line_.push_back('}');
        }
    }
    line_.push_back('}');
}

void LocalAnalyticsSink::End() {
    line_.push_back('}');
    log_.Record(line_);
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
