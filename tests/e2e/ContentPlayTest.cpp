// The shipped content played end to end through the headless driver: the privacy notice of the
// first launch, the loading bar, a level run to its finish, and the buttons that reload the
// gameplay scene with the right level counters.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using eng::test::ShellQuote;

// Runs `cmd`; returns its standard output and gives its exit code (-1: it did not exit by itself).
std::string RunCommand(const std::string& cmd, int& code) {
    int status = -1;
    std::string out = eng::test::CommandOutput(cmd, status);
    code = eng::test::ExitCode(status);
    return out;
}

// One launch of the game: its exit code and its trace.
struct Launch {
    int code = -1;
    std::vector<json> events;

    std::vector<json> Of(const std::string& ev) const {
        std::vector<json> out;
        for (const auto& e : events)
            if (e["ev"] == ev) out.push_back(e);
        return out;
    }
    // Seconds since launch of the first event that matches, or -1.
    double FirstTime(const std::function<bool(const json&)>& match, double after = -1.0) const {
        for (const auto& e : events)
            if (e["t"].get<double>() > after && match(e)) return e["t"].get<double>();
        return -1.0;
    }
    // The first `particle` event of that effect type, or null.
    const json* Particle(const std::string& type) const {
        for (const auto& e : events)
            if (e["ev"] == "particle" && e["type"] == type) return &e;
        return nullptr;
    }
    double Shown(const std::string& screen, double after = -1.0) const {
        return FirstTime(
            [&](const json& e) { return e["ev"] == "screen" && e["name"] == screen && e["active"] == true; }, after);
    }
    int SceneLoads(const std::string& name) const {
        int n = 0;
        for (const auto& e : Of("scene"))
            if (e["name"] == name) ++n;
        return n;
    }
    double SceneTime(const std::string& name, double after = -1.0) const {
        return FirstTime([&](const json& e) { return e["ev"] == "scene" && e["name"] == name; }, after);
    }
};

// Script pieces. The notice is answered after a second; the menu is up 3.5 s later.
const char* kAccept = "{\"wait\": 1}\n{\"tap\": \"Accept\"}\n{\"wait\": 3.5}\n";
const char* kLaterLaunchBoot = "{\"wait\": 4}\n";
// Touch and slide right by 0.9 of the screen width: she ends up in the right lane (x about 0.75),
// where the first level keeps all its good items.
const char* kSteerRight = "{\"press\": [0.05, 0.6]}\n{\"drag\": [0.9, 0], \"seconds\": 1}\n{\"release\": true}\n";
// A quick tap (released before any frame ran: the driver shows it pressed for one frame, as the
// window does) starts the run; she walks the middle of the ramp, between every pair.
const char* kStraight = "{\"press\": [0.5, 0.6]}\n{\"release\": true}\n";

// Taps NAME every half second for a while: the screen that carries it shows up when it does,
// and taps before that only leave an error line in the trace.
std::string TapWhenShown(const std::string& name, double seconds) {
    std::string s;
    for (double t = 0; t < seconds; t += 0.5) s += "{\"wait\": 0.5}\n{\"tap\": \"" + name + "\"}\n";
    return s;
}

class ContentPlay : public ::testing::Test {
protected:
    void SetUp() override { root_ = eng::test::FreshTestDir("aisle-content"); }
    void TearDown() override { fs::remove_all(root_); }

    Launch Play(const std::string& script, const fs::path& content = {}) {
        const fs::path file = root_ / ("script" + std::to_string(++runs_) + ".txt");
        std::ofstream(file) << script;
        Launch l;
        const std::string contentFlag = content.empty() ? std::string() : " --content " + ShellQuote(content.string());
        const std::string out = RunCommand(std::string(AISLE_BINARY_PATH) + " --headless --seed 7 --data-dir " +
                                               ShellQuote((root_ / "data").string()) + contentFlag +
                                               " --trace - --script " + ShellQuote(file.string()) + " 2>/dev/null",
                                           l.code);
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            try {
                l.events.push_back(json::parse(line));
            } catch (const json::exception&) {
                ADD_FAILURE() << "trace line is not JSON: " << line;
            }
        }
        return l;
    }
    json Prefs() {
        int code = 0;
        const std::string out = RunCommand(std::string(AISLE_BINARY_PATH) + " --headless --dump-prefs --data-dir " +
                                               ShellQuote((root_ / "data").string()) + " 2>/dev/null",
                                           code);
        EXPECT_EQ(code, 0);
        try {
            return json::parse(out);
        } catch (const json::exception&) {
            ADD_FAILURE() << "--dump-prefs printed no JSON: " << out;
            return json::object();
        }
    }
    static int Int(const json& prefs, const char* key) { return prefs.contains(key) ? prefs[key].get<int>() : 0; }

    fs::path root_;
    int runs_ = 0;
};

}  // namespace

TEST_F(ContentPlay, NoticeOnFirstLaunchOnlyAndTheMenuAfterTheBar) {
    const Launch first = Play(kAccept);
    ASSERT_EQ(first.code, 0);
    EXPECT_GE(first.SceneTime("Boot"), 0.0);
    EXPECT_GE(first.Shown("PP"), 0.0) << "the first launch asks for the privacy notice";
    const double accepted =
        first.FirstTime([](const json& e) { return e["ev"] == "pref" && e["key"] == "PP" && e["value"] == 1; });
    ASSERT_GE(accepted, 0.9) << "nothing moves on before the accept button";
    const double gameplay = first.SceneTime("GamePlay");
    ASSERT_GE(gameplay, 0.0);
    EXPECT_GE(gameplay - accepted, 3.0) << "the loading bar runs at least three seconds";
    EXPECT_LE(gameplay - accepted, 3.5) << "and the level follows it at once";
    EXPECT_GE(first.Shown("MainMenu", gameplay - 0.001), gameplay);
    // The boot's events came before the accept; they reach the analytics file all the same, first.
    const double retention =
        first.FirstTime([](const json& e) { return e["ev"] == "analytics" && e["name"] == "Self Retention"; });
    ASSERT_GE(retention, 0.0);
    EXPECT_LT(retention, accepted);
    std::vector<json> written;
    std::istringstream file(eng::test::ReadAll(root_ / "data" / "analytics.jsonl"));
    for (std::string line; std::getline(file, line);) written.push_back(json::parse(line));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0]["name"], "Self Retention") << written[0];

    const Launch second = Play(kLaterLaunchBoot);
    ASSERT_EQ(second.code, 0);
    EXPECT_LT(second.Shown("PP"), 0.0) << "an accepted notice never shows again";
    EXPECT_GE(second.Shown("Loading"), 0.0);
    const double later = second.SceneTime("GamePlay");
    EXPECT_GE(later, 3.0);
    EXPECT_GE(second.Shown("MainMenu", later - 0.001), later);
    EXPECT_EQ(Int(Prefs(), "PP"), 1);
}

TEST_F(ContentPlay, SteeredRunCompletesLevelOneAndNextLoadsLevelTwo) {
    const Launch l = Play(std::string(kAccept) + kSteerRight + TapWhenShown("Next", 40));
    ASSERT_EQ(l.code, 0);
    const double start = l.SceneTime("GamePlay");
    const double complete = l.Shown("CompleteScreen");
    ASSERT_GE(complete, start) << "the runner reaches the finish and wins the kiss";
    EXPECT_LT(l.Shown("FailScreen"), 0.0);
    EXPECT_GE(l.SceneTime("GamePlay", complete), complete) << "Next reloads the gameplay scene";
    // The finish confetti bursts where the couple kisses, in the finale camera's view; the hearts
    // rise over her there.
    const json* confetti = l.Particle("FinishConfiti");
    const json* hearts = l.Particle("Hearts");
    ASSERT_TRUE(confetti && hearts);
    EXPECT_NEAR((*confetti)["at"][0].get<double>(), (*hearts)["at"][0].get<double>(), 0.5);
    EXPECT_NEAR((*confetti)["at"][2].get<double>(), (*hearts)["at"][2].get<double>(), 1.0)
        << "not at the world's origin";
    EXPECT_NEAR((*hearts)["at"][1].get<double>(), 1.75, 0.01) << "over her head";
    const json prefs = Prefs();
    EXPECT_EQ(Int(prefs, "LevelNo"), 1);
    EXPECT_EQ(Int(prefs, "VisibleLevelId"), 1);
}

TEST_F(ContentPlay, UnsteeredRunFailsAndRestartOrForceKissFollow) {
    // Walking the middle, she picks up no outfit: the groom turns her down.
    const Launch failed = Play(std::string(kAccept) + kStraight + TapWhenShown("Restart_Btn", 40));
    ASSERT_EQ(failed.code, 0);
    const double fail = failed.Shown("FailScreen");
    ASSERT_GE(fail, 0.0);
    EXPECT_LT(failed.Shown("CompleteScreen"), 0.0);
    EXPECT_EQ(failed.SceneLoads("GamePlay"), 2) << "Restart_Btn reloads the level";
    json prefs = Prefs();
    EXPECT_EQ(Int(prefs, "LevelNo"), 0);
    EXPECT_EQ(Int(prefs, "VisibleLevelId"), 0);

    const Launch kissed = Play(std::string(kLaterLaunchBoot) + kStraight + TapWhenShown("ForceKiss", 40));
    ASSERT_EQ(kissed.code, 0);
    const double offer = kissed.Shown("FailScreen");
    ASSERT_GE(offer, 0.0);
    const double complete = kissed.Shown("CompleteScreen", offer);
    ASSERT_GE(complete, offer);
    EXPECT_GE(complete - offer, 2.9) << "the forced kiss completes the level three seconds later";
    EXPECT_LE(complete - offer, 3.0 + 0.5 + 0.1) << "three seconds after the tap, which comes within half a second";
    prefs = Prefs();
    EXPECT_EQ(Int(prefs, "LevelNo"), 1);
    EXPECT_EQ(Int(prefs, "VisibleLevelId"), 1);
}

TEST_F(ContentPlay, AFreshPressAfterARestartStartsTheRunEvenWithThePointerStillDown) {
    // The run is started by a press that is never released, so the pointer is still down when
    // Restart_Btn reloads the level. A new press then is a new touch and starts the next run; so
    // does a release and a press before any frame ran (a quick re-touch).
    const std::string holdUntilRestart = std::string("{\"press\": [0.5, 0.6]}\n") + TapWhenShown("Restart_Btn", 40);
    const Launch l = Play(std::string(kAccept) + holdUntilRestart + "{\"wait\": 1}\n" + holdUntilRestart +
                          "{\"wait\": 1}\n{\"release\": true}\n{\"press\": [0.5, 0.6]}\n{\"wait\": 1}\n");
    ASSERT_EQ(l.code, 0);
    ASSERT_EQ(l.SceneLoads("GamePlay"), 3) << "both runs failed and were restarted";
    double load = -1.0;
    for (int run = 1; run <= 3; ++run) {
        load = l.SceneTime("GamePlay", load);
        ASSERT_GE(load, 0.0);
        const double started = l.FirstTime(
            [](const json& e) { return e["ev"] == "screen" && e["name"] == "MainMenu" && e["active"] == false; }, load);
        EXPECT_GE(started, 0.0) << "run " << run << " never started";
    }
}

TEST_F(ContentPlay, SkipMovesOnAndReviveReplaysTheLevel) {
    // Level one won and Next pressed: level two is next.
    ASSERT_EQ(Play(std::string(kAccept) + kSteerRight + TapWhenShown("Next", 40)).code, 0);
    ASSERT_EQ(Int(Prefs(), "LevelNo"), 1);

    // Level two judges her weight: without a slimming item the groom turns her down, and the
    // fail screen offers to skip the level for a video. With no video to watch, the offer
    // stays where it was, tap after tap, and the level stays the same.
    struct NoVideo {
        const char* what;
        const char* line;   // the ad outcome, given before the run starts
        const char* toast;  // what the player is told, or null for nothing
    };
    const NoVideo noVideos[] = {
        {"no fill", "{\"ads\": \"nofill\"}\n", "Sorry,No Video Available"},
        {"load failures", "{\"ads\": \"failed\"}\n", "Sorry,No Video Available"},
        {"closed before its end", "{\"ads\": \"closed\"}\n", nullptr},
        {"offline", "{\"online\": false}\n", "No, Network Available"},
    };
    for (const NoVideo& c : noVideos) {
        SCOPED_TRACE(c.what);
        const Launch refused = Play(std::string(kLaterLaunchBoot) + c.line + kStraight + TapWhenShown("Skip", 40));
        ASSERT_EQ(refused.code, 0);
        const double fail = refused.Shown("FailScreen");
        ASSERT_GE(fail, 0.0);
        EXPECT_LT(refused.SceneTime("GamePlay", fail), 0.0) << "no reload without a watched video";
        EXPECT_LT(
            refused.FirstTime(
                [](const json& e) { return e["ev"] == "screen" && e["name"] == "FailScreen" && e["active"] == false; },
                fail),
            0.0)
            << "the fail screen stays up";
        EXPECT_LT(refused.FirstTime([](const json& e) { return e["ev"] == "error"; }, fail), 0.0)
            << "every later tap still finds the skip offer";
        EXPECT_LT(refused.FirstTime([](const json& e) { return e["ev"] == "rewarded" && e["granted"] == true; }), 0.0);
        EXPECT_LT(refused.FirstTime([](const json& e) { return e["ev"] == "pref" && e["key"] == "LevelNo"; }, fail),
                  0.0);
        int toasts = 0;
        for (const json& e : refused.Of("toast")) toasts += c.toast && e["text"] == c.toast;
        if (c.toast) EXPECT_GE(toasts, 10) << "each tap is told why";
        else EXPECT_TRUE(refused.Of("toast").empty());
        const json prefs = Prefs();
        EXPECT_EQ(Int(prefs, "LevelNo"), 1);
        EXPECT_EQ(Int(prefs, "VisibleLevelId"), 1);
    }

    // A watched video skips the level.
    const Launch skipped = Play(std::string(kLaterLaunchBoot) + kStraight + TapWhenShown("Skip", 40));
    ASSERT_EQ(skipped.code, 0);
    const double fail = skipped.Shown("FailScreen");
    ASSERT_GE(fail, 0.0);
    const double reward =
        skipped.FirstTime([](const json& e) { return e["ev"] == "rewarded" && e["granted"] == true; }, fail);
    ASSERT_GE(reward, fail) << "the skip offer plays a video";
    EXPECT_GE(skipped.SceneTime("GamePlay", fail), reward) << "Skip reloads the gameplay scene once the video paid";
    json prefs = Prefs();
    EXPECT_EQ(Int(prefs, "LevelNo"), 2);
    EXPECT_EQ(Int(prefs, "VisibleLevelId"), 2);

    // Level three has a wall only a slim runner jumps: bouncing off it offers a revive.
    const Launch revived = Play(std::string(kLaterLaunchBoot) + kStraight + TapWhenShown("Revive", 30));
    ASSERT_EQ(revived.code, 0);
    const double offer = revived.Shown("ReviveScreen");
    ASSERT_GE(offer, 0.0);
    EXPECT_LT(revived.Shown("FailScreen"), 0.0);
    EXPECT_GE(revived.SceneTime("GamePlay", offer), offer) << "Revive reloads the level";
    prefs = Prefs();
    EXPECT_EQ(Int(prefs, "LevelNo"), 2) << "a revive replays the same level";
    EXPECT_EQ(Int(prefs, "VisibleLevelId"), 2);
}

// A copy of the shipped content with one mistake planted: the file is refused with a log line
// naming file, object and field, and the game goes on with the rest.
TEST_F(ContentPlay, APlantedMistakeIsRefusedByNameAndTheGameGoesOn) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(json&)> plant;
        std::vector<std::string> mustName;
        bool gamePlayLoads;
    };
    const auto firstWith = [](json& o, const std::string& type, const std::function<void(json&)>& change) {
        std::function<bool(json&)> walk = [&](json& n) {
            if (n.contains("components"))
                for (json& c : n["components"])
                    if (c["type"] == type) {
                        change(c);
                        return true;
                    }
            if (n.contains("children"))
                for (json& ch : n["children"])
                    if (walk(ch)) return true;
            return false;
        };
        if (o.contains("root")) return walk(o["root"]);
        for (json& r : o["objects"])
            if (walk(r)) return true;
        return false;
    };
    const Case cases[] = {
        {"an enum number outside the enumeration in a level",
         "templates/Levels/Level 1.json",
         [&](json& doc) { ASSERT_TRUE(firstWith(doc, "LevelGenerator", [](json& c) { c["PickType"] = 99; })); },
         {"templates/Levels/Level 1.json", "Pickups/Pair1_Dress", "PickType", "99"},
         true},
        {"a required reference left out of the gameplay scene",
         "scenes/GamePlay.json",
         [&](json& doc) { ASSERT_TRUE(firstWith(doc, "PlayerMovement", [](json& c) { c.erase("MoveCamera"); })); },
         {"scenes/GamePlay.json", "Player/<PlayerMovement>", "MoveCamera", "required"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path content = root_ / ("content" + std::to_string(runs_));
        fs::copy(AISLE_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
        json doc = json::parse(std::ifstream(content / c.file));
        c.plant(doc);
        std::ofstream(content / c.file) << doc.dump(1);

        const Launch l = Play(std::string(kAccept) + "{\"wait\": 2}\n", content);
        EXPECT_EQ(l.code, 0) << "the run goes on to the end of its script";
        bool named = false;
        for (const json& e : l.Of("log")) {
            bool all = true;
            for (const auto& part : c.mustName)
                all = all && e["text"].get<std::string>().find(part) != std::string::npos;
            named = named || all;
        }
        std::string logs;
        for (const json& e : l.Of("log")) logs += "\n  " + e["text"].get<std::string>();
        EXPECT_TRUE(named) << "no log line names every part:" << logs;
        if (c.gamePlayLoads) {
            EXPECT_GE(l.Shown("MainMenu", l.SceneTime("GamePlay") - 0.001), 0.0)
                << "the menu is up without the refused file";
        } else {
            EXPECT_LT(l.SceneTime("GamePlay"), 0.0);
            EXPECT_GE(l.SceneTime("Boot"), 0.0) << "the boot scene keeps running";
        }
        fs::remove_all(root_ / "data");
    }
}

// Level three ends on the staircase with the squad of bridesmaids: the trace shows the squad's
// size as it changes and the staircase's outcome; at the top the player's choice completes it.
TEST_F(ContentPlay, TheStaircaseLevelReportsItsSquadAndItsOutcome) {
    ASSERT_EQ(Play(std::string(kAccept) + kSteerRight + TapWhenShown("Next", 40)).code, 0);
    ASSERT_EQ(Play(std::string(kLaterLaunchBoot) + kStraight + TapWhenShown("Skip", 40)).code, 0);
    ASSERT_EQ(Int(Prefs(), "LevelNo"), 2);

    // Weaving from lane to lane she takes the slimming item before the wall (or not) and picks up
    // confidence on the way: the first of a few weaves that brings her over the wall on this
    // seed's ramp is the run looked at (one always does: the level's pairs are drawn fresh, the
    // weaves cover both sides of every pair spot in turn).
    auto weaveOf = [](double seconds, bool leftFirst) {
        std::string w = "{\"wait\": 0.5}\n{\"press\": [0.5, 0.7]}\n";
        for (int i = 0; i < static_cast<int>(40 / seconds); ++i)
            w += std::string("{\"drag\": [") + ((i % 2 == 0) == leftFirst ? "-0.3" : "0.3") +
                 ", 0], \"seconds\": " + std::to_string(seconds) + "}\n";
        return w + "{\"release\": true}\n";
    };
    Launch run;
    for (const double seconds : {1.0, 0.7, 1.4, 2.0, 0.5})
        for (const bool leftFirst : {true, false}) {
            if (!run.Of("stairs").empty()) break;
            run =
                Play(std::string(kLaterLaunchBoot) + weaveOf(seconds, leftFirst) + TapWhenShown("EndingByChoice", 30));
        }
    ASSERT_EQ(run.code, 0);
    const auto squad = run.Of("squad");
    ASSERT_FALSE(squad.empty());
    for (size_t i = 1; i < squad.size(); ++i) EXPECT_NE(squad[i]["count"], squad[i - 1]["count"]) << "only changes";
    for (const auto& e : squad) {
        EXPECT_GE(e["count"].get<int>(), 0);
        EXPECT_LE(e["count"].get<int>(), 9);
    }
    const auto stairs = run.Of("stairs");
    ASSERT_FALSE(stairs.empty()) << "no weave brought her over the wall to the staircase";
    // The finish confetti bursts at her feet at the foot of the staircase, far from the origin.
    const json* confetti = run.Particle("FinishConfiti");
    ASSERT_TRUE(confetti);
    EXPECT_GT((*confetti)["at"][2].get<double>(), 80.0);
    const int groom = stairs[0]["groom"].get<int>();
    EXPECT_GE(groom, 1);
    EXPECT_LE(groom, 4);
    EXPECT_TRUE(stairs[0]["choice"].is_null());
    if (groom == 4) {
        ASSERT_EQ(stairs.size(), 2u);
        EXPECT_EQ(stairs[1]["choice"], 1) << "the kiss was chosen";
    } else {
        EXPECT_EQ(stairs.size(), 1u);
    }
    EXPECT_GE(run.Shown("CompleteScreen"), stairs.back()["t"].get<double>());
}
