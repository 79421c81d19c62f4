#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/audio/AudioClip.h"
#include "engine/core/audio/SynthRecipe.h"

namespace eng {

// The game's own sound maker: turns a SynthRecipe (oscillators, envelopes, glides, filters,
// echo, note sequences and chords, layered) into a clip. Every sound of the game is made
// this way when it is loaded, so it must stay quick: plain loops, a sine table, and
// envelopes, glides and filter settings worked out once per block of 64 samples.
class Synth {
public:
    // Longest sound a recipe may make, so a typo like "every": 100 cannot eat the memory.
    static constexpr float kMaxSeconds = 120.0f;

    // The mix as floats (-1..1), one vector per channel, before it becomes 16-bit.
    // Empty and `error` set when the recipe would ring longer than kMaxSeconds.
    static std::vector<std::vector<float>> Mix(const SynthRecipe& recipe, std::string& error);
    // The finished clip, or null and `error`.
    static std::unique_ptr<AudioClip> Render(const SynthRecipe& recipe, std::string name, std::string& error);
    // The clip at once, its samples made on a worker thread (see AudioClip); errors in the
    // recipe are still found here. Same samples as Render.
    static std::unique_ptr<AudioClip> RenderInBackground(const SynthRecipe& recipe, std::string name,
                                                         std::string& error);
    // Parse and render in one go; `error` names the field at fault.
    static std::unique_ptr<AudioClip> RenderJson(const nlohmann::json& doc, std::string name, std::string& error,
                                                 bool inBackground = false);
};

}  // namespace eng
