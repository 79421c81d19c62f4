#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/object/Transform.h"

namespace eng {

class GameObject;

// Where a world's transforms live: blocks of 512 side by side, handed out in order and reused
// as objects go. Objects made together (a scene, a template copy) get neighbouring transforms,
// so the frame's moves and world-matrix walks read dense memory instead of one scattered
// object after another. A transform never moves while its object lives.
//
// The first few blocks are plain heap memory; a store that grows past them (a big scene) takes
// further blocks from chunks of 2 MiB that the system may back with one large page each, so that
// a frame touching transforms all over a large store does not also wait on address translation
// for every few of them.
class TransformStore {
public:
    TransformStore() = default;
    ~TransformStore();
    TransformStore(const TransformStore&) = delete;
    TransformStore& operator=(const TransformStore&) = delete;

    Transform* Make(GameObject& owner);
    void Release(Transform* t) noexcept;

    size_t liveCount() const { return live_; }
    size_t capacity() const { return blocks_.size() * kPerBlock; }

    static constexpr size_t kPerBlock = 512;  // 64 KiB a block
    static constexpr size_t kSmallBlocks = 4;  // from the heap; the later ones from large chunks
    static constexpr size_t kChunkBytes = size_t{2} << 20;

private:
    union Slot {
        Slot* next;
        alignas(Transform) std::byte bytes[sizeof(Transform)];
    };
    static constexpr size_t kBlockBytes = kPerBlock * sizeof(Slot);
    static_assert(kChunkBytes % kBlockBytes == 0);
    Slot* NewBlock();

    std::vector<Slot*> blocks_;
    std::vector<void*> owned_;  // the memory the blocks lie in: small blocks and large chunks
    std::byte* chunkCursor_ = nullptr;
    std::byte* chunkEnd_ = nullptr;
    Slot* free_ = nullptr;
    size_t usedInLast_ = kPerBlock;  // slots of the last block handed out at least once
    size_t live_ = 0;
};

}  // namespace eng
