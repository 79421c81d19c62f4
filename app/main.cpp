// aisle-dash: the game. With --headless it is also the automation driver: it plays the real
// scenes from a script of inputs and waits, and writes a trace of what happened.
//
//   the window run:   app/WindowRun.cpp
//   the headless run: app/HeadlessRun.cpp (the script's lines: app/ScriptPlayer.cpp)
//   what both set up: app/Launch.cpp (saved data, content, the platform, analytics, the world)
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ContentCheck.h"
#include "app/ExitStatus.h"
#include "app/HeadlessRun.h"
#include "app/StopSignals.h"
#include "app/WindowRun.h"

namespace {

const char* Argv0(int argc, char** argv) { return argc > 0 ? argv[0] : "aisle-dash"; }

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto parsed = ParseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "aisle-dash: %s\n%s", error.c_str(), UsageText());
        return kExitUsage;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return kExitOk;
    }
    if (cl.checkContent)
        return RunContentCheck(cl.checkContentDir.empty() ? cl.contentDir : cl.checkContentDir, Argv0(argc, argv));
    if (!cl.headless && (!cl.script.empty() || !cl.trace.empty() || cl.stateHash)) {
        std::fprintf(stderr, "aisle-dash: --script, --trace and --state-hash need --headless\n%s", UsageText());
        return kExitUsage;
    }
    return cl.headless ? RunHeadless(cl, Argv0(argc, argv)) : RunWindow(cl, Argv0(argc, argv));
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    try {
        const int rc = Run(argc, argv);
        // Stopped by SIGINT or SIGTERM: everything is closed and saved by now; end with the
        // signal's own status (130 or 143), as a run the signal ended at once would.
        if (StopRequested()) EndByStopSignal();
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aisle-dash: internal failure: %s\n", e.what());
        return kExitInternal;
    } catch (...) {
        std::fprintf(stderr, "aisle-dash: internal failure\n");
        return kExitInternal;
    }
}
