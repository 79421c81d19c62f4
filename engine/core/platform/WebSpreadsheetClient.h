#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/platform/SpreadsheetClient.h"
#include "engine/core/platform/WebClient.h"

namespace eng {

class LogSink;

// The spreadsheet client of the game: with an address, each row is an HTTP POST of a JSON body
// {"sheet", "worksheet", "row": [...], "id", "token"} through the web client (off the main loop, no
// redirect followed); "id" is the row's own, the same on every send of it, for a sheet to drop a
// copy it has already; the same review appended again while it is on its way or queued stays one
// row; a row that cannot be sent is kept in spreadsheet-queue.jsonl in the data
// directory (at most kMaxQueued rows) and sent, in order, at a later start. Without an address
// rows go to reviews.csv in the data directory. The token is a setting: it is sent with each
// row, and never written to the queue, a log or a trace.
class WebSpreadsheetClient final : public SpreadsheetClient {
public:
    struct Settings {
        std::string url;    // empty: reviews.csv
        std::string token;  // empty: none sent
        std::filesystem::path dataDir;
        int timeoutMs = 10000;
    };
    static constexpr size_t kMaxQueued = 100;
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    WebSpreadsheetClient(Settings settings, WebClient* web, LogSink* log);

    void ReadWorksheet(std::string_view sheet, std::string_view worksheet) override;
    Handle AppendRow(std::string_view sheet, std::string_view worksheet, std::vector<std::string> cells) override;
    void Poll() override;

    size_t queued() const { return queue_.size(); }
    std::filesystem::path queuePath() const { return settings_.dataDir / "spreadsheet-queue.jsonl"; }
    std::filesystem::path csvPath() const { return settings_.dataDir / "reviews.csv"; }

private:
    struct Pending {
        std::shared_ptr<SpreadsheetAppend> result;
        WebClient::Request request;
        std::string line;  // the row as a queue line
        std::string key;   // what makes it the same review as another (RowKey)
    };
    std::string Body(const std::string& queueLine) const;
    void LoadQueue();
    bool SaveQueue();
    void Note(const std::string& text) const;

    Settings settings_;
    WebClient* web_;
    LogSink* log_;
    std::deque<std::string> queue_;  // rows of earlier runs, as JSON lines without the token
    std::vector<Pending> pending_;
    WebClient::Request flushing_;                                     // the oldest queued row, on its way
    std::vector<std::shared_ptr<SpreadsheetAppend>> flushFollowers_;  // the same row appended meanwhile
    bool flushStopped_ = false;  // the sheet failed once this run: the rest waits for the next
};

}  // namespace eng
