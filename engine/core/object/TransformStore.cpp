#include "engine/core/object/TransformStore.h"

#include <cstdlib>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define AISLE_LARGE_PAGES 1
#endif

#include "engine/core/object/SceneArena.h"

namespace eng {

TransformStore::~TransformStore() {
    // The world's objects are gone by now.
    for (void* p : owned_) std::free(p);
}

namespace {

void* AlignedOrThrow(size_t align, size_t bytes) {
    void* p = std::aligned_alloc(align, bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

TransformStore::Slot* TransformStore::NewBlock() {
    // The store outlives every scene: its blocks never come from a scene's arena (they are not
    // made through operator new at all).
    if (blocks_.size() < kSmallBlocks) {
        owned_.reserve(kSmallBlocks + 8);
        owned_.push_back(AlignedOrThrow(alignof(Slot), kBlockBytes));
        return static_cast<Slot*>(owned_.back());
    }
    if (chunkCursor_ == chunkEnd_) {
        auto* chunk = static_cast<std::byte*>(AlignedOrThrow(kChunkBytes, kChunkBytes));
        owned_.push_back(chunk);
#if defined(AISLE_LARGE_PAGES)
        madvise(chunk, kChunkBytes, MADV_HUGEPAGE);  // a hint: without large pages it works the same
#endif
        chunkCursor_ = chunk;
        chunkEnd_ = chunk + kChunkBytes;
    }
    auto* block = reinterpret_cast<Slot*>(chunkCursor_);
    chunkCursor_ += kBlockBytes;
    return block;
}

Transform* TransformStore::Make(GameObject& owner) {
    Slot* slot = free_;
    if (slot) {
        free_ = slot->next;
    } else {
        if (usedInLast_ == kPerBlock) {
            SceneArena::Scope heap(nullptr);  // the store's own lists grow on the heap too
            blocks_.push_back(NewBlock());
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
