#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The parameter dictionary of one of the game's events: empty, {key: value}, or, with `inner`,
// {key: {inner: value}}. Views only: the sink copies what it keeps before the call returns.
struct AnalyticsParams {
    std::string_view key;
    std::string_view value;
    std::string_view inner;

    static AnalyticsParams None() { return {}; }
    static AnalyticsParams Flat(std::string_view k, std::string_view v) { return {k, v, {}}; }
    static AnalyticsParams Nested(std::string_view k, std::string_view in, std::string_view v) { return {k, v, in}; }
    bool empty() const { return key.empty() && value.empty() && inner.empty(); }
    nlohmann::json ToJson() const;
};

// Where analytics events go: the analytics service (progression, design and ad events), the
// second analytics service (named events with a parameter dictionary) and the engine's own
// custom events. The game talks to one sink, chosen at start-up; without a choice the recording
// sink is used, which writes every event to the trace.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;

    virtual void Initialize() {}
    // status: "Start", "Complete" or "Fail"; name: "Lvl12".
    virtual void ProgressionEvent(std::string_view status, std::string_view name) = 0;
    // "GameData:12:Start"
    virtual void DesignEvent(std::string_view name) = 0;
    // "Game Data" with {"12": "Start"}.
    virtual void NamedEvent(std::string_view name, const AnalyticsParams& params) = 0;
    // Engine analytics custom event ("Self Retention", ...).
    virtual void EngineEvent(std::string_view name, const AnalyticsParams& params) = 0;
    // The analytics service's ad event: action and type names, SDK name, placement.
    virtual void AdEvent(std::string_view action, std::string_view type, std::string_view sdk,
                         std::string_view placement) = 0;

    // The sink in use. Install(nullptr) goes back to the recording sink.
    static AnalyticsSink& Current();
    static void Install(AnalyticsSink* sink);
};

// Hands every event to two sinks: the driver records the trace and writes the real file.
class TeeAnalyticsSink final : public AnalyticsSink {
public:
    TeeAnalyticsSink(AnalyticsSink& a, AnalyticsSink& b) : a_(a), b_(b) {}
    void Initialize() override {
        a_.Initialize();
        b_.Initialize();
    }
    void ProgressionEvent(std::string_view s, std::string_view n) override {
        a_.ProgressionEvent(s, n);
        b_.ProgressionEvent(s, n);
    }
    void DesignEvent(std::string_view n) override {
        a_.DesignEvent(n);
        b_.DesignEvent(n);
    }
    void NamedEvent(std::string_view n, const AnalyticsParams& p) override {
        a_.NamedEvent(n, p);
        b_.NamedEvent(n, p);
    }
    void EngineEvent(std::string_view n, const AnalyticsParams& p) override {
        a_.EngineEvent(n, p);
        b_.EngineEvent(n, p);
    }
    void AdEvent(std::string_view a, std::string_view t, std::string_view s, std::string_view p) override {
        a_.AdEvent(a, t, s, p);
        b_.AdEvent(a, t, s, p);
    }

private:
    AnalyticsSink& a_;
    AnalyticsSink& b_;
};
