// SIGTERM and SIGINT end a headless run between two frames, with or without offscreen
// rendering: the process ends as the signal would have ended it, soon, with the trace whole
// to its last line and every saved write readable.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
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
    std::vector<std::string> args = {AISLE_BINARY_PATH, "--headless",
                                     "--data-dir",      (root / "data").string(),
                                     "--script",        (root / "s.txt").string(),
                                     "--trace",         (root / "trace").string()};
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

// Loopback listeners that never answer: `Silent` takes connections (the system does, into its
// queue) and never reads or answers; `Blackhole` has its queue full, so a connection to it never
// completes.
class Listener {
public:
    explicit Listener(bool blackhole) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, blackhole ? 0 : 16);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        for (int i = 0; blackhole && i < 3; ++i) {
            const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fill_.push_back(c);
        }
    }
    ~Listener() {
        for (int c : fill_) close(c);
        close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fill_;
};

// Whatever the network does, SIGTERM ends the game soon: the window game and the driver, signalled
// while starting, on the menu and in play, with a probe whose connection never completes (and a
// 30 s time-out), a collector and remote settings that never answer. Each probe, upload and
// download in flight is cancelled. The bound here is generous (before, the window took the whole
// 30 s); how soon it ends is measured by hand for the notes.
TEST(StopSignalNetwork, EndsSoonWhateverTheNetworkDoes) {
    Listener blackhole(true), silent(false);
    const fs::path root = fs::temp_directory_path() / ("aisle-stop-net-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silent.port());
    std::ofstream(root / "data" / "settings.json")
        << "{\"probe_address\": \"127.0.0.1:" << blackhole.port() << "\", \"probe_timeout_ms\": 30000, "
        << "\"analytics_collector\": \"" << silentUrl << "/events\", \"remote_settings\": \"" << silentUrl
        << "/settings.json\"}";
    std::ofstream(root / "s.txt") << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 1000000}\n";
    struct Moment {
        const char* name;
        bool window;
        int afterMs;  // signalled this long after the start
    };
    const Moment cases[] = {{"window starting", true, 150},
                            {"window running", true, 2500},
                            {"driver starting", false, 150},
                            {"driver running", false, 2500}};
    for (const Moment& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {AISLE_BINARY_PATH, "--data-dir", (root / "data").string()};
        if (!c.window) args.insert(args.end(), {"--headless", "--script", (root / "s.txt").string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The window opens on SDL's offscreen driver: no display is needed to run it.
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "DISPLAY=:99",
                                        "HOME=" + root.string()};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (c.window && WIFEXITED(status) && WEXITSTATUS(status) == 1) GTEST_SKIP() << "no offscreen window here";
            FAIL() << "the game ended before it was signalled";
        }
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        const auto signalled = std::chrono::steady_clock::now();
        pid_t done = 0;
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - signalled < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running 10 s after SIGTERM";
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
        std::printf("%s: ended %lld ms after SIGTERM\n", c.name, static_cast<long long>(ms.count()));
    }
    fs::remove_all(root);
}

}  // namespace
