// A level whose content is bad, started from the driver on a copy of the shipped content: the game
// refuses it with a line naming the file and the place, in the log and on screen, and goes on with
// the next level, which plays to its end (she is never left standing in an empty level).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/prefs/SqlitePreferenceStore.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Damages one level file in a private copy of the content, runs the real driver on it as a
// separate process, and judges the game by the JSON trace it prints. The fixture makes the copy
// and keeps the level's intact text. The test's table then holds one kind of damage per row, each
// applied to that intact text, written over the file and played. Child finds a named object inside
// the parsed level and returns a reference, so edits land in the document itself; a name that is
// not there throws, and a renamed object in the shipped level therefore stops the test.
json& Child(json& o, const std::string& name) {
    for (json& c : o["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
}

class RefusedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = eng::test::FreshTestDir("aisle-refused-level");
        fs::copy(AISLE_SOURCE_CONTENT_DIR, root_ / "content", fs::copy_options::recursive);
        // The intact text is kept because the file is overwritten for each row; starting from it
        // keeps one row's damage out of the next.
        original_ = eng::test::ReadAll(LevelFile());
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path LevelFile() const { return root_ / "content" / "templates" / "Levels" / "Level 7.json"; }

    // A launch straight into level 7 of the copy: a tap, a long walk. Returns the trace.
    std::vector<json> Play() {
        // The counter gives data1, data2 and so on, so progress saved by one launch cannot change
        // where the next one starts.
        const fs::path data = root_ / ("data" + std::to_string(++runs_));
        fs::create_directories(data);
        {
            // The inner block ends the store's life before the driver opens the same database
            // file.
            eng::SqlitePreferenceStore prefs(data / eng::SqlitePreferenceStore::kFileName, nullptr);
            prefs.SetInt("PP", 1);
            // Level indices count from zero: 6 is Level 7, and the level after it is index 7, the
            // number looked for in the log.
            prefs.SetInt("LevelNo", 6);
            prefs.SetInt("VisibleLevelId", 6);
            prefs.Save();
        }
        const fs::path script = root_ / "script.txt";
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before the driver reads it.
        std::ofstream(script) << "{\"wait\": 4.5}\n{\"press\": [0.5, 0.6]}\n{\"release\": true}\n{\"wait\": 50}\n";
        const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --seed 2 --content " +
                                eng::test::ShellQuote((root_ / "content").string()) + " --data-dir " +
                                eng::test::ShellQuote(data.string()) + " --trace - --script " +
                                eng::test::ShellQuote(script.string()) + " 2>/dev/null";
        return eng::test::TraceObjects(eng::test::CommandOutput(cmd));
    }

    fs::path root_;
    std::string original_;
    int runs_ = 0;
};

TEST_F(RefusedLevel, ABadLevelIsRefusedByNameAndTheNextOnePlaysToItsEnd) {
    struct Fault {
        const char* what;
        // Works on text and not on parsed JSON, so that a row can also pad the raw file, as the 10
        // MB one does.
        std::function<void(std::string&)> plant;  // on the text of Level 7.json
        std::vector<std::string> says;            // all in the refusal
    };
    // Turns a change to the parsed level into a change to its text. The inner lambda holds f by
    // value because it is called long after edit has returned.
    const auto edit = [](std::function<void(json&)> f) {
        return [f](std::string& text) {
            json doc = json::parse(text);
            f(doc);
            text = doc.dump(1);
        };
    };
    const std::vector<Fault> faults = {
        {"a typo in a field",
         edit([](json& d) {
             // The value moves unchanged to the misspelt key, so the name is all that is wrong
             // with the field.
             json& c = Child(Child(d["root"], "Pickups"), "Pair2_Hairs")["components"][0];
             c["PickTyep"] = c["PickType"];
             c.erase("PickType");
         }),
         {"Level 7.json", "Pair2_Hairs", "PickTyep", "unknown field"}},
        {"an unknown template",
         edit([](json& d) { Child(d["root"], "Ramp")["children"][3]["template"] = "Kit/RampSegmnet"; }),
         {"Level 7.json", "Ramp", "Kit/RampSegmnet"}},
        {"a pair spot past the finish",
         edit([](json& d) {
             Child(Child(d["root"], "Pickups"), "Pair5_Dress")["position"] = {0, 0, 130};
         }),
         {"Level 7.json", "Pickups/Pair5_Dress", "position", "130", "finish at 90"}},
        {"two finish lines",
         edit([](json& d) {
             // A copy and not a reference: the real Finish stays as it was, and the renamed one at
             // z 60 becomes the second.
             json second = Child(d["root"], "Finish");
             second["name"] = "Finish2";
             second["position"] = {0, 0, 60};
             d["root"]["children"].push_back(second);
         }),
         {"Level 7.json", "Finish2", "a second finish"}},
        {"a 10 MB file",
         [](std::string& text) { text.insert(text.size() - 2, std::string(10 << 20, ' ')); },
         {"Level 7.json", "larger than"}},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        std::string text = original_;
        f.plant(text);
        std::ofstream(LevelFile(), std::ios::binary | std::ios::trunc) << text;
        const std::vector<json> trace = Play();
        const json* refusal = nullptr;
        bool logged = false, nextLevel = false, ended = false;
        for (const json& e : trace) {
            const std::string ev = e.value("ev", "");
            const std::string said = e.value("text", "");
            // Keeps the first matching toast. The pointer leads into trace, which lives until the
            // end of this pass of the loop.
            if (ev == "toast" && said.find("Level 7 is refused") != std::string::npos && !refusal) refusal = &e;
            logged = logged || (ev == "log" && said.find("Level 7 is refused") != std::string::npos);
            nextLevel = nextLevel || (ev == "log" && said.find("playing level index 7 instead") != std::string::npos);
            // Losing counts as an end just as winning does, since the walk is not steered. The
            // name is read only for an active screen event, because looking up a missing key in a
            // const object is undefined.
            ended =
                ended || ev == "fail" || (ev == "screen" && e.value("active", false) && e["name"] == "CompleteScreen");
        }
        // Moves on to the next row instead of ending the test, and keeps the null pointer from
        // being followed below.
        if (!refusal) {
            ADD_FAILURE() << "the refusal is shown on screen";
            continue;
        }
        for (const std::string& s : f.says)
            EXPECT_NE((*refusal)["text"].get<std::string>().find(s), std::string::npos) << s << " in " << *refusal;
        EXPECT_TRUE(logged) << "and in the log";
        EXPECT_TRUE(nextLevel) << "the next level is played instead";
        EXPECT_TRUE(ended) << "and played to its end";
    }
}

}  // namespace
