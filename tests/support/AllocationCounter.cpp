// Replaces the global allocation functions for the whole test binary and wraps the C allocation
// functions of its own code (the link wraps malloc, calloc, realloc, aligned_alloc, posix_memalign
// and memalign: tests/CMakeLists.txt); they only count while a test asks them to. Every thread
// counts. Shared libraries keep the C library's functions: the GL driver's and SDL's own
// allocations are outside the count (C++ allocations anywhere go through operator new here).
#include "tests/support/AllocationCounter.h"

#include "engine/core/routine/RoutineFrames.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
void* __real_malloc(std::size_t n);
void* __real_calloc(std::size_t n, std::size_t size);
void* __real_realloc(void* p, std::size_t n);
void* __real_aligned_alloc(std::size_t align, std::size_t n);
int __real_posix_memalign(void** out, std::size_t align, std::size_t n);
void* __real_memalign(std::size_t align, std::size_t n);
}

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void Count() {
    // A routine frame from the heap where a plain build takes it from its free lists (sanitizer
    // builds) is not the game's allocation: left out, the count means the same in every build.
    if (g_counting.load(std::memory_order_relaxed) && !eng::RoutineFrames::StandingIn()) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        eng::test::CountedAllocation();
    }
}
void* Allocate(std::size_t n) {
    Count();
    if (void* p = __real_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    Count();
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = __real_aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace eng::test {

void StartCountingAllocations() {
    g_allocations = 0;
    g_counting = true;
}
long StopCountingAllocations() {
    g_counting = false;
    return g_allocations.load();
}
__attribute__((noinline)) void CountedAllocation() { asm volatile(""); }

}  // namespace eng::test

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

extern "C" {
void* __wrap_malloc(std::size_t n) {
    Count();
    return __real_malloc(n);
}
void* __wrap_calloc(std::size_t n, std::size_t size) {
    Count();
    return __real_calloc(n, size);
}
void* __wrap_realloc(void* p, std::size_t n) {
    Count();
    return __real_realloc(p, n);
}
void* __wrap_aligned_alloc(std::size_t align, std::size_t n) {
    Count();
    return __real_aligned_alloc(align, n);
}
int __wrap_posix_memalign(void** out, std::size_t align, std::size_t n) {
    Count();
    return __real_posix_memalign(out, align, n);
}
void* __wrap_memalign(std::size_t align, std::size_t n) {
    Count();
    return __real_memalign(align, n);
}
}
