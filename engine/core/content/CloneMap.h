#pragma once
#include <vector>

#include "engine/core/object/Object.h"

namespace eng {

// While a template is copied: source object -> its copy, so that references that point
// inside the copied tree point into the copy, and references outside stay as they are.
// Each source notes its copy in itself for as long as the map lives, so a look-up is one read
// whatever the size of the tree; the map clears the notes when it ends. Copies are made on the
// main thread, one at a time.
class CloneMap {
public:
    CloneMap() = default;
    ~CloneMap() { Clear(); }
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;

    void Add(const Object* source, Object* copy) {
        source->copy_ = copy;
        sources_.push_back(source);
    }
    template <typename T>
    T* Remap(T* source) const {
        if (!source) return nullptr;
        Object* copy = static_cast<const Object*>(source)->copy_;
        return copy ? static_cast<T*>(copy) : source;
    }
    void Reserve(size_t n) { sources_.reserve(n); }
    size_t size() const { return sources_.size(); }
    size_t room() const { return sources_.capacity() - sources_.size(); }  // entries it takes without growing
    // Forgets every entry (the notes in the sources too), keeping the list's room.
    void Clear() {
        for (const Object* s : sources_) s->copy_ = nullptr;
        sources_.clear();
    }
    // Trades the (empty) list with `storage`, so a caller can keep one list's room across maps.
    void SwapStorage(std::vector<const Object*>& storage) {
        Clear();
        sources_.swap(storage);
    }

private:
    std::vector<const Object*> sources_;
};

}  // namespace eng
