#pragma once
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/audio/AudioOutput.h"
#include "engine/core/platform/History.h"

namespace eng {

// Plays nothing but keeps the latest requests (see History), and keeps time for its voices when told to
// (Advance), so tests can see what would sound and when it would end. Clip names are kept once
// each, by the output, so once every clip has sounded and the history is full-sized, a request
// touches the heap no more (games are measured for allocations with this output in place).
class RecordingAudioOutput final : public AudioOutput {
public:
    // Like a device's channel pool: when all are taken, a new sound ends the oldest one-shot.
    static constexpr size_t kMaxVoices = 32;

    enum class Op { Play, Stop, SetVolume, Pause, Resume, StopAll };
    struct Call {
        Op op = Op::Play;
        VoiceId voice = kNoVoice;
        std::string_view clip;  // the clip's path ("sounds/PickGem"), or its name when it has none; kept by the output
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };
    struct Voice {
        VoiceId id = kNoVoice;
        std::string_view clip;  // kept by the output
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        float length = 0.0f;  // seconds of the clip
        float played = 0.0f;  // seconds of it heard so far
    };
    using Listener = std::function<void(const Call&)>;

    RecordingAudioOutput() { voices_.reserve(kMaxVoices); }

    VoiceId Play(const AudioClip& clip, const PlayParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override { return Find(voice) != nullptr; }
    void StopAll() override;
    void SetOutputPaused(bool paused) override { outputPaused_ = paused; }
    bool outputPaused() const { return outputPaused_; }

    // Lets `seconds` of playback pass: one-shots that reach their end stop.
    void Advance(float seconds);

    const std::vector<Call>& Calls() const { return calls_.Entries(); }
    void SetHistoryLimit(size_t limit) { calls_.SetLimit(limit); }
    // The voices still sounding, oldest first.
    const std::vector<Voice>& Voices() const { return voices_; }
    const Voice* Find(VoiceId voice) const;
    void Clear() { calls_.Clear(); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    Voice* FindMutable(VoiceId voice);
    void Add(const Call& call);
    std::string_view NameOf(const AudioClip& clip);

    std::set<std::string, std::less<>> names_;  // every clip name asked for so far
    History<Call> calls_;
    std::vector<Voice> voices_;
    bool outputPaused_ = false;
    VoiceId next_ = 1;
    Listener listener_;
};

}  // namespace eng
