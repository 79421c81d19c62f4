#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

class Object;

// While a template is copied: source object -> its copy, so that references that point
// inside the copied tree point into the copy, and references outside stay as they are.
// Filled first (every object and component of the trees), then read: one flat list, sorted on
// the first look-up, so a copy of a thousand objects costs one allocation here, not a thousand.
class CloneMap {
public:
    void Add(const Object* source, Object* copy) {
        map_.emplace_back(source, copy);
        sorted_ = false;
    }
    template <typename T>
    T* Remap(T* source) const {
        if (!source) return nullptr;
        if (!sorted_) {
            std::sort(map_.begin(), map_.end(),
                      [](const Entry& a, const Entry& b) { return std::less<const Object*>()(a.first, b.first); });
            sorted_ = true;
        }
        const Object* key = static_cast<const Object*>(source);
        auto it = std::lower_bound(map_.begin(), map_.end(), key, [](const Entry& e, const Object* k) {
            return std::less<const Object*>()(e.first, k);
        });
        return it == map_.end() || it->first != key ? source : static_cast<T*>(it->second);
    }
    void Reserve(size_t n) { map_.reserve(n); }

private:
    using Entry = std::pair<const Object*, Object*>;
    mutable std::vector<Entry> map_;
    mutable bool sorted_ = true;
};

}  // namespace eng
