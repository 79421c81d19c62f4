/*
 * Measures how long synthesis takes, once for all the game's sounds together and once for the
 * recipe named BG alone. Both benchmarks load the recipes through GameRecipes before the timed
 * loop, so reading and parsing files is not counted. A recipe's name is its file's stem, so
 * BG.json supplies the second benchmark.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/audio/Synth.h"

namespace {

// Target: every sound of the game (content/sounds) made in well under 100 ms in total,
// since they are synthesized while a scene loads.
struct NamedRecipe {
    std::string name;
    eng::SynthRecipe recipe;
};

std::vector<NamedRecipe> GameRecipes() {
    std::vector<NamedRecipe> out;
    const std::filesystem::path dir = std::filesystem::path(AISLE_SOURCE_CONTENT_DIR) / "sounds";
    std::error_code ec;
    // With ec given, a missing folder yields no entries instead of throwing.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        // Malformed JSON gives a discarded value instead of an exception, and whatever Parse
        // rejects is left out without a message.
        if (auto r = eng::SynthRecipe::Parse(nlohmann::json::parse(ss.str(), nullptr, false), error))
            out.push_back({e.path().stem().string(), std::move(*r)});
    }
    return out;
}

void BM_SynthAllGameSounds(benchmark::State& state) {
    const auto recipes = GameRecipes();
    for (auto _ : state) {
        for (const auto& r : recipes) {
            std::string error;
            auto clip = eng::Synth::Render(r.recipe, r.name, error);
            benchmark::DoNotOptimize(clip);
        }
    }
    // Shows how many recipes the time covers, since skipped files make it look shorter.
    state.counters["clips"] = static_cast<double>(recipes.size());
}
BENCHMARK(BM_SynthAllGameSounds)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SynthMusicLoop(benchmark::State& state) {
    const auto recipes = GameRecipes();
    const NamedRecipe* bg = nullptr;
    for (const auto& r : recipes)
        if (r.name == "BG") bg = &r;
    if (!bg) {
        state.SkipWithError("no BG recipe");
        return;
    }
    for (auto _ : state) {
        std::string error;
        auto clip = eng::Synth::Render(bg->recipe, bg->name, error);
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(BM_SynthMusicLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
