/*
 * Turns a recipe into samples in stages: MakePlan expands the layers into timed voices and
 * measures how long they ring, Mix renders and adds them as floats, and ToPcm packs the result
 * into 16 bits. Render does this on the calling thread, while RenderInBackground makes only the
 * plan and gives the clip a function for the rest. Mix keeps a fixed order: layers with their own
 * echoes, the recipe's echo, the loop seam or end fade, then the peak level. Random numbers are
 * seeded from the recipe, so rendering it again gives the same samples.
 */
#include "engine/core/audio/Synth.h"
#include "engine/core/math/PortableMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

using Layer = SynthRecipe::Layer;
using Wave = SynthRecipe::Wave;
using FilterType = SynthRecipe::FilterType;

constexpr int kRate = AudioClip::kFrequency;
constexpr float kRateF = static_cast<float>(kRate);
constexpr size_t kBlock = 64;
constexpr float kPi = 3.14159265358979f;
constexpr float kMinRelease = 0.002f;  // never stop a voice dead: that clicks

constexpr int kTableSize = 4096;
// The extra entry lets Sine read one past its index: phase 0.9999 gives x = 4095.59, which blends
// t[4095] with t[4096]. A static local is filled once even when two threads get here together.
const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(eng::portable::sin(6.283185307179586 * i / kTableSize));
        return t;
    }();
    return table;
}

// phase in [0, 1)
inline float Sine(const std::array<float, kTableSize + 1>& t, float phase) {
    const float x = phase * static_cast<float>(kTableSize);
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    const float a = t[static_cast<size_t>(i)];
    return a + (t[static_cast<size_t>(i) + 1] - a) * f;
}

// Smooths the jump of a saw or square so high notes do not alias into hiss.
inline float PolyBlep(float t, float dt) {
    // With t = 0 at the jump and dt the phase step per sample, the correction runs from -1 to 0 in
    // the sample after the jump and from 0 to 1 in the one before it. A dt of 0 takes neither
    // branch, so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Deterministic random numbers (the standard distributions differ between libraries, and a
// sound must come out the same everywhere).
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 24 bits, which a float holds exactly; more could round up to 1.0.
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }  // [0, 1)
    float Signed() { return Unit() * 2.0f - 1.0f; }
};

struct Voice {
    double start = 0.0;  // seconds into the clip
    float hold = 0.1f;   // seconds before the release
    float freq = 440.0f;
    float volume = 1.0f;
    float pitchShift = 1.0f;  // random spread of a repeat; moves the filter along
    uint64_t seed = 1;
};

// The level climbs to 1, then falls to sustain: with attack 0.01, decay 0.1, sustain 0.5 and curve
// 1, t = 0.06 gives 0.5 + 0.5 * 0.5 = 0.75. The release starts from the level reached at hold, not
// from sustain, so a note let go halfway up its attack fades from 0.5 without a jump.
float EnvelopeAt(const SynthRecipe::Envelope& e, float t, float hold, float release) {
    auto before = [&e](float u) {
        if (u < e.attack) return u / e.attack;
        const float d = u - e.attack;
        if (d < e.decay) {
            const float fall = 1.0f - d / e.decay;
            const float shaped = e.curve == 1.0f ? fall : std::pow(fall, e.curve);
            return e.sustain + (1.0f - e.sustain) * shaped;
        }
        return e.sustain;
    };
    if (t < 0.0f) return 0.0f;
    if (t < hold) return before(t);
    const float r = t - hold;
    if (r >= release) return 0.0f;
    const float fall = 1.0f - r / release;
    return before(hold) * (e.curve == 1.0f ? fall : std::pow(fall, e.curve));
}

float Release(const Layer& l) { return std::max(l.envelope.release, kMinRelease); }

// Seconds an echo keeps ringing before it falls below -60 dB.
float EchoTail(const SynthRecipe::Echo& e) {
    if (e.delay <= 0.0f || e.mix <= 0.0f) return 0.0f;
    if (e.feedback <= 0.001f) return e.delay;
    // Solves feedback^n = 0.001 for n: feedback 0.5 gives 9.97, rounded up to 10, and a delay of
    // 0.25 s then rings for 0.25 * 11 = 2.75 s.
    const float repeats = std::ceil(std::log(0.001f) / std::log(e.feedback));
    return std::min(e.delay * (repeats + 1.0f), 20.0f);
}

// Where a voice is added: one or two channel buffers of `frames` samples, with a gain each.
struct Target {
    float* left = nullptr;
    float* right = nullptr;  // null: mono
    float gainLeft = 1.0f, gainRight = 1.0f;
    size_t frames = 0;
};

// Adds one voice on top of what the target holds, so voices may overlap in a buffer. Phases and
// filter memory carry over from block to block; resetting them at a block edge would click.
void RenderVoice(const Layer& l, const Voice& v, const Target& out) {
    const auto& table = SineTable();
    const float release = Release(l);
    const size_t first = static_cast<size_t>(std::llround(v.start * kRate));
    const size_t count = static_cast<size_t>(std::ceil((v.hold + release) * kRateF));
    if (first >= out.frames) return;
    const size_t last = std::min(out.frames, first + count);

    const bool filtered = l.filter.type != FilterType::None;
    const float slideTime = l.slideTime > 0.0f ? l.slideTime : std::max(v.hold, 0.001f);
    const float cutoffEnd = l.filter.cutoffEnd > 0.0f ? l.filter.cutoffEnd : l.filter.cutoff;
    const float cutoffRatio = cutoffEnd / l.filter.cutoff;
    const float k = 1.0f / l.filter.q;

    static const SynthRecipe::Partial kSingle{1.0f, 1.0f};
    const SynthRecipe::Partial* partials = l.partials.empty() ? &kSingle : l.partials.data();
    const size_t partialCount = l.partials.empty() ? 1 : l.partials.size();
    std::array<float, 16> phase{};
    std::array<float, 16> inc{};

    Rng rng(v.seed);
    float ic1 = 0.0f, ic2 = 0.0f;
    // Each block ramps from the previous block's end level, so the gain does not jump at block
    // edges.
    float env0 = EnvelopeAt(l.envelope, 0.0f, v.hold, release);
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;  // filter coefficients

    for (size_t b = first; b < last; b += kBlock) {
        const size_t n = std::min(kBlock, last - b);
        const float t0 = static_cast<float>(b - first) / kRateF;
        const float t1 = static_cast<float>(b - first + n) / kRateF;
        const float env1 = EnvelopeAt(l.envelope, t1, v.hold, release);
        const float envStep = (env1 - env0) / static_cast<float>(n);

        // Pitch and filter settings are worked out again only while they move (a glide still
        // under way, vibrato); a steady note computes them once.
        const bool pitchMoves = (l.slide != 0.0f && t0 <= slideTime + 0.01f) || l.vibratoDepth > 0.0f;
        // The first block must always pass, since inc starts at zero. The slack after slideTime
        // lets a block that starts past the end of the glide settle on the full slide.
        if (pitchMoves || b == first) {
            // A slide of 12 over 0.2 s is 6 semitones at t0 = 0.1, which takes 440 Hz to about 622
            // Hz.
            float semis = l.slide * std::min(t0 / slideTime, 1.0f);
            if (l.vibratoDepth > 0.0f) semis += l.vibratoDepth * Sine(table, std::fmod(l.vibratoRate * t0, 1.0f));
            const float freq = semis == 0.0f ? v.freq : v.freq * std::exp2(semis / 12.0f);
            for (size_t p = 0; p < partialCount; ++p) {
                const float f = freq * partials[p].ratio;
                inc[p] = f < kRateF * 0.5f ? f / kRateF : 0.0f;  // a partial above Nyquist only aliases
            }
        }
        const float dt = inc[0];

        const bool cutoffMoves = cutoffRatio != 1.0f && t0 <= v.hold + 0.01f;
        if (filtered && (cutoffMoves || b == first)) {
            const float glide = std::min(t0 / std::max(v.hold, 0.001f), 1.0f);
            // The sweep is even in pitch, not in hertz: from 400 to 1600 the ratio is 4, and
            // halfway 400 * 4^0.5 gives 800.
            float cutoff = l.filter.cutoff * v.pitchShift * (cutoffRatio == 1.0f ? 1.0f : std::pow(cutoffRatio, glide));
            // The upper limit holds the angle for tan at 0.45 pi, below its pole at half pi.
            cutoff = std::clamp(cutoff, 20.0f, kRateF * 0.45f);
            const float g = portable::tan(kPi * cutoff / kRateF);
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }

        // Three tight passes over the block (oscillator, filter, envelope) rather than one
        // loop with branches inside: the music loop alone is a million samples per layer.
        std::array<float, kBlock> buf{};
        switch (l.wave) {
            case Wave::Sine:
                for (size_t p = 0; p < partialCount; ++p) {
                    const float amp = partials[p].amplitude, step = inc[p];
                    float ph = phase[p];
                    for (size_t i = 0; i < n; ++i) {
                        buf[i] += amp * Sine(table, ph);
                        ph += step;
                        if (ph >= 1.0f) ph -= 1.0f;
                    }
                    phase[p] = ph;
                }
                break;
            case Wave::Square: {
                float ph = phase[0];
                const float duty = l.duty;
                for (size_t i = 0; i < n; ++i) {
                    // t2 is the phase counted from the falling edge: with duty 0.25, ph = 0.25
                    // gives t2 = 0. Both edges are smoothed, the falling one with the opposite
                    // sign.
                    float t2 = ph + 1.0f - duty;
                    if (t2 >= 1.0f) t2 -= 1.0f;
                    buf[i] = (ph < duty ? 1.0f : -1.0f) + PolyBlep(ph, dt) - PolyBlep(t2, dt);
                    ph += dt;
                    if (ph >= 1.0f) ph -= 1.0f;
                }
                phase[0] = ph;
                break;
            }
            case Wave::Triangle: {
                float ph = phase[0];
                for (size_t i = 0; i < n; ++i) {
                    buf[i] = ph < 0.5f ? 4.0f * ph - 1.0f : 3.0f - 4.0f * ph;
                    ph += dt;
                    if (ph >= 1.0f) ph -= 1.0f;
                }
                phase[0] = ph;
                break;
            }
            case Wave::Saw: {
                float ph = phase[0];
                for (size_t i = 0; i < n; ++i) {
                    // Both sides of the wrap meet at 0: 1 - 1 just before it, -1 + 1 at it.
                    buf[i] = 2.0f * ph - 1.0f - PolyBlep(ph, dt);
                    ph += dt;
                    if (ph >= 1.0f) ph -= 1.0f;
                }
                phase[0] = ph;
                break;
            }
            case Wave::Noise:
                for (size_t i = 0; i < n; ++i) buf[i] = rng.Signed();
                break;
        }
        if (filtered) {
            // Topology-preserving state variable filter: stays stable while the cutoff moves.
            const FilterType type = l.filter.type;
            for (size_t i = 0; i < n; ++i) {
                const float x = buf[i];
                // ic1 and ic2 are the filter's two memories. v1 is the bandpass and v2 the lowpass
                // output; highpass is what remains of the input once k * v1 and v2 are taken out.
                const float v3 = x - ic2;
                const float v1 = a1 * ic1 + a2 * v3;
                const float v2 = ic2 + a2 * ic1 + a3 * v3;
                ic1 = 2.0f * v1 - ic1;
                ic2 = 2.0f * v2 - ic2;
                buf[i] = type == FilterType::Lowpass ? v2 : type == FilterType::Bandpass ? v1 : x - k * v1 - v2;
            }
        }
        const float gain0 = env0 * v.volume, gainStep = envStep * v.volume;
        for (size_t i = 0; i < n; ++i) buf[i] *= gain0 + gainStep * static_cast<float>(i);
        float* dl = out.left + b;
        for (size_t i = 0; i < n; ++i) dl[i] += buf[i] * out.gainLeft;
        if (out.right) {
            float* dr = out.right + b;
            for (size_t i = 0; i < n; ++i) dr[i] += buf[i] * out.gainRight;
        }
        env0 = env1;
    }
}

// out = dry + mix * (echoes of dry, each `feedback` softer than the one before)
void ApplyEcho(std::vector<float>& buf, const SynthRecipe::Echo& e) {
    // wet is finished before buf changes, so it is fed by dry sound alone. A click of 1 with
    // feedback 0.5 and mix 0.4 comes back as 0.4, 0.2 and 0.1 after one, two and three delays.
    const size_t d = static_cast<size_t>(std::lround(e.delay * kRateF));
    if (d == 0 || e.mix <= 0.0f || d >= buf.size()) return;
    std::vector<float> wet(buf.size(), 0.0f);
    for (size_t i = d; i < buf.size(); ++i) wet[i] = buf[i - d] + e.feedback * wet[i - d];
    for (size_t i = d; i < buf.size(); ++i) buf[i] += e.mix * wet[i];
}

// The voices of a layer: every repeat of every note of every chord.
void LayerVoices(const Layer& l, size_t layerIndex, unsigned seed, std::vector<Voice>& out) {
    // Each repeat draws its jitter once for all its notes, so a chord shifts as a whole and stays
    // in tune with itself. A jitter of 0 draws nothing, so turning one on changes the numbers that
    // later draws get.
    Rng rng(seed * 7919ull + layerIndex * 104729ull + 17ull);
    uint64_t voiceSeed = (static_cast<uint64_t>(seed) << 20) ^ (layerIndex << 8);
    for (int r = 0; r < l.repeat.count; ++r) {
        double offset = l.start + static_cast<double>(r) * l.repeat.every;
        float shift = 1.0f, volume = l.volume;
        if (l.repeat.jitter > 0.0f) offset += static_cast<double>(rng.Unit() * l.repeat.jitter);
        // pitchJitter is in semitones: 1 gives factors from about 0.944 to 1.059.
        if (l.repeat.pitchJitter > 0.0f) shift = std::exp2(rng.Signed() * l.repeat.pitchJitter / 12.0f);
        if (l.repeat.volumeJitter > 0.0f) volume *= 1.0f - rng.Unit() * l.repeat.volumeJitter;
        for (const auto& note : l.notes) {
            for (const float f : note.freqs) {
                Voice v;
                // Note times count in steps: with step 0.25, at 2, length 1 and gate 0.5, the note
                // starts 0.5 s into the repeat and is held for 0.125 s.
                v.start = offset + static_cast<double>(note.at * l.step);
                v.hold = note.length * l.step * l.gate;
                v.freq = f * shift;
                v.volume = volume;
                v.pitchShift = shift;
                v.seed = ++voiceSeed;
                out.push_back(v);
            }
        }
    }
}

}  // namespace

namespace {

// What a recipe plays and for how long, worked out before any sample is made.
struct Plan {
    std::vector<std::vector<Voice>> voices;  // per layer
    size_t frames = 0;                       // length of the clip
    size_t rendered = 0;                     // length made, ringing included
};

bool MakePlan(const SynthRecipe& recipe, Plan& plan, std::string& error) {
    // How long everything rings.
    plan.voices.assign(recipe.layers.size(), {});
    double end = 0.0;
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const Layer& l = recipe.layers[i];
        LayerVoices(l, i, recipe.seed, plan.voices[i]);
        for (const Voice& v : plan.voices[i])
            end = std::max(end, v.start + static_cast<double>(v.hold + Release(l) + EchoTail(l.echo)));
    }
    end += static_cast<double>(EchoTail(recipe.echo));
    // Checked before a sample buffer is allocated, as the buffers grow with this length.
    if (end > static_cast<double>(Synth::kMaxSeconds)) {
        error = "the recipe rings for " + std::to_string(static_cast<int>(end)) + " s; at most " +
                std::to_string(static_cast<int>(Synth::kMaxSeconds)) + " s";
        return false;
    }
    const size_t ringing = static_cast<size_t>(std::ceil(end * kRate));
    plan.frames = recipe.length > 0.0f ? static_cast<size_t>(std::lround(recipe.length * kRateF)) : ringing;
    // A length of 2 s with sound ringing to 2.5 s keeps 2 s but renders 2.5 s, so Mix has the tail
    // for the loop seam. The floor of 1 gives an empty recipe a buffer to work on.
    plan.rendered = std::max(std::max(plan.frames, ringing), size_t{1});
    return true;
}

std::vector<int16_t> ToPcm(const std::vector<std::vector<float>>& mix) {
    const size_t frames = mix[0].size(), channels = mix.size();
    std::vector<int16_t> samples(frames * channels);
    for (size_t c = 0; c < channels; ++c) {
        const float* src = mix[c].data();
        int16_t* dst = samples.data() + c;
        for (size_t f = 0; f < frames; ++f) {
            // Rounds to nearest without a branch: shift into positive range, truncate, shift back.
            const float x = std::clamp(src[f], -1.0f, 1.0f) * 32767.0f + 32768.5f;
            // Channels are interleaved, hence the stride. An input of 1 gives 65535.5, cut to
            // 65535 and shifted to 32767; -1 gives 1.5, then 1, then -32767, so the range is the
            // same both ways.
            dst[f * channels] = static_cast<int16_t>(static_cast<int32_t>(x) - 32768);
        }
    }
    return samples;
}

}  // namespace

std::vector<std::vector<float>> Synth::Mix(const SynthRecipe& recipe, std::string& error) {
    Plan plan;
    if (!MakePlan(recipe, plan, error)) return {};
    const std::vector<std::vector<Voice>>& voices = plan.voices;
    const size_t frames = plan.frames;
    const size_t rendered = plan.rendered;

    const size_t channels = static_cast<size_t>(recipe.channels);
    std::vector<std::vector<float>> mix(channels, std::vector<float>(rendered, 0.0f));

    auto renderLayers = [&](const std::vector<size_t>& layers, std::vector<std::vector<float>>& into) {
        std::vector<float> scratch;
        for (const size_t i : layers) {
            const Layer& l = recipe.layers[i];
            Target t;
            t.frames = rendered;
            if (channels == 2) {
                // Equal-power pan: a sound keeps its loudness as it moves across.
                const float angle = (l.pan + 1.0f) * kPi * 0.25f;
                // The square root of 2 makes the centre neutral: pan 0 is an angle of pi / 4 and a
                // gain of 1 on both sides, while pan -1 gives 1.414 left and 0 right.
                t.gainLeft = eng::portable::cos(angle) * 1.41421356f;
                t.gainRight = eng::portable::sin(angle) * 1.41421356f;
            }
            if (l.echo.delay > 0.0f) {
                // The echo works on the layer alone, so it is made apart and then added.
                scratch.assign(rendered, 0.0f);
                // Rendered at gain 1; the pan gains come in when the echoed layer is added to each
                // side, so the echo runs once, not once per channel.
                Target mono;
                mono.left = scratch.data();
                mono.frames = rendered;
                for (const Voice& v : voices[i]) RenderVoice(l, v, mono);
                ApplyEcho(scratch, l.echo);
                for (size_t s = 0; s < rendered; ++s) into[0][s] += scratch[s] * t.gainLeft;
                if (channels == 2)
                    for (size_t s = 0; s < rendered; ++s) into[1][s] += scratch[s] * t.gainRight;
                continue;
            }
            t.left = into[0].data();
            t.right = channels == 2 ? into[1].data() : nullptr;
            for (const Voice& v : voices[i]) RenderVoice(l, v, t);
        }
    };
    std::vector<size_t> all(recipe.layers.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    renderLayers(all, mix);
    for (auto& ch : mix) {
        if (recipe.echo.delay > 0.0f) ApplyEcho(ch, recipe.echo);
        // The recipe's echo is already in, so its tail folds too. Reads come from frames onward
        // and writes go below it, so no sample is folded twice; a tail longer than the loop wraps
        // round again.
        if (recipe.loop) {
            // What still rings past the loop point sounds again at its start, so the seam
            // carries on instead of cutting notes and echoes off.
            for (size_t s = frames; s < rendered; ++s) ch[s % frames] += ch[s];
        } else if (frames < rendered) {
            // A fixed length cuts the sound: fade the last 5 ms so the cut does not click.
            const size_t fade = std::min(frames, static_cast<size_t>(kRate / 200));
            for (size_t s = 0; s < fade; ++s)
                ch[frames - fade + s] *= 1.0f - static_cast<float>(s + 1) / static_cast<float>(fade);
        }
        ch.resize(frames);
    }
    float peak = 0.0f;
    for (const auto& ch : mix)
        for (const float s : ch) peak = std::max(peak, std::fabs(s));
    // One gain for all channels keeps the panning: a peak of 2 and a wanted 0.8 scale everything
    // by 0.4. Coming last, it counts echoes and the folded tail. A silent mix is left alone, which
    // avoids dividing by zero.
    if (peak > 1e-9f) {
        const float gain = recipe.peak / peak;
        for (auto& ch : mix)
            for (float& s : ch) s *= gain;
    }
    return mix;
}

std::unique_ptr<AudioClip> Synth::Render(const SynthRecipe& recipe, std::string name, std::string& error) {
    auto mix = Mix(recipe, error);
    if (mix.empty()) return nullptr;
    const int channels = static_cast<int>(mix.size());
    return std::make_unique<AudioClip>(std::move(name), channels, ToPcm(mix));
}

std::unique_ptr<AudioClip> Synth::RenderInBackground(const SynthRecipe& recipe, std::string name, std::string& error) {
    // Only the plan is made here: a recipe that rings too long fails now, not on the worker.
    Plan plan;
    if (!MakePlan(recipe, plan, error)) return nullptr;
    const int channels = std::clamp(recipe.channels, 1, 2);
    // The recipe is captured by value because the function may run after the caller's recipe is
    // gone. Mix makes the same plan again from it, so the sample count matches the plan.frames
    // promised here.
    return std::make_unique<AudioClip>(std::move(name), channels, plan.frames, [recipe] {
        std::string unused;
        const auto mix = Mix(recipe, unused);
        return mix.empty() ? std::vector<int16_t>{} : ToPcm(mix);
    });
}

std::unique_ptr<AudioClip> Synth::RenderJson(const nlohmann::json& doc, std::string name, std::string& error,
                                             bool inBackground) {
    auto recipe = SynthRecipe::Parse(doc, error);
    if (!recipe) return nullptr;
    return inBackground ? RenderInBackground(*recipe, std::move(name), error) : Render(*recipe, std::move(name), error);
}

}  // namespace eng
