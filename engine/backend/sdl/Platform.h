#pragma once
#include <memory>
#include <string>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/DrawStats.h"
#include "engine/core/platform/ToastService.h"

namespace eng {
class AssetReader;
class Input;
class World;
}  // namespace eng

namespace eng::backend {

struct PlatformConfig {
    int width = 540, height = 960;
    bool offscreen = false;  // no window: SDL's offscreen video driver with EGL (Mesa works headless)
    bool vsync = true;
    // Multisampling: -1 follows the quality level (4 samples from level 2 up); tests set a
    // count to try a device that cannot make it.
    int samples = -1;
    std::string title = "Aisle Dash";
    // Where content files are read (fonts shipped with the content); null: system fonts only.
    const eng::AssetReader* assets = nullptr;
};

// The window, the GL context, input and drawing: the only code that talks to SDL and GL.
// GLES 3.0 only. The window is portrait, resizable and high-DPI aware; it survives being
// shrunk to 1x1, minimised and restored (nothing is drawn while minimised).
class Platform {
public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    bool Init(const PlatformConfig& config, std::string& error);
    void Shutdown();
    // SDL events into the input: mouse and touch (pointer and touch list), arrow keys and A/D,
    // Escape; keeps the screen size in step with the drawable size. False when asked to quit.
    // Also asks for text input (the on-screen keyboard on a phone) while a text field wants it.
    bool PumpEvents(eng::Input& input);

    // What the app's life cycle did, in order, since the last call: a phone's system events
    // (going to the background, coming back, low memory, being ended), and on the desktop the
    // window being minimised or hidden and shown again.
    enum class AppEvent { Background, Foreground, LowMemory, Terminating };
    bool PollAppEvent(AppEvent& event);
    // Sleeps until an event comes or `ms` milliseconds pass (for a paused app: nothing to draw).
    void WaitForEvents(int ms);

    // Facts about the device, from the platform: memory, the drawable size of the window
    // (the real one, known once Init has run), the model and the display's refresh rate.
    struct DeviceFacts {
        int memoryMb = 0;
        int screenW = 0, screenH = 0;
        std::string model;
        int refreshRate = 60;
    };
    DeviceFacts Facts() const;
    // The folder for the app's saved data the platform gives it (on Linux the same as the XDG
    // rule, on a phone the app's internal storage), created if missing; empty when it has none.
    static std::string DataFolder();
    // The active and persistent scenes: 3D from the main camera, then the canvases by
    // sortingOrder, then toasts, then an "AdsLayer" canvas if there is one; presents the frame.
    void Render(eng::World& world);
    // The last rendered frame as a PNG.
    bool SaveScreenshot(const std::string& pngPath, std::string& error);
    double NowSeconds() const;
    int lastDrawCalls() const { return lastDrawCalls_; }
    // The last frame's draw calls by pass; SetRecordDrawLabels(true) also names each scene draw.
    const DrawStats& lastDrawStats() const;
    void SetRecordDrawLabels(bool on);
    // Small meshes sharing a look are merged into one draw; off (for comparing) draws each apart.
    void SetMergeSmallMeshes(bool on);
    // How often the offscreen targets were made, and the samples they really have.
    int targetBuilds() const;
    int targetSamples() const;

    // Toasts drawn over the game for a moment; `toasts()` is a ToastService that shows here.
    void ShowToast(std::string_view text);
    eng::ToastService& toasts();

    // Size of the last rendered frame in pixels (after resolution scaling).
    int frameWidth() const;
    int frameHeight() const;
    // The last rendered frame's pixels (RGBA, rows top to bottom); empty before the first frame.
    bool ReadFrame(std::vector<unsigned char>& rgba, int& width, int& height);

private:
    void RenderFrame(eng::World& world);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int lastDrawCalls_ = 0;
};

}  // namespace eng::backend
