#include "engine/backend/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>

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

template <typename F>
bool Find(void* handle, const char* name, F& out, std::string& why) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        why = std::string("SDL2_mixer has no ") + name;
        return false;
    }
    out = reinterpret_cast<F>(symbol);
    return true;
}

Loaded Load() {
    Loaded l;
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) handle = dlopen("libSDL2_mixer.so", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        l.why = std::string("SDL2_mixer could not be loaded (") + (error ? error : "not found") + ")";
        return l;
    }
    MixerLibrary& a = l.api;
    l.ok = Find(handle, "Mix_OpenAudio", a.OpenAudio, l.why) && Find(handle, "Mix_QuerySpec", a.QuerySpec, l.why) &&
           Find(handle, "Mix_AllocateChannels", a.AllocateChannels, l.why) &&
           Find(handle, "Mix_ReserveChannels", a.ReserveChannels, l.why) && Find(handle, "Mix_Pause", a.Pause, l.why) &&
           Find(handle, "Mix_Resume", a.Resume, l.why) && Find(handle, "Mix_HaltChannel", a.HaltChannel, l.why) &&
           Find(handle, "Mix_FreeChunk", a.FreeChunk, l.why) && Find(handle, "Mix_CloseAudio", a.CloseAudio, l.why) &&
           Find(handle, "Mix_QuickLoad_RAW", a.QuickLoad_RAW, l.why) && Find(handle, "Mix_Playing", a.Playing, l.why) &&
           Find(handle, "Mix_Volume", a.Volume, l.why) && Find(handle, "Mix_PlayChannelTimed", a.PlayChannelTimed, l.why);
    return l;
}

void LoadOnce() {
    std::call_once(g_once, [] {
        g_loaded = Load();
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
    if (g_ready || g_preloading.exchange(true)) return;
    // Detached: it only opens a library, and Get waits for it through the once flag.
    std::thread([] { LoadOnce(); }).detach();
}

bool MixerLibrary::Ready() { return g_ready; }

}  // namespace eng
