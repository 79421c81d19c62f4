// The local analytics sink: one JSON line an event in the data directory's file, nothing before
// the privacy notice, and recording allocates nothing once warm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/platform/AnalyticsLog.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/LocalAnalyticsSink.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;

namespace {

class AnalyticsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = eng::test::FreshTestDir("aisle-analytics");
    }
    void TearDown() override {
        AnalyticsSink::Install(nullptr);
        fs::remove_all(dir_);
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir_ / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir_;
};

TEST_F(AnalyticsFileTest, EventsAreLinesInTheirLayoutsOnlyAfterThePrivacyNotice) {
    bool accepted = false;
    {
        eng::AnalyticsLog log({dir_, {}});
        LocalAnalyticsSink sink(log, [&accepted] { return accepted; });
        AnalyticsSink::Install(&sink);
        AnalyticsManager::SendAnalatics("1", "Start");
        accepted = true;
        AnalyticsManager::SendAnalatics("Reviews", "3", "a \"quoted\": review\n");
        AnalyticsManager::SendProgression("Complete", 7);
        sink.AdEvent("Show", "Interstitial", "Applovin", "AL");
        ASSERT_TRUE(log.Flush(2000));
        EXPECT_EQ(sink.dropped(), 2) << "both of the first call's events";
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["sink"], "named");
    EXPECT_EQ(lines[0]["params"]["Reviews"]["3"], "a \"quoted\": review\n");
    EXPECT_EQ(lines[1]["name"], "GameData:Reviews:3:a \"quoted\": review\n");
    EXPECT_EQ(lines[2]["status"], "Complete");
    EXPECT_EQ(lines[2]["name"], "Lvl7");
    EXPECT_EQ(lines[3]["sdk"], "Applovin");
    EXPECT_EQ(lines[3]["seq"], lines[0]["seq"].get<long long>() + 3);
    // The numbering goes on in the next run.
    eng::AnalyticsLog again({dir_, {}});
    EXPECT_EQ(again.TakeSequence(), lines[3]["seq"].get<uint64_t>() + 1);
}

TEST_F(AnalyticsFileTest, RecordingAnEventAllocatesNothingOnceWarm) {
    eng::AnalyticsLog log({dir_, {}});
    LocalAnalyticsSink sink(log, [] { return true; });
    AnalyticsSink::Install(&sink);
    for (int i = 0; i < 200; ++i) AnalyticsManager::SendAnalatics("12", "Start");
    ASSERT_TRUE(log.Flush(2000));
    eng::test::StartCountingAllocations();
    for (int i = 0; i < 100; ++i) AnalyticsManager::SendAnalatics("12", "Start");
    const bool flushed = log.Flush(2000);
    const long allocations = eng::test::StopCountingAllocations();
    EXPECT_TRUE(flushed);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
