/*
 * Replaces the global operator new and delete so that allocations are bumped from the arena open
 * on the current thread, or come from the heap when none is open or it is full. The first Create
 * tries to reserve one address range cut into equal slots, one per arena. Scope sets the open
 * arena, TryAllocate takes from it, and delete asks Owns which pointers to leave alone. The slot
 * tables have no lock, so Create, the destructor and ReleaseIdleMemory must not overlap across
 * threads.
 */
#include "engine/core/object/SceneArena.h"

#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/object/AddressPoison.h"

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define AISLE_ARENA_RANGE 1
#endif

namespace eng {

namespace {

// Address space only: pages are taken when first touched, and a scene uses a few megabytes.
constexpr size_t kSlotBytes = size_t{32} << 20;
// At most 16 arenas live at once, in 16 x 32 MiB = 512 MiB of reserved addresses; a further Create
// returns null.
constexpr size_t kSlots = 16;

std::atomic<uintptr_t> g_rangeBegin{0};
std::atomic<uintptr_t> g_rangeEnd{0};
bool g_rangeTried = false;
SceneArena* g_slotOwner[kSlots] = {};
size_t g_slotTouched[kSlots] = {};  // bytes of each slot ever handed out (resident pages)

thread_local SceneArena* t_open = nullptr;
thread_local bool t_counting = false;
thread_local long t_heapCalls = 0;
void (*g_heapHook)(size_t) = nullptr;

void CountHeapCall(size_t n) {
    ++t_heapCalls;
    if (g_heapHook) {
        t_counting = false;  // what the hook allocates is its own
        g_heapHook(n);
        t_counting = true;
    }
}

void ReserveRange() {
    // Set before trying, so a failed reservation is not repeated; the range then stays at zero and
    // Create keeps returning null.
    g_rangeTried = true;
#if defined(AISLE_ARENA_RANGE)
    if (sizeof(void*) < 8) return;  // no room for the range in a 32-bit address space
    void* p =
        mmap(nullptr, kSlotBytes * kSlots, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
    g_rangeBegin.store(reinterpret_cast<uintptr_t>(p), std::memory_order_release);
    g_rangeEnd.store(reinterpret_cast<uintptr_t>(p) + kSlotBytes * kSlots, std::memory_order_release);
#endif
}

void* HeapAllocate(size_t n) {
    if (t_counting) CountHeapCall(n);
    for (;;) {
        // A zero-byte request still needs a non-null pointer, so it asks for one byte. After a
        // failure the new-handler may free something, hence the retry.
        if (void* p = std::malloc(n ? n : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* HeapAllocateAligned(size_t n, size_t align) {
    if (t_counting) CountHeapCall(n);
    // The size handed to aligned_alloc is a multiple of the alignment: 100 bytes at 64 become 128,
    // and 0 bytes become 64.
    const size_t rounded = ((n ? n : 1) + align - 1) / align * align;
    for (;;) {
        if (void* p = std::aligned_alloc(align, rounded)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* New(size_t n) {
    if (t_open)
        if (void* p = SceneArena::TryAllocate(n, __STDCPP_DEFAULT_NEW_ALIGNMENT__)) return p;
    return HeapAllocate(n);
}

void* NewAligned(size_t n, std::align_val_t a) {
    const size_t align = static_cast<size_t>(a);
    if (t_open)
        if (void* p = SceneArena::TryAllocate(n, align)) return p;
    return HeapAllocateAligned(n, align);
}

void Delete(void* p) noexcept {
    if (!p || SceneArena::Owns(p)) return;  // arena pieces go back with their arena
    std::free(p);
}

}  // namespace

SceneArena::SceneArena(size_t slot, std::byte* begin, std::byte* end)
    : slot_(slot), begin_(begin), cursor_(begin), end_(end) {}

std::shared_ptr<SceneArena> SceneArena::Create() {
    if (!g_rangeTried) ReserveRange();
    const uintptr_t base = g_rangeBegin.load(std::memory_order_acquire);
    if (!base) return nullptr;
    for (size_t s = 0; s < kSlots; ++s) {
        if (g_slotOwner[s]) continue;
        auto* begin = reinterpret_cast<std::byte*>(base + s * kSlotBytes);
        std::shared_ptr<SceneArena> arena(new SceneArena(s, begin, begin + kSlotBytes));
        // A plain pointer, so the table does not keep the arena alive; its destructor clears the
        // entry and frees the slot.
        g_slotOwner[s] = arena.get();
        return arena;
    }
    return nullptr;
}

SceneArena::~SceneArena() {
    assert(t_open != this);
    const size_t used = bytesUsed();
    // Keeps the largest use since the last release: after arenas of 5 MB and 3 MB it stays at 5
    // MB.
    if (used > g_slotTouched[slot_]) g_slotTouched[slot_] = used;
    PoisonAddresses(begin_, used);  // under the address sanitizer, a piece used after its scene is caught
    g_slotOwner[slot_] = nullptr;
}

size_t SceneArena::slotBytes() { return kSlotBytes; }

void* SceneArena::TryAllocate(size_t bytes, size_t align) noexcept {
    SceneArena* a = t_open;
    if (!a) return nullptr;
    if (bytes == 0) bytes = 1;
    // Rounds the cursor up to the alignment, which must be a power of two: 0x1005 at 16 gives
    // 0x1010.
    const uintptr_t at = (reinterpret_cast<uintptr_t>(a->cursor_) + align - 1) & ~(uintptr_t{align} - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(a->end_);
    // The first test must come first: end - at is unsigned and would wrap to a huge size if at lay
    // past the end.
    if (at > end || end - at < bytes) return nullptr;  // full: the heap takes over
    void* p = reinterpret_cast<void*>(at);
    a->cursor_ = reinterpret_cast<std::byte*>(at + bytes);
    // An earlier arena in this slot may have poisoned these bytes when it ended.
    UnpoisonAddresses(p, bytes);
    return p;
}

bool SceneArena::Owns(const void* p) noexcept {
    const auto at = reinterpret_cast<uintptr_t>(p);
    // An address below the range wraps to a huge unsigned value and fails too. With no range both
    // bounds are zero, so nothing is owned.
    return at - g_rangeBegin.load(std::memory_order_relaxed) <
           g_rangeEnd.load(std::memory_order_relaxed) - g_rangeBegin.load(std::memory_order_relaxed);
}

SceneArena* SceneArena::OwnerOf(const void* p) noexcept {
    if (!Owns(p)) return nullptr;
    const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - g_rangeBegin.load(std::memory_order_relaxed);
    // An offset of 70 MiB falls in slot 70 / 32 = 2. The result is null once that slot's arena has
    // gone.
    return g_slotOwner[offset / kSlotBytes];
}

void SceneArena::ReleaseIdleMemory() noexcept {
#if defined(AISLE_ARENA_RANGE)
    const uintptr_t base = g_rangeBegin.load(std::memory_order_acquire);
    if (!base) return;
    for (size_t s = 0; s < kSlots; ++s) {
        // A live arena's pages must stay, or its objects would lose their contents.
        if (g_slotOwner[s] || g_slotTouched[s] == 0) continue;
        const size_t page = 4096;
        // Whole pages are released: 5000 bytes round up to 8192.
        const size_t bytes = (g_slotTouched[s] + page - 1) / page * page;
        madvise(reinterpret_cast<void*>(base + s * kSlotBytes), bytes, MADV_DONTNEED);
        g_slotTouched[s] = 0;
    }
#endif
}

// Scopes nest by putting back the arena open before them, so they must end in reverse order on the
// same thread.
SceneArena::Scope::Scope(SceneArena* arena) : previous_(t_open) { t_open = arena; }
SceneArena::Scope::~Scope() { t_open = previous_; }

namespace HeapCalls {
void Start() {
    t_heapCalls = 0;
    t_counting = true;
}
long Stop() {
    t_counting = false;
    return t_heapCalls;
}
void SetHook(void (*hook)(size_t)) { g_heapHook = hook; }
}  // namespace HeapCalls

}  // namespace eng

// The global allocation functions: the arena open on this thread first, else the heap.
void* operator new(std::size_t n) { return eng::New(n); }
void* operator new[](std::size_t n) { return eng::New(n); }
// This form must not throw, so bad_alloc, or whatever a new-handler throws, becomes null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return eng::New(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return eng::New(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return eng::NewAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return eng::NewAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return eng::NewAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return eng::NewAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
// All delete forms share one path: free accepts memory from both malloc and aligned_alloc, so size
// and alignment are not needed.
void operator delete(void* p) noexcept { eng::Delete(p); }
void operator delete[](void* p) noexcept { eng::Delete(p); }
void operator delete(void* p, std::size_t) noexcept { eng::Delete(p); }
void operator delete[](void* p, std::size_t) noexcept { eng::Delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { eng::Delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { eng::Delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { eng::Delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { eng::Delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { eng::Delete(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { eng::Delete(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { eng::Delete(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { eng::Delete(p); }
