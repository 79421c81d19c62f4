#include "engine/backend/sdl/GlDriverPreload.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#if defined(__linux__) && !defined(__ANDROID__)
#define AISLE_PRELOAD_GL_DRIVER 1
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/core/platform/SharedLibrary.h"
#endif

namespace eng::backend {

#ifdef AISLE_PRELOAD_GL_DRIVER

namespace {

struct Worker {
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    std::thread thread;
};

// Never destroyed: a window that never closes leaves the worker waiting until the process ends.
Worker& TheWorker() {
    static Worker* worker = new Worker;
    return *worker;
}

void LoadTheDriver(Worker& w) {
    std::string why;
    SharedLibrary egl;  // stays open: SDL or a later window may use it too
    PFNEGLGETPROCADDRESSPROC getProc = nullptr;
    if (!egl.Open("EGL", {"libEGL.so.1", "libEGL.so"}, why) || !egl.Find("eglGetProcAddress", getProc, why)) return;
    const auto queryString = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(getProc("eglQueryString"));
    const auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
    const auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(getProc("eglInitialize"));
    const auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(getProc("eglTerminate"));
    const auto releaseThread = reinterpret_cast<PFNEGLRELEASETHREADPROC>(getProc("eglReleaseThread"));
    if (!queryString || !platformDisplay || !initialize || !terminate || !releaseThread) return;
    const char* extensions = queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) return;
    EGLDisplay display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    const bool up = display != EGL_NO_DISPLAY && initialize(display, &major, &minor) == EGL_TRUE;
    {
        std::unique_lock<std::mutex> hold(w.lock);
        w.released.wait(hold, [&] { return w.release; });
    }
    // The window holds the driver by now; this display goes without unloading it.
    if (up) terminate(display);
    releaseThread();
}

}  // namespace

void GlDriverPreload::Start() {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> hold(w.lock);
    if (w.thread.joinable() || w.release) return;
    try {
        w.thread = std::thread([&w] { LoadTheDriver(w); });
    } catch (const std::system_error&) {
        // No thread to be had: the window loads the driver itself, as without this.
    }
}

void GlDriverPreload::Release() {
    Worker& w = TheWorker();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.release = true;
    }
    w.released.notify_all();
}

void GlDriverPreload::Join() {
    Release();
    Worker& w = TheWorker();
    if (w.thread.joinable() && w.thread.get_id() != std::this_thread::get_id()) w.thread.join();
}

#else

void GlDriverPreload::Start() {}
void GlDriverPreload::Release() {}
void GlDriverPreload::Join() {}

#endif

}  // namespace eng::backend
