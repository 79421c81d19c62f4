// The data folder's settings.json: numbers are held to their ranges (never wrapped or overflowed
// on the way into the game's types), wrong kinds keep the default, and each says so in one note.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/AppSettings.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;

namespace {

// Puts a settings.json in a fresh folder, lets AppSettings::Load read that folder, and compares
// the values and notes that come back. Both tests walk a table. The first passes JSON text through
// the fixture's Load helper; the second calls AppSettings::Load itself, because some of its rows
// put something other than a regular file at the path. The folder is shared by the rows of a test,
// so the old entry is removed before a new one is made.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = eng::test::FreshTestDir("aisle-settings"); }
    void TearDown() override { fs::remove_all(dir_); }
    AppSettings Load(const std::string& text) {
        fs::remove_all(dir_ / "settings.json");
        std::ofstream(dir_ / "settings.json") << text;
        return AppSettings::Load(dir_);
    }
    // Joins the notes into one text for failure messages, so that a wrong count shows what was
    // said.
    static std::string Notes(const AppSettings& s) {
        std::string all;
        for (const auto& n : s.notes) all += n + "\n";
        return all;
    }
    fs::path dir_;
};

TEST_F(SettingsFile, NumbersAreHeldToTheirRangesWithANote) {
    struct Case {
        const char* text;
        int probeTimeoutMs;
        int reachabilityEveryMs;
        double loadSeconds;
        double noFillRate;
        const char* note;  // part of the one note; empty: none
    };
    // Fields a row does not set are expected at their defaults (1000, 10000, 1.5, 0.1), so a bad
    // value must not disturb its neighbours. 2147483648 is one more than a 32-bit int holds and
    // must come out as 60000, not as a negative number. A number out of range goes to the nearer
    // bound, while 2.5 or a quoted "30000" gives the default 1000.
    const Case cases[] = {
        {R"({"probe_timeout_ms": 2500})", 2500, 10000, 1.5, 0.1, ""},
        {R"({"probe_timeout_ms": 2147483648})", 60000, 10000, 1.5, 0.1,
         "\"probe_timeout_ms\" is 2147483648, outside 1..60000"},
        {R"({"probe_timeout_ms": 1e10})", 60000, 10000, 1.5, 0.1, "outside 1..60000; 60000 is used"},
        {R"({"probe_timeout_ms": -5})", 1, 10000, 1.5, 0.1, "outside 1..60000; 1 is used"},
        {R"({"probe_timeout_ms": 99999999999999999999999})", 60000, 10000, 1.5, 0.1, "outside"},
        {R"({"probe_timeout_ms": 2.5})", 1000, 10000, 1.5, 0.1, "must be a whole number"},
        {R"({"probe_timeout_ms": "30000"})", 1000, 10000, 1.5, 0.1, "must be a number"},
        {R"({"reachability_every_ms": -2147483649})", 1000, 100, 1.5, 0.1, "\"reachability_every_ms\" is -2147483649"},
        {R"({"ads": {"load_seconds": 1e308, "no_fill_rate": 0.5}})", 1000, 10000, 60, 0.5, "\"ads.load_seconds\" is"},
        {R"({"ads": {"no_fill_rate": 7}})", 1000, 10000, 1.5, 1.0, "\"ads.no_fill_rate\" is 7, outside 0..1"},
        {R"({"ads": [1, 2]})", 1000, 10000, 1.5, 0.1, "\"ads\" must be an object"},
        {R"({"ads": "fast"})", 1000, 10000, 1.5, 0.1, "\"ads\" must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AppSettings s = Load(c.text);
        EXPECT_EQ(s.probeTimeoutMs, c.probeTimeoutMs);
        EXPECT_EQ(s.reachabilityEveryMs, c.reachabilityEveryMs);
        EXPECT_DOUBLE_EQ(s.ads.loadSeconds, c.loadSeconds);
        EXPECT_DOUBLE_EQ(s.ads.noFillRate, c.noFillRate);
        // An empty text is found in any string, so rows without a note need this branch to prove
        // that nothing was said.
        if (*c.note == '\0') {
            EXPECT_TRUE(s.notes.empty()) << Notes(s);
        } else {
            // ASSERT, because the next line reads the first note and there may be none.
            ASSERT_EQ(s.notes.size(), 1u) << Notes(s);
            EXPECT_NE(s.notes[0].find(c.note), std::string::npos) << s.notes[0];
        }
    }
}

TEST_F(SettingsFile, AFileThatCannotBeUsedKeepsTheDefaultsAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* note;
    };
    // The 70000 letters form valid JSON that is over 65536 bytes, so size is the one reason to
    // refuse it.
    const Case cases[] = {
        {"not an object", [](const fs::path& f) { std::ofstream(f) << "[1]"; }, "is not a JSON object"},
        {"over 64 KB", [](const fs::path& f) { std::ofstream(f) << "{\"a\": \"" << std::string(70000, 'x') << "\"}"; },
         "larger than 64 KB"},
        {"a FIFO", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }, "a FIFO, not a file"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a file, a FIFO or a folder alike. mkfifo fails on a path that already exists, so
        // a leftover would spoil the next row.
        fs::remove_all(dir_ / "settings.json");
        c.make(dir_ / "settings.json");
        const AppSettings s = AppSettings::Load(dir_);  // never waits on a FIFO
        EXPECT_EQ(s.probeTimeoutMs, 1000);
        ASSERT_EQ(s.notes.size(), 1u) << Notes(s);
        EXPECT_NE(s.notes[0].find(c.note), std::string::npos) << s.notes[0];
    }
}

}  // namespace
