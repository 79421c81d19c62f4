/*
 * Makes cells fit for a sheet: SafeCell guards one cell, CsvLine joins a row, and neither calls
 * the other.
 */
#include "engine/core/platform/SpreadsheetClient.h"

namespace eng {

std::string SpreadsheetClient::SafeCell(std::string cell) {
    if (!cell.empty() &&
        (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' || cell[0] == '\t' || cell[0] == '\r'))
        cell.insert(cell.begin(), '\'');
    return cell;
}

// Quotes but does not neutralise formulas, so cells pass SafeCell first; the cell a"b,c comes out
// as "a""b,c".
std::string SpreadsheetClient::CsvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& c = cells[i];
        if (c.find_first_of(",\"\r\n") == std::string::npos) {
            line += c;
            continue;
        }
        line += '"';
        for (char ch : c) {
            if (ch == '"') line += '"';
            line += ch;
        }
        line += '"';
    }
    return line + "\r\n";
}

}  // namespace eng
