#pragma once
#include <string_view>

namespace eng {

// Where diagnostic lines of the game go (the platform log). One call is one line of plain text.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Info(std::string_view line) = 0;
    virtual void Warning(std::string_view line) = 0;
    virtual void Error(std::string_view line) = 0;
};

}  // namespace eng
