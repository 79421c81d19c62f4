/*
 * Turns SIGINT and SIGTERM into a stored number that the rest of the program polls, so cleanup
 * runs outside the handler, and at the end lets the process die by that same signal.
 */
#include "app/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int sig) { g_signal = sig; }
}  // namespace

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGINT, SIGTERM}) {
        // A signal the caller chose to ignore (nohup, a background job of a shell) stays ignored.
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool StopRequested() { return g_signal != 0; }

int StopSignal() { return static_cast<int>(g_signal); }

void EndByStopSignal() {
    const int sig = StopSignal() != 0 ? StopSignal() : SIGTERM;
    // Death by a signal does not flush stdio buffers.
    std::fflush(nullptr);
    // With OnStopSignal still installed, raise would only set the flag again and return.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);  // not reached
}
