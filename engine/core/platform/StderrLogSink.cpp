#include "engine/core/platform/StderrLogSink.h"

#include <cstdio>

namespace eng {

namespace {
void Write(const char* level, std::string_view line) {
    // One fprintf per line: stdio locks the stream, so lines from other threads never interleave.
    std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(line.size()), line.data());
}
}  // namespace

void StderrLogSink::Info(std::string_view line) { Write("info", line); }
void StderrLogSink::Warning(std::string_view line) { Write("warning", line); }
void StderrLogSink::Error(std::string_view line) { Write("error", line); }

}  // namespace eng
