#pragma once
// What the tests that run the game's binary share: reading a file back, running a command for
// its standard output, and reading a trace written there (with a scratch folder, TestDir.h).
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestDir.h"

namespace eng::test {

// The whole file as text; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// `s` in single quotes for the shell, any single quote in it kept as one.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `cmd` through the shell and returns its standard output; `status` gets what pclose
// returned (a wait status), or -1 when the command could not be started.
inline std::string CommandOutput(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = pclose(p);
    return out;
}
// The exit code in a wait status; -1 for a process that did not exit by itself (or never ran).
inline int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
inline std::string CommandOutput(const std::string& cmd) {
    int status = 0;
    return CommandOutput(cmd, status);
}

// The JSON objects of a trace, one a line, in order; any other line is passed over.
inline std::vector<nlohmann::json> TraceObjects(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) lines.push_back(std::move(j));
    }
    return lines;
}

}  // namespace eng::test
