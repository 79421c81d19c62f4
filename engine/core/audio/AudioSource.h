#pragma once
#include <array>
#include <cstddef>

#include "engine/core/audio/AudioOutput.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

class AudioClip;

// Plays clips through the platform's sound output (services().audio; silent when there is
// none). One main sound (Play: the clip, looping or not) and any number of one-shots on top.
class AudioSource final : public Component {
public:
    static void Describe(TypeBuilder<AudioSource>& t);

    AudioClip* clip = nullptr;
    float volume = 1.0f;  // 0..1; use SetVolume to change what is already sounding
    float pitch = 1.0f;   // speed of playback, taken when a sound starts
    bool loop = false;
    bool playOnAwake = true;  // plays the clip each time the source becomes active and enabled

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts the clip from its beginning (stopping it first if it sounds).
    void Play();
    // Ends the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever sounds, at volume x volumeScale; does not touch `clip`.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
    // Whether the clip started by Play still sounds (not one-shots; false while paused).
    bool isPlaying() const;
    // Changes the volume, also of the clip and one-shots that are sounding.
    void SetVolume(float value);

private:
    AudioOutput* output() const;

    struct OneShot {
        AudioOutput::VoiceId voice = AudioOutput::kNoVoice;
        float scale = 1.0f;
    };
    // One-shots whose volume follows SetVolume and which Stop ends; beyond this many at once,
    // the oldest plays out on its own.
    static constexpr size_t kTrackedOneShots = 16;

    AudioOutput::VoiceId voice_ = AudioOutput::kNoVoice;
    std::array<OneShot, kTrackedOneShots> oneShots_{};
    size_t nextOneShot_ = 0;
    bool paused_ = false;
};

}  // namespace eng
