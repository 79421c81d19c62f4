#pragma once

namespace eng {

// Rendering settings the game asks for at run time (the boot sequence applies the device's
// performance profile here). The backend reads them each frame: it paces frames to the target
// rate, enables its extra quality above level 1, and renders at the requested resolution into
// a smaller framebuffer that it scales up to the window.
class RenderQuality {
public:
    static void SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }
    static int targetFrameRate() { return state().targetFrameRate; }  // -1: the platform default

    static void SetQualityLevel(int level) { state().qualityLevel = level < 0 ? 0 : level; }
    static int qualityLevel() { return state().qualityLevel; }

    static void SetResolution(int width, int height, bool fullscreen) {
        State& s = state();
        s.resolutionWidth = width;
        s.resolutionHeight = height;
        s.fullscreen = fullscreen;
        s.resolutionSet = width > 0 && height > 0;
    }
    static bool resolutionSet() { return state().resolutionSet; }
    static int resolutionWidth() { return state().resolutionWidth; }
    static int resolutionHeight() { return state().resolutionHeight; }
    static bool fullscreen() { return state().fullscreen; }

    // The display's refresh rate as the backend found it (60 without one).
    static int refreshRate() { return state().refreshRate; }
    static void SetRefreshRate(int hz) { state().refreshRate = hz > 0 ? hz : 60; }

    // Back to the defaults (tests, a new run).
    static void Reset() { state() = State{}; }

private:
    struct State {
        int targetFrameRate = -1;
        int qualityLevel = 3;
        int resolutionWidth = 0;
        int resolutionHeight = 0;
        bool fullscreen = false;
        bool resolutionSet = false;
        int refreshRate = 60;
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace eng
