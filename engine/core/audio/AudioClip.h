#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content/Asset.h"

namespace eng {

// A sound in memory: 16-bit PCM at 44.1 kHz, mono or stereo (interleaved L R L R ...).
// Clips of the game come from synthesizer recipes (content/sounds/NAME.json) and are
// loaded by the path "sounds/NAME".
class SynthJob;

class AudioClip final : public Asset {
public:
    static constexpr int kFrequency = 44100;

    AudioClip(std::string name, int channels, std::vector<int16_t> samples);
    // A clip whose samples are made on the synthesizer's worker thread (SynthQueue), so loading
    // a scene does not wait for them. Its length is known at once; samples() waits for the worker
    // the first time, or makes them itself when the worker has not started on them. `make` must
    // return exactly frames * channels samples.
    AudioClip(std::string name, int channels, size_t frames, std::function<std::vector<int16_t>()> make);
    ~AudioClip() override;

    // A short, soft click: what a sound that failed to load plays instead.
    static std::unique_ptr<AudioClip> Placeholder();

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kFrequency; }
    // Sample frames (one sample per channel each).
    size_t frames() const { return frames_; }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(kFrequency); }
    // Interleaved samples, frames() * channels() of them.
    const std::vector<int16_t>& samples() const;
    // True once samples() can answer without waiting for the synthesizer.
    bool ready() const;
    // Different for every clip ever made in this process, so device caches never confuse a
    // new clip with a destroyed one that had the same address.
    uint64_t serial() const { return serial_; }

private:
    std::string name_;
    int channels_;
    size_t frames_;
    mutable std::vector<int16_t> samples_;
    mutable std::shared_ptr<SynthJob> pending_;  // set while the worker's samples are not taken
    uint64_t serial_;
};

}  // namespace eng
