// Analytics on the main loop: what recording one game event costs (a "Game Data" event and its
// design event into the data directory's file, the writer thread doing the disk work).
// Target: under 5 us median a call, allocation-free once warm (the allocation test is in the
// suite: AnalyticsFileTest.RecordingAnEventAllocatesNothingOnceWarm).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/platform/AnalyticsLog.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/LocalAnalyticsSink.h"

namespace {

void BM_AnalyticsSendAnalatics(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("aisle-bench-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        eng::AnalyticsLog log({dir});
        LocalAnalyticsSink sink(log, [] { return true; });
        AnalyticsSink::Install(&sink);
        for (int i = 0; i < 1000; ++i) AnalyticsManager::SendAnalatics("12", "Start");  // warm
        log.Flush(5000);
        for (auto _ : state) AnalyticsManager::SendAnalatics("12", "Start");
        log.Flush(5000);
        AnalyticsSink::Install(nullptr);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsSendAnalatics)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
