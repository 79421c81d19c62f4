#pragma once
#include <map>
#include <string>

#include "engine/core/prefs/PreferenceStore.h"

namespace eng {

// A preference store that lives only as long as the object; for tests and throw-away runs.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    MemoryPreferenceStore() = default;

protected:
    const PrefValue* DoFind(std::string_view key) const override;
    void DoSet(std::string_view key, PrefValue value) override;
    void DoDelete(std::string_view key) override;
    void DoDeleteAll() override;
    void DoForEach(const Visitor& visitor) const override;

private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace eng
