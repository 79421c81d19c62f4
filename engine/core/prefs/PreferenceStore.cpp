/*
 * Turns typed reads and writes into hook calls on the backing store, and tells the observer of a
 * set once the store holds the value; deletes bring no notice.
 */
#include "engine/core/prefs/PreferenceStore.h"

#include <utility>

namespace eng {

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const PrefValue* found = DoFind(key);
    if (found == nullptr) return defaultValue;
    // A text, even "12", gives null here and so the default; nothing is converted.
    const auto* value = std::get_if<int32_t>(found);
    return value != nullptr ? *value : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    DoSet(key, PrefValue(value));
    // Reads back what the store now holds, so DoSet must leave the key findable even when saving
    // it to disk fails.
    if (observer_) observer_(key, *DoFind(key));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* found = DoFind(key);
    if (found != nullptr) {
        if (const auto* value = std::get_if<std::string>(found)) return *value;
    }
    return std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // A string_view becomes a std::string only explicitly, so the alternative is named.
    DoSet(key, PrefValue(std::in_place_type<std::string>, value));
    if (observer_) observer_(key, *DoFind(key));
}

bool PreferenceStore::HasKey(std::string_view key) const { return DoFind(key) != nullptr; }

void PreferenceStore::DeleteKey(std::string_view key) { DoDelete(key); }

void PreferenceStore::DeleteAll() { DoDeleteAll(); }

void PreferenceStore::ForEach(const Visitor& visitor) const { DoForEach(visitor); }

void PreferenceStore::SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

}  // namespace eng
