#include "engine/core/routine/RoutineFrames.h"

#include <new>

namespace eng {

namespace {

constexpr std::size_t kClasses = RoutineFrames::kLargest / RoutineFrames::kGranule;

// A free frame holds the link to the next free one of its size class.
struct FreeFrame {
    FreeFrame* next;
};

// Per thread, so no locking: routines run on the main loop, and a frame freed on another
// thread simply joins that thread's list.
thread_local FreeFrame* t_free[kClasses] = {};

std::size_t ClassOf(std::size_t size) { return (size + RoutineFrames::kGranule - 1) / RoutineFrames::kGranule - 1; }

}  // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    if (!RoutineFrames::kPooled || size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (FreeFrame* f = t_free[c]) {
        t_free[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kGranule);
}

void RoutineFrames::Free(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (!RoutineFrames::kPooled || size == 0 || size > kLargest) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = ClassOf(size);
    FreeFrame* f = static_cast<FreeFrame*>(frame);
    f->next = t_free[c];
    t_free[c] = f;
}

}  // namespace eng
