/*
 * Answers typed reads from a map of texts: the getters share one lookup that finds nothing while
 * the service is unavailable, so they then fall back to the caller's default.
 */
#include "engine/core/platform/MapRemoteSettings.h"

#include <charconv>

namespace eng {

const std::string* MapRemoteSettings::Find(std::string_view key) const {
    if (!available_) return nullptr;
    const auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

int MapRemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    const std::string* text = Find(key);
    if (text == nullptr) return defaultValue;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be a number that fits an int: "12" gives 12, but "12x", " 12" and
    // "99999999999" give the default.
    return ec == std::errc() && ptr == end ? value : defaultValue;
}

std::string MapRemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* text = Find(key);
    return text != nullptr ? *text : std::string(defaultValue);
}

bool MapRemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
    const std::string* text = Find(key);
    if (text == nullptr) return defaultValue;
    if (*text == "true" || *text == "1") return true;
    if (*text == "false" || *text == "0") return false;
    return defaultValue;
}

bool MapRemoteSettings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void MapRemoteSettings::Fetch() {
    ++fetchCount_;
    // The callback runs before Fetch returns. The count above rises even when nothing answers.
    if (available_ && callback_) callback_();
}

}  // namespace eng
