#pragma once
#include <string>
#include <vector>

#include "engine/core/platform/SpreadsheetClient.h"

namespace eng {

// A spreadsheet for tests: keeps every appended row (cells as they would be stored) and answers
// at once as told: stored, kept in the queue for later, or lost.
class RecordingSpreadsheetClient final : public SpreadsheetClient {
public:
    enum class Outcome { Stored, Queued, Lost };
    struct Row {
        std::string sheet, worksheet;
        std::vector<std::string> cells;
    };

    void ReadWorksheet(std::string_view, std::string_view) override { ++reads_; }
    Handle AppendRow(std::string_view sheet, std::string_view worksheet, std::vector<std::string> cells) override {
        for (std::string& c : cells) c = SafeCell(std::move(c));
        auto r = std::make_shared<SpreadsheetAppend>();
        r->done = true;
        r->stored = outcome_ == Outcome::Stored;
        r->queued = outcome_ == Outcome::Queued;
        if (!r->stored) r->error = "HTTP 500";
        (r->stored ? rows_ : queuedRows_).push_back(Row{std::string(sheet), std::string(worksheet), std::move(cells)});
        return r;
    }
    void Poll() override {}

    void SetOutcome(Outcome o) { outcome_ = o; }
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<Row>& notStored() const { return queuedRows_; }
    int reads() const { return reads_; }

private:
    Outcome outcome_ = Outcome::Stored;
    std::vector<Row> rows_;
    std::vector<Row> queuedRows_;
    int reads_ = 0;
};

}  // namespace eng
