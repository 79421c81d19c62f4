// The same seed, script and saved data give the same trace, byte for byte: a run can be replayed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/DriverRun.h"

namespace fs = std::filesystem;

using eng::test::ReadAll;

TEST(Replay, SameSeedScriptAndDataGiveTheSameTrace) {
    const fs::path root = eng::test::FreshTestDir("aisle-replay");
    std::ofstream(root / "s.txt")
        << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n{\"press\": [0.5, 0.6]}\n"
           "{\"drag\": [0.3, 0], \"seconds\": 0.5}\n{\"wait\": 3}\n{\"drag\": [-0.5, 0], \"seconds\": 1}\n"
           "{\"release\": true}\n{\"wait\": 25}\n{\"tap\": \"Next\"}\n{\"tap\": \"ForceKiss\"}\n{\"wait\": 5}\n";
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path data = root / ("data" + std::to_string(i));
        const fs::path trace = root / ("trace" + std::to_string(i));
        const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --seed 5 --data-dir '" + data.string() +
                                "' --script '" + (root / "s.txt").string() + "' --trace '" + trace.string() +
                                "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        traces[i] = ReadAll(trace);
    }
    EXPECT_GT(traces[0].size(), 1000u) << "the run did something";
    EXPECT_NE(traces[0].find("\"name\":\"GamePlay\""), std::string::npos);
    // The pair spots placed their pickups and her look changed: the same ramp, the same picks.
    EXPECT_NE(traces[0].find("\"text\":\"Pair Pair1_Dress: "), std::string::npos);
    EXPECT_NE(traces[0].find("\"ev\":\"look\""), std::string::npos);
    EXPECT_EQ(traces[0], traces[1]);
    fs::remove_all(root);
}

namespace {

// Runs the driver and returns its standard output.
std::string RunDriver(const std::string& args, int& status) {
    const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless " + args + " 2>/dev/null";
    return eng::test::CommandOutput(cmd, status);
}

std::string LastLine(const std::string& s) {
    const size_t end = s.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const size_t start = s.find_last_of('\n', end);
    return s.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

// The state hash is the last line of standard output, after a trace written there too; the same
// seed and script give the same hash, and a run that steers differently gives another.
TEST(Replay, StateHashIsTheLastLineAndFollowsTheRun) {
    const fs::path root = eng::test::FreshTestDir("aisle-hash");
    const std::string start = "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n{\"press\": [0.5, 0.6]}\n";
    std::ofstream(root / "a.txt") << start << "{\"drag\": [0.3, 0], \"seconds\": 0.5}\n{\"wait\": 6}\n";
    std::ofstream(root / "b.txt") << start << "{\"drag\": [0.29, 0], \"seconds\": 0.5}\n{\"wait\": 6}\n";
    const auto run = [&](const char* script, const char* data, bool traceToStdout) {
        int status = 0;
        const std::string out =
            RunDriver("--seed 7 --state-hash --data-dir '" + (root / data).string() + "' --script '" +
                          (root / script).string() + "'" + (traceToStdout ? " --trace -" : ""),
                      status);
        EXPECT_EQ(status, 0);
        const std::string last = LastLine(out);
        EXPECT_EQ(last.size(), 16u) << out.substr(out.size() > 200 ? out.size() - 200 : 0);
        EXPECT_EQ(last.find_first_not_of("0123456789abcdef"), std::string::npos) << last;
        return last;
    };
    const std::string a1 = run("a.txt", "a1", true);
    const std::string a2 = run("a.txt", "a2", false);
    const std::string b = run("b.txt", "b", false);
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1, b) << "a slightly different drag ends somewhere else";
    fs::remove_all(root);
}

// The driver's background lines: the game clock stands still between going and coming back
// (the log lines of both give the same game time and frame), and the run goes on after.
TEST(Replay, BackgroundHoldsTheGameClockUntilTheAppComesBack) {
    const fs::path root = eng::test::FreshTestDir("aisle-bg");
    std::ofstream(root / "s.txt") << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n{\"press\": [0.5, 0.6]}\n"
                                     "{\"release\": true}\n{\"wait\": 1}\n{\"background\": true}\n{\"wait\": 20}\n"
                                     "{\"background\": false}\n{\"wait\": 1}\n{\"lowmemory\": true}\n{\"wait\": 1}\n";
    int status = 0;
    const std::string out = RunDriver(
        "--data-dir '" + (root / "data").string() + "' --script '" + (root / "s.txt").string() + "' --trace -", status);
    EXPECT_EQ(status, 0);
    const auto logged = [&](const std::string& start) {
        const size_t at = out.find("\"text\":\"" + start);
        if (at == std::string::npos) return std::string();
        const size_t from = at + 8 + start.size();
        return out.substr(from, out.find('"', from) - from);
    };
    const std::string paused = logged("app paused at ");
    const std::string resumed = logged("app resumed at ");
    ASSERT_FALSE(paused.empty()) << out.substr(0, 2000);
    EXPECT_EQ(paused, resumed) << "same game time and frame on both sides of the time away";
    EXPECT_NE(out.find("low memory at"), std::string::npos);
    // The 20 s away ran no frames: the run ends about 7.5 s of frames after launch.
    const size_t lastFrame = out.rfind("\"frame\":");
    ASSERT_NE(lastFrame, std::string::npos);
    EXPECT_LT(std::stoll(out.substr(lastFrame + 8)), 60 * 9);
    fs::remove_all(root);
}

// A seed gives one ramp whatever the device: the pair spots of a level place the same items at
// 2, 3 and 4 GB, though only the larger devices line the run with onlookers (drawn at random).
TEST(Replay, TheSameSeedPlacesTheSamePairsOnEveryMemoryTier) {
    const fs::path root = eng::test::FreshTestDir("aisle-tiers");
    std::ofstream(root / "s.txt") << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 5}\n";
    const auto pairs = [&](int memoryMb) {
        int status = 0;
        const std::string out = RunDriver("--seed 6 --memory-mb " + std::to_string(memoryMb) + " --data-dir '" +
                                              (root / ("data" + std::to_string(memoryMb))).string() + "' --script '" +
                                              (root / "s.txt").string() + "' --trace -",
                                          status);
        EXPECT_EQ(status, 0);
        std::string lines;
        for (size_t at = out.find("\"text\":\"Pair "); at != std::string::npos;
             at = out.find("\"text\":\"Pair ", at + 1))
            lines += out.substr(at + 8, out.find('"', at + 8) - (at + 8)) + "\n";
        return lines;
    };
    const std::string at4 = pairs(4096);
    ASSERT_NE(at4.find("Pair Pair1_"), std::string::npos) << "the level placed its pairs";
    EXPECT_EQ(pairs(3072), at4);
    EXPECT_EQ(pairs(2048), at4);
    fs::remove_all(root);
}

// The watchful script lines a bot plays with: "until_z" waits for the runner to pass a place (or
// for its longest wait), "steer_to" drags her to a lane from wherever she stands.
TEST(Replay, UntilZWaitsForTheRunnerAndSteerToBringsHerToALane) {
    const fs::path root = eng::test::FreshTestDir("aisle-watchful");
    const std::string start = "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n{\"press\": [0.5, 0.6]}\n";
    struct Case {
        const char* name;
        std::string steer;
        bool dressed;  // level 1's first pair spot (world z -14) holds two good dresses, at +-0.75
    } cases[] = {
        {"down the middle", "", false},
        {"to the right lane", "{\"steer_to\": 0.75, \"seconds\": 0.25}\n", true},
        {"left then back to the middle",
         "{\"steer_to\": -0.75, \"seconds\": 0.25}\n{\"wait\": 0.4}\n"
         "{\"steer_to\": 0, \"seconds\": 0.25}\n",
         false},
        {"to the left lane in two moves",
         "{\"steer_to\": -0.3, \"seconds\": 0.25}\n{\"wait\": 0.2}\n"
         "{\"steer_to\": -0.75, \"seconds\": 0.25}\n",
         true},
    };
    long long frameAtQuit = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = root / "s.txt";
        // Level 1 starts at world z -30: steer 8 m in, look 20 m in.
        std::ofstream(script) << start << "{\"until_z\": -22, \"seconds\": 30}\n"
                              << c.steer
                              << "{\"until_z\": -10, \"seconds\": 30}\n{\"tap\": \"Mark\"}\n{\"quit\": true}\n";
        int status = 0;
        const std::string out = RunDriver(
            "--seed 2 --data-dir '" + (root / c.name).string() + "' --script '" + script.string() + "' --trace -",
            status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.find("\"slot\":\"dress\"") != std::string::npos, c.dressed) << out.substr(0, 3000);
        // The tap on a button that is not there leaves an error event: the frame the wait ended.
        if (c.steer.empty()) frameAtQuit = std::stoll(out.substr(out.rfind("\"frame\":") + 8));
        EXPECT_NE(out.rfind("\"ev\":\"error\""), std::string::npos);
    }
    // She walks at about 4.7 to 7.2 m/s: 20 m after the press takes 3 to 4.5 s, not the 60 s allowed.
    EXPECT_GT(frameAtQuit, 270 + 60 * 2);
    EXPECT_LT(frameAtQuit, 270 + 60 * 6);

    // A place she never reaches ends the wait at its longest.
    std::ofstream(root / "far.txt") << start
                                    << "{\"until_z\": 5000, \"seconds\": 2}\n{\"tap\": \"Mark\"}\n{\"quit\": true}\n";
    int status = 0;
    const std::string far = RunDriver(
        "--data-dir '" + (root / "far").string() + "' --script '" + (root / "far.txt").string() + "' --trace -",
        status);
    EXPECT_EQ(status, 0);
    const size_t mark = far.rfind("\"frame\":");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ(std::stoll(far.substr(mark + 8)), 270 + 120) << "the press frame and two seconds";
    fs::remove_all(root);
}

// A scene loaded again (a restart, the next level) is a copy of the scene as first built; built
// again from its file instead, the player sees the same: the same trace, byte for byte, and the
// same world at the end (every object, its place and state, the counters, the saved data).
TEST(Replay, ACopiedReloadGivesTheTraceAndWorldOfARebuiltOne) {
    const fs::path root = eng::test::FreshTestDir("aisle-reload-copy");
    std::string tapRestart, tapNext;
    for (int i = 0; i < 80; ++i) {
        tapRestart += "{\"wait\": 0.5}\n{\"tap\": \"Restart_Btn\"}\n";
        tapNext += "{\"wait\": 0.5}\n{\"tap\": \"Next\"}\n";
    }
    // Two runs down the middle, each failed and restarted; a run in the right lane won and the
    // next level taken; a little of that level, steered both ways.
    const std::string straight = "{\"press\": [0.5, 0.6]}\n{\"release\": true}\n";
    const std::string right = "{\"press\": [0.05, 0.6]}\n{\"drag\": [0.9, 0], \"seconds\": 1}\n{\"release\": true}\n";
    std::ofstream(root / "s.txt") << "{\"wait\": 1}\n{\"tap\": \"Accept\"}\n{\"wait\": 3.5}\n"
                                  << straight << tapRestart << "{\"wait\": 1}\n"
                                  << straight << tapRestart << "{\"wait\": 1}\n"
                                  << right << tapNext << "{\"wait\": 1}\n"
                                  << "{\"press\": [0.5, 0.6]}\n{\"drag\": [-0.3, 0], \"seconds\": 0.5}\n"
                                     "{\"drag\": [0.5, 0], \"seconds\": 1}\n{\"release\": true}\n{\"wait\": 4}\n";
    std::string traces[2], hashes[2];
    const char* ways[2] = {"clone", "rebuild"};
    for (int i = 0; i < 2; ++i) {
        const fs::path data = root / (std::string("data-") + ways[i]);
        const fs::path trace = root / (std::string("trace-") + ways[i]);
        int status = 0;
        const std::string out =
            RunDriver("--seed 11 --reload " + std::string(ways[i]) + " --state-hash --data-dir '" + data.string() +
                          "' --script '" + (root / "s.txt").string() + "' --trace '" + trace.string() + "'",
                      status);
        ASSERT_EQ(eng::test::ExitCode(status), 0) << ways[i];
        traces[i] = ReadAll(trace);
        hashes[i] = LastLine(out);
    }
    size_t loads = 0;
    for (size_t at = 0; (at = traces[0].find("\"name\":\"GamePlay\"", at)) != std::string::npos; ++at) ++loads;
    EXPECT_GE(loads, 4u) << "the gameplay scene was loaded, restarted twice and loaded for the next level";
    EXPECT_NE(traces[0].find("\"name\":\"CompleteScreen\""), std::string::npos) << "the third run was won";
    EXPECT_EQ(hashes[0].size(), 16u);
    EXPECT_EQ(hashes[0], hashes[1]) << "the world after copied reloads differs from the rebuilt one";
    EXPECT_EQ(traces[0], traces[1]);
    fs::remove_all(root);
}

// The command line names the two ways only.
TEST(Replay, TheReloadWayIsCloneOrRebuild) {
    int status = 0;
    RunDriver("--reload copy --frames 1 --data-dir /nonexistent-aisle-dir", status);
    EXPECT_EQ(eng::test::ExitCode(status), 2);
}
