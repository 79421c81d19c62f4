/*
 * Plays one main clip and overlapping one-shots through the output that the world's services
 * offer, and does nothing audible when there is none. Play and PlayOneShot keep the voice ids they
 * get, and Stop, Pause, UnPause and SetVolume act on those ids later. Disabling or destroying the
 * component ends the sounds it still tracks.
 */
#include "engine/core/audio/AudioSource.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>

#include "engine/core/audio/AudioClip.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Services.h"

namespace eng {

namespace {
float ClampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The floor is above the field's own minimum: a pitch of 0 plays at 0.05.
float ClampPitch(float p) { return std::clamp(p, 0.05f, 4.0f); }
}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume, 0.0f, 1.0f)
        .Field("pitch", &AudioSource::pitch, 0.0f, 4.0f)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("SetVolume", &AudioSource::SetVolume);
}

AudioOutput* AudioSource::output() const { return world().services().audio; }

void AudioSource::OnEnable() {
    // Play checks isActiveAndEnabled itself, so that must already be true here for a sound to
    // start.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
    AudioOutput* out = output();
    if (!out) return;
    if (voice_ != AudioOutput::kNoVoice) out->Stop(voice_);
    voice_ = AudioOutput::kNoVoice;
    paused_ = false;
    if (!clip || !isActiveAndEnabled()) return;  // an inactive source stays silent
    voice_ = out->Play(*clip, {ClampVolume(volume), ClampPitch(pitch), loop});
}

void AudioSource::Stop() {
    AudioOutput* out = output();
    // Cleared before the output check, so the flag resets even without a device.
    paused_ = false;
    if (!out) return;
    if (voice_ != AudioOutput::kNoVoice) out->Stop(voice_);
    voice_ = AudioOutput::kNoVoice;
    for (OneShot& s : oneShots_) {
        if (s.voice != AudioOutput::kNoVoice) out->Stop(s.voice);
        s = OneShot{};
    }
}

void AudioSource::Pause() {
    AudioOutput* out = output();
    if (!out || voice_ == AudioOutput::kNoVoice || paused_) return;
    paused_ = true;
    out->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    AudioOutput* out = output();
    if (!out || !paused_) return;
    paused_ = false;
    if (voice_ != AudioOutput::kNoVoice) out->SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    AudioOutput* out = output();
    if (!out || !oneShot || !isActiveAndEnabled()) return;
    // Only the lower end is limited here; the product is clamped instead. Volume 0.5 with scale 4
    // plays at 1, and SetVolume(0.1) later gives 0.4.
    const float scale = std::max(volumeScale, 0.0f);
    const AudioOutput::VoiceId v = out->Play(*oneShot, {ClampVolume(volume * scale), ClampPitch(pitch), false});
    if (v == AudioOutput::kNoVoice) return;
    // A ring: after slot 15 comes slot 0, so the 17th one-shot replaces the first, which Stop and
    // SetVolume then no longer reach.
    oneShots_[nextOneShot_] = OneShot{v, scale};
    nextOneShot_ = (nextOneShot_ + 1) % kTrackedOneShots;
}

bool AudioSource::isPlaying() const {
    const AudioOutput* out = output();
    // The paused_ test is needed because the output still reports a paused voice as playing.
    return out && !paused_ && voice_ != AudioOutput::kNoVoice && out->IsPlaying(voice_);
}

void AudioSource::SetVolume(float value) {
    // Stored before the output check, so the next Play uses it even if nothing sounds now.
    volume = ClampVolume(value);
    AudioOutput* out = output();
    if (!out) return;
    if (voice_ != AudioOutput::kNoVoice) out->SetVolume(voice_, volume);
    for (const OneShot& s : oneShots_)
        if (s.voice != AudioOutput::kNoVoice && out->IsPlaying(s.voice))
            out->SetVolume(s.voice, ClampVolume(volume * s.scale));
}

}  // namespace eng
