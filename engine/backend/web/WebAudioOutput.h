#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/audio/AudioOutput.h"

namespace eng {

// Sound through the page's Web Audio: our own mixer (one-shots share a pool of voices in which a
// new sound ends the oldest when all are busy, as on the desktop) fills the page's audio callback.
// Browsers start sound only after the player's first touch, click or key: until then voices are
// kept and advance unheard, so a sound that started on the menu is not heard late.
class WebAudioOutput final : public AudioOutput {
public:
    static constexpr int kOneShotVoices = 16;
    static constexpr int kLoopVoices = 2;

    WebAudioOutput();
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    VoiceId Play(const AudioClip& clip, const PlayParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;
    void SetOutputPaused(bool paused) override;

    // The page's audio callback: `frames` stereo frames at `rate` into `out` (interleaved).
    void Mix(float* out, int frames, int rate);

private:
    struct Voice {
        VoiceId id = kNoVoice;
        std::shared_ptr<const std::vector<int16_t>> clip;  // kept while it plays, whatever the scene does
        const int16_t* samples = nullptr;
        size_t frames = 0;
        int channels = 1;
        double position = 0.0;  // in the clip's frames
        float pitch = 1.0f, volume = 1.0f;
        bool loop = false, paused = false;
        uint64_t started = 0;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    // The samples of every clip played, by its serial: a clip's scene may go while its sound plays.
    std::unordered_map<uint64_t, std::shared_ptr<const std::vector<int16_t>>> copies_;
    std::vector<Voice> voices_;  // kOneShotVoices, then kLoopVoices
    bool outputPaused_ = false;
    uint64_t starts_ = 0;
    VoiceId next_ = 1;
};

}  // namespace eng
