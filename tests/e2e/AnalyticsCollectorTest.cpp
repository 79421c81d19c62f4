// The analytics collector over HTTP on the loopback address: every event arrives once and in
// order, also those recorded while it was down, answered with errors or garbage, or while the
// game was killed and started again.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverRun.h"
#include "tests/support/LoopbackServer.h"

namespace fs = std::filesystem;

namespace {

// The collector: a loopback server whose "/events" takes POSTs of a JSON array and keeps every
// element of the posts it accepted.
class Collector {
public:
    enum class Mode { Ok, Error500, Garbage, Slow, RedirectToFtp, RedirectElsewhere };
    using Start = eng::test::LoopbackServer::Start;

    explicit Collector(Start start = Start::Up) : server_(start) { server_.Set("/events", {200, "ok"}); }
    bool Open() { return server_.Open(); }
    int port() const { return server_.port(); }
    std::string url() const { return server_.Url("/events"); }
    // The first `n` posts get this answer (a redirect to `elsewhere`); later ones are accepted.
    void FailFirst(int n, Mode mode, const std::string& elsewhere = {}) {
        eng::test::LoopbackServer::Route r{200, "ok"};
        if (mode == Mode::Error500) r = {500, ""};
        if (mode == Mode::Garbage) r.raw = "\x01\x02 this is no HTTP at all \xff\r\n\r\n";
        if (mode == Mode::Slow) r.delayMs = 1500;
        if (mode == Mode::RedirectToFtp) r = {307, "", "ftp://127.0.0.1/steal"};
        if (mode == Mode::RedirectElsewhere) r = {307, "", elsewhere};
        server_.SetNext("/events", r, n);
    }
    std::vector<nlohmann::json> events() {
        std::vector<nlohmann::json> out;
        for (const auto& r : server_.Requests("/events")) {
            if (r.status != 200) continue;
            const auto body = nlohmann::json::parse(r.body, nullptr, false);
            if (body.is_array())
                for (const auto& e : body) out.push_back(e);
        }
        return out;
    }

private:
    eng::test::LoopbackServer server_;
};

class AnalyticsCollector : public ::testing::Test {
protected:
    void SetUp() override { dir_ = eng::test::FreshTestDir("aisle-collector"); }
    void TearDown() override { fs::remove_all(dir_); }
    void Settings(const std::string& url) {
        std::ofstream(dir_ / "settings.json") << nlohmann::json{{"analytics_collector", url}}.dump();
    }
    // One launch: the privacy notice on a first start, a run along the first level.
    int Play(const std::string& prefix = "", const std::string& suffix = "") {
        const fs::path script = dir_ / "script.txt";
        std::ofstream(script) << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n{\"press\": [0.5, 0.6]}\n"
                                 "{\"drag\": [0.2, 0], \"seconds\": 0.5}\n{\"release\": true}\n{\"wait\": 40}\n";
        const std::string cmd = prefix + std::string(AISLE_BINARY_PATH) + " --headless --data-dir " + dir_.string() +
                                " --script " + script.string() + " >/dev/null 2>&1" + suffix;
        return std::system(cmd.c_str());
    }
    std::vector<long long> FileSeqs() {
        std::vector<long long> out;
        std::ifstream in(dir_ / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object()) out.push_back(j.value("seq", -1LL));
        }
        return out;
    }
    static std::vector<long long> Seqs(const std::vector<nlohmann::json>& events) {
        std::vector<long long> out;
        for (const auto& e : events) out.push_back(e.value("seq", -1LL));
        return out;
    }
    // Waits until the collector has `n` events (the game's last run sends what it queued).
    static void WaitFor(Collector& c, size_t n) {
        for (int i = 0; i < 300 && c.events().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fs::path dir_;
};

TEST_F(AnalyticsCollector, EveryEventArrivesOnceAndInOrder) {
    Collector c;
    Settings(c.url());
    ASSERT_EQ(Play(), 0);
    const auto file = FileSeqs();
    ASSERT_GT(file.size(), 10u);
    EXPECT_EQ(Seqs(c.events()), file);
    // The boot's retention event, from before the privacy notice was accepted, comes first.
    EXPECT_EQ(c.events().front().value("name", ""), "Self Retention");
}

TEST_F(AnalyticsCollector, EventsRecordedWhileItWasDownArriveOnTheNextRun) {
    Collector c(Collector::Start::Down);  // its port refuses connections during the first run
    ASSERT_GT(c.port(), 0);
    Settings(c.url());
    ASSERT_EQ(Play(), 0);
    const auto firstRun = FileSeqs();
    ASSERT_FALSE(firstRun.empty());
    ASSERT_TRUE(c.Open());
    ASSERT_EQ(Play(), 0);
    const auto both = FileSeqs();
    EXPECT_GT(both.size(), firstRun.size());
    WaitFor(c, both.size());
    EXPECT_EQ(Seqs(c.events()), both) << "the first run's events first, each once";
}

TEST_F(AnalyticsCollector, ErrorsGarbageAndSlowAnswersLoseNothing) {
    for (const auto mode : {Collector::Mode::Error500, Collector::Mode::Garbage, Collector::Mode::Slow,
                            Collector::Mode::RedirectToFtp, Collector::Mode::RedirectElsewhere}) {
        SCOPED_TRACE(static_cast<int>(mode));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Collector c, elsewhere;
        c.FailFirst(2, mode, elsewhere.url());
        Settings(c.url());
        ASSERT_EQ(Play(), 0);
        ASSERT_EQ(Play(), 0);  // what the first run could not send goes with the second
        // A slow answer can still hold the second run's own events when it ends (a headless run is
        // over in a second or two): they stay queued and go with the next start, so one more.
        ASSERT_EQ(Play(), 0);
        const auto file = FileSeqs();
        WaitFor(c, file.size());
        const auto got = Seqs(c.events());
        // A slow answer may arrive after the game gave up on it: the collector then sees that
        // batch twice, which the sequence numbers tell apart. Nothing is missing or out of order.
        std::vector<long long> unique;
        for (long long s : got)
            if (unique.empty() || s > unique.back()) unique.push_back(s);
        EXPECT_EQ(unique, file);
        EXPECT_TRUE(elsewhere.events().empty()) << "a post never follows a redirect to another collector";
    }
}

TEST_F(AnalyticsCollector, ADamagedQueueIsRepairedAndItsGoodLinesSent) {
    // A line far over the length limit (never held whole), one that is no event, and a partial last one.
    std::ofstream(dir_ / "analytics-queue.jsonl")
        << "{\"seq\":900,\"sink\":\"design\",\"name\":\"kept\"}\n{\"x\":\"" << std::string(300 * 1024, 'x')
        << "\"}\nnot an event at all\n{\"seq\":901,\"sink\":\"des";
    std::ofstream(dir_ / "analytics-queue.offset") << "garbage";
    Collector c;
    Settings(c.url());
    ASSERT_EQ(Play(), 0);
    const auto file = FileSeqs();
    WaitFor(c, file.size() + 1);
    const auto got = c.events();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().value("name", ""), "kept") << "the good line of the old queue goes first";
    // The log had no line of it: it gains it too, and the numbering goes on after it.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.front(), 900);
    EXPECT_EQ(Seqs(got), file) << "the overlong, the damaged and the partial line are dropped, nothing else";
}

TEST_F(AnalyticsCollector, AGameKilledAndStartedAgainSendsWhatItHadRecorded) {
    Collector c(Collector::Start::Down);
    ASSERT_GT(c.port(), 0);
    Settings(c.url());
    // Killed mid-run, the collector down: once the file holds a few events and has stood still
    // for half a second (between two bursts of events, not in the middle of writing one), however
    // long the machine takes to get there (at most a minute), and long before the script's end.
    const std::string file = (dir_ / "analytics.jsonl").string();
    Play("f=" + file + "; ( exec ",
         " ) & pid=$!; i=0; last=-1; same=0; while [ $i -lt 600 ]; do n=0; [ -f $f ] && n=$(wc -l < $f); "
         "if [ $n -ge 5 ] && [ $n -eq $last ]; then same=$((same+1)); else same=0; fi; [ $same -ge 5 ] && break; "
         "last=$n; sleep 0.1; i=$((i+1)); done; kill -KILL $pid; wait $pid");
    const auto beforeKill = FileSeqs();
    ASSERT_GE(beforeKill.size(), 5u);
    ASSERT_TRUE(c.Open());
    ASSERT_EQ(Play(), 0);
    const auto all = FileSeqs();
    WaitFor(c, all.size());
    EXPECT_EQ(Seqs(c.events()), all);
}

}  // namespace
