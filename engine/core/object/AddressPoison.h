#pragma once
// Marks memory the engine hands back to its own pools (a gone scene's arena, a freed component slot) as off limits
// under the address sanitizer, so a stale pointer into it is caught where it is used. Elsewhere these cost nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define AISLE_ADDRESS_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AISLE_ADDRESS_POISON 1
#endif
#endif
#if defined(AISLE_ADDRESS_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace eng {

inline void PoisonAddresses(void* p, std::size_t n) {
#if defined(AISLE_ADDRESS_POISON)
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

inline void UnpoisonAddresses(void* p, std::size_t n) {
#if defined(AISLE_ADDRESS_POISON)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

}  // namespace eng
