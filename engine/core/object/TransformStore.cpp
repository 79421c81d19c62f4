#include "engine/core/object/TransformStore.h"

#include <new>

#include "engine/core/object/SceneArena.h"

namespace eng {

TransformStore::~TransformStore() = default;  // the world's objects are gone by now

Transform* TransformStore::Make(GameObject& owner) {
    Slot* slot = free_;
    if (slot) {
        free_ = slot->next;
    } else {
        if (usedInLast_ == kPerBlock) {
            // The store outlives every scene: its blocks come from the heap even while a scene's
            // copy is being made in that scene's arena.
            SceneArena::Scope heap(nullptr);
            blocks_.push_back(std::make_unique<Slot[]>(kPerBlock));
            usedInLast_ = 0;
        }
        slot = &blocks_.back()[usedInLast_++];
    }
    ++live_;
    return new (slot->bytes) Transform(owner);
}

void TransformStore::Release(Transform* t) noexcept {
    if (!t) return;
    t->~Transform();
    Slot* slot = reinterpret_cast<Slot*>(t);
    slot->next = free_;
    free_ = slot;
    --live_;
}

}  // namespace eng
