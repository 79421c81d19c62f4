#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// A sound described as data for the Synth (content/sounds/NAME.json). Times are seconds,
// pitches Hz or note names ("A4", "C#5", "Bb3"), volumes 0..1.
//
// {
//   "channels": 1,            1 or 2 (default 1)
//   "length": 2.0,            fixed length; required for "loop" (default: until the last sound ends)
//   "loop": false,            a music loop: what rings past the end is folded back into the start
//   "peak": 0.8,              the mix is scaled so its loudest sample is this (default 0.8)
//   "seed": 1,                for noise and the random spread of "repeat"
//   "echo": {...},            over the whole mix (optional)
//   "layers": [ {
//     "wave": "sine",         sine, square, triangle, saw, noise
//     "start": 0,             when the layer begins
//     "volume": 1, "pan": 0,  pan -1 (left) .. 1 (right), stereo only
//     "freq": 440 | "note": "A4",   the pitch of a single tone, or of "x" in "notes"
//     "duration": 0.2,        how long a single tone is held (before its release)
//     "freqEnd": 220,         single tone: glide to this pitch over the duration
//     "notes": "C5 E5:2 - C5+E5+G5:4 x",  a sequence: NOTE[+NOTE..][:steps], "-" rest, "x" the
//                             layer's own pitch, "|" bar lines are ignored
//     "step": 0.25,           seconds per step of "notes"
//     "gate": 0.9,            part of each step a note is held
//     "transpose": 0,         semitones
//     "slide": 0, "slideTime": 0,  every note glides by these semitones over slideTime (default: its hold)
//     "duty": 0.5,            square wave pulse width
//     "partials": [[1, 1], [2.76, 0.4]],  sine only: extra sines at frequency ratios, with amplitudes
//     "vibrato": {"rate": 5, "depth": 0.2},  Hz, semitones
//     "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.7, "release": 0.05, "curve": 1},
//                             curve 1 = straight decay/release, higher = quicker fall (plucks, bells)
//     "filter": {"type": "lowpass", "cutoff": 2000, "cutoffEnd": 500, "q": 0.707},
//                             lowpass, highpass, bandpass; cutoff glides over each note's hold
//     "echo": {"delay": 0.12, "feedback": 0.35, "mix": 0.4},
//     "repeat": {"count": 8, "every": 0.05, "jitter": 0, "pitchJitter": 0, "volumeJitter": 0}
//                             play the layer count times; jitter = random extra delay up to s,
//                             pitchJitter = random +-semitones (also moves the filter),
//                             volumeJitter = random cut of up to that part of the volume
//   } ]
// }
struct SynthRecipe {
    enum class Wave { Sine, Square, Triangle, Saw, Noise };
    enum class FilterType { None, Lowpass, Highpass, Bandpass };

    struct Envelope {
        float attack = 0.005f;
        float decay = 0.1f;
        float sustain = 0.7f;
        float release = 0.05f;
        float curve = 1.0f;
    };
    struct Filter {
        FilterType type = FilterType::None;
        float cutoff = 1000.0f;
        float cutoffEnd = -1.0f;  // < 0: no glide
        float q = 0.707f;
    };
    struct Echo {
        float delay = 0.0f;  // 0: no echo
        float feedback = 0.3f;
        float mix = 0.5f;
    };
    struct Partial {
        float ratio = 1.0f;
        float amplitude = 1.0f;
    };
    // One sounding pitch set of a layer, in step units (single tones use seconds, step 1).
    struct Note {
        float at = 0.0f;           // steps from the layer start
        float length = 1.0f;       // steps
        std::vector<float> freqs;  // Hz; a chord holds several
    };
    struct Repeat {
        int count = 1;
        float every = 0.0f;
        float jitter = 0.0f;
        float pitchJitter = 0.0f;
        float volumeJitter = 0.0f;
    };
    struct Layer {
        Wave wave = Wave::Sine;
        float start = 0.0f;
        float volume = 1.0f;
        float pan = 0.0f;
        float step = 1.0f;
        float gate = 1.0f;
        float slide = 0.0f;
        float slideTime = -1.0f;  // < 0: over the hold of each note
        float duty = 0.5f;
        float vibratoRate = 0.0f;
        float vibratoDepth = 0.0f;
        std::vector<Partial> partials;  // empty: one plain oscillator
        std::vector<Note> notes;
        Envelope envelope;
        Filter filter;
        Echo echo;
        Repeat repeat;
    };

    int channels = 1;
    float length = -1.0f;  // < 0: as long as the layers ring
    bool loop = false;
    float peak = 0.8f;
    unsigned seed = 1;
    Echo echo;
    std::vector<Layer> layers;

    // Reads a recipe. On failure returns nullopt and sets `error` to "field: problem",
    // naming the field by its path (e.g. "layers[2].filter.type: unknown filter \"lopass\"").
    static std::optional<SynthRecipe> Parse(const nlohmann::json& doc, std::string& error);
    // Hz of a note name ("A4" = 440); nullopt when the text is no note.
    static std::optional<float> NoteFrequency(std::string_view name);
};

}  // namespace eng
