#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/audio/AudioOutput.h"

struct Mix_Chunk;

namespace eng {

class LogSink;
struct MixerLibrary;

// Sound through SDL2_mixer. Clips become mixer chunks in the device's format on first play
// (kept per clip and pitch); looping sounds (music) use reserved channels, one-shots share
// a pool in which a new sound ends the oldest when all are busy. Without a sound device
// (none present, SDL_AUDIODRIVER=dummy, or opening fails) it says so in one log line and
// stays silent, like NullAudioOutput.
class SdlAudioOutput final : public AudioOutput {
public:
    static constexpr int kLoopChannels = 2;
    static constexpr int kOneShotChannels = 16;

    explicit SdlAudioOutput(LogSink* log = nullptr);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the device. False (and `error`) when there is none; the output then stays silent.
    // `anyDriver` also takes SDL's silent drivers (disk, dummy): for tests of the mixing path.
    bool Init(std::string& error, bool anyDriver = false);
    // Starts voices whose clip was still being synthesized when asked for (call once a frame).
    void Update();
    void Shutdown();
    bool active() const { return open_; }

    VoiceId Play(const AudioClip& clip, const PlayParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;
    void SetOutputPaused(bool paused) override;

private:
    struct Chunk {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> data;  // the samples the chunk points at
    };
    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
    bool StartOn(VoiceId id, const AudioClip& clip, const PlayParams& params, bool held);
    // A voice asked for before its clip's samples were made: started by Update when they are,
    // so a first play never waits on the main thread for the synthesizer.
    struct WaitingVoice {
        VoiceId id;
        const AudioClip* clip;
        PlayParams params;
        bool held = false;
    };
    std::vector<WaitingVoice> waiting_;
    const WaitingVoice* FindWaiting(VoiceId voice) const;
    int ChannelOf(VoiceId voice) const;
    int FreeChannel(bool loop);

    LogSink* log_;
    const MixerLibrary* mix_ = nullptr;  // while open_
    bool open_ = false;
    bool audioSubsystem_ = false;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    std::unordered_map<uint64_t, Chunk> chunks_;  // key: clip serial and pitch in hundredths
    std::vector<VoiceId> channelVoice_;           // voice that holds each mixer channel
    std::vector<uint64_t> channelStarted_;        // order of starts, to find the oldest one-shot
    std::vector<uint8_t> channelHeld_;            // paused by the game (SetPaused), apart from the output pause
    bool outputPaused_ = false;
    uint64_t starts_ = 0;
    VoiceId next_ = 1;
};

}  // namespace eng
