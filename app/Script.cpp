/*
 * Turns a driver script, one JSON object per line, into the list of commands that ScriptPlayer
 * executes. Each line is read with its length capped, blank lines and # comments are skipped, and
 * the first known key found in the object picks the command. Every branch checks the number of
 * keys as well as the values, so a stray key is an error rather than ignored. The first bad line
 * ends the read, and the commands before it are dropped.
 */
#include "app/Script.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace {
// The type test must come first: get<double>() throws on a value that is not a number.
bool Finite(const nlohmann::json& j) { return j.is_number() && std::isfinite(j.get<double>()); }
}  // namespace

std::optional<std::vector<ScriptCommand>> ReadScript(std::istream& in, std::string& error) {
    std::vector<ScriptCommand> out;
    std::string text;
    int lineNo = 0;
    // Captures lineNo by reference, so the message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    std::streambuf* source = in.rdbuf();
    if (source == nullptr) {
        error = "cannot read the script";
        return std::nullopt;
    }
    for (;;) {
        // One line, never more than kMaxScriptLineBytes: an endless or binary input (a device, a
        // wrong file) is refused at once instead of being read until memory runs out.
        text.clear();
        int ch = source->sbumpc();
        // End of input counts as the end only before a line's first byte; a last line without a
        // newline is still parsed, and the next pass stops here.
        if (ch == std::char_traits<char>::eof()) break;
        ++lineNo;
        for (; ch != std::char_traits<char>::eof() && ch != '\n'; ch = source->sbumpc()) {
            if (ch == '\0') return fail("holds a NUL byte");
            // Tested before the byte is added: a line of exactly 65536 bytes passes, one more
            // fails. A closing carriage return counts too.
            if (text.size() >= kMaxScriptLineBytes)
                return fail("longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
            text.push_back(static_cast<char>(ch));
        }
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        // The false turns exceptions off, so bad JSON comes back as a discarded value. Anything
        // after the closing brace also makes the line bad.
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        ScriptCommand c;
        c.line = lineNo;
        // j is const, and operator[] on a const object must not be given a missing key, so each
        // lookup below follows a contains() test.
        if (j.contains("wait")) {
            if (j.size() != 1 || !Finite(j["wait"]) || j["wait"].get<double>() < 0)
                return fail("\"wait\" needs seconds >= 0");
            c.kind = ScriptCommand::Kind::Wait;
            c.seconds = j["wait"].get<double>();
        } else if (j.contains("until_z")) {
            if (j.size() != 2 || !Finite(j["until_z"]) || !j.contains("seconds") || !Finite(j["seconds"]) ||
                j["seconds"].get<double>() < 0)
                return fail("\"until_z\" needs a z and \"seconds\" (the longest wait)");
            c.kind = ScriptCommand::Kind::UntilZ;
            // The z travels in x. {"until_z": 120, "seconds": 10} gives x = 120, and the player
            // runs at most 600 frames while waiting for it.
            c.x = j["until_z"].get<double>();
            c.seconds = j["seconds"].get<double>();
        } else if (j.contains("steer_to")) {
            if (j.size() != 2 || !Finite(j["steer_to"]) || !j.contains("seconds") || !Finite(j["seconds"]) ||
                j["seconds"].get<double>() < 0)
                return fail("\"steer_to\" needs an x in metres and \"seconds\"");
            c.kind = ScriptCommand::Kind::SteerTo;
            // An absolute position, not an offset: the player works out the drag from where the
            // runner stands when the line is played.
            c.x = j["steer_to"].get<double>();
            c.seconds = j["seconds"].get<double>();
        } else if (j.contains("press")) {
            const auto& p = j["press"];
            // The size is tested before p[0] and p[1] are touched. [0.5, 0.25] on an 800 by 600
            // screen becomes pixel (400, 150).
            if (j.size() != 1 || !p.is_array() || p.size() != 2 || !Finite(p[0]) || !Finite(p[1]))
                return fail("\"press\" needs [X, Y]");
            c.kind = ScriptCommand::Kind::Press;
            c.x = p[0].get<double>();
            c.y = p[1].get<double>();
            if (c.x < 0 || c.x > 1 || c.y < 0 || c.y > 1) return fail("\"press\" coordinates must be within 0..1");
        } else if (j.contains("release")) {
            if (j.size() != 1 || j["release"] != true) return fail("\"release\" must be true");
            c.kind = ScriptCommand::Kind::Release;
        } else if (j.contains("drag")) {
            const auto& d = j["drag"];
            if (j.size() != 2 || !d.is_array() || d.size() != 2 || !Finite(d[0]) || !Finite(d[1]) ||
                !j.contains("seconds") || !Finite(j["seconds"]) || j["seconds"].get<double>() < 0)
                return fail("\"drag\" needs [DX, DY] and \"seconds\"");
            // An offset from the pointer's place, so it may be negative and is not held to 0..1.
            // With zero seconds the player still spends one frame on it.
            c.kind = ScriptCommand::Kind::Drag;
            c.x = d[0].get<double>();
            c.y = d[1].get<double>();
            c.seconds = j["seconds"].get<double>();
        } else if (j.contains("tap")) {
            // Only the name's form can be checked here; whether such a button exists is known when
            // the line is played.
            if (j.size() != 1 || !j["tap"].is_string() || j["tap"].get<std::string>().empty())
                return fail("\"tap\" needs a button name");
            c.kind = ScriptCommand::Kind::Tap;
            c.name = j["tap"].get<std::string>();
        } else if (j.contains("type")) {
            if (j.size() != 1 || !j["type"].is_string()) return fail("\"type\" needs a text");
            c.kind = ScriptCommand::Kind::Type;
            c.name = j["type"].get<std::string>();
        } else if (j.contains("key")) {
            // Keep in step with the key table in ScriptPlayer::Execute: a name accepted here but
            // absent there would do nothing, without an error.
            static const char* kKeys[] = {"Left", "Right", "A", "D", "Escape", "Backspace", "Return"};
            if (j.size() != 1 || !j["key"].is_string()) return fail("\"key\" needs a key name");
            c.kind = ScriptCommand::Kind::Key;
            c.name = j["key"].get<std::string>();
            bool known = false;
            for (const char* k : kKeys) known = known || c.name == k;
            if (!known) return fail("unknown key \"" + c.name + "\" (Left, Right, A, D, Escape, Backspace, Return)");
        } else if (j.contains("ads")) {
            // The player takes a name it does not know as Random, so a misspelt outcome has to be
            // stopped here.
            static const char* kOutcomes[] = {"filled", "watch", "nofill", "failed", "closed", "random"};
            if (!j["ads"].is_string() || j.size() > 2 || (j.size() == 2 && !j.contains("network")))
                return fail("\"ads\" needs an outcome (filled, watch, nofill, failed, closed, random)");
            c.kind = ScriptCommand::Kind::Ads;
            c.name = j["ads"].get<std::string>();
            bool known = false;
            for (const char* o : kOutcomes) known = known || c.name == o;
            if (!known)
                return fail("unknown ad outcome \"" + c.name + "\" (filled, watch, nofill, failed, closed, random)");
            // Without "network" the field stays empty, and the player sets the outcome on both
            // networks.
            if (j.contains("network")) {
                if (!j["network"].is_string() || (j["network"] != "mediation" && j["network"] != "second"))
                    return fail("\"network\" must be \"mediation\" or \"second\"");
                c.network = j["network"].get<std::string>();
            }
        } else if (j.contains("online")) {
            if (j.size() != 1 || !j["online"].is_boolean()) return fail("\"online\" must be true or false");
            c.kind = ScriptCommand::Kind::Online;
            c.flag = j["online"].get<bool>();
        } else if (j.contains("ping")) {
            // The range is tested as long long, so a number too big for int is refused before it
            // is narrowed. 20.0 is refused as well, being a floating-point value.
            if (j.size() != 1 || !j["ping"].is_number_integer() || j["ping"].get<long long>() < 0 ||
                j["ping"].get<long long>() > 60000)
                return fail("\"ping\" needs milliseconds 0..60000");
            c.kind = ScriptCommand::Kind::Ping;
            c.ms = j["ping"].get<int>();
        } else if (j.contains("rewarded")) {
            const auto& r = j["rewarded"];
            if (j.size() != 1 || !r.is_string() || (r != "grant" && r != "refuse"))
                return fail("\"rewarded\" must be \"grant\" or \"refuse\"");
            c.kind = ScriptCommand::Kind::Rewarded;
            c.name = r.get<std::string>();
        } else if (j.contains("background")) {
            if (j.size() != 1 || !j["background"].is_boolean()) return fail("\"background\" must be true or false");
            c.kind = ScriptCommand::Kind::Background;
            c.flag = j["background"].get<bool>();
        } else if (j.contains("lowmemory")) {
            if (j.size() != 1 || j["lowmemory"] != true) return fail("\"lowmemory\" must be true");
            c.kind = ScriptCommand::Kind::LowMemory;
        } else if (j.contains("quit")) {
            if (j.size() != 1 || j["quit"] != true) return fail("\"quit\" must be true");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            // An empty object ends up here too, as does one holding only "seconds".
            return fail("unknown command");
        }
        out.push_back(c);
    }
    // A script with no commands gives an empty list, which is not the nullopt of an error.
    return out;
}
