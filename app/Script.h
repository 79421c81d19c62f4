#pragma once
#include <istream>
#include <optional>
#include <string>
#include <vector>

// One line of a driver script.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Press,
        Release,
        Drag,
        Tap,
        Quit,
        Type,
        Key,
        Rewarded,
        Ads,
        Online,
        Ping,
        Background,
        LowMemory,
        UntilZ,
        SteerTo
    } kind = Kind::Wait;
    double seconds = 0.0;     // wait, drag
    double x = 0.0, y = 0.0;  // press position or drag offset (normalised); until_z: z; steer_to: x (metres)
    std::string name;         // tap: button; type: text; key: key name; rewarded: grant or refuse; ads: outcome
    std::string network;      // ads: "mediation", "second" or empty for both
    bool flag = false;        // online; background (true: goes, false: comes back)
    int ms = 0;               // ping
    int line = 0;
};

// Longest script line read; a longer one is an error.
constexpr size_t kMaxScriptLineBytes = 64 * 1024;

// Reads the whole script first, so a malformed line stops the run before it starts.
// Returns nullopt with `error` naming the line number.
std::optional<std::vector<ScriptCommand>> ReadScript(std::istream& in, std::string& error);
