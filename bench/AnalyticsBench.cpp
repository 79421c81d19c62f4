// Analytics on the main loop: what recording one game event costs (a "Game Data" event and its
// design event into the data directory's file, the writer thread doing the disk work).
// Target: under 5 us median a call, allocation-free once warm (the allocation test is in the
// suite: AnalyticsFileTest.RecordingAnEventAllocatesNothingOnceWarm).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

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

// A collector that takes two seconds over every answer and then says 500: the worst kind.
class SlowCollector {
public:
    SlowCollector() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 16);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int c = accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                char buf[65536];
                (void)recv(c, buf, sizeof buf, 0);
                for (int i = 0; i < 200 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const char answer[] = "HTTP/1.1 500 Busy\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                send(c, answer, sizeof answer - 1, MSG_NOSIGNAL);
                close(c);
            }
        });
    }
    ~SlowCollector() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The same call while the collector hangs on every post: the main loop does not notice.
void BM_AnalyticsSendAnalaticsSlowCollector(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("aisle-bench-collector-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        SlowCollector collector;
        eng::AnalyticsLog::Settings settings;
        settings.dataDir = dir;
        settings.collectorUrl = collector.url();
        eng::AnalyticsLog log(settings);
        LocalAnalyticsSink sink(log, [] { return true; });
        AnalyticsSink::Install(&sink);
        for (int i = 0; i < 1000; ++i) AnalyticsManager::SendAnalatics("12", "Start");
        for (auto _ : state) AnalyticsManager::SendAnalatics("12", "Start");
        AnalyticsSink::Install(nullptr);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsSendAnalaticsSlowCollector)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
