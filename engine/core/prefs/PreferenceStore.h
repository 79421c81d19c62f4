#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/prefs/PrefValue.h"

namespace eng {

// The persistent key-value store of saved state. A key holds either an integer or a text; reading it
// as the other kind gives the caller's default, as a missing key does. Used from the main thread only.
//
// The public calls are fixed wrappers over the protected Do* hooks so that the write observer is
// notified in exactly one place whatever the backing store.
class PreferenceStore {
public:
    using WriteObserver = std::function<void(std::string_view key, const PrefValue& value)>;
    using Visitor = std::function<void(const std::string& key, const PrefValue& value)>;

    virtual ~PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, int32_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every stored key in ascending byte order of the key.
    void ForEach(const Visitor& visitor) const;
    // Writes are kept as they happen; Save makes a last try for any the storage refused (the app
    // calls it when it goes to the background, where a phone may end it without warning).
    virtual void Save() {}

    // Called after every SetInt/SetString with the value now held; the headless driver traces writes here.
    void SetWriteObserver(WriteObserver observer);

protected:
    PreferenceStore() = default;

    // nullptr when the key is missing.
    virtual const PrefValue* DoFind(std::string_view key) const = 0;
    virtual void DoSet(std::string_view key, PrefValue value) = 0;
    virtual void DoDelete(std::string_view key) = 0;
    virtual void DoDeleteAll() = 0;
    virtual void DoForEach(const Visitor& visitor) const = 0;

private:
    WriteObserver observer_;
};

}  // namespace eng
