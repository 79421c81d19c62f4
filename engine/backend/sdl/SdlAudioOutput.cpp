/*
 * Plays clips as numbered voices on the channels of SDL_mixer, reached through a function table
 * that Init obtains. Play hands out an id and either starts the voice at once through StartOn or
 * parks it in a waiting list, which Update drains once the clip's samples are ready. StartOn
 * fetches samples converted to the device's format from a cache, picks a channel and records the
 * voice in arrays indexed by channel. Later calls look an id up in both places, since a voice may
 * be waiting or on a channel. Init must succeed before anything sounds, and Update has to be
 * called regularly for waiting voices to start.
 */
#include "engine/backend/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/MixerLibrary.h"
#include "engine/core/audio/AudioClip.h"
#include "engine/core/platform/LogSink.h"

namespace eng {

SdlAudioOutput::SdlAudioOutput(LogSink* log) : log_(log) {}

SdlAudioOutput::~SdlAudioOutput() { Shutdown(); }

// Calling it again while open is a no-op that returns true. Each failure goes through `fail`,
// which fills `error` and lets Shutdown undo only the steps already taken, as tracked by open_ and
// audioSubsystem_.
bool SdlAudioOutput::Init(std::string& error, bool anyDriver) {
    if (open_) return true;
    auto fail = [&](std::string why) {
        error = std::move(why);
        if (log_) log_->Info("audio: " + error + "; playing without sound");
        Shutdown();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no audio device (") + SDL_GetError() + ")");
    audioSubsystem_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy and disk drivers make no sound: do not spend a mixing thread on them.
    if (!driver || (!anyDriver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)))
        return fail(std::string("no audio device (driver \"") + (driver ? driver : "none") + "\")");
    std::string why;
    mix_ = MixerLibrary::Get(why);
    if (mix_ == nullptr) return fail(why);
    if (mix_->OpenAudio(AudioClip::kFrequency, AUDIO_S16SYS, 2, 1024) != 0)
        return fail(std::string("cannot open the audio device (") + SDL_GetError() + ")");
    open_ = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with other settings than those requested, so ChunkFor converts to
    // what is reported here.
    mix_->QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    format_ = format;
    channels_ = channels;
    const int total = kLoopChannels + kOneShotChannels;
    mix_->AllocateChannels(total);
    mix_->ReserveChannels(kLoopChannels);  // one-shots never take the music's channels
    channelVoice_.assign(static_cast<size_t>(total), kNoVoice);
    channelStarted_.assign(static_cast<size_t>(total), 0);
    channelHeld_.assign(static_cast<size_t>(total), 0);
    if (outputPaused_) mix_->Pause(-1);
    return true;
}

void SdlAudioOutput::Shutdown() {
    if (open_) {
        // Channels stop before their chunks are freed, and the chunks go before the mixer closes;
        // the sample memory itself is released last, by chunks_.clear().
        mix_->HaltChannel(-1);
        for (auto& [key, c] : chunks_) mix_->FreeChunk(c.chunk);
        mix_->CloseAudio();
        open_ = false;
    }
    chunks_.clear();
    waiting_.clear();
    channelVoice_.clear();
    channelStarted_.clear();
    channelHeld_.clear();
    if (audioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
    }
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClip& clip, float pitch) {
    // Pitch is rounded to hundredths so that near-equal pitches share one conversion: 1.004 and
    // 1.0 both give 100. The clamp keeps the value within 5 to 400, below the 1024 multiplier, so
    // keys of different clips can't overlap: serial 7 at pitch 1.5 is 7 * 1024 + 150 = 7318.
    const auto hundredths = static_cast<uint64_t>(std::lround(std::clamp(pitch, 0.05f, 4.0f) * 100.0f));
    const uint64_t key = clip.serial() * 1024 + hundredths;
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;
    if (clip.samples().empty()) return nullptr;

    // Into the device's format; a pitch other than 1 is a change of sample rate, as on tape.
    SDL_AudioCVT cvt;
    // Declaring the samples faster than they are makes the converter shorten them: at pitch 2 the
    // claimed rate doubles, so the sound lasts half as long and is an octave higher.
    const int sourceRate = static_cast<int>(
        std::lround(static_cast<double>(AudioClip::kFrequency) * static_cast<double>(hundredths) / 100.0));
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), sourceRate, format_,
                          static_cast<Uint8>(channels_), frequency_) < 0)
        return nullptr;
    const size_t bytes = clip.samples().size() * sizeof(int16_t);
    Chunk c;
    // SDL converts in place and may need len_mult times the input size on the way; len_cvt then
    // gives the final length.
    c.data.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.data.data(), clip.samples().data(), bytes);
    if (cvt.needed) {
        cvt.buf = c.data.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        c.data.resize(static_cast<size_t>(cvt.len_cvt));
    }
    // The mixer keeps a pointer to these samples and makes no copy, so the data must stay in the
    // cache entry beside its chunk. Moving the entry into the map leaves the buffer where it is.
    c.chunk = mix_->QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* raw = c.chunk;
    chunks_.emplace(key, std::move(c));
    return raw;
}

int SdlAudioOutput::ChannelOf(VoiceId voice) const {
    // Idle channels are marked kNoVoice, so without this check a search for it would match one of
    // them.
    if (voice == kNoVoice) return -1;
    for (size_t i = 0; i < channelVoice_.size(); ++i)
        if (channelVoice_[i] == voice) return static_cast<int>(i);
    return -1;
}

// Loops and one-shots search separate channel ranges, so neither can evict the other. A paused
// channel still counts as playing and can be the one that gives way: with start numbers 5, 9 and
// 7, the channel holding 5 is halted.
int SdlAudioOutput::FreeChannel(bool loop) {
    const int from = loop ? 0 : kLoopChannels;
    const int to = loop ? kLoopChannels : kLoopChannels + kOneShotChannels;
    int oldest = from;
    for (int ch = from; ch < to; ++ch) {
        if (!mix_->Playing(ch)) return ch;
        if (channelStarted_[static_cast<size_t>(ch)] < channelStarted_[static_cast<size_t>(oldest)]) oldest = ch;
    }
    // All busy: the sound started longest ago gives way.
    mix_->HaltChannel(oldest);
    return oldest;
}

AudioOutput::VoiceId SdlAudioOutput::Play(const AudioClip& clip, const PlayParams& params) {
    if (!open_) return kNoVoice;
    // Voices that were waiting and are now ready start before this newer one.
    Update();
    const VoiceId id = next_++;
    if (!clip.ready()) {
        // The synthesizer is still at it (a sound played right after its scene loaded): the
        // voice starts a frame or two late instead of the frame waiting.
        waiting_.push_back(WaitingVoice{id, &clip, params, false});
        return id;
    }
    return StartOn(id, clip, params, false) ? id : kNoVoice;
}

bool SdlAudioOutput::StartOn(VoiceId id, const AudioClip& clip, const PlayParams& params, bool held) {
    Mix_Chunk* chunk = ChunkFor(clip, params.pitch);
    if (!chunk) return false;
    const int ch = FreeChannel(params.loop);
    // A channel keeps its volume from one sound to the next, so it is set for every start; 0.5
    // becomes 64 of 128.
    mix_->Volume(ch, static_cast<int>(std::lround(std::clamp(params.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (mix_->PlayChannelTimed(ch, chunk, params.loop ? -1 : 0, -1) < 0) return false;
    // Overwriting the entry ends the previous voice's claim: its id is no longer found, so late
    // calls with it can't touch the new sound.
    channelVoice_[static_cast<size_t>(ch)] = id;
    channelStarted_[static_cast<size_t>(ch)] = ++starts_;
    channelHeld_[static_cast<size_t>(ch)] = held ? 1 : 0;
    if (outputPaused_ || held) mix_->Pause(ch);  // asked for in the background: heard when the app is back
    return true;
}

void SdlAudioOutput::Update() {
    for (size_t i = 0; i < waiting_.size();) {
        if (!waiting_[i].clip->ready()) {
            ++i;
            continue;
        }
        // Copied out because erase destroys the element. The index stays put, as the next voice
        // moves into this slot.
        const WaitingVoice w = waiting_[i];
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        StartOn(w.id, *w.clip, w.params, w.held);
    }
}

const SdlAudioOutput::WaitingVoice* SdlAudioOutput::FindWaiting(VoiceId voice) const {
    for (const auto& w : waiting_)
        if (w.id == voice) return &w;
    return nullptr;
}

void SdlAudioOutput::Stop(VoiceId voice) {
    std::erase_if(waiting_, [&](const WaitingVoice& w) { return w.id == voice; });
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    mix_->HaltChannel(ch);
    channelVoice_[static_cast<size_t>(ch)] = kNoVoice;
}

void SdlAudioOutput::SetVolume(VoiceId voice, float volume) {
    for (auto& w : waiting_)
        if (w.id == voice) w.params.volume = volume;
    const int ch = ChannelOf(voice);
    if (ch >= 0) mix_->Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioOutput::SetPaused(VoiceId voice, bool paused) {
    for (auto& w : waiting_)
        if (w.id == voice) w.held = paused;
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    channelHeld_[static_cast<size_t>(ch)] = paused ? 1 : 0;
    if (outputPaused_) return;  // takes effect when the output goes again
    if (paused) mix_->Pause(ch);
    else mix_->Resume(ch);
}

void SdlAudioOutput::SetOutputPaused(bool paused) {
    if (paused == outputPaused_) return;
    outputPaused_ = paused;
    if (!open_) return;
    if (paused) {
        mix_->Pause(-1);
        return;
    }
    // Voices paused on their own stay silent: if channels 0 and 1 play and 1 is held, only 0
    // resumes.
    for (size_t ch = 0; ch < channelHeld_.size(); ++ch)
        if (!channelHeld_[ch]) mix_->Resume(static_cast<int>(ch));
}

bool SdlAudioOutput::IsPlaying(VoiceId voice) const {
    if (FindWaiting(voice)) return true;  // starts as soon as its samples are made
    const int ch = ChannelOf(voice);
    // The id stays on a channel after its sound ends, so the mixer is asked as well.
    return ch >= 0 && mix_->Playing(ch) != 0;
}

void SdlAudioOutput::StopAll() {
    if (!open_) return;
    mix_->HaltChannel(-1);
    // Otherwise a later Update would start these voices after the stop.
    waiting_.clear();
    std::fill(channelVoice_.begin(), channelVoice_.end(), kNoVoice);
}

}  // namespace eng
