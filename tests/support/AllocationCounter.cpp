// Replaces the global allocation functions for the whole test binary; they only count while a
// test asks them to (see AllocationCounter.h).
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Only the thread that asked counts: the frame runs there, while worker threads (the loader,
// sound synthesis) may still be busy with their own work.
thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};

void Count() {
    if (t_counting) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        eng::test::CountedAllocation();
    }
}
void* Allocate(std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    Count();
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace eng::test {

void StartCountingAllocations() {
    g_allocations = 0;
    t_counting = true;
}
long StopCountingAllocations() {
    t_counting = false;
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
