#pragma once

namespace eng::backend {

// Loading the GL driver is the largest part of opening a window: on a desktop the driver library
// and the shader compiler it links (tens of milliseconds of mapping and relocating), loaded by SDL
// on the main thread while it makes the window. Started first thing, a worker loads the same
// driver meanwhile, through EGL's surfaceless platform (no window, no display connection), so the
// window finds it in memory; the main thread opens the saved data and starts SDL's video alongside.
// Nothing is drawn with it: once the window's context is made the worker lets it go and ends.
// Where there is no EGL library or no surfaceless platform it does nothing.
class GlDriverPreload {
public:
    // Starts the worker, once a process; returns at once.
    static void Start();
    // The window's context exists (or will not): the worker lets the driver's display go. Returns
    // at once.
    static void Release();
    // Waits for the worker to end (the window closing; the process must not end under it).
    static void Join();
};

}  // namespace eng::backend
