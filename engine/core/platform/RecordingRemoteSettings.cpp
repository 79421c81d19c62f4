/*
 * Answers settings lookups from text values held in memory, turning the text into the requested
 * type on each call. Every getter goes through one lookup, which finds nothing while the service
 * is unavailable, so callers then get their defaults.
 */
#include "engine/core/platform/RecordingRemoteSettings.h"

#include <charconv>

namespace eng {

const std::string* RecordingRemoteSettings::Find(std::string_view key) const {
    if (!available_) return nullptr;
    const auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

int RecordingRemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    const std::string* text = Find(key);
    if (text == nullptr) return defaultValue;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be a number that fits an int: "12" gives 12, while "12x", an empty text
    // or an overflow gives the default.
    return ec == std::errc() && ptr == end ? value : defaultValue;
}

std::string RecordingRemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* text = Find(key);
    return text != nullptr ? *text : std::string(defaultValue);
}

bool RecordingRemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
    const std::string* text = Find(key);
    if (text == nullptr) return defaultValue;
    if (*text == "true" || *text == "1") return true;
    if (*text == "false" || *text == "0") return false;
    return defaultValue;
}

bool RecordingRemoteSettings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void RecordingRemoteSettings::Fetch() {
    ++fetchCount_;
    // The attempt is counted even while unavailable; the callback runs before Fetch returns.
    if (available_ && callback_) callback_();
}

}  // namespace eng
