// The game's spreadsheet client over a scripted web client: the posted body, the on-disk queue of
// rows that could not be sent (sent at the next start, bounded), and the local reviews.csv.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/platform/RecordingLogSink.h"
#include "engine/core/platform/RecordingWebClient.h"
#include "engine/core/platform/WebSpreadsheetClient.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TestDir.h"

namespace eng::test {
namespace {

using nlohmann::json;
constexpr const char* kUrl = "https://sheet.example/append";

class SpreadsheetClientTest : public ::testing::Test {
protected:
    std::filesystem::path dir_ = FreshTestDir("sheet");
    RecordingWebClient web_;
    RecordingLogSink log_;
    ~SpreadsheetClientTest() override { std::filesystem::remove_all(dir_); }

    std::unique_ptr<WebSpreadsheetClient> Start(const std::string& url = kUrl) {
        return std::make_unique<WebSpreadsheetClient>(WebSpreadsheetClient::Settings{url, "s3cret", dir_}, &web_,
                                                      &log_);
    }
    void Step(WebSpreadsheetClient& c) {
        c.Poll();
        web_.Poll();
        c.Poll();
    }
    std::vector<json> Posted() const {
        std::vector<json> out;
        for (const auto& call : web_.Calls())
            if (call.post) out.push_back(json::parse(call.body));
        return out;
    }
    std::string Logged() const {
        std::string all;
        for (const auto& e : log_.Entries()) all += e.text + "\n";
        return all;
    }
};

TEST_F(SpreadsheetClientTest, ARowIsOnePostOfItsCellsWithTheToken) {
    web_.SetAnswer(kUrl, {200, "garbage that is not JSON", "", ""});
    auto c = Start();
    const std::string cjk = "花嫁 \"quoted\": yes";
    auto r = c->AppendRow("Sheet", "Reviews", {"Aisle Dash", "1.0", cjk, "3", "=cmd|' /C calc'!A0", "-1"});
    Step(*c);
    ASSERT_TRUE(r->done);
    EXPECT_TRUE(r->stored);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["sheet"], "Sheet");
    EXPECT_EQ(posted[0]["worksheet"], "Reviews");
    EXPECT_EQ(posted[0]["token"], "s3cret");
    EXPECT_EQ(posted[0]["row"], (json{"Aisle Dash", "1.0", cjk, "3", "'=cmd|' /C calc'!A0", "'-1"}));
    EXPECT_EQ(c->queued(), 0u);
    EXPECT_EQ(Logged().find("s3cret"), std::string::npos);
}

// Whatever goes wrong on the way, the row is kept and goes out once at the next start.
TEST_F(SpreadsheetClientTest, AFailedRowIsQueuedAndSentOnceAtTheNextStart) {
    const std::vector<std::pair<const char*, RecordingWebClient::Answer>> failures = {
        {"server error", {500, "oops", "", ""}},
        {"redirect elsewhere", {302, "", "", "https://evil.example/steal"}},
        {"timeout", {0, "", "timed out after 10000 ms", ""}},
    };
    for (const auto& [what, answer] : failures) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        web_ = RecordingWebClient();
        web_.SetAnswer(kUrl, answer);
        {
            auto c = Start();
            auto r = c->AppendRow("S", "W", {"a", "b"});
            Step(*c);
            ASSERT_TRUE(r->done);
            EXPECT_FALSE(r->stored);
            EXPECT_TRUE(r->queued);
            EXPECT_FALSE(r->error.empty());
            for (int i = 0; i < 3; ++i) Step(*c);  // the sheet is still down: nothing more is sent
        }
        EXPECT_EQ(ReadAll(dir_ / "spreadsheet-queue.jsonl").find("s3cret"), std::string::npos) << "no token on disk";
        web_ = RecordingWebClient();
        web_.SetAnswer(kUrl, {200, "", "", ""});
        auto next = Start();
        EXPECT_EQ(next->queued(), 1u);
        for (int i = 0; i < 4; ++i) Step(*next);
        ASSERT_EQ(Posted().size(), 1u);
        EXPECT_EQ(Posted()[0]["row"], (json{"a", "b"}));
        EXPECT_EQ(next->queued(), 0u);
        EXPECT_EQ(ReadAll(dir_ / "spreadsheet-queue.jsonl"), "");
    }
    EXPECT_EQ(web_.Calls().size(), 1u) << "a redirect is never followed";
}

// The form comes back after a failure and the player sends the same review again: the sheet gets
// it once, and every send of it carries the same id, so a sheet can drop a copy it has already.
TEST_F(SpreadsheetClientTest, TheSameReviewSentAgainIsOneRowWithOneId) {
    {
        web_.SetAnswer(kUrl, {500, "", "", ""});
        auto c = Start();
        auto first = c->AppendRow("S", "W", {"nice", "5"});
        auto again = c->AppendRow("S", "W", {"nice", "5"});  // while the first is on its way
        EXPECT_EQ(first, again);
        Step(*c);
        EXPECT_TRUE(first->queued);
        // The failed row is queued and tried again at once; sent meanwhile, it fares as that try.
        auto during = c->AppendRow("S", "W", {"nice", "5"});
        Step(*c);
        EXPECT_TRUE(during->done && during->queued);
        auto later = c->AppendRow("S", "W", {"nice", "5"});  // from the queue, sent now under its id
        Step(*c);
        EXPECT_TRUE(later->done && later->queued);
        EXPECT_EQ(c->queued(), 1u);
        c->AppendRow("S", "W", {"other", "5"});
        Step(*c);
        EXPECT_EQ(c->queued(), 2u) << "another review is a row of its own";
    }
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 4u);
    ASSERT_TRUE(posted[0]["id"].is_string());
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(posted[i]["id"], posted[0]["id"]) << i;
    EXPECT_NE(posted[3]["id"], posted[0]["id"]);

    web_ = RecordingWebClient();
    web_.SetAnswer(kUrl, {200, "", "", ""});
    auto next = Start();
    for (int i = 0; i < 6; ++i) Step(*next);
    const auto resent = Posted();
    ASSERT_EQ(resent.size(), 2u);
    EXPECT_EQ(resent[0]["row"], (json{"nice", "5"}));
    EXPECT_EQ(resent[0]["id"], posted[0]["id"]) << "the queued row keeps its id across a restart";
    EXPECT_EQ(next->queued(), 0u);
}

TEST_F(SpreadsheetClientTest, TheQueueIsBoundedAndADamagedOneLosesOnlyItsBadLines) {
    {
        std::ofstream q(dir_ / "spreadsheet-queue.jsonl");
        q << R"({"sheet":"S","worksheet":"W","row":["kept"]})"
          << "\n"
          << "{not json\n"
          << "\n";
    }
    auto c = Start();  // no answer set: every post fails
    EXPECT_EQ(c->queued(), 1u);
    EXPECT_NE(Logged().find("damaged"), std::string::npos);
    std::vector<SpreadsheetClient::Handle> rows;
    for (size_t i = 0; i < WebSpreadsheetClient::kMaxQueued + 5; ++i)
        rows.push_back(c->AppendRow("S", "W", {std::to_string(i)}));
    Step(*c);
    EXPECT_EQ(c->queued(), WebSpreadsheetClient::kMaxQueued);
    EXPECT_FALSE(rows.back()->queued);
    EXPECT_TRUE(rows.front()->queued);
    EXPECT_NE(Logged().find("queue is full"), std::string::npos);
}

TEST_F(SpreadsheetClientTest, WithoutAnAddressRowsGoToReviewsCsv) {
    auto c = Start("");
    auto r = c->AppendRow("S", "W", {"plain", "with, comma", "say \"hi\"", "two\nlines", "=1+1"});
    EXPECT_TRUE(r->done);
    EXPECT_TRUE(r->stored);
    c->AppendRow("S", "W", {"second"});
    EXPECT_EQ(ReadAll(dir_ / "reviews.csv"),
              "plain,\"with, comma\",\"say \"\"hi\"\"\",\"two\nlines\",'=1+1\r\nsecond\r\n");
    EXPECT_TRUE(web_.Calls().empty());
}

}  // namespace
}  // namespace eng::test
