#pragma once
#include <cstddef>

namespace eng {

#if defined(__SANITIZE_ADDRESS__)
#define AISLE_ROUTINE_FRAMES_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AISLE_ROUTINE_FRAMES_POOLED 0
#endif
#endif
#ifndef AISLE_ROUTINE_FRAMES_POOLED
#define AISLE_ROUTINE_FRAMES_POOLED 1
#endif

// Memory for routine frames. Every started routine needs a frame for its locals; a game starts
// them all the time (a pickup's flight, an effect's removal), so freed frames are kept on
// per-thread free lists by size and handed out again: after the first few seconds of play,
// starting a routine touches the heap no more; a thread's first routine also makes a stock of
// small frames, so a run's first burst of them does not wait for that. Frames above kLargest
// bytes go to the heap.
// Builds with AddressSanitizer skip the lists, so a use after free of a frame is still caught.
class RoutineFrames {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargest = 4096;
    static constexpr bool kPooled = AISLE_ROUTINE_FRAMES_POOLED != 0;

    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;

    // True on this thread while a frame that the lists would hand out comes from the heap instead
    // (builds with AddressSanitizer): an allocation a plain build never makes, which the tests that
    // count the game's allocations leave out, so they measure the same thing in every build.
    static bool StandingIn() noexcept;
};

}  // namespace eng
