#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/platform/RemoteSettings.h"
#include "engine/core/platform/WebRequest.h"

namespace eng {

class LogSink;
class WebClient;

// Remote settings from a JSON document (one object of keys) at a configured address (http or
// https, fetched without blocking through the web client) or file. The last good document is
// cached in the data directory; until a fresh one arrives, or when it cannot be had, the cache
// serves, and without a cache every read gives the caller's (the scene's) value. A document that
// is not a JSON object, or is too big, is refused whole with a log line; a value of the wrong
// kind or out of range reads as the caller's default.
class JsonRemoteSettings final : public RemoteSettings {
public:
    static constexpr size_t kMaxBytes = 64 * 1024;
    static constexpr size_t kMaxText = 4096;

    JsonRemoteSettings(std::string source, std::filesystem::path cacheFile, WebClient* web, LogSink* log);

    int GetInt(std::string_view key, int defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool GetBool(std::string_view key, bool defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void Fetch() override;
    void SetUpdatedCallback(UpdatedCallback callback) override { callback_ = std::move(callback); }

    // Completes a fetch from an address; call once a frame after the web client's Poll.
    void Poll();

    // Takes a document as fetched text; false (values kept) when it is refused.
    bool Accept(const std::string& text, const char* from);

    // The keys the game reads.
    static bool IsKnownKey(std::string_view key);

private:
    const nlohmann::json* Find(std::string_view key) const;
    void Log(const std::string& line) const;

    std::string source_;
    std::filesystem::path cacheFile_;
    WebClient* web_;
    LogSink* log_;
    nlohmann::json values_ = nlohmann::json::object();
    std::shared_ptr<const WebRequest> request_;
    UpdatedCallback callback_;
};

}  // namespace eng
