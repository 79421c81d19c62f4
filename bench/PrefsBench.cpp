#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/prefs/SqlitePreferenceStore.h"

namespace {

// Target: one committed SetInt in at most 50 µs (median). The store writes through a write-ahead
// log with synchronous=NORMAL: a committed value survives the game being killed, not a power cut
// (the log is synced at checkpoints, not at every commit), and that is what this times.
std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

void BM_SqlitePrefsSetIntWalNormalSync(benchmark::State& state) {
    const auto dir = MakeTempDir();
    {
        eng::SqlitePreferenceStore store(dir / eng::SqlitePreferenceStore::kFileName, nullptr);
        int32_t value = 0;
        for (auto _ : state) store.SetInt("Coins", ++value);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SqlitePrefsSetIntWalNormalSync)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// Reads are served from the store's in-memory copy of the table; the database is not touched.
void BM_SqlitePrefsGetIntFromCache(benchmark::State& state) {
    const auto dir = MakeTempDir();
    {
        eng::SqlitePreferenceStore store(dir / eng::SqlitePreferenceStore::kFileName, nullptr);
        for (int i = 0; i < 100; ++i) store.SetInt("Key" + std::to_string(i), i);
        store.SetInt("Coins", 12);
        for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Coins", 0));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SqlitePrefsGetIntFromCache)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
