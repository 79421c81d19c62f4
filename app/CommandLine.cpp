/*
 * Turns the argument list into a CommandLine in one pass from left to right. Each option is
 * matched by its exact text, an option with a value moves the index past it, and the first mistake
 * ends the pass with a message in `error` and no result. When an option with a value is repeated
 * the later one wins, and no combination of options is judged here.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {
// Succeeds only when the whole text is a number that fits: "12x" stops early, an empty text and
// "+5" do not parse, and an overflow sets ec. On failure `out` may or may not have been written,
// so callers must test the result before using it.
bool ParseInt(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && !s.empty();
}
}  // namespace

const char* UsageText() {
    return "usage: aisle-dash [--headless] [--data-dir DIR] [--script FILE|-] [--trace FILE|-] [--seed N]\n"
           "                  [--memory-mb N] [--screen WxH] [--offline] [--screenshot FILE.png [--frames N]]\n"
           "                  [--dump-prefs] [--state-hash] [--content DIR] [--rewarded-video grant|refuse] [--watch]\n"
           "                  [--playable] [--reload clone|rebuild]\n"
           "       aisle-dash --check-content [DIR]\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option. It takes the
        // next argument whatever it looks like, which is how "-" reaches --script and --trace.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--offline") {
            cl.offline = true;
        } else if (a == "--playable") {
            cl.playable = true;
        } else if (a == "--dump-prefs") {
            cl.dumpPrefs = true;
        } else if (a == "--state-hash") {
            cl.stateHash = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
            if (cl.dataDir.empty()) {
                error = "--data-dir needs a directory";
                return std::nullopt;
            }
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(cl.trace)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
        } else if (a == "--watch") {
            cl.watch = true;
        } else if (a == "--check-content") {
            cl.checkContent = true;
            // The directory is optional: the next argument is taken unless it starts with two
            // dashes, so "--check-content --offline" leaves checkContentDir empty.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.checkContentDir = args[++i];
        } else if (a == "--content") {
            if (!value(cl.contentDir)) return std::nullopt;
        } else if (a == "--rewarded-video") {
            if (!value(v)) return std::nullopt;
            if (v != "grant" && v != "refuse") {
                error = "--rewarded-video needs grant or refuse";
                return std::nullopt;
            }
            cl.refuseRewarded = v == "refuse";
        } else if (a == "--reload") {
            if (!value(v)) return std::nullopt;
            if (v != "clone" && v != "rebuild") {
                error = "--reload needs clone or rebuild";
                return std::nullopt;
            }
            cl.reloadByRebuild = v == "rebuild";
        } else if (a == "--seed") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, n) || n < 0) {
                error = "--seed needs a whole number >= 0";
                return std::nullopt;
            }
            // Parsed as a signed number, so the largest seed is 9223372036854775807.
            cl.seed = static_cast<unsigned long long>(n);
            cl.seedGiven = true;
        } else if (a == "--memory-mb") {
            long long n;
            if (!value(v)) return std::nullopt;
            // The shift binds before the comparison, so the ceiling is 16777216, which keeps the
            // cast to int exact.
            if (!ParseInt(v, n) || n <= 0 || n > 1 << 24) {
                error = "--memory-mb needs a positive whole number";
                return std::nullopt;
            }
            cl.memoryMb = static_cast<int>(n);
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return std::nullopt;
            // Zero is a real answer here, distinct from the -1 that stands for an option not
            // given.
            if (!ParseInt(v, n) || n < 0) {
                error = "--frames needs a whole number >= 0";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--screen") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            long long w, h;
            // The order of the tests matters: the text is split only once an x is found, and w and
            // h are compared only after both have parsed. "1080x1920" gives 1080 and 1920;
            // "10x20x30" fails because the height text is "20x30".
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w <= 0 ||
                h <= 0 || w > 16384 || h > 16384) {
                error = "--screen needs WIDTHxHEIGHT, for example 1080x1920";
                return std::nullopt;
            }
            cl.screenW = static_cast<int>(w);
            cl.screenH = static_cast<int>(h);
            cl.screenGiven = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    return cl;
}
