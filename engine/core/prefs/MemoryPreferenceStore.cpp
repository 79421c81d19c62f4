/*
 * Answers the base class's hooks from one sorted map, with no disk behind it.
 */
#include "engine/core/prefs/MemoryPreferenceStore.h"

namespace eng {

const PrefValue* MemoryPreferenceStore::DoFind(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

void MemoryPreferenceStore::DoSet(std::string_view key, PrefValue value) {
    // The map's std::less<> compares a string_view directly with the stored keys, so only a new
    // key costs a std::string.
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void MemoryPreferenceStore::DoDelete(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DoDeleteAll() { values_.clear(); }

void MemoryPreferenceStore::DoForEach(const Visitor& visitor) const {
    // Map order is the ascending byte order that ForEach promises.
    for (const auto& [key, value] : values_) visitor(key, value);
}

}  // namespace eng
