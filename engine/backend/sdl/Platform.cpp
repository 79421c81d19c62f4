#include "engine/backend/sdl/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "engine/backend/sdl/GlDriverPreload.h"
#include "engine/backend/sdl/GlFrame.h"
#include "engine/backend/sdl/PlatformToastService.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/ProcessAge.h"
#include "engine/core/render/RenderQuality.h"
#include "engine/core/render/ShaderVariantCollection.h"
#include "engine/core/ui/Input.h"

namespace eng::backend {

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point g_processClock = Clock::now();
// SDL marks mouse events made up from touches with this id (SDL_TOUCH_MOUSEID).
constexpr Uint32 kTouchMouseId = static_cast<Uint32>(-1);

// Start-up probe (tools/measure-startup.sh): AISLE_STARTUP_PROBE holds the launch time in
// nanoseconds of the real-time clock, taken by the launcher just before exec, or "1" to use
// the process start time the kernel keeps (10 ms steps).
const char* StartupProbe() {
    static const char* probe = std::getenv("AISLE_STARTUP_PROBE");
    return probe && *probe ? probe : nullptr;
}

// How many of the first frames the probe reports (AISLE_STARTUP_PROBE_FRAMES, 1 to 100, default
// 1): a cost moved from the first frame to the next ones shows in "frame-ms N" lines.
int StartupProbeFrames() {
    static const int frames = [] {
        const char* v = std::getenv("AISLE_STARTUP_PROBE_FRAMES");
        return v && *v ? std::clamp(std::atoi(v), 1, 100) : 1;
    }();
    return frames;
}

// Frame probe (tools/measure-hitches.sh): with AISLE_FRAME_PROBE set, every drawn frame that
// takes longer than that many milliseconds is reported on stderr with its frame number.
double FrameProbeMs() {
    static const double limit = [] {
        const char* v = std::getenv("AISLE_FRAME_PROBE");
        return v && *v ? std::atof(v) : -1.0;
    }();
    return limit;
}

double MillisecondsSinceLaunch(const char* probe) {
    const long long launchNs = std::atoll(probe);
    if (launchNs > 1000000000LL) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - launchNs) / 1e6;
    }
    const double age = ProcessAge::Seconds();
    return age < 0.0 ? -1.0 : age * 1000.0;
}
}  // namespace

struct Platform::Impl {
    PlatformConfig config;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool minimised = false;

    GlFrame gl;  // the renderers and the frame's targets
    std::vector<std::string> startupLog;
    int probedFrames = 0;  // frames the start-up probe has reported

    std::unique_ptr<PlatformToastService> toastService;

    bool mouseDown = false;
    bool mouseUpPending = false;                           // a click that went down and up within one frame
    bool keyUpPending[static_cast<int>(Key::Count)] = {};  // same for a quick key press
    glm::vec2 mouse{0.0f};
    struct Finger {
        SDL_FingerID sdl;
        int id;
        glm::vec2 pos;
        bool isNew = true;    // came down in this frame's events
        bool lifted = false;  // went up in the same frame: shown for one frame, then removed
    };
    std::vector<Finger> fingers;
    bool pointerFingerDown = false;  // the pointer followed a finger after the last poll
    SDL_FingerID pointerFinger = 0;  // that finger
    glm::vec2 pointerFingerPos{0.0f};
    std::vector<Touch> touches;
    Clock::time_point lastPresent = Clock::now();
    std::deque<AppEvent> appEvents;
    bool inBackground = false;
    bool textInputOn = false;
    void Background(bool hidden) {
        if (hidden == inBackground) return;
        inBackground = hidden;
        appEvents.push_back(hidden ? AppEvent::Background : AppEvent::Foreground);
    }
};

Platform::Platform() = default;
Platform::~Platform() { Shutdown(); }

double Platform::NowSeconds() const { return std::chrono::duration<double>(Clock::now() - g_processClock).count(); }

bool Platform::Init(const PlatformConfig& config, std::string& error) {
    Shutdown();
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.config = config;
    if (config.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SIGINT and SIGTERM belong to the application (SDL would turn them into a quit event that
    // only a window's event loop reads; an offscreen run would never end).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video could not start (") + SDL_GetError() + ")";
        impl_.reset();
        return false;
    }
    m.videoStarted = true;
    if (!config.offscreen && !std::getenv("SDL_VIDEODRIVER")) {
        // With no display SDL falls back to a driver that shows nothing: the game would run
        // unseen and never end. Asked for on purpose (SDL_VIDEODRIVER), it is the caller's call.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name == "offscreen" || name == "dummy" || name.empty()) {
            error =
                "no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                "aisle-dash --headless runs without one";
            Shutdown();
            return false;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.offscreen) flags |= SDL_WINDOW_HIDDEN;
    const int w = std::max(1, config.width), h = std::max(1, config.height);
    m.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m.window) {
        error = std::string(config.offscreen ? "no offscreen surface (" : "no window (") + SDL_GetError() + ")";
        Shutdown();
        return false;
    }
    SDL_SetWindowMinimumSize(m.window, 1, 1);
    SDL_StopTextInput();  // on until a text field asks (SDL starts it with the video on a desktop)
    m.context = SDL_GL_CreateContext(m.window);
    GlDriverPreload::Release();  // the window has the driver now
    if (!m.context) {
        error = std::string(config.offscreen ? "no offscreen OpenGL ES 3.0 context (EGL): "
                                             : "no OpenGL ES 3.0 context: ") +
                SDL_GetError();
        Shutdown();
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    SDL_GL_SetSwapInterval(config.vsync && !config.offscreen ? 1 : 0);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) RenderQuality::SetRefreshRate(mode.refresh_rate);

    std::string fontLog;
    m.gl.directInterfaceFrames = !config.offscreen;  // offscreen runs read every frame back
    if (!m.gl.Init(config.assets, fontLog, error)) {
        Shutdown();
        return false;
    }
    if (!fontLog.empty()) m.startupLog.push_back(fontLog);
    m.toastService = std::make_unique<PlatformToastService>([this](std::string_view t) { ShowToast(t); });
    // The game asks between frames; the warm-up draws go into the next frame's own target, so
    // the driver prepares the states that frame really uses (format, samples).
    ShaderVariantCollection::SetWarmUpHook([this](const ShaderVariantCollection&) {
        if (impl_) impl_->gl.warmUpPending = true;
    });
    return true;
}

void Platform::Shutdown() {
    if (!impl_) return;
    Impl& m = *impl_;
    ShaderVariantCollection::SetWarmUpHook(nullptr);
    if (m.context) {
        SDL_GL_MakeCurrent(m.window, m.context);
        m.gl.Shutdown();
        SDL_GL_DeleteContext(m.context);
    } else {
        m.gl.text.Shutdown();
    }
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    impl_.reset();
}

void Platform::ShowToast(std::string_view text) {
    if (!impl_) return;
    impl_->gl.toasts.push_back(UiRenderer::Toast{std::string(text), NowSeconds()});
    if (impl_->gl.toasts.size() > 8) impl_->gl.toasts.erase(impl_->gl.toasts.begin());
}

eng::ToastService& Platform::toasts() {
    static PlatformToastService none(nullptr);
    return impl_ && impl_->toastService ? static_cast<eng::ToastService&>(*impl_->toastService) : none;
}

bool Platform::PollAppEvent(AppEvent& event) {
    if (!impl_ || impl_->appEvents.empty()) return false;
    event = impl_->appEvents.front();
    impl_->appEvents.pop_front();
    return true;
}

void Platform::WaitForEvents(int ms) {
    if (impl_) SDL_WaitEventTimeout(nullptr, ms);
}

Platform::DeviceFacts Platform::Facts() const {
    DeviceFacts f;
    f.memoryMb = SDL_GetSystemRAM();
    f.model = std::string("Desktop (") + SDL_GetPlatform() + ")";
    if (impl_ && impl_->window) SDL_GL_GetDrawableSize(impl_->window, &f.screenW, &f.screenH);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) f.refreshRate = mode.refresh_rate;
    return f;
}

std::string Platform::DataFolder() {
    char* path = SDL_GetPrefPath("", "aisle-dash");
    if (!path) return {};
    std::string folder(path);
    SDL_free(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

const DrawStats& Platform::lastDrawStats() const { return impl_->gl.scene.stats(); }
void Platform::SetRecordDrawLabels(bool on) { impl_->gl.scene.SetRecordLabels(on); }
void Platform::SetMergeSmallMeshes(bool on) { impl_->gl.scene.SetMergeSmallMeshes(on); }

int Platform::targetBuilds() const { return impl_ ? impl_->gl.targetBuilds : 0; }
int Platform::targetSamples() const { return impl_ ? impl_->gl.samples : 0; }

int Platform::frameWidth() const { return impl_ ? impl_->gl.fbW : 0; }
int Platform::frameHeight() const { return impl_ ? impl_->gl.fbH : 0; }

bool Platform::PumpEvents(eng::Input& input) {
    if (!impl_) return false;
    Impl& m = *impl_;
    bool keepRunning = true;
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(m.window, &ww, &wh);
    SDL_GL_GetDrawableSize(m.window, &dw, &dh);
    const glm::vec2 toPixels(static_cast<float>(std::max(1, dw)) / static_cast<float>(std::max(1, ww)),
                             static_cast<float>(std::max(1, dh)) / static_cast<float>(std::max(1, wh)));
    // A quick click or tap comes down and up between two frames; the game still has to see it
    // pressed for one frame, so the release is kept for the next one.
    if (m.mouseUpPending) m.mouseDown = m.mouseUpPending = false;
    m.fingers.erase(std::remove_if(m.fingers.begin(), m.fingers.end(), [](const Impl::Finger& f) { return f.lifted; }),
                    m.fingers.end());
    for (auto& f : m.fingers) f.isNew = false;
    bool mousePressedNow = false;
    bool keyPressedNow[static_cast<int>(Key::Count)] = {};
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (m.keyUpPending[k]) {
            m.keyUpPending[k] = false;
            input.SetKey(static_cast<Key>(k), false);
        }
    auto setKey = [&](Key k, bool down) {
        const int i = static_cast<int>(k);
        if (down) {
            keyPressedNow[i] = true;
            m.keyUpPending[i] = false;
            input.SetKey(k, true);
        } else if (keyPressedNow[i]) {
            m.keyUpPending[i] = true;
        } else {
            input.SetKey(k, false);
        }
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            // A phone's life cycle (SDL reports these on Android and iOS).
            case SDL_APP_WILLENTERBACKGROUND:
                m.Background(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                m.Background(false);
                break;
            case SDL_APP_LOWMEMORY:
                m.appEvents.push_back(AppEvent::LowMemory);
                break;
            case SDL_APP_TERMINATING:
                m.appEvents.push_back(AppEvent::Terminating);
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    m.minimised = !m.config.offscreen;
                    if (m.minimised) m.Background(true);  // the desktop's "background"
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                           e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    m.minimised = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_MINIMIZED) != 0;
                    if (!m.minimised) m.Background(false);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == kTouchMouseId || e.button.button != SDL_BUTTON_LEFT) break;
                m.mouse = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * toPixels;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    m.mouseDown = mousePressedNow = true;
                    m.mouseUpPending = false;
                } else if (mousePressedNow) {
                    m.mouseUpPending = true;
                } else {
                    m.mouseDown = false;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == kTouchMouseId) break;
                m.mouse = glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * toPixels;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const glm::vec2 p(e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh));
                auto it = std::find_if(m.fingers.begin(), m.fingers.end(),
                                       [&](const Impl::Finger& f) { return f.sdl == e.tfinger.fingerId; });
                if (e.type == SDL_FINGERUP) {
                    if (it != m.fingers.end() && it->isNew) it->lifted = true;
                    else if (it != m.fingers.end()) m.fingers.erase(it);
                } else if (it != m.fingers.end()) {
                    it->pos = p;
                    it->lifted = false;
                } else {
                    // Smallest free id, like phones number fingers.
                    int id = 0;
                    while (std::any_of(m.fingers.begin(), m.fingers.end(),
                                       [&](const Impl::Finger& f) { return f.id == id; }))
                        ++id;
                    m.fingers.push_back(Impl::Finger{e.tfinger.fingerId, id, p, true, false});
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                switch (e.key.keysym.scancode) {
                    case SDL_SCANCODE_LEFT:
                        setKey(Key::Left, down);
                        break;
                    case SDL_SCANCODE_RIGHT:
                        setKey(Key::Right, down);
                        break;
                    case SDL_SCANCODE_A:
                        setKey(Key::A, down);
                        break;
                    case SDL_SCANCODE_D:
                        setKey(Key::D, down);
                        break;
                    case SDL_SCANCODE_ESCAPE:
                    case SDL_SCANCODE_AC_BACK:
                        setKey(Key::Escape, down);
                        break;
                    case SDL_SCANCODE_BACKSPACE:
                        setKey(Key::Backspace, down);
                        break;
                    case SDL_SCANCODE_RETURN:
                    case SDL_SCANCODE_KP_ENTER:
                        setKey(Key::Return, down);
                        break;
                    default:
                        break;
                }
                break;
            }
            case SDL_TEXTINPUT:  // what the keyboard (or the on-screen one) typed, UTF-8
                input.AddTypedText(e.text.text);
                break;
            default:
                break;
        }
    }
    SDL_GL_GetDrawableSize(m.window, &dw, &dh);
    input.SetScreenSize(dw, dh);
    // A focused text field wants the keyboard: on a phone SDL shows the on-screen one.
    if (input.textInputWanted() != m.textInputOn) {
        m.textInputOn = input.textInputWanted();
        if (m.textInputOn) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    m.touches.clear();
    for (const auto& f : m.fingers) m.touches.push_back(Touch{f.id, f.pos});
    input.SetTouches(m.touches);
    if (!m.fingers.empty()) {
        // Another finger now leads (a quick re-touch, the first finger lifted): the old touch
        // ends and the new one is a fresh press, not a jump of a held pointer.
        if (m.pointerFingerDown && m.pointerFinger != m.fingers.front().sdl)
            input.SetPointer(false, m.pointerFingerPos);
        input.SetPointer(true, m.fingers.front().pos);
        m.pointerFingerDown = true;
        m.pointerFinger = m.fingers.front().sdl;
        m.pointerFingerPos = m.fingers.front().pos;
    } else {
        m.pointerFingerDown = false;
        input.SetPointer(m.mouseDown, m.mouse);
    }
    return keepRunning;
}

void Platform::Render(eng::World& world) {
    if (FrameProbeMs() >= 0.0) {
        const Clock::time_point start = Clock::now();
        RenderFrame(world);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ms > FrameProbeMs()) std::fprintf(stderr, "slow-frame %lld %.1f\n", world.time().frameCount(), ms);
        return;
    }
    RenderFrame(world);
}

void Platform::RenderFrame(eng::World& world) {
    if (!impl_) return;
    Impl& m = *impl_;
    for (const auto& l : m.startupLog) world.LogWarning(l);
    m.startupLog.clear();
    if (m.minimised) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m.window, &dw, &dh);
    if (dw <= 0 || dh <= 0) return;
    const int calls = m.gl.Draw(world, dw, dh, m.config.samples, NowSeconds());
    if (calls < 0) return;
    SDL_GL_SwapWindow(m.window);
    if (m.probedFrames < StartupProbeFrames()) {
        if (const char* probe = StartupProbe()) {
            glFinish();  // the frame is really done, not just queued
            const double ms = MillisecondsSinceLaunch(probe);
            if (++m.probedFrames == 1) std::fprintf(stderr, "first-frame-ms %.1f\n", ms);
            std::fprintf(stderr, "frame-ms %d %.1f\n", m.probedFrames, ms);
            std::fflush(stderr);
            if (m.probedFrames == StartupProbeFrames() && !m.config.offscreen) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    }
    lastDrawCalls_ = calls;
    m.gl.AfterFrame(world);
    // Pace to the requested rate when the display does not.
    const int target = RenderQuality::targetFrameRate();
    if (!m.config.offscreen && target > 0 && !m.config.vsync) {
        const auto frame = std::chrono::duration<double>(1.0 / target);
        const auto next = m.lastPresent + std::chrono::duration_cast<Clock::duration>(frame);
        if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
    m.lastPresent = Clock::now();
}

bool Platform::ReadFrame(std::vector<unsigned char>& rgba, int& width, int& height) {
    return impl_ && impl_->gl.Read(rgba, width, height);
}

bool Platform::SaveScreenshot(const std::string& pngPath, std::string& error) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!ReadFrame(rgba, w, h)) {
        error = "no frame has been rendered yet";
        return false;
    }
    return PngWriter::Write(pngPath, w, h, rgba, error);
}

}  // namespace eng::backend
