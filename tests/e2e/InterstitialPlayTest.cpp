// An interstitial after the second level's complete screen, played through the driver as a
// player sees it: it shows when the player moves on, its close button is there within five
// seconds (not at two), and closing it goes on to the next level with nothing lost.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverRun.h"

namespace fs = std::filesystem;

namespace {

std::vector<nlohmann::json> Play(const fs::path& dir, const std::string& script) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --data-dir " + dir.string() + " --script " +
                            (dir / "script.txt").string() + " --trace - 2>/dev/null";
    return eng::test::TraceObjects(eng::test::CommandOutput(cmd));
}

double Shown(const std::vector<nlohmann::json>& trace, const std::string& screen, bool active, double after = -1) {
    for (const auto& l : trace)
        if (l.value("ev", "") == "screen" && l.value("name", "") == screen && l.value("active", !active) == active &&
            l.value("t", 0.0) > after)
            return l.value("t", 0.0);
    return -1;
}

int Errors(const std::vector<nlohmann::json>& trace, double from, double to) {
    int n = 0;
    for (const auto& l : trace)
        if (l.value("ev", "") == "error" && l.value("t", 0.0) >= from && l.value("t", 0.0) <= to) ++n;
    return n;
}

// The operator's view of the ad: an analytics event of the ad sink with these members.
bool AdEvent(const std::vector<nlohmann::json>& trace, const std::string& action, const std::string& sdk,
             const std::string& placement) {
    for (const auto& l : trace)
        if (l.value("ev", "") == "analytics" && l.value("sink", "") == "ad" && l.value("type", "") == "Interstitial" &&
            l.value("action", "") == action && l.value("sdk", "") == sdk && l.value("placement", "") == placement)
            return true;
    return false;
}
// The mediation side's choice of network, as the named "Ads" event reports it.
bool NetworkChoice(const std::vector<nlohmann::json>& trace, const std::string& choice) {
    for (const auto& l : trace)
        if (l.value("ev", "") == "analytics" && l.value("name", "") == "Ads" && l.contains("params") &&
            l["params"].value("MaxAdsThroughRemote", nlohmann::json::object()).value("Interstitial", "") == choice)
            return true;
    return false;
}

struct Network {
    const char* name;
    const char* script;  // how the ad networks answer
    const char* sdk;
    const char* placement;
    const char* choice;
};

class InterstitialPlay : public ::testing::TestWithParam<Network> {};

TEST_P(InterstitialPlay, ShowsAfterTheSecondLevelClosesWithinFiveSecondsAndTheGameGoesOn) {
    const Network& n = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("aisle-interstitial-" + std::to_string(::getpid()) + n.name);
    // Level 1 is won by steering right; level 2 by whichever of these steerings wins it.
    for (const char* steer : {"-0.3", "0.2", "0.3", "-0.2", "0.1", "-0.1", "0.0"}) {
        const std::string script =
            std::string(n.script) + "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n" +
            "{\"press\": [0.5, 0.6]}\n{\"drag\": [0.2, 0], \"seconds\": 0.5}\n{\"release\": true}\n"
            "{\"wait\": 32}\n{\"press\": [0.5, 0.6]}\n{\"drag\": [" +
            steer +
            ", 0], \"seconds\": 0.5}\n{\"release\": true}\n{\"wait\": 32}\n{\"tap\": \"Next\"}\n"
            "{\"wait\": 2}\n{\"tap\": \"CloseAd\"}\n{\"wait\": 2.5}\n{\"tap\": \"CloseAd\"}\n{\"wait\": 1}\n"
            "{\"press\": [0.5, 0.6]}\n{\"release\": true}\n{\"wait\": 2}\n";
        const auto trace = Play(dir, script);
        const double first = Shown(trace, "CompleteScreen", true);
        const double second = Shown(trace, "CompleteScreen", true, first);
        if (first < 0 || second < 0) continue;  // level 2 not won this way
        const double opened = Shown(trace, "Interstitial", true);
        ASSERT_GT(opened, second) << "an interstitial follows the second level's complete screen";
        const double closed = Shown(trace, "Interstitial", false, opened);
        ASSERT_GT(closed, opened);
        EXPECT_EQ(Errors(trace, opened + 1.9, opened + 2.1), 1) << "no close button after two seconds";
        EXPECT_LE(closed - opened, 5.0) << "closed by its button within five seconds";
        bool nextLevelStarted = false;
        for (const auto& l : trace)
            if (l.value("ev", "") == "analytics" && l.value("name", "") == "Lvl3" && l.value("t", 0.0) > closed)
                nextLevelStarted = true;
        EXPECT_TRUE(nextLevelStarted) << "the next level starts after the ad";
        // What the operator sees: the request, the network that showed it and its placement.
        EXPECT_TRUE(AdEvent(trace, "Request", "null", "null"));
        EXPECT_TRUE(AdEvent(trace, "Show", n.sdk, n.placement)) << n.sdk << " " << n.placement;
        EXPECT_TRUE(NetworkChoice(trace, n.choice)) << n.choice;
        fs::remove_all(dir);
        return;
    }
    fs::remove_all(dir);
    // Not a skip: without a won second level the interstitial goes untested, and that must show.
    FAIL() << "no steering of the list wins level 2 of the current content; find one that does "
              "(tools/bot/play_levels.py) and add it to the list";
}

INSTANTIATE_TEST_SUITE_P(
    Networks, InterstitialPlay,
    ::testing::Values(Network{"Mediation", "{\"ads\": \"watch\"}\n", "Applovin", "AL", "MaxShow"},
                      Network{"SecondNetwork",
                              "{\"ads\": \"watch\"}\n{\"ads\": \"nofill\", \"network\": \"mediation\"}\n", "admob",
                              "GA", "AdmobShow"}),
    [](const ::testing::TestParamInfo<Network>& p) { return std::string(p.param.name); });

}  // namespace
