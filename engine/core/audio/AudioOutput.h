#pragma once
#include <cstdint>

namespace eng {

class AudioClip;

// What the engine asks of a sound device. Every sound that plays is a voice, named by the
// id Play returns; ids are never reused, so a stale id simply names nothing. All calls come
// from the main loop.
class AudioOutput {
public:
    using VoiceId = uint32_t;
    static constexpr VoiceId kNoVoice = 0;

    struct PlayParams {
        float volume = 1.0f;  // 0..1
        float pitch = 1.0f;   // playback speed: 2 = an octave up and twice as fast
        bool loop = false;    // music: plays until stopped
    };

    virtual ~AudioOutput() = default;

    // Starts a clip. kNoVoice when nothing plays (no device, silent output, clip empty).
    virtual VoiceId Play(const AudioClip& clip, const PlayParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    // True from Play until the voice ends or is stopped (also while paused).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void StopAll() = 0;
    // The whole output held (the app is in the background) or going again: voices keep their
    // places, nothing is heard or advances while held.
    virtual void SetOutputPaused(bool paused) { (void)paused; }
};

}  // namespace eng
