// Wraps the C allocation functions of the test binary's own code (the link wraps malloc, calloc,
// realloc, aligned_alloc, posix_memalign and memalign: tests/CMakeLists.txt); they only count
// while a test asks them to. Every thread counts. The engine's operator new takes the heap through
// malloc and aligned_alloc, so C++ allocations anywhere are counted too (what a scene's arena
// hands out is not a heap allocation). Shared libraries keep the C library's functions: the GL
// driver's and SDL's own allocations are outside the count.
#include "tests/support/AllocationCounter.h"

#include "engine/core/routine/RoutineFrames.h"

#include <atomic>
#include <cstdlib>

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
