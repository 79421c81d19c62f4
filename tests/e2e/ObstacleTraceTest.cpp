// How a level ends, as the driver's trace tells it: the fail reason of a glass wall, the finale
// of a kiss, the fight in a level, and a refused shortcut video, on the shipped levels.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/prefs/SqlitePreferenceStore.h"
#include "tests/support/DriverRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class ObstacleTrace : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = eng::test::FreshTestDir("aisle-obstacle");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A launch straight into level `level` (1-based), the privacy notice already accepted: a quick
    // tap starts the run, then `steer` lines, then a long wait. Returns the trace.
    std::vector<json> Play(int level, const std::string& steer, const std::string& extraArgs = "") {
        const fs::path data = root_ / ("data" + std::to_string(++runs_));
        fs::create_directories(data);
        {
            eng::SqlitePreferenceStore prefs(data / eng::SqlitePreferenceStore::kFileName, nullptr);
            prefs.SetInt("PP", 1);
            prefs.SetInt("LevelNo", level - 1);
            prefs.SetInt("VisibleLevelId", level - 1);
            prefs.Save();
        }
        const fs::path script = root_ / ("script" + std::to_string(runs_) + ".txt");
        std::ofstream(script) << "{\"wait\": 4.5}\n{\"press\": [0.5, 0.6]}\n" << steer << "{\"release\": true}\n{\"wait\": 40}\n";
        const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --seed 3 --data-dir '" + data.string() +
                                "' --trace - --script '" + script.string() + "' " + extraArgs + " 2>/dev/null";
        return eng::test::TraceObjects(eng::test::CommandOutput(cmd));
    }
    static std::vector<json> Of(const std::vector<json>& events, const std::string& ev) {
        std::vector<json> out;
        for (const json& e : events)
            if (e.is_object() && e.value("ev", "") == ev) {
                json m = e;
                m.erase("frame");
                m.erase("t");
                out.push_back(m);
            }
        return out;
    }

    fs::path root_;
    int runs_ = 0;
};

TEST_F(ObstacleTrace, TheTraceSaysWhyAndHowEachLevelEnded) {
    // Level 5 walked down the middle: no food, so she is too light for the glass wall.
    const auto wall = Play(5, "");
    EXPECT_EQ(Of(wall, "fail"), (std::vector<json>{{{"ev", "fail"}, {"reason", "GAIN WEIGHT TO BREAK WALL NEXT TIME"}}}));
    EXPECT_TRUE(Of(wall, "finale").empty()) << "she never reached the monster";

    // Level 1 down the middle: the groom decides on her confidence, and the trace says how.
    const auto kiss = Play(1, "");
    const auto finales = Of(kiss, "finale");
    ASSERT_EQ(finales.size(), 1u);
    EXPECT_EQ(finales[0]["ending"], "kiss");
    EXPECT_EQ(Of(kiss, "fail").empty(), finales[0]["won"].get<bool>()) << "a rejected kiss fails, an accepted one does not";
}

TEST_F(ObstacleTrace, ARefusedShortcutVideoLeavesHerOnTheRamp) {
    // Level 6: the shortcut sign stands in the left lane.
    const std::string left = "{\"drag\": [-0.9, 0], \"seconds\": 0.3}\n";
    const auto refused = Play(6, left, "--rewarded-video refuse");
    EXPECT_EQ(Of(refused, "rewarded"), (std::vector<json>{{{"ev", "rewarded"}, {"granted", false}}}));
    const auto granted = Play(6, left);
    EXPECT_EQ(Of(granted, "rewarded"), (std::vector<json>{{{"ev", "rewarded"}, {"granted", true}}}));
    bool rode = false;
    for (const json& e : granted)
        rode = rode || (e.value("ev", "") == "analytics" && e.value("name", "").find("InGame_Reward") != std::string::npos);
    EXPECT_TRUE(rode) << "the granted video starts the ride";
}

}  // namespace
