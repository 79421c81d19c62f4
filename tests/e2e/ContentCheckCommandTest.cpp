// aisle-dash --check-content on a copy of the shipped content with one planted fault at a time:
// it exits non-zero naming the file, the object and the field, and 0 with its summary when the
// content is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverRun.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The temporary stream closes at the end of this statement, so the file is complete on disk before
// the checker is started on it.
void Save(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

// The child of `o` named `name` (an object of a template or scene file).
json& Child(json& o, const std::string& name) {
    // The loop hands out a reference into the document, so what a fault changes through it is what
    // gets saved. An object without "children" gives an empty loop and ends at the throw.
    for (json& c : o["children"])
        if (c["name"] == name) return c;
    // Throwing keeps a renamed object in the shipped content from turning a fault into one that
    // plants nothing.
    throw std::runtime_error("no child " + name);
}
// Returns the first component of that type, again as a reference into the document; a second one
// of the same type is not reached.
json& Comp(json& o, const std::string& type) {
    for (json& c : o["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}

// One row of the fault table: `plant` edits the parsed `file` in place, and `what` only labels a
// failure.
struct Fault {
    const char* what;
    const char* file;  // below content/
    std::function<void(json&)> plant;
    std::vector<std::string> says;  // every text must be in one problem line
};

class ContentCheckCommand : public ::testing::Test {
protected:
    void SetUp() override { root_ = eng::test::FreshTestDir("aisle-check-content"); }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the check on `dir`; returns the exit status, the standard error lines in `err`.
    int Check(const fs::path& dir, std::string& out, std::string& err) {
        // Standard error goes to a file of its own, so `out` holds standard output alone and the
        // tests can tell the summary from the problem lines.
        const fs::path errFile = root_ / "stderr.txt";
        int status = 0;
        out = eng::test::CommandOutput(std::string(AISLE_BINARY_PATH) + " --check-content " +
                                           eng::test::ShellQuote(dir.string()) + " 2>" +
                                           eng::test::ShellQuote(errFile.string()),
                                       status);
        err = eng::test::ReadAll(errFile);
        return eng::test::ExitCode(status);
    }
    fs::path root_;
};

TEST_F(ContentCheckCommand, WholeContentPassesWithItsSummary) {
    std::string out, err;
    EXPECT_EQ(Check(AISLE_SOURCE_CONTENT_DIR, out, err), 0) << err;
    EXPECT_NE(out.find("no problems"), std::string::npos) << out;
    EXPECT_NE(out.find(" levels "), std::string::npos) << out;
    // Counting newlines pins the summary to a single, finished line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line: " << out;
}

TEST_F(ContentCheckCommand, EachPlantedFaultIsNamedWithFileObjectAndField) {
    const std::vector<Fault> faults = {
        {"an unknown field",
         "templates/Levels/Level 1.json",
         [](json& d) { Comp(Child(Child(d["root"], "Obstacles"), "Onlookers"), "SpawnSidePlayer")["dif"] = 8; },
         {"Level 1.json", "Obstacles/Onlookers", "dif"}},
        {"a field of the wrong type",
         "templates/Levels/Level 2.json",
         [](json& d) { Comp(Child(Child(d["root"], "Pickups"), "Pair1_Fit"), "LevelGenerator")["Range"] = "wide"; },
         {"Level 2.json", "Pair1_Fit", "Range"}},
        {"a level path that names nothing",
         "scenes/GamePlay.json",
         [](json& d) {
             // The level is picked by position: index 2 is the third child, which the expected
             // text calls "Level(3)". Reordering the levels in the scene breaks this row.
             for (json& o : d["objects"])
                 if (o["name"] == "Scenerio1_Levels")
                     Comp(o["children"][2], "LevelProperties")["Path"] = "Levels/Nowhere";
         },
         {"GamePlay.json", "Level(3)", "Path", "Levels/Nowhere"}},
        {"a level without its finish",
         "templates/Levels/Level 3.json",
         [](json& d) {
             auto& kids = d["root"]["children"];
             for (size_t i = 0; i < kids.size(); ++i)
                 if (kids[i]["name"] == "Finish") kids.erase(i);
         },
         {"Level 3.json", "unreachable finish", "no finish"}},
        {"a ramp with a hole",
         "templates/Levels/Level 1.json",
         [](json& d) { Child(d["root"], "Ramp")["children"].erase(4); },
         {"Level 1.json", "unreachable finish", "the ramp has a gap from"}},
        {"a pair spot off the side of the ramp",
         "templates/Levels/Level 4.json",
         [](json& d) {
             Child(Child(d["root"], "Pickups"), "Pair2_Hairs")["position"] = {2.5, 0, 30};
         },
         {"Level 4.json", "Pickups/Pair2_Hairs", "position", "off the ramp"}},
        {"a pair spot past the finish",
         "templates/Levels/Level 7.json",
         [](json& d) {
             // The third number is the distance along the level: 130 lies past this level's finish
             // at 90, and the message must give both.
             Child(Child(d["root"], "Pickups"), "Pair1_Dress")["position"] = {0, 0, 130};
         },
         {"Level 7.json", "Pickups/Pair1_Dress", "position", "130", "finish at 90"}},
        {"a jump wall before she can slim down",
         "templates/Levels/Level 3.json",
         [](json& d) {
             Child(Child(d["root"], "Obstacles"), "JumpWall1")["position"] = {0, 0, 5};
         },
         {"Level 3.json", "JumpWall1", "unreachable finish", "lighter than 0.5"}},
        {"an unknown template",
         "templates/Levels/Level 5.json",
         [](json& d) { Child(d["root"], "Ramp")["children"][0]["template"] = "Kit/RampSegmnet"; },
         {"Level 5.json", "Kit/RampSegmnet"}},
    };
    // One copy serves all the faults, so each round has to put its file back before the next one
    // starts.
    const fs::path copy = root_ / "content";
    fs::copy(AISLE_SOURCE_CONTENT_DIR, copy, fs::copy_options::recursive);
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        const fs::path file = copy / f.file;
        // Kept as text, not as parsed JSON, because Save lays the file out anew.
        const std::string original = eng::test::ReadAll(file);
        json doc = json::parse(original);
        f.plant(doc);
        Save(file, doc);
        std::string out, err;
        // A failed EXPECT lets the round go on, so the file is still restored and the remaining
        // faults are still tried.
        EXPECT_EQ(Check(copy, out, err), 1) << out;
        bool named = false;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);) {
            // The texts must share one line: for the pair spot past the finish, "130" in one line
            // and "finish at 90" in another would not count.
            bool all = true;
            for (const std::string& s : f.says) all = all && line.find(s) != std::string::npos;
            named = named || all;
        }
        EXPECT_TRUE(named) << "no line says all of it:\n" << err;
        EXPECT_NE(out.find("problem"), std::string::npos) << out;
        // Without this the next fault would be checked together with this one, and its exit status
        // of 1 would prove nothing.
        std::ofstream(file) << original;
    }
}

TEST_F(ContentCheckCommand, AFolderWithoutContentIsABadCommandLine) {
    std::string out, err;
    // The fresh folder holds just the redirected stderr.txt. Status 2 sets a wrong folder apart
    // from the 1 that faulty content gives.
    EXPECT_EQ(Check(root_, out, err), 2);
    EXPECT_NE(err.find("no content folder"), std::string::npos) << err;
}

}  // namespace
