// The cross-promotion catalogue against a hostile server on the loopback address, as the game
// runs it: the real web client, frames paced at 60 per second, the menu scene showing. For each
// kind of hostile answer it reports the slowest frame's main-thread time (the frame, the web
// client's poll and the routines that settle the answer), which must stay under 50 ms; and, for
// the icon cases, the peak memory of a whole game process (the headless driver) beside a run
// without a catalogue.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameSession.h"
#include "engine/core/platform/CurlWebClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PngBytes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

json App(const std::string& title, const std::string& icon, const std::string& id) {
    return {{"AppTitle", title}, {"IconUrl", icon}, {"Id", id}};
}
json Catalogue(int version, json apps) { return {{"Version", version}, {"AppsList-Android", std::move(apps)}}; }

fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The largest descriptor the game accepts: 100 apps with long titles, just under 256 KB.
std::string LargestDescriptor(const eng::test::LoopbackServer& server) {
    json apps = json::array();
    for (int i = 0; i < 100; ++i)
        apps.push_back(App(std::string(2400, static_cast<char>('a' + i % 26)), server.Url("/icon0.png"),
                           "com.example.app" + std::to_string(i)));
    return Catalogue(7, apps).dump();
}

struct HostileCase {
    const char* name;
    std::string descriptor;  // what /promo.json answers
    double seconds;          // how long the game runs with it
    bool cached;             // whether the descriptor ends up in the cache
};

std::vector<HostileCase> Cases(eng::test::LoopbackServer& s) {
    using Route = eng::test::LoopbackServer::Route;
    s.Set("/icon0.png", Route(200, eng::test::SolidPng(96, 96)));
    s.Set("/huge.png", Route(200, "", "", 200u * 1024 * 1024));
    s.Set("/bomb.png", Route(200, eng::test::ClaimingPng(100000, 100000)));
    s.Set("/full.png", Route(200, eng::test::SolidPng(1024, 1024, 0xFF6F91FF, 9)));
    s.Set("/loop.png", Route(302, "", s.Url("/loop.png")));
    s.Set("/silent.png", Route(200, "", "", 0, true));
    s.Set("/silent.json", Route(200, "", "", 0, true));
    s.Set("/loop.json", Route(302, "", s.Url("/loop.json")));
    json many = Catalogue(9, json::array());
    for (int i = 0; i < 100000; ++i) many["AppsList-Android"].push_back(App("a", "http://x/", "a"));
    const auto one = [&](const char* title, const std::string& icon, const std::string& id) {
        return Catalogue(3, json::array({App(title, icon, id)})).dump();
    };
    return {
        {"truncated", Catalogue(3, json::array({App("A", s.Url("/icon0.png"), "com.a")})).dump().substr(0, 40), 2,
         false},
        {"wrong_types", json({{"Version", "9"}, {"AppsList-Android", json::object()}}).dump(), 2, false},
        {"100000_apps", many.dump(), 3, false},
        {"largest_descriptor", LargestDescriptor(s), 4, true},
        {"bad_ids_and_names",
         Catalogue(3, json::array({App("../../x; rm -rf ~ $(id)", s.Url("/icon0.png"), "../../etc/passwd"),
                                   App("`$(id)`", s.Url("/icon0.png"), "com.example;reboot")}))
             .dump(),
         2, true},
        {"file_icon", one("File", "file:///etc/passwd", "com.example.file"), 2, true},
        {"200MB_icon", one("Huge", s.Url("/huge.png"), "com.example.huge"), 3, true},
        {"png_bomb", one("Bomb", s.Url("/bomb.png"), "com.example.bomb"), 2, true},
        {"largest_icon", one("Full", s.Url("/full.png"), "com.example.full"), 2, true},
        {"redirect_loop", one("Loop", s.Url("/loop.png"), "com.example.loop"), 2, true},
        {"silent_icon", one("Silent", s.Url("/silent.png"), "com.example.silent"), 11, true},
    };
}

// One hostile answer: the game from its boot scene to the menu, then `seconds` of frames at 60
// per second; the slowest frame's main-thread time in milliseconds.
double WorstFrameMs(const std::string& url, double seconds, const fs::path& dataDir) {
    LevelWorld game;
    eng::CurlWebClient web;
    game.services.services.web = &web;
    game.services.reachability.SetReachable(true);
    game.services.remoteSettings.SetValue("showAds", "true");
    game.services.settings.crossPromoUrl = url;
    game.services.settings.dataDir = dataDir.string();
    game.services.log.SetHistoryLimit(0);
    game.Make(-1, false);
    if (!game.world->scenes().LoadScene(0)) return -1.0;
    game.world->scenes().EndOfFrame();
    double worst = 0.0;
    const auto frame = [&] {
        const Clock::time_point start = Clock::now();
        web.Poll();
        game.world->Frame(kFrame);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    };
    // The boot and the loading bar are measured elsewhere: the clock starts with the menu.
    for (int i = 0; i < 60 * 20 && game.world->activeScene().name() != "GamePlay"; ++i) game.world->Frame(kFrame);
    worst = 0.0;
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) frame();
    return worst;
}

void BM_CrossPromoHostileWorstFrame(benchmark::State& state) {
    eng::test::LoopbackServer server;
    const std::vector<HostileCase> cases = Cases(server);
    const HostileCase& c = cases[static_cast<size_t>(state.range(0))];
    state.SetLabel(c.name);
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = FreshDir("aisle-promo-bench");
        server.Set("/promo.json", {200, c.descriptor});
        state.ResumeTiming();
        const double worst = WorstFrameMs(server.Url("/promo.json"), c.seconds, dir);
        state.counters["worst_frame_ms"] = worst;
        if (worst > 50.0) state.SkipWithError("a frame took over 50 ms of main thread");
        if (fs::exists(dir / "Quorvel_SelfCrossPromo.json") != c.cached)
            state.SkipWithError("the answer was not taken as it should be");
        fs::remove_all(dir);
    }
}
BENCHMARK(BM_CrossPromoHostileWorstFrame)->DenseRange(0, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

// What moved off the main loop: parsing the largest descriptor the game accepts.
void BM_CrossPromoLargestDescriptorParse(benchmark::State& state) {
    eng::test::LoopbackServer server;
    const std::string text = LargestDescriptor(server);
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CrossPromoLargestDescriptorParse)->Unit(benchmark::kMillisecond);

// A descriptor that never comes, and one that redirects for ever.
void BM_CrossPromoSilentDescriptorWorstFrame(benchmark::State& state) {
    eng::test::LoopbackServer server;
    (void)Cases(server);
    const char* path = state.range(0) == 0 ? "/silent.json" : "/loop.json";
    state.SetLabel(path);
    for (auto _ : state) {
        const fs::path dir = FreshDir("aisle-promo-bench");
        const double worst = WorstFrameMs(server.Url(path), state.range(0) == 0 ? 11.0 : 2.0, dir);
        state.counters["worst_frame_ms"] = worst;
        if (worst > 50.0) state.SkipWithError("a frame took over 50 ms of main thread");
        fs::remove_all(dir);
    }
}
BENCHMARK(BM_CrossPromoSilentDescriptorWorstFrame)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak resident memory (kB) of one headless game process that runs the menu for a few seconds.
long PeakRssKb(const fs::path& dir) {
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 30}\n";
    const std::string data = dir.string(), scriptPath = script.string();
    std::vector<std::string> args = {AISLE_BINARY_PATH, "--headless", "--data-dir", data, "--script", scriptPath};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1;
    // The kernel's figure for a spawned child starts from this process's own size, so the
    // child's high-water mark is read from /proc while it runs (it only grows).
    long peak = -1;
    int status = 0;
    for (;;) {
        std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(proc, line);)
            if (line.rfind("VmHWM:", 0) == 0) peak = std::max(peak, std::stol(line.substr(6)));
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return peak;
}

// Peak memory of the game taking the 200 MB icon, the picture bomb and the largest icon it
// accepts (1024x1024), beside the same start without a catalogue.
void BM_CrossPromoIconPeakRss(benchmark::State& state) {
    eng::test::LoopbackServer server;
    (void)Cases(server);
    const json apps = json::array({App("Huge", server.Url("/huge.png"), "com.example.huge"),
                                   App("Bomb", server.Url("/bomb.png"), "com.example.bomb"),
                                   App("Full", server.Url("/full.png"), "com.example.full")});
    server.Set("/promo.json", {200, Catalogue(3, apps).dump()});
    for (auto _ : state) {
        const fs::path plain = FreshDir("aisle-promo-rss-plain");
        const fs::path hostile = FreshDir("aisle-promo-rss-hostile");
        std::ofstream(hostile / "remote.json") << R"({"showAds": true})";
        std::ofstream(hostile / "settings.json") << json({{"cross_promo_url", server.Url("/promo.json")},
                                                          {"remote_settings", (hostile / "remote.json").string()}})
                                                        .dump();
        const long base = PeakRssKb(plain);
        const long peak = PeakRssKb(hostile);
        if (base < 0 || peak < 0) state.SkipWithError("the game did not run to its end");
        state.counters["peak_rss_MB_without_catalogue"] = static_cast<double>(base) / 1024.0;
        state.counters["peak_rss_MB_hostile_icons"] = static_cast<double>(peak) / 1024.0;
        state.counters["growth_MB"] = static_cast<double>(peak - base) / 1024.0;
        if (server.Hits("/huge.png") == 0 || server.Hits("/bomb.png") == 0)
            state.SkipWithError("the icons were not fetched");
        // The limits: a 1 MB download and a 1024x1024 picture (4 MB), a few copies at most.
        if (peak - base > 64 * 1024) state.SkipWithError("the icons took more than 64 MB");
        fs::remove_all(plain);
        fs::remove_all(hostile);
    }
}
BENCHMARK(BM_CrossPromoIconPeakRss)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
