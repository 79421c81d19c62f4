// A review from the rating popup of the real game reaches a spreadsheet server on the loopback
// address: once and intact when it is up; kept and sent at the next start when it is down.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/prefs/SqlitePreferenceStore.h"
#include "tests/support/DriverRun.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestDir.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A sheet that accepts every posted row and keeps the JSON bodies.
class Sheet {
public:
    // With Down the port is known before anything answers on it, so the settings can already name
    // it; Open starts the answering later.
    explicit Sheet(LoopbackServer::Start start = LoopbackServer::Start::Up) : server_(start) {
        server_.Set("/rows", {200, "ok"});
    }
    bool Open() { return server_.Open(); }
    int port() const { return server_.port(); }
    std::vector<json> bodies() {
        std::vector<json> out;
        // Parsing without exceptions turns a malformed body into a discarded value, which still
        // counts as a request in the size checks.
        for (const auto& r : server_.Requests("/rows")) out.push_back(json::parse(r.body, nullptr, false));
        return out;
    }

private:
    LoopbackServer server_;
};

class SpreadsheetLoopback : public ::testing::Test {
protected:
    // Made anew for each test, since GoogleTest builds a fixture object per test; the two runs
    // inside one test share it, which is how a queued row survives.
    fs::path dir_ = FreshTestDir("sheet-e2e");
    ~SpreadsheetLoopback() override { fs::remove_all(dir_); }

    // An install that has accepted the privacy notice and plays level 2, where the popup is offered.
    void Install(int port) {
        {
            // The block closes the store before the game opens the same file.
            SqlitePreferenceStore prefs(dir_ / "prefs.sqlite3",
                                        [](SqlitePreferenceStore::LogKind, const std::string&) {});
            prefs.SetInt("PP", 1);
            // Indices count from zero, so 1 is level 2.
            prefs.SetInt("LevelNo", 1);
            prefs.SetInt("VisibleLevelId", 1);
        }
        std::ofstream(dir_ / "settings.json") << json{
            {"spreadsheet_url", "http://127.0.0.1:" + std::to_string(port) + "/rows"},
            {"spreadsheet_token", "tok-91"}}.dump();
    }
    int Run(const std::vector<json>& lines) {
        std::ofstream script(dir_ / "script.txt");
        for (const json& l : lines) script << l.dump() << "\n";
        // Closed by hand because the stream is still in scope when the driver starts; otherwise
        // the last lines could still be in its buffer.
        script.close();
        const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --data-dir " + ShellQuote(dir_.string()) +
                                " --script " + ShellQuote((dir_ / "script.txt").string()) + " --trace " +
                                ShellQuote((dir_ / "trace.jsonl").string()) + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    // The JSON library reads a list of pairs that begin with strings as an object, so the first
    // entry is written as {"wait":4.0}. The last wait keeps the game running after the send, to
    // give the row time to arrive.
    std::vector<json> Review(const std::string& text) {
        return {{{"wait", 4.0}},           {{"tap", "ShowRatePopup"}}, {{"wait", 0.2}},
                {{"tap", "StarsClick.4"}}, {{"press", {0.5, 0.58}}},   {{"release", true}},
                {{"type", text}},          {{"tap", "SendReview"}},    {{"wait", 3.0}}};
    }
    // Asks the game itself for its saved values, in a new process after the run has ended, so what
    // is seen was really stored.
    json Prefs() {
        int status = 0;
        const std::string out = CommandOutput(
            std::string(AISLE_BINARY_PATH) + " --headless --data-dir " + ShellQuote(dir_.string()) + " --dump-prefs",
            status);
        return json::parse(out, nullptr, false);
    }
    // Quotes, a colon, a leading "=", CJK text, 2,000 characters in all.
    static std::string Text() {
        std::string t = "=SUM(A1) \"best\": 花嫁の道 ";
        size_t chars = 0;
        // Counts characters, not bytes: UTF-8 continuation bytes look like 10xxxxxx and are
        // skipped. The opening is 22 characters in 30 bytes, so 1978 letters are added and the
        // text ends at 2000 characters in 2008 bytes.
        for (unsigned char c : t) chars += (c & 0xC0) != 0x80;
        t.append(2000 - chars, 'x');
        return t;
    }
};

TEST_F(SpreadsheetLoopback, AReviewReachesTheSheetOnceAndIntact) {
    Sheet sheet;
    ASSERT_GT(sheet.port(), 0);
    Install(sheet.port());
    ASSERT_EQ(Run(Review(Text())), 0);
    const auto bodies = sheet.bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["token"], "tok-91");
    ASSERT_TRUE(bodies[0]["row"].is_array());
    EXPECT_EQ(bodies[0]["row"][2], "'" + Text()) << "the text, with its formula starter made harmless";
    EXPECT_EQ(bodies[0]["row"][3], "4");
    EXPECT_EQ(Prefs().value("IsRated", 0), 1);
    // The token belongs in the posted body and must not leak into the trace.
    EXPECT_EQ(ReadAll(dir_ / "trace.jsonl").find("tok-91"), std::string::npos);
}

TEST_F(SpreadsheetLoopback, ADownSheetGetsTheRowAtTheNextStart) {
    Sheet sheet(LoopbackServer::Start::Down);  // its port refuses connections during the first run
    ASSERT_GT(sheet.port(), 0);
    Install(sheet.port());
    ASSERT_EQ(Run(Review("=1+1 \"ok\": 良い")), 0);
    EXPECT_EQ(Prefs().value("IsRated", 0), 0) << "not rated";
    // The whole file is parsed as one document, so a second queued row would make the parse fail
    // and stop the test below.
    const json queued = json::parse(ReadAll(dir_ / "spreadsheet-queue.jsonl"), nullptr, false);
    ASSERT_TRUE(queued.is_object());
    EXPECT_EQ(queued["row"][2], "'=1+1 \"ok\": 良い");

    ASSERT_TRUE(sheet.Open());
    // Same folder and settings, but a script that just waits: no review is written, so a row that
    // arrives came from the queue.
    ASSERT_EQ(Run({{{"wait", 2.0}}}), 0);
    const auto bodies = sheet.bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["row"][2], "'=1+1 \"ok\": 良い");
    EXPECT_EQ(bodies[0]["id"], queued["id"]) << "the row keeps its id, for the sheet to know a copy";
    // A delivered row leaves the queue, so a later start does not send it again.
    EXPECT_EQ(ReadAll(dir_ / "spreadsheet-queue.jsonl"), "");
}

}  // namespace
}  // namespace eng::test
