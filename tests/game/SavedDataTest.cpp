// Saved game defaults, the analytics formats, the performance profile table and haptics.
#include <functional>

#include "game/monetisation/AnalyticsManager.h"
#include "game/presentation/Haptics.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Checks what a fresh install reads from its saved data, how game events are laid out for the
// analytics sinks, how device memory maps to a performance profile, and that the vibration setting
// gates haptics. Most tests act through the game's own calls, then read the result back from
// prefs_, the recording services or the trace.
class SavedDataTest : public GameFixture {};

TEST_F(SavedDataTest, FreshInstallReadsTheDocumentedDefaults) {
    world();
    struct Row {
        const char* key;
        std::function<int()> get;
        int def;
    };
    const Row rows[] = {
        {"PP", GameData::PP, 0},
        {"LevelNo", GameData::LevelNo, 0},
        {"VisibleLevelId", GameData::VisibleLevelId, 0},
        {"Coins", GameData::Coins, 0},
        {"Score", GameData::Score, 0},
        {"Vibration", GameData::Vibration, 1},
        {"SoundVolume", GameData::SoundVolume, 1},
        {"IsRated", GameData::IsRated, 0},
    };
    // The key is streamed into the message so a failing row can be told apart inside the loop.
    for (const Row& r : rows) EXPECT_EQ(r.get(), r.def) << r.key;
    EXPECT_EQ(GameData::GameDesign(), "New");
    EXPECT_EQ(GameData::Temp_Coins, 0);
    EXPECT_EQ(prefs_.GetInt(GameData::Keys::Rateus_Open, GameData::kRateusOpenDefault), 2);

    // Setters store exactly what they are given, unvalidated.
    GameData::SetCoins(-7);
    GameData::SetLevelNo(123);
    // One value is read back by its raw key and the other through its getter, so both the key name
    // and the round trip are covered.
    EXPECT_EQ(prefs_.GetInt("Coins"), -7);
    EXPECT_EQ(GameData::LevelNo(), 123);
}

TEST_F(SavedDataTest, GameEventsReachEveryAnalyticsSinkInTheirLayouts) {
    AnalyticsManager::SendAnalatics("7", "Complete");
    AnalyticsManager::SendProgression("Complete", 7);
    AnalyticsManager::SendAnalatics("Reviews", "3", "ok: fine");
    // The comparison is ordered: three calls give five events, since SendAnalatics writes a named
    // and a design event and SendProgression only one. The colon inside "ok: fine" goes into the
    // design name unescaped.
    const std::vector<json> expected = {
        {{"sink", "named"}, {"name", "Game Data"}, {"params", {{"7", "Complete"}}}},
        {{"sink", "design"}, {"name", "GameData:7:Complete"}},
        {{"sink", "progression"}, {"status", "Complete"}, {"name", "Lvl7"}},
        {{"sink", "named"}, {"name", "Game Data"}, {"params", {{"Reviews", {{"3", "ok: fine"}}}}}},
        {{"sink", "design"}, {"name", "GameData:Reviews:3:ok: fine"}},
    };
    EXPECT_EQ(analytics_.events(), expected);
    const std::vector<json> traced = TraceOf("analytics");
    ASSERT_EQ(traced.size(), expected.size());
    EXPECT_EQ(traced[2]["name"], "Lvl7");
    EXPECT_EQ(traced[2]["status"], "Complete");
}

TEST(PerformanceTableTest, RamIndexAndRoundedGigabytes) {
    struct Row {
        int mb, index, gb;
    };
    // Sizes straddle the steps: 1024 MB is still index 0 and 1 GB, while 1025 gives index 1 and
    // rounds up to 2 GB. Above 4096 the index no longer moves with each gigabyte: 4097 and 6144
    // share index 4.
    const Row rows[] = {{512, 0, 1},  {1024, 0, 1}, {1025, 1, 2}, {2048, 1, 2}, {2049, 2, 3}, {3072, 2, 3},
                        {3073, 3, 4}, {4096, 3, 4}, {4097, 4, 5}, {6144, 4, 6}, {8192, 5, 8}, {8193, 6, 9}};
    for (const Row& r : rows) {
        EXPECT_EQ(PerformanceSettings::RamIndexFor(r.mb), r.index) << r.mb;
        EXPECT_EQ(PerformanceSettings::RamFor(r.mb), r.gb) << r.mb;
    }
}

TEST_F(SavedDataTest, TheProfileIsChosenOnceFromTheDeviceMemory) {
    services_.device.SetSystemMemoryMb(1500);
    world();
    EXPECT_FALSE(PerformanceSettings::CurrentProfile().HighResGame);
    services_.device.SetSystemMemoryMb(16000);
    EXPECT_FALSE(PerformanceSettings::CurrentProfile().HighResGame);  // kept for the run
    // 16000 / 1024 is 15.6, rounded up to 16. The new size is therefore visible, and the unchanged
    // profile above is not down to a stale reading.
    EXPECT_EQ(PerformanceSettings::Ram(), 16);                        // a plain reading
}

TEST_F(SavedDataTest, VibrationsOnlyWhileTheSettingIsOn) {
    world();
    GameData::SetVibration(0);
    // The muted call uses 40 ms and the later one 20, so a pulse held back and played late would
    // show up by its length.
    Haptics::Vibrate(40);
    EXPECT_TRUE(services_.vibrator.Calls().empty());
    EXPECT_TRUE(TraceOf("vibrate").empty());

    GameData::SetVibration(1);
    Haptics::Vibrate(20);
    ASSERT_EQ(services_.vibrator.Calls().size(), 1u);
    EXPECT_EQ(services_.vibrator.Calls()[0].ms, 20);
    ASSERT_EQ(TraceOf("vibrate").size(), 1u);
    EXPECT_EQ(TraceOf("vibrate")[0]["ms"], 20);
}

}  // namespace
}  // namespace game::test
