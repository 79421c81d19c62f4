#include "engine/core/platform/WebSpreadsheetClient.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/platform/LogSink.h"

namespace eng {

using nlohmann::json;

namespace {

// A row's id: the same on every send of that row, so a sheet that has it already can drop a
// copy (an answer lost after the row arrived sends it again at the next start).
std::string NewRowId() {
    std::random_device device;
    const uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// What makes two rows the same review: where it goes and its cells, not its id.
std::string RowKey(const json& j) {
    return json{{"sheet", j.value("sheet", json())}, {"worksheet", j.value("worksheet", json())}, {"row", j["row"]}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

WebSpreadsheetClient::WebSpreadsheetClient(Settings settings, WebClient* web, LogSink* log)
    : settings_(std::move(settings)), web_(web), log_(log) {
    if (!settings_.url.empty()) LoadQueue();
}

void WebSpreadsheetClient::Note(const std::string& text) const {
    if (log_) log_->Warning("spreadsheet: " + text);
}

void WebSpreadsheetClient::LoadQueue() {
    std::ifstream in(queuePath(), std::ios::binary);
    if (!in) return;
    std::string line;
    size_t damaged = 0;
    bool named = false;
    while (std::getline(in, line)) {
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("row") || !j["row"].is_array()) {
            ++damaged;
            continue;
        }
        if (queue_.size() >= kMaxQueued) continue;
        if (!j.contains("id") || !j["id"].is_string()) {
            // A row queued by an older build: its id from now on.
            j["id"] = NewRowId();
            line = j.dump(-1, ' ', false, json::error_handler_t::replace);
            named = true;
        }
        queue_.push_back(line);
    }
    if (damaged > 0) Note(std::to_string(damaged) + " damaged line(s) of the row queue were dropped");
    if (damaged > 0 || named) SaveQueue();
}

bool WebSpreadsheetClient::SaveQueue() {
    // Written aside and moved over, so a kill in mid-write leaves the old queue whole.
    const std::filesystem::path tmp = queuePath().string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& l : queue_) out << l << '\n';
        out.flush();
        if (!out) {
            Note("the row queue could not be written");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, queuePath(), ec);
    if (ec) Note("the row queue could not be written: " + ec.message());
    return !ec;
}

std::string WebSpreadsheetClient::Body(const std::string& queueLine) const {
    json j = json::parse(queueLine, nullptr, false);
    if (!settings_.token.empty()) j["token"] = settings_.token;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

void WebSpreadsheetClient::ReadWorksheet(std::string_view sheet, std::string_view worksheet) {
    // Nothing of the answer is used; without an address there is no sheet to read.
    (void)sheet;
    (void)worksheet;
}

SpreadsheetClient::Handle WebSpreadsheetClient::AppendRow(std::string_view sheet, std::string_view worksheet,
                                                          std::vector<std::string> cells) {
    auto result = std::make_shared<SpreadsheetAppend>();
    for (std::string& c : cells) c = SafeCell(std::move(c));
    if (settings_.url.empty()) {
        std::ofstream out(csvPath(), std::ios::binary | std::ios::app);
        out << CsvLine(cells);
        out.flush();
        result->done = true;
        result->stored = static_cast<bool>(out);
        if (!result->stored) {
            result->error = "reviews.csv could not be written";
            Note(result->error);
        }
        return result;
    }
    json row = json::array();
    for (std::string& c : cells) row.push_back(std::move(c));
    json entry{{"sheet", sheet}, {"worksheet", worksheet}, {"row", row}};
    const std::string key = RowKey(entry);
    // The same review sent again (the form is back after a failure and the player taps send once
    // more) is one row: while the first is on its way the second waits for its answer; one that
    // waits in the queue goes now, under its id, and leaves the queue.
    for (const Pending& p : pending_)
        if (p.key == key) return p.result;
    std::string id;
    for (size_t i = 0; i < queue_.size(); ++i) {
        const json queued = json::parse(queue_[i], nullptr, false);
        if (queued.is_discarded() || RowKey(queued) != key) continue;
        if (i == 0 && flushing_) {
            // On its way already: this send fares as that one does.
            flushFollowers_.push_back(result);
            return result;
        }
        id = queued.value("id", std::string());
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
        SaveQueue();
        break;
    }
    entry["id"] = id.empty() ? NewRowId() : id;
    const std::string line = entry.dump(-1, ' ', false, json::error_handler_t::replace);
    Pending p{result, nullptr, line, key};
    p.request = web_ ? web_->Post(settings_.url, "application/json", Body(line), settings_.timeoutMs, kMaxAnswerBytes)
                     : nullptr;
    pending_.push_back(std::move(p));
    return result;
}

void WebSpreadsheetClient::Poll() {
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        if (p.request && !p.request->done) {
            ++i;
            continue;
        }
        SpreadsheetAppend& r = *p.result;
        if (p.request && p.request->ok) {
            r.stored = true;
        } else {
            r.error = p.request ? p.request->error : "no web client";
            // The error names the status or the failure, never the address's secrets or the row.
            Note("a row could not be sent (" + r.error + ")");
            if (queue_.size() < kMaxQueued) {
                queue_.push_back(p.line);
                r.queued = SaveQueue();
                if (!r.queued) queue_.pop_back();
            } else {
                Note("the row queue is full (" + std::to_string(kMaxQueued) + " rows); this row is not kept");
            }
        }
        r.done = true;
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // What earlier runs could not send goes out one row at a time, oldest first.
    if (flushing_ && flushing_->done) {
        if (flushing_->ok) {
            queue_.pop_front();
            SaveQueue();
        } else {
            flushStopped_ = true;
            Note("queued rows wait for the next start (" + flushing_->error + ")");
        }
        for (const auto& follower : flushFollowers_) {
            follower->stored = flushing_->ok;
            follower->queued = !flushing_->ok;
            follower->error = flushing_->ok ? std::string() : flushing_->error;
            follower->done = true;
        }
        flushFollowers_.clear();
        flushing_ = nullptr;
    }
    if (!flushing_ && !flushStopped_ && !queue_.empty() && web_ && !settings_.url.empty())
        flushing_ =
            web_->Post(settings_.url, "application/json", Body(queue_.front()), settings_.timeoutMs, kMaxAnswerBytes);
}

}  // namespace eng
