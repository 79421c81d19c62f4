// How a level ends, as the driver's trace tells it: the fail reason of a glass wall, the finale
// of a kiss, the fight in a level, and a refused shortcut video, on the shipped levels.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/prefs/SqlitePreferenceStore.h"
#include "tests/support/DriverRun.h"
#include "tests/support/LevelFinder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class ObstacleTrace : public ::testing::Test {
protected:
    void SetUp() override { root_ = eng::test::FreshTestDir("aisle-obstacle"); }
    void TearDown() override { fs::remove_all(root_); }

    // A launch straight into level `level` (1-based), the privacy notice already accepted: a quick
    // tap starts the run, then `steer` lines, then a long wait. Returns the trace.
    std::vector<json> Play(int level, const std::string& steer, const std::string& extraArgs = "", int seed = 3) {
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
        std::ofstream(script) << "{\"wait\": 4.5}\n{\"press\": [0.5, 0.6]}\n"
                              << steer << "{\"release\": true}\n{\"wait\": 40}\n";
        const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --seed " + std::to_string(seed) +
                                " --data-dir '" + data.string() + "' --trace - --script '" + script.string() + "' " +
                                extraArgs + " 2>/dev/null";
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
    // The first glass-wall level walked down the middle: no food, so she is too light for the wall.
    const auto wall = Play(eng::test::FirstLevelWith(eng::test::HasObject("GlassWall")), "");
    EXPECT_EQ(Of(wall, "fail"),
              (std::vector<json>{{{"ev", "fail"}, {"reason", "GAIN WEIGHT TO BREAK WALL NEXT TIME"}}}));
    EXPECT_TRUE(Of(wall, "finale").empty()) << "she never reached the monster";

    // Level 1 down the middle: the groom decides on her confidence, and the trace says how.
    const auto kiss = Play(1, "");
    const auto finales = Of(kiss, "finale");
    ASSERT_EQ(finales.size(), 1u);
    EXPECT_EQ(finales[0]["ending"], "kiss");
    EXPECT_EQ(Of(kiss, "fail").empty(), finales[0]["won"].get<bool>())
        << "a rejected kiss fails, an accepted one does not";
}

// Every meeting with a wall answers within half a second with a sound or an effect, and a hop
// does not sound like a bump: the first level with a jump wall, the first with a glass wall and
// the first with a jump wall and a fight, each walked down the middle and in both lanes, so she
// meets them slim and heavy.
TEST_F(ObstacleTrace, EveryWallMeetingAnswersAtOnceAndAWinSoundsUnlikeAFailure) {
    const std::string lanes[] = {"", "{\"drag\": [-0.9, 0], \"seconds\": 0.3}\n",
                                 "{\"drag\": [0.9, 0], \"seconds\": 0.3}\n"};
    std::set<std::string> hopSounds, bumpSounds;
    int glassBroken = 0, glassHeld = 0;
    using eng::test::FirstLevelWith;
    using eng::test::HasObject;
    const int glassLevel = FirstLevelWith(HasObject("GlassWall"));
    const int fightLevel = FirstLevelWith(
        [](const eng::test::LevelInfo& l) { return HasObject("JumpWall")(l) && HasObject("MonsterFight")(l); });
    for (int level : {FirstLevelWith(HasObject("JumpWall")), glassLevel, fightLevel}) {
        for (const std::string& steer : lanes) {
            const auto events = Play(level, steer);
            for (const json& e : events) {
                if (e.value("ev", "") != "log" || e.value("text", "").rfind("FatLevel_", 0) != 0) continue;
                const double t0 = e["t"].get<double>();
                const bool slim = std::stod(e["text"].get<std::string>().substr(9)) < 0.5;
                bool answered = false;
                for (const json& a : events) {
                    const std::string ev = a.value("ev", "");
                    if ((ev != "sound" && ev != "particle") || a["t"].get<double>() < t0 ||
                        a["t"].get<double>() > t0 + 0.5)
                        continue;
                    answered = true;
                    if (ev == "sound") (slim ? hopSounds : bumpSounds).insert(a["type"].get<std::string>());
                }
                EXPECT_TRUE(answered) << "level " << level << ": a wall met at " << t0
                                      << " s is silent for half a second";
            }
            if (level != glassLevel) continue;
            // The glass wall: broken by a heavy runner (with its break sound), a bump for a light one.
            bool breakSound = false, bump = false, failed = false;
            for (const json& a : events) {
                breakSound = breakSound || (a.value("ev", "") == "sound" && a.value("type", "") == "GlassBreak");
                bump = bump || (a.value("ev", "") == "sound" && a.value("type", "") == "Fall");
                failed = failed || (a.value("ev", "") == "fail" &&
                                    a.value("reason", "") == "GAIN WEIGHT TO BREAK WALL NEXT TIME");
            }
            if (failed) {
                ++glassHeld;
                EXPECT_FALSE(breakSound) << "a pane that holds must not sound as if it broke";
                EXPECT_TRUE(bump) << "the bump tells her she failed";
            } else {
                glassBroken += breakSound;
            }
        }
    }
    EXPECT_GT(glassHeld, 0) << "some walk meets the glass wall light";
    EXPECT_GT(glassBroken, 0) << "some walk breaks through it heavy";
    EXPECT_FALSE(hopSounds.empty()) << "some walk hops a jump wall";
    EXPECT_FALSE(bumpSounds.empty()) << "some walk is stopped by one";
    for (const std::string& s : hopSounds)
        EXPECT_EQ(bumpSounds.count(s), 0u) << s << " plays for a hop and for a bump alike";
}

// A won monster finale is celebrated before the complete screen (confetti and cheers), and only
// a won one. Level 5 on seed 1: the right lane feeds her enough to win.
TEST_F(ObstacleTrace, AWonMonsterFinaleIsCelebrated) {
    int won = 0;
    // The first level that ends on the monster with nothing on the way a plain walk cannot pass.
    const int monsterLevel = eng::test::FirstLevelWith([](const eng::test::LevelInfo& l) {
        return l.props.value("EndingStyle", "") == "Monster" && !eng::test::HasObject("GlassWall")(l) &&
               !eng::test::HasObject("JumpWall")(l) && !eng::test::HasObject("MonsterFight")(l);
    });
    for (const char* steer :
         {"{\"drag\": [0.9, 0], \"seconds\": 0.3}\n", "{\"drag\": [-0.9, 0], \"seconds\": 0.3}\n", ""}) {
        const auto events = Play(monsterLevel, steer, "", 1);
        double finaleAt = -1.0, completeAt = 1e9;
        bool win = false;
        for (const json& e : events) {
            if (e.value("ev", "") == "finale" && e.value("ending", "") == "monster") {
                finaleAt = e["t"].get<double>();
                win = e["won"].get<bool>();
            }
            if (e.value("ev", "") == "screen" && e.value("name", "") == "CompleteScreen" && e.value("active", false))
                completeAt = std::min(completeAt, e["t"].get<double>());
        }
        if (finaleAt < 0.0) continue;
        bool confetti = false, cheers = false;
        for (const json& e : events) {
            const double t = e.value("t", 0.0);
            if (t < finaleAt || t > completeAt) continue;
            confetti = confetti || (e.value("ev", "") == "particle" && e.value("type", "") == "FinishConfiti");
            cheers = cheers || (e.value("ev", "") == "sound" && e.value("type", "") == "cheering");
        }
        EXPECT_EQ(confetti, win) << "confetti after a " << (win ? "won" : "lost") << " fight";
        EXPECT_EQ(cheers, win) << "cheers after a " << (win ? "won" : "lost") << " fight";
        if (win) {
            EXPECT_LT(completeAt, 1e9) << "a won finale completes the level";
        }
        won += win;
    }
    EXPECT_GT(won, 0) << "one of the walks wins the finale";
}

TEST_F(ObstacleTrace, ARefusedShortcutVideoLeavesHerOnTheRamp) {
    // The shortcut sign stands in the left lane.
    const int level = eng::test::FirstLevelWith(eng::test::HasObject("Shortcut"));
    const std::string left = "{\"drag\": [-0.9, 0], \"seconds\": 0.3}\n";
    const auto refused = Play(level, left, "--rewarded-video refuse");
    EXPECT_EQ(Of(refused, "rewarded"), (std::vector<json>{{{"ev", "rewarded"}, {"granted", false}}}));
    const auto granted = Play(level, left);
    EXPECT_EQ(Of(granted, "rewarded"), (std::vector<json>{{{"ev", "rewarded"}, {"granted", true}}}));
    bool rode = false;
    for (const json& e : granted)
        rode = rode ||
               (e.value("ev", "") == "analytics" && e.value("name", "").find("InGame_Reward") != std::string::npos);
    EXPECT_TRUE(rode) << "the granted video starts the ride";
}

}  // namespace
