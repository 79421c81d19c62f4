#pragma once
#include <cstddef>

namespace eng {

// Where components live when no scene arena is open: one pool for each size (in steps of 16
// bytes), each handing out its slots one after another from blocks of 32 KiB. Every component of
// a type has the same size, so the components of one type sit side by side in the order they are
// made, which is the order the frame lists them in (a component is listed when it is enabled).
// From the general heap they would sit between the objects, names and lists made in between, and
// a frame with many updating components would read one scattered cache line after another.
//
// A slot given back is handed out again to the next component of that size; blocks stay for the
// life of the process. Components larger than the largest size, or made while a scene arena is
// open (a scene's copy), take the usual way. The main thread makes and frees components.
namespace ComponentPool {

inline constexpr size_t kLargest = 512;  // bytes; larger components come from the heap
inline constexpr size_t kBlockBytes = 32 * 1024;

void* Allocate(size_t bytes);
void Free(void* p, size_t bytes) noexcept;

// Slots handed out and not given back, over every size (diagnostics and tests).
size_t liveCount() noexcept;

}  // namespace ComponentPool
}  // namespace eng
