#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// How an appended row fared, filled on the main loop (in Poll).
struct SpreadsheetAppend {
    bool done = false;    // finished, one way or the other
    bool stored = false;  // the sheet (or the local file standing in for it) has the row
    bool queued = false;  // not stored now, but kept on disk and sent at a later start
    std::string error;    // why it was not stored, empty when it was
};

// Appends rows of text cells to a worksheet of an online spreadsheet without blocking the frame.
// Cells are data: one starting with "=", "+", "-" or "@" is stored with a leading apostrophe,
// so the sheet shows it as text and never runs it as a formula.
class SpreadsheetClient {
public:
    using Handle = std::shared_ptr<const SpreadsheetAppend>;

    virtual ~SpreadsheetClient() = default;
    // Asks for the worksheet (its content is not used; it warms the connection up).
    virtual void ReadWorksheet(std::string_view sheet, std::string_view worksheet) = 0;
    virtual Handle AppendRow(std::string_view sheet, std::string_view worksheet, std::vector<std::string> cells) = 0;
    // Once a frame on the main loop: finishes appends and sends what an earlier run queued.
    virtual void Poll() = 0;

    // A cell as it is stored: formula starters neutralised.
    static std::string SafeCell(std::string cell);
    // One RFC 4180 line (fields quoted where they need it, quotes doubled, CRLF at the end).
    static std::string CsvLine(const std::vector<std::string>& cells);
};

}  // namespace eng
