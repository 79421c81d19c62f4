#pragma once
#include "engine/core/platform/LogSink.h"

namespace eng {

// Desktop log: one line per message on standard error, prefixed by its level.
class StderrLogSink final : public LogSink {
public:
    void Info(std::string_view line) override;
    void Warning(std::string_view line) override;
    void Error(std::string_view line) override;
};

}  // namespace eng
