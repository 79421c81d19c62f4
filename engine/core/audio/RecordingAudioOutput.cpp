/*
 * Keeps a table of pretend voices and records a Call for each request that takes effect. The
 * request methods pass their calls through Add, which tells the listener first and then stores
 * them, while Advance ages the voices and removes finished one-shots without a Call. voices_ stays
 * in starting order, because Play appends and the other methods only erase, and the eviction in
 * Play relies on that.
 */
#include "engine/core/audio/RecordingAudioOutput.h"

#include <algorithm>

#include "engine/core/audio/AudioClip.h"

namespace eng {

AudioOutput::VoiceId RecordingAudioOutput::Play(const AudioClip& clip, const PlayParams& params) {
    Voice v;
    v.id = next_++;
    v.clip = NameOf(clip);
    v.volume = params.volume;
    v.pitch = params.pitch;
    v.loop = params.loop;
    v.length = clip.length();
    // The first one-shot found is the oldest. Its removal records no Stop, so 33 one-shots in a
    // row leave 33 Play calls but 32 voices.
    if (voices_.size() >= kMaxVoices) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.loop; });
        if (oldest == voices_.end()) return kNoVoice;  // every channel holds music
        voices_.erase(oldest);
    }
    voices_.push_back(v);
    Add({Op::Play, v.id, v.clip, v.volume, v.pitch, v.loop});
    return v.id;
}

void RecordingAudioOutput::Stop(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    // Copied before the erase, which makes the iterator unusable.
    Call c{Op::Stop, voice, it->clip, it->volume, it->pitch, it->loop};
    voices_.erase(it);
    Add(c);
}

void RecordingAudioOutput::SetVolume(VoiceId voice, float volume) {
    Voice* v = FindMutable(voice);
    if (!v) return;
    v->volume = volume;
    Add({Op::SetVolume, voice, v->clip, volume, v->pitch, v->loop});
}

void RecordingAudioOutput::SetPaused(VoiceId voice, bool paused) {
    Voice* v = FindMutable(voice);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    Add({paused ? Op::Pause : Op::Resume, voice, v->clip, v->volume, v->pitch, v->loop});
}

void RecordingAudioOutput::StopAll() {
    voices_.clear();
    Add({Op::StopAll, kNoVoice, {}, 0.0f, 1.0f, false});
}

void RecordingAudioOutput::Advance(float seconds) {
    if (outputPaused_) return;
    // Pitch scales the time heard: at pitch 2, half a second uses up one second of the clip.
    for (Voice& v : voices_)
        if (!v.paused) v.played += seconds * v.pitch;
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.played >= v.length; });
}

const RecordingAudioOutput::Voice* RecordingAudioOutput::Find(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

RecordingAudioOutput::Voice* RecordingAudioOutput::FindMutable(VoiceId voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

std::string_view RecordingAudioOutput::NameOf(const AudioClip& clip) {
    const std::string& name = clip.path().empty() ? clip.name() : clip.path();
    // A std::set does not move its strings as it grows, so views handed out earlier stay valid.
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.insert(name).first;
    return *it;
}

void RecordingAudioOutput::Add(const Call& call) {
    if (listener_) listener_(call);
    calls_.Add(call);
}

}  // namespace eng
