#pragma once
#include <map>
#include <string>

#include "engine/core/platform/RemoteSettings.h"

namespace eng {

// Remote settings served from a map of texts. Numbers are parsed from the text, booleans accept
// "true"/"false"/"1"/"0"; anything else reads as the caller's default. Fetch answers at once.
class MapRemoteSettings final : public RemoteSettings {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    int GetInt(std::string_view key, int defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool GetBool(std::string_view key, bool defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void Fetch() override;
    void SetUpdatedCallback(UpdatedCallback callback) override { callback_ = std::move(callback); }

    void SetValue(std::string_view key, std::string_view value) { values_[std::string(key)] = std::string(value); }
    void SetValues(Values values) { values_ = std::move(values); }
    // An unavailable service: Fetch never answers and every read gives the default.
    void SetAvailable(bool available) { available_ = available; }
    int FetchCount() const { return fetchCount_; }

private:
    const std::string* Find(std::string_view key) const;

    Values values_;
    UpdatedCallback callback_;
    bool available_ = true;
    int fetchCount_ = 0;
};

}  // namespace eng
