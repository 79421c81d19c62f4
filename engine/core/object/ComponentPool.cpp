#include "engine/core/object/ComponentPool.h"

#include <cstdint>
#include <new>

#include "engine/core/object/AddressPoison.h"
#include "engine/core/object/SceneArena.h"

namespace eng::ComponentPool {

namespace {

constexpr size_t kGrain = 16;  // the usual new alignment, so every slot is aligned as new's memory
constexpr size_t kSizes = kLargest / kGrain;
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ <= kGrain);

struct FreeSlot {
    FreeSlot* next;
};

// A block's first bytes link it to the block before (so the blocks stay reachable, and leak checks
// see them as in use); its slots follow.
struct BlockHeader {
    BlockHeader* previous;
};
constexpr size_t kHeaderBytes = (sizeof(BlockHeader) + kGrain - 1) / kGrain * kGrain;

struct SizePool {
    FreeSlot* free = nullptr;
    std::byte* cursor = nullptr;  // the rest of the newest block, never handed out yet
    std::byte* end = nullptr;
    BlockHeader* blocks = nullptr;
};

SizePool g_pools[kSizes];
size_t g_live = 0;

size_t SizeIndex(size_t bytes) { return (bytes ? bytes - 1 : 0) / kGrain; }

}  // namespace

void* Allocate(size_t bytes) {
    // A scene's copy keeps its components with the rest of its memory.
    if (void* p = SceneArena::TryAllocate(bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__)) return p;
    if (bytes > kLargest) return ::operator new(bytes);
    const size_t index = SizeIndex(bytes);
    const size_t slotBytes = (index + 1) * kGrain;
    SizePool& pool = g_pools[index];
    void* p;
    if (pool.free) {
        p = pool.free;
        UnpoisonAddresses(p, slotBytes);
        pool.free = pool.free->next;
    } else {
        if (static_cast<size_t>(pool.end - pool.cursor) < slotBytes) {
            SceneArena::Scope heap(nullptr);  // blocks outlive every scene
            auto* block = static_cast<std::byte*>(::operator new(kBlockBytes));
            auto* header = new (block) BlockHeader{pool.blocks};
            pool.blocks = header;
            pool.cursor = block + kHeaderBytes;
            pool.end = block + kBlockBytes;
        }
        p = pool.cursor;
        pool.cursor += slotBytes;
    }
    ++g_live;
    return p;
}

void Free(void* p, size_t bytes) noexcept {
    if (!p || SceneArena::Owns(p)) return;  // arena pieces go back with their arena
    if (bytes > kLargest) {
        ::operator delete(p);
        return;
    }
    const size_t index = SizeIndex(bytes);
    SizePool& pool = g_pools[index];
    auto* slot = new (p) FreeSlot{pool.free};
    pool.free = slot;
    --g_live;
    // Under the address sanitizer a component used after it was freed is caught; the link stays
    // readable for the pool itself.
    PoisonAddresses(static_cast<std::byte*>(p) + sizeof(FreeSlot), (index + 1) * kGrain - sizeof(FreeSlot));
}

size_t liveCount() noexcept { return g_live; }

}  // namespace eng::ComponentPool
