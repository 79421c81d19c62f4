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

// Small frames kept ready from a thread's first routine on. A burst of pickups starts dozens of
// small routines within a few frames (a flight, a pull, an effect's removal for each diamond),
// so even the first burst of a run finds its frames here instead of on the heap.
constexpr std::size_t kReadyUpTo = 512;
constexpr std::size_t kReadyPerClass = 64;
thread_local bool t_ready = false;

void MakeReady() {
    t_ready = true;
    for (std::size_t c = 0; (c + 1) * RoutineFrames::kGranule <= kReadyUpTo; ++c) {
        const std::size_t bytes = (c + 1) * RoutineFrames::kGranule;
        // One block per size class, cut into frames; like every pooled frame they are never
        // given back to the heap.
        char* block = static_cast<char*>(::operator new(bytes* kReadyPerClass));
        for (std::size_t i = 0; i < kReadyPerClass; ++i) {
            FreeFrame* f = reinterpret_cast<FreeFrame*>(block + i * bytes);
            f->next = t_free[c];
            t_free[c] = f;
        }
    }
}

}  // namespace

thread_local int t_standingIn = 0;

bool RoutineFrames::StandingIn() noexcept { return t_standingIn > 0; }

void* RoutineFrames::Allocate(std::size_t size) {
    if (!RoutineFrames::kPooled && size != 0 && size <= kLargest) {
        struct StandIn {
            StandIn() { ++t_standingIn; }
            ~StandIn() { --t_standingIn; }
        } standIn;
        return ::operator new(size);
    }
    if (!RoutineFrames::kPooled || size == 0 || size > kLargest) return ::operator new(size);
    if (!t_ready) MakeReady();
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
