#pragma once
#include "engine/core/audio/AudioOutput.h"

namespace eng {

// No sound at all: for headless runs and machines without a sound device.
class NullAudioOutput final : public AudioOutput {
public:
    VoiceId Play(const AudioClip&, const PlayParams&) override { return kNoVoice; }
    void Stop(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    void SetPaused(VoiceId, bool) override {}
    bool IsPlaying(VoiceId) const override { return false; }
    void StopAll() override {}
};

}  // namespace eng
