// The driver's command line contract: exit codes, the script reader, the trace, --dump-prefs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/DriverRun.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out;
};

using eng::test::ShellQuote;

// `prefix` goes before the binary (a `timeout N` for runs that are meant not to end).
Result RunDriver(const std::string& args, const std::string& prefix = "") {
    Result r;
    const std::string cmd = prefix + std::string(AISLE_BINARY_PATH) + " " + args + " 2>/dev/null";
    int status = -1;
    r.out = eng::test::CommandOutput(cmd, status);
    r.code = eng::test::ExitCode(status);
    return r;
}

class DriverExit : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = eng::test::FreshTestDir("aisle-driver");
        fs::create_directories(root_ / "content" / "scenes");
        Write("content/scenes/build.json", R"({"scenes": ["Boot"]})");
        Write("content/scenes/Boot.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
              "children": [{"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]}]})");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    std::string Base() const {
        return "--headless --content " + ShellQuote((root_ / "content").string()) + " --data-dir " +
               ShellQuote((root_ / "data").string());
    }
    fs::path root_;
};

}  // namespace

TEST_F(DriverExit, CodesFollowTheContract) {
    Write("ok.txt", "# comment\n\n{\"wait\": 0.1}\n{\"tap\": \"Go\"}\n");
    Write("bad.txt", "{\"wait\": 0.1}\n{\"wait\": -1}\n");
    Write("unknown.txt", "{\"jump\": true}\n");
    Write("quit.txt", "{\"quit\": true}\n{\"wait\": 100}\n");
    const struct {
        std::string args;
        int code;
    } cases[] = {
        {Base() + " --script " + ShellQuote((root_ / "ok.txt").string()), 0},
        {Base() + " --script " + ShellQuote((root_ / "quit.txt").string()), 0},
        {Base() + " --frames 3", 0},
        {Base() + " --script " + ShellQuote((root_ / "bad.txt").string()), 2},
        {Base() + " --script " + ShellQuote((root_ / "unknown.txt").string()), 2},
        {Base() + " --script " + ShellQuote((root_ / "missing.txt").string()), 2},
        {Base() + " --screen 0x5", 2},
        {Base() + " --seed abc", 2},
        {Base() + " --no-such-flag", 2},
        {"--headless --content " + ShellQuote((root_ / "nowhere").string()) + " --data-dir " +
             ShellQuote((root_ / "data").string()),
         1},
    };
    for (const auto& c : cases) EXPECT_EQ(RunDriver(c.args).code, c.code) << c.args;
}

TEST_F(DriverExit, AWaitTooLongToCountRunsOnInsteadOfEnding) {
    Write("long.txt", "{\"wait\": 1e308}\n");
    const Result r = RunDriver(Base() + " --script " + ShellQuote((root_ / "long.txt").string()), "timeout 2 ");
    EXPECT_EQ(r.code, 124) << "still running when the time-out stopped it";
}

TEST_F(DriverExit, TraceHasSceneScreenAndErrors) {
    Write("s.txt", "{\"wait\": 0.5}\n{\"tap\": \"Nobody\"}\n");
    const Result r = RunDriver(Base() + " --trace - --script " + ShellQuote((root_ / "s.txt").string()));
    ASSERT_EQ(r.code, 0);
    std::istringstream in(r.out);
    std::string line;
    bool scene = false, screen = false, error = false;
    long long lastFrame = 0;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line);
        ASSERT_TRUE(j.contains("frame") && j.contains("t") && j.contains("ev")) << line;
        EXPECT_GE(j["frame"].get<long long>(), lastFrame);
        lastFrame = j["frame"].get<long long>();
        if (j["ev"] == "scene") scene = j["name"] == "Boot" && j["index"] == 0;
        if (j["ev"] == "screen" && j["name"] == "Panel") screen = j["active"] == true;
        if (j["ev"] == "error") {
            error = true;
            EXPECT_EQ(j["frame"], 30) << "the tap comes after 0.5 s of 60 Hz frames";
        }
    }
    EXPECT_TRUE(scene);
    EXPECT_TRUE(screen);
    EXPECT_TRUE(error);
}

TEST_F(DriverExit, ADataFolderThatCannotBeMadeDoesNotStopTheGame) {
    Write("blocker", "a file where the data folder's parent should be");
    Write("s.txt", "{\"wait\": 0.2}\n");
    const std::string args = "--headless --content " + ShellQuote((root_ / "content").string()) + " --data-dir " +
                             ShellQuote((root_ / "blocker" / "data").string()) + " --trace - --script " +
                             ShellQuote((root_ / "s.txt").string());
    const Result r = RunDriver(args);
    ASSERT_EQ(r.code, 0) << "runs on, saving nothing";
    EXPECT_NE(r.out.find("kept in memory"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"ev\":\"scene\""), std::string::npos) << r.out;
}

TEST_F(DriverExit, UnreadableScriptsAndUnwritableOutputExitTwo) {
    Write("nul.txt", std::string("{\"wait\": 0.1}\n{\"wait\": 0.2}") + '\0' + "{\"quit\": true}\n");
    fs::create_directories(root_ / "folder");
    const std::string script = Base() + " --script ";
    const struct {
        std::string args;
        const char* why;
    } cases[] = {
        {script + ShellQuote((root_ / "folder").string()), "a folder"},
        {script + "/dev/zero", "an endless line of NUL bytes"},
        {script + ShellQuote((root_ / "nul.txt").string()), "a NUL byte inside a line"},
        {Base() + " --frames 2 --trace /dev/full", "a trace nothing can be written to"},
        {Base() + " --dump-prefs >/dev/full", "a dump nothing can be written to"},
        {Base() + " --frames 2 --state-hash >/dev/full", "a state hash nothing can be written to"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunDriver(c.args, "timeout 20 ").code, 2) << c.why;
}

// A data folder that takes no writes (here: a file size limit the database cannot grow past) is
// read, reported as an error in the trace, and the run goes on with its changes in memory.
// A file size limit (a full disk alike) that the store, its log or its index runs into: the game
// never dies of SIGXFSZ; the failed save is one `error`, the game goes on in memory, and what was
// saved before is still there. (The shell passes no ignored signal on: the game ignores it itself.)
TEST_F(DriverExit, SavesThatFailAreErrorsInTheTraceAndTheSavedDataIsKept) {
    for (const int blocks : {1, 40}) {  // 512 bytes: nothing grows; 20 KB: the index cannot be made whole
        SCOPED_TRACE(blocks);
        fs::remove_all(root_ / "data");
        const std::string data = " --data-dir " + ShellQuote((root_ / "data").string());
        Write("accept.txt", "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 1}\n");
        ASSERT_EQ(RunDriver("--headless" + data + " --script " + ShellQuote((root_ / "accept.txt").string())).code, 0);

        Write("play.txt", "{\"wait\": 4}\n{\"press\": [0.5, 0.6]}\n{\"release\": true}\n{\"wait\": 2}\n");
        const Result r =
            RunDriver("--headless" + data + " --trace - --script " + ShellQuote((root_ / "play.txt").string()),
                      "ulimit -f " + std::to_string(blocks) + "; ");
        ASSERT_EQ(r.code, 0) << "ended by SIGXFSZ?";
        std::istringstream in(r.out);
        std::string line;
        int errors = 0, prefsAfter = 0;
        while (std::getline(in, line)) {
            const auto j = nlohmann::json::parse(line);
            if (j["ev"] == "error" && j["text"].get<std::string>().starts_with("Preferences:")) ++errors;
            if (j["ev"] == "pref" && errors > 0) ++prefsAfter;
        }
        EXPECT_EQ(errors, 1) << r.out;
        EXPECT_GT(prefsAfter, 0) << "the game goes on writing its preferences (to memory)";
        const Result dump = RunDriver("--headless" + data + " --dump-prefs");
        ASSERT_EQ(dump.code, 0);
        EXPECT_EQ(nlohmann::json::parse(dump.out).value("PP", 0), 1) << "the saved notice answer is still there";
        // The analytics log took whole lines or none: a write cut short by the limit is taken back.
        std::ifstream events(root_ / "data" / "analytics.jsonl");
        while (std::getline(events, line)) EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
    }
}

// A damaged database is moved aside and a fresh one saves: one warning line in the trace's log,
// and no `error`, which stays for saves that fail.
TEST_F(DriverExit, ADamagedDatabaseIsOneLogLineAndNoError) {
    std::string junk(8192, '\0');
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131u + 7u) & 0xffu);
    Write("data/prefs.sqlite3", junk);
    Write("s.txt", "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 0.5}\n");
    const Result r = RunDriver("--headless --data-dir " + ShellQuote((root_ / "data").string()) +
                               " --trace - --script " + ShellQuote((root_ / "s.txt").string()));
    ASSERT_EQ(r.code, 0);
    std::istringstream in(r.out);
    std::string line;
    int moved = 0, errors = 0;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line);
        if (j["ev"] == "error") ++errors;
        if (j["ev"] == "log" && j["text"].get<std::string>().find("moved it to") != std::string::npos) ++moved;
    }
    EXPECT_EQ(moved, 1) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const Result dump = RunDriver("--headless --data-dir " + ShellQuote((root_ / "data").string()) + " --dump-prefs");
    EXPECT_EQ(nlohmann::json::parse(dump.out).value("PP", 0), 1) << "the fresh database saves";
}

// A content folder or build list that cannot be used is refused with its reason.
TEST_F(DriverExit, UnusableContentSaysWhy) {
    fs::create_directories(root_ / "folderlist" / "scenes" / "build.json");
    Write("emptylist/scenes/build.json", R"({"scenes": []})");
    const struct {
        const char* content;
        const char* says;
    } cases[] = {
        {"folderlist", "scenes/build.json is not a file"},
        {"emptylist", "the list is empty"},
        {"nowhere", "is not a folder"},
    };
    for (const auto& c : cases) {
        // "#" ends the command there: standard error is read along with the output.
        const Result r = RunDriver("--headless --content " + ShellQuote((root_ / c.content).string()) + " --data-dir " +
                                   ShellQuote((root_ / "data").string()) + " 2>&1 #");
        EXPECT_EQ(r.code, 1) << c.content;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST_F(DriverExit, DumpPrefsPrintsOneJsonObject) {
    const Result empty = RunDriver(Base() + " --dump-prefs");
    ASSERT_EQ(empty.code, 0);
    EXPECT_EQ(nlohmann::json::parse(empty.out), nlohmann::json::object());
}
