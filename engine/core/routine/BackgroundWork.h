#pragma once
#include <future>
#include <type_traits>
#include <utility>

namespace eng {

// Work for a worker thread: parsing a scene file, synthesizing a sound. The browser build has no
// threads (an ad network's page is not cross-origin isolated), so there the same call does the
// work on the caller's thread: at once (`RunInBackground`), or when its result is first asked
// for (`RunWhenNeeded`, for work that may never be needed, like a sound that never plays).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

template <typename F>
std::future<std::invoke_result_t<F>> RunInBackground(F&& work) {
    if constexpr (kHaveThreads) {
        return std::async(std::launch::async, std::forward<F>(work));
    } else {
        std::packaged_task<std::invoke_result_t<F>()> task(std::forward<F>(work));
        auto result = task.get_future();
        task();
        return result;
    }
}

template <typename F>
std::future<std::invoke_result_t<F>> RunWhenNeeded(F&& work) {
    if constexpr (kHaveThreads) return std::async(std::launch::async, std::forward<F>(work));
    else return std::async(std::launch::deferred, std::forward<F>(work));
}

}  // namespace eng
