/*
 * Opens the mixer library at most once per process and fills a table of its entry points. Get and
 * the Preload thread both go through one once flag, so whichever comes first does the work and the
 * other waits or finds it done. The result, failure included, is kept and not retried.
 */
#include "engine/backend/sdl/MixerLibrary.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/platform/SharedLibrary.h"

namespace eng {

namespace {

struct Loaded {
    MixerLibrary api{};
    bool ok = false;
    std::string why;
};

std::once_flag g_once;
Loaded g_loaded;
std::atomic<bool> g_ready{false};
std::atomic<bool> g_preloading{false};

Loaded Load() {
    Loaded l;
    SharedLibrary lib;
    if (!lib.Open("SDL2_mixer", {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, l.why)) return l;
    MixerLibrary& a = l.api;
    // The chain stops at the first symbol that is not found, so no later lookup touches `why`.
    l.ok = lib.Find("Mix_OpenAudio", a.OpenAudio, l.why) && lib.Find("Mix_QuerySpec", a.QuerySpec, l.why) &&
           lib.Find("Mix_AllocateChannels", a.AllocateChannels, l.why) &&
           lib.Find("Mix_ReserveChannels", a.ReserveChannels, l.why) && lib.Find("Mix_Pause", a.Pause, l.why) &&
           lib.Find("Mix_Resume", a.Resume, l.why) && lib.Find("Mix_HaltChannel", a.HaltChannel, l.why) &&
           lib.Find("Mix_FreeChunk", a.FreeChunk, l.why) && lib.Find("Mix_CloseAudio", a.CloseAudio, l.why) &&
           lib.Find("Mix_QuickLoad_RAW", a.QuickLoad_RAW, l.why) && lib.Find("Mix_Playing", a.Playing, l.why) &&
           lib.Find("Mix_Volume", a.Volume, l.why) && lib.Find("Mix_PlayChannelTimed", a.PlayChannelTimed, l.why);
    return l;
}

void LoadOnce() {
    std::call_once(g_once, [] {
        g_loaded = Load();
        // Set after g_loaded is filled, and on failure too: it means the attempt is over, not that
        // the library is there.
        g_ready = true;
    });
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& why) {
    LoadOnce();
    if (!g_loaded.ok) {
        why = g_loaded.why;
        return nullptr;
    }
    return &g_loaded.api;
}

void MixerLibrary::Preload() {
    // The exchange lets only the first caller start a thread.
    if (g_ready || g_preloading.exchange(true)) return;
    // Detached: it only opens a library, and Get waits for it through the once flag.
    std::thread([] { LoadOnce(); }).detach();
}

bool MixerLibrary::Ready() { return g_ready; }

}  // namespace eng
