#pragma once
#include <SDL_mixer.h>

#include <string>

namespace eng {

// SDL2_mixer, opened when sound is first wanted rather than when the program starts: the mixer
// brings its decoders and synthesizers (a score of libraries) that the first frame has no use
// for. Preload opens it on a thread of its own, so the main loop never waits for it.
struct MixerLibrary {
    int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize);
    int (*QuerySpec)(int* frequency, Uint16* format, int* channels);
    int (*AllocateChannels)(int count);
    int (*ReserveChannels)(int count);
    void (*Pause)(int channel);
    void (*Resume)(int channel);
    int (*HaltChannel)(int channel);
    void (*FreeChunk)(Mix_Chunk* chunk);
    void (*CloseAudio)();
    Mix_Chunk* (*QuickLoad_RAW)(Uint8* mem, Uint32 len);
    int (*Playing)(int channel);
    int (*Volume)(int channel, int volume);
    int (*PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);

    // The library, opened once for the process (waiting for a Preload still under way); null
    // when it cannot be had, with the reason in `why`.
    static const MixerLibrary* Get(std::string& why);
    // Starts opening it on a worker thread, once; Ready tells when Get would not wait.
    static void Preload();
    static bool Ready();
};

}  // namespace eng
