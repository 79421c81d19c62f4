// SIGTERM and SIGINT end a headless run between two frames, with or without offscreen
// rendering: the process ends as the signal would have ended it, soon, with the trace whole
// to its last line and every saved write readable.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DriverRun.h"

extern char** environ;

namespace fs = std::filesystem;
using eng::test::ReadAll;

namespace {

struct Case {
    const char* name;
    bool screenshot;
    int sig;
};

class StopSignal : public ::testing::TestWithParam<Case> {};

TEST_P(StopSignal, EndsTheRunSoonWithItsTraceAndSavedDataWhole) {
    const Case c = GetParam();
    const fs::path root = fs::temp_directory_path() / ("aisle-stop-" + std::to_string(::getpid()) + "-" + c.name);
    fs::remove_all(root);
    fs::create_directories(root);
    // Accept the notice, then a wait far longer than the test.
    std::ofstream(root / "s.txt") << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n{\"wait\": 1000000}\n";
    std::vector<std::string> args = {AISLE_BINARY_PATH, "--headless", "--data-dir", (root / "data").string(),
                                     "--script", (root / "s.txt").string(), "--trace", (root / "trace").string()};
    if (c.screenshot) {
        for (const char* a : {"--screenshot", "", "--screen", "270x480"}) args.emplace_back(a);
        args[args.size() - 3] = (root / "shot.png").string();
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attr);

    // Signal once the gameplay scene is up (the run is well into its frames by then).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadAll(root / "trace").find("\"name\":\"GamePlay\"") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int early = 0;
    if (::waitpid(pid, &early, WNOHANG) == pid) {
        // Ended before the signal: only acceptable where there is no offscreen GL to render with.
        if (c.screenshot && WIFEXITED(early) && WEXITSTATUS(early) == 1) GTEST_SKIP() << "no offscreen rendering here";
        FAIL() << "the run ended before it was signalled";
    }
    ASSERT_EQ(::kill(pid, c.sig), 0);

    // Generous: this checks that it ends at all (before the change it never did with a
    // screenshot); how soon is shown by hand in the notes, not timed here.
    int status = 0;
    pid_t done = 0;
    const auto stopBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < stopBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the run did not end on the signal";
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), c.sig);

    const std::string trace = ReadAll(root / "trace");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "the last trace line is whole";
    EXPECT_FALSE(fs::exists(root / "shot.png")) << "no screenshot of a run cut short";
    const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --dump-prefs --data-dir '" +
                            (root / "data").string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    const size_t n = fread(buf, 1, sizeof buf, p);
    pclose(p);
    EXPECT_NE(std::string(buf, n).find("\"PP\":1"), std::string::npos) << std::string(buf, n);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignal,
                         ::testing::Values(Case{"TermPlain", false, SIGTERM}, Case{"TermScreenshot", true, SIGTERM},
                                           Case{"IntScreenshot", true, SIGINT}),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
