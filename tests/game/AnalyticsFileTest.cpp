// The local analytics sink: one JSON line an event in the data directory's file, nothing before
// the privacy notice, and recording allocates nothing once warm.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    void SetUp() override { dir_ = eng::test::FreshTestDir("aisle-analytics"); }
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
    eng::AnalyticsLog::Settings InDir() const {
        eng::AnalyticsLog::Settings s;
        s.dataDir = dir_;
        return s;
    }
    fs::path dir_;
};

TEST_F(AnalyticsFileTest, EventsAreLinesInTheirLayoutsWrittenOnceThePrivacyNoticeIsAccepted) {
    bool accepted = false;
    {
        eng::AnalyticsLog log(InDir());
        LocalAnalyticsSink sink(log, [&accepted] { return accepted; });
        AnalyticsSink::Install(&sink);
        AnalyticsManager::SendAnalatics("1", "Start");  // a first launch's boot: before the notice
        sink.WriteHeld();
        ASSERT_TRUE(log.Flush(2000));
        EXPECT_TRUE(Lines().empty()) << "nothing is written before the notice is accepted";
        accepted = true;
        sink.WriteHeld();  // the frame after the accept
        AnalyticsManager::SendAnalatics("Reviews", "3", "a \"quoted\": review\n");
        AnalyticsManager::SendProgression("Complete", 7);
        sink.AdEvent("Show", "Interstitial", "Applovin", "AL");
        ASSERT_TRUE(log.Flush(2000));
        EXPECT_EQ(sink.dropped(), 0);
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    // The held events come first, in order, with the times they happened.
    EXPECT_EQ(lines[0]["params"]["1"], "Start");
    EXPECT_EQ(lines[1]["name"], "GameData:1:Start");
    EXPECT_LE(lines[1]["time"].get<long long>(), lines[2]["time"].get<long long>());
    EXPECT_EQ(lines[2]["sink"], "named");
    EXPECT_EQ(lines[2]["params"]["Reviews"]["3"], "a \"quoted\": review\n");
    EXPECT_EQ(lines[3]["name"], "GameData:Reviews:3:a \"quoted\": review\n");
    EXPECT_EQ(lines[4]["status"], "Complete");
    EXPECT_EQ(lines[4]["name"], "Lvl7");
    EXPECT_EQ(lines[5]["sdk"], "Applovin");
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i]["seq"], lines[i - 1]["seq"].get<long long>() + 1);
    // The numbering goes on in the next run.
    eng::AnalyticsLog again(InDir());
    EXPECT_EQ(again.TakeSequence(), lines[5]["seq"].get<uint64_t>() + 1);
}

TEST_F(AnalyticsFileTest, HeldEventsAreNeverWrittenWhenTheNoticeIsNotAcceptedAndTheirNumberIsBounded) {
    {
        eng::AnalyticsLog log(InDir());
        LocalAnalyticsSink sink(log, [] { return false; });
        AnalyticsSink::Install(&sink);
        for (size_t i = 0; i < LocalAnalyticsSink::kMaxHeld + 10; ++i) sink.DesignEvent("Held");
        sink.WriteHeld();
        EXPECT_EQ(sink.held(), LocalAnalyticsSink::kMaxHeld);
        EXPECT_EQ(sink.dropped(), 10);
        ASSERT_TRUE(log.Flush(2000));
    }
    EXPECT_TRUE(Lines().empty()) << "a launch that never accepted the notice leaves no event behind";
}

TEST_F(AnalyticsFileTest, RecordingAnEventAllocatesNothingOnceWarm) {
    eng::AnalyticsLog log(InDir());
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

// Nothing found in the data folder in place of the log, the upload queue or its offset stops
// the game: a FIFO or a device there is moved aside with a note, never opened, and the events go
// on into a fresh file. Run in a child with an alarm, so a store that waits on one fails the case
// instead of hanging the suite.
TEST_F(AnalyticsFileTest, WhatIsNotAFileIsMovedAsideAndTheEventsGoOn) {
    struct Case {
        const char* file;
        bool device;  // /dev/zero, an endless read, instead of a FIFO
    };
    const Case cases[] = {{"analytics.jsonl", false},
                          {"analytics-queue.jsonl", false},
                          {"analytics-queue.jsonl", true},
                          {"analytics-queue.offset", false},
                          {"analytics-queue.offset", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.device ? " as /dev/zero" : " as a FIFO"));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path odd = dir_ / c.file;
        if (c.device) fs::create_symlink("/dev/zero", odd);
        else ASSERT_EQ(mkfifo(odd.c_str(), 0644), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(10);
            int code = 0;
            {
                eng::AnalyticsLog::Settings settings = InDir();
                settings.collectorUrl = "http://127.0.0.1:1/events";  // refused at once: the queue keeps them
                eng::AnalyticsLog log(settings);
                for (int i = 0; i < 5; ++i) log.Record("{\"seq\":" + std::to_string(log.TakeSequence()) + "}");
                if (!log.Flush(500)) {
                    // The collector is refused; only the lines on disk matter here.
                }
                std::string notes;
                log.Poll([&notes](const std::string& n) { notes += n + "\n"; });
                if (notes.find(c.device ? "was a device, not a file; moved it to"
                                        : "was a FIFO, not a file; moved it to") == std::string::npos)
                    code = 3;
                log.Hurry();
            }
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by its alarm: it waited on what it found";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "no note saying what was moved aside";
        EXPECT_TRUE(fs::is_regular_file(dir_ / "analytics.jsonl"));
        EXPECT_EQ(Lines().size(), 5u) << "every event is in the log";
        int setAside = 0;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(std::string(c.file) + ".corrupt-", 0) == 0) ++setAside;
        EXPECT_EQ(setAside, 1);
    }
}

// The log rotates by size and keeps a few old files; the upload queue, while the collector is
// away, keeps its newest events within its limit (the oldest go, with a note; they are in the
// log). The numbering goes on across a rotation and a restart.
TEST_F(AnalyticsFileTest, TheLogAndTheQueueStayWithinTheirLimits) {
    eng::AnalyticsLog::Settings settings = InDir();
    settings.collectorUrl = "http://127.0.0.1:1/events";  // refused: nothing leaves the queue
    settings.maxFileBytes = 4096;
    settings.keepFiles = 2;
    settings.maxQueueBytes = 8192;
    settings.firstRetrySeconds = 60;  // one refused try, then quiet
    std::string notes;
    uint64_t last = 0;
    {
        eng::AnalyticsLog log(settings);
        for (int i = 0; i < 1000; ++i) {
            last = log.TakeSequence();
            log.Record("{\"seq\":" + std::to_string(last) + ",\"name\":\"an event of some length, like a level's\"}");
            if (i % 100 == 99) log.Flush(200);  // lets the writer take them in blocks, as the game does
        }
        log.Flush(200);
        log.Poll([&notes](const std::string& n) { notes += n + "\n"; });
        log.Hurry();
    }
    struct Bound {
        const char* file;
        uintmax_t max;
    };
    for (const Bound& b : {Bound{"analytics.jsonl", 4096}, Bound{"analytics.jsonl.1", 4096},
                           Bound{"analytics.jsonl.2", 4096}, Bound{"analytics-queue.jsonl", 8192}}) {
        ASSERT_TRUE(fs::exists(dir_ / b.file)) << b.file;
        EXPECT_LE(fs::file_size(dir_ / b.file), b.max) << b.file;
        EXPECT_GT(fs::file_size(dir_ / b.file), 0u) << b.file;
    }
    EXPECT_FALSE(fs::exists(dir_ / "analytics.jsonl.3")) << "only the last two old files are kept";
    EXPECT_NE(notes.find("oldest"), std::string::npos) << notes;
    // The queue holds the newest events, whole lines, in order, up to the last one recorded.
    std::ifstream queue(dir_ / "analytics-queue.jsonl");
    std::string line;
    long long previous = -1;
    while (std::getline(queue, line)) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_GT(j["seq"].get<long long>(), previous);
        previous = j["seq"].get<long long>();
    }
    EXPECT_EQ(previous, static_cast<long long>(last));
    // Just after a rotation the log is empty: the numbering is read from the newest old file.
    fs::rename(dir_ / "analytics.jsonl", dir_ / "analytics.jsonl.1");
    std::ofstream(dir_ / "analytics.jsonl").close();
    eng::AnalyticsLog again(InDir());
    EXPECT_EQ(again.TakeSequence(), last + 1);
}

// A run killed between the queue's write and the log's leaves the newest lines in the queue only
// (and maybe a part of one at the end of the log): the next start completes the log from the queue,
// so neither the file nor the collector loses an event, and the numbering goes on after them.
TEST_F(AnalyticsFileTest, AGameKilledBetweenItsTwoWritesLosesNoEventFromEither) {
    const auto lines = [](long long from, long long to) {
        std::string out;
        for (long long q = from; q <= to; ++q)
            out += "{\"seq\":" + std::to_string(q) + ",\"name\":\"event " + std::to_string(q) + std::string(60, '.') +
                   "\"}\n";
        return out;
    };
    struct Row {
        const char* what;
        std::string queue, log;
        long long next;
    } rows[] = {
        {"killed between the writes, mid-line in the log", lines(0, 4), lines(0, 2) + "{\"seq\":3,\"na", 5},
        {"killed before the log's write", lines(3, 4), lines(0, 2), 5},
        {"both written", lines(0, 4), lines(0, 4), 5},
        {"the queue sent and emptied", "", lines(0, 4), 5},
        {"no log yet", lines(0, 1), "", 2},
        {"a long queue ahead of the log", lines(0, 1999), lines(0, 100), 2000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "analytics-queue.jsonl") << r.queue;
        if (!r.log.empty()) std::ofstream(dir_ / "analytics.jsonl") << r.log;
        eng::AnalyticsLog::Settings settings = InDir();
        settings.collectorUrl = "http://127.0.0.1:1/events";  // refused: nothing leaves the queue
        settings.firstRetrySeconds = 60;
        {
            eng::AnalyticsLog log(settings);
            const uint64_t seq = log.TakeSequence();
            EXPECT_EQ(seq, static_cast<uint64_t>(r.next));
            log.Record("{\"seq\":" + std::to_string(seq) + ",\"name\":\"after the restart\"}");
            log.Flush(500);
            log.Hurry();
        }
        std::vector<long long> seqs;
        for (const nlohmann::json& j : Lines()) seqs.push_back(j["seq"].get<long long>());
        std::vector<long long> expected;
        const long long first =
            r.log.empty() ? r.next - static_cast<long long>(std::count(r.queue.begin(), r.queue.end(), '\n')) : 0;
        for (long long q = first; q <= r.next; ++q) expected.push_back(q);
        EXPECT_EQ(seqs, expected) << "every event once, in order, whole lines";
    }
}

}  // namespace
