#pragma once
#include <unordered_map>

namespace eng {

class Object;

// While a template is copied: source object -> its copy, so that references that point
// inside the copied tree point into the copy, and references outside stay as they are.
class CloneMap {
public:
    void Add(const Object* source, Object* copy) { map_[source] = copy; }
    template <typename T>
    T* Remap(T* source) const {
        if (!source) return nullptr;
        auto it = map_.find(static_cast<const Object*>(source));
        return it == map_.end() ? source : static_cast<T*>(it->second);
    }
    void Reserve(size_t n) { map_.reserve(n); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace eng
