#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ before 14 (the browser build's, and older NDKs') has the coroutine types only under
// their pre-standard name.
#include <experimental/coroutine>
#endif
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/routine/RoutineFrames.h"

namespace eng {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

// How a suspended routine waits. The scheduler reads this from the outermost routine.
enum class WaitKind : unsigned char {
    None,         // not suspended on anything (just created)
    NextFrame,    // resume in the next frame's routine phase
    Seconds,      // scaled game time
    RealSeconds,  // real (unscaled) time
    FixedStep,    // after the next physics step
    Until,        // once a condition holds, checked every frame
};

// A timed routine: a C++20 coroutine hosted by a component. It runs on the main loop
// from its start to its first wait, then resumes only from the scheduler.
//
//   eng::Routine Blink(float t) {
//       co_await eng::Seconds(t);
//       light->SetEnabled(false);
//   }
//
// A routine may co_await another Routine: the inner one runs to its end first.
//
// Across a wait the world goes on. A routine ends with its host (disabled or destroyed), so the
// host itself and what lives exactly as long as it (its own object and children, the scene it
// belongs to while nothing destroys their objects on purpose, assets of the resource store) are
// still there when it resumes. Anything else fetched before a wait (a service found by lookup, an
// object that may be destroyed meanwhile) is fetched again after it, or held through Weak<>.
class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        // The outermost routine of a chain carries the wait and the innermost handle.
        promise_type* root = this;
        Handle leaf;
        coro::coroutine_handle<> continuation;  // the routine that awaits this one
        WaitKind wait = WaitKind::None;
        double wakeAt = 0.0;  // for Seconds / RealSeconds
        long long frameSuspended = -1;
        std::function<bool()> condition;  // for Until
        bool finished = false;

        // Frames come from a recycling pool: starting a routine in a steady frame allocates nothing.
        static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Free(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(Handle h) noexcept {
                promise_type& p = h.promise();
                p.finished = true;
                if (p.continuation) return p.continuation;
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <typename P>
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> parent) noexcept {
        promise_type& child = h_.promise();
        promise_type& parentPromise = parent.promise();
        child.root = parentPromise.root;
        child.continuation = parent;
        child.root->leaf = h_;
        return h_;
    }
    void await_resume() noexcept {
        // Back in the parent: it is the innermost routine again.
        if (h_) {
            promise_type* root = h_.promise().root;
            root->leaf =
                h_.promise().continuation ? Handle::from_address(h_.promise().continuation.address()) : Handle{};
        }
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
// Frame counter and clocks read by the awaiters when they suspend.
long long CurrentFrame();
double CurrentScaledTime();
double CurrentRealTime();

inline void Suspend(Routine::Handle h, WaitKind kind, double wakeAt) {
    Routine::promise_type* root = h.promise().root;
    root->leaf = h;
    root->wait = kind;
    root->wakeAt = wakeAt;
    root->frameSuspended = CurrentFrame();
}
}  // namespace detail

// co_await eng::NextFrame();  resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::NextFrame, 0.0); }
    void await_resume() const noexcept {}
};

// co_await eng::Seconds(t);  t seconds of scaled game time (at least one frame).
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::Suspend(h, WaitKind::Seconds, detail::CurrentScaledTime() + seconds);
    }
    void await_resume() const noexcept {}
};

// co_await eng::RealSeconds(t);  t seconds of real time, unaffected by the time scale.
struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::Suspend(h, WaitKind::RealSeconds, detail::CurrentRealTime() + seconds);
    }
    void await_resume() const noexcept {}
};

// co_await eng::FixedStep();  resumes after the next physics step.
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::FixedStep, 0.0); }
    void await_resume() const noexcept {}
};

// co_await eng::Until([&]{ return request.done; });  checked once a frame, from the next frame on.
//
// The condition must be trivially destructible: capture by reference (or plain pointers and
// values), not shared_ptr or strings. GCC 12 destroys non-trivial temporaries of a co_await
// expression too early, which would free what the condition still uses; the check below turns
// that trap into a compile error. To wait on a shared request, keep it in a local and capture
// the local by reference.
template <typename F>
struct Until {
    static_assert(std::is_trivially_destructible_v<F>,
                  "eng::Until: capture by reference; non-trivial captures are unsafe in a co_await expression");
    explicit Until(F f) : condition(f) {}
    F condition;
    bool await_ready() const noexcept { return false; }  // always at least until the next frame
    void await_suspend(Routine::Handle h) {
        detail::Suspend(h, WaitKind::Until, 0.0);
        h.promise().root->condition = condition;  // small: stored inline by std::function
    }
    void await_resume() const noexcept {}
};
template <typename F>
Until(F) -> Until<F>;

// Identifies one started routine, so that it can be stopped. Zero is "none".
struct RoutineHandle {
    unsigned id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace eng
