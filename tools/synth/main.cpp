// aisle-synth: renders sound recipes (content/sounds/NAME.json) to WAV files, so a designer
// can listen to a recipe while writing it.
//
//   aisle-synth RECIPE.json [-o OUT.wav]     one recipe (default output: NAME.wav here)
//   aisle-synth --all SOUNDS_DIR OUT_DIR     every recipe of a folder
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/audio/AudioClip.h"
#include "engine/core/audio/Synth.h"

namespace fs = std::filesystem;

namespace {

// Writes the lowest `bytes` bytes of v, least significant first, whatever the byte order of the
// host: 44100 (0xAC44) in 4 bytes goes out as 44 AC 00 00. `bytes` must not exceed 4, the width of
// v.
void PutLe(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// 16-bit PCM RIFF/WAVE.
bool WriteWav(const fs::path& file, const eng::AudioClip& clip) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const auto channels = static_cast<uint32_t>(clip.channels());
    const auto rate = static_cast<uint32_t>(clip.frequency());
    // Two bytes for each 16-bit sample.
    const auto dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header make 36. With 1000 samples, dataBytes is 2000, this field 2036 and
    // the whole file 2044 bytes.
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    PutLe(out, rate * channels * 2, 4);
    PutLe(out, channels * 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is written as FE FF.
    for (const int16_t s : clip.samples()) PutLe(out, static_cast<uint16_t>(s), 2);
    return static_cast<bool>(out);
}

// Reads, renders and writes one recipe. Each failure is reported on stderr and returned as false,
// which lets a run over a folder carry on with the next recipe.
bool RenderOne(const fs::path& recipe, const fs::path& wav) {
    std::ifstream in(recipe, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "aisle-synth: cannot open %s\n", recipe.string().c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The last two arguments turn exceptions off and let recipes contain comments; a syntax error
    // therefore comes back as a discarded value, tested below.
    const auto doc = nlohmann::json::parse(ss.str(), nullptr, false, true);
    if (doc.is_discarded()) {
        std::fprintf(stderr, "aisle-synth: %s: not valid JSON\n", recipe.string().c_str());
        return false;
    }
    std::string error;
    // Only the rendering is timed, not the reading, parsing or writing.
    const auto t0 = std::chrono::steady_clock::now();
    const auto clip = eng::Synth::RenderJson(doc, recipe.stem().string(), error);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!clip) {
        std::fprintf(stderr, "aisle-synth: %s: %s\n", recipe.string().c_str(), error.c_str());
        return false;
    }
    int peak = 0;
    // The peak is held as an int because -32768 has no positive counterpart in 16 bits. A peak of
    // 16384 is printed as 50.0%.
    for (const int16_t s : clip->samples()) peak = std::max(peak, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
    if (!WriteWav(wav, *clip)) {
        std::fprintf(stderr, "aisle-synth: cannot write %s\n", wav.string().c_str());
        return false;
    }
    std::printf("%-20s %6.2f s  %s  peak %5.1f%%  %6.2f ms  -> %s\n", clip->name().c_str(), clip->length(),
                clip->channels() == 2 ? "stereo" : "mono  ", 100.0 * peak / 32767.0, ms, wav.string().c_str());
    return true;
}

// Returns the exit status for wrong arguments, so main can return the call directly; failed work
// gives 1 instead.
int Usage() {
    std::fprintf(stderr,
                 "usage: aisle-synth RECIPE.json [-o OUT.wav]\n"
                 "       aisle-synth --all SOUNDS_DIR OUT_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--all") {
        std::error_code ec;
        fs::create_directories(args[2], ec);
        std::vector<fs::path> recipes;
        // With an error code passed, a folder that cannot be opened yields no entries instead of
        // throwing, and ec is tested after the loop.
        for (const auto& e : fs::directory_iterator(args[1], ec))
            if (e.is_regular_file() && e.path().extension() == ".json") recipes.push_back(e.path());
        if (ec || recipes.empty()) {
            std::fprintf(stderr, "aisle-synth: no recipes in %s\n", args[1].c_str());
            return 1;
        }
        // Directory order is unspecified; sorting makes the report come out in the same order each
        // run.
        std::sort(recipes.begin(), recipes.end());
        bool ok = true;
        // RenderOne stands left of && so that it still runs after an earlier recipe has failed;
        // the other way round, the first failure would skip the rest.
        for (const auto& r : recipes) ok = RenderOne(r, fs::path(args[2]) / (r.stem().string() + ".wav")) && ok;
        return ok ? 0 : 1;
    }
    // A lone option such as "--help" is not taken for a recipe and falls through to the usage
    // text. The output name keeps only the stem, so "content/sounds/a.json" is written to "a.wav"
    // in the current folder.
    if (args.size() == 1 && args[0] != "-o" && args[0].rfind("--", 0) != 0)
        return RenderOne(args[0], fs::path(args[0]).stem().string() + ".wav") ? 0 : 1;
    if (args.size() == 3 && args[1] == "-o") return RenderOne(args[0], args[2]) ? 0 : 1;
    return Usage();
}
