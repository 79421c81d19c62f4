// The browser's side of the platform: a WebGL2 canvas (the same GL ES 3 renderer as the desktop),
// the page's pointer, touch and key events, its visibility, and its clock.
#include "engine/backend/sdl/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/backend/sdl/GlFrame.h"
#include "engine/backend/sdl/PlatformToastService.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/core/object/World.h"
#include "engine/core/render/RenderQuality.h"
#include "engine/core/render/ShaderVariantCollection.h"
#include "engine/core/ui/Input.h"

namespace eng::backend {

namespace {
constexpr const char* kCanvas = "#canvas";

// What the page said between two frames, in order.
struct PageEvent {
    enum Kind { MouseDown, MouseUp, MouseMove, TouchStart, TouchMove, TouchEnd, KeyDown, KeyUp, Hidden, Shown, Text };
    Kind kind = MouseMove;
    long id = 0;         // touch identifier
    glm::vec2 pos{0.0f}; // CSS pixels on the canvas
    Key key = Key::Count;
    std::string text;
};
PageEvent Ev(PageEvent::Kind kind) {
    PageEvent e;
    e.kind = kind;
    return e;
}
// Filled by the page's callbacks, emptied by PumpEvents.
struct PageQueue {
    std::vector<PageEvent> events;
};

// The page's fonts and time since the page started (performance.now), in seconds.
double PageSeconds() { return emscripten_get_now() / 1000.0; }

// The page hands the game the start-up moment it measured (tools/web/bench); -1 without one.
EM_JS(double, aisle_page_start_ms, (), {
    return (typeof Module !== 'undefined' && Module.aisleStart !== undefined) ? Module.aisleStart : -1;
});
EM_JS(void, aisle_first_frame, (double ms), {
    if (typeof Module !== 'undefined' && Module.onFirstFrame) Module.onFirstFrame(ms);
});
// The browser gives gigabytes, so 4 becomes 4096 and 0.5 becomes 512; 2048 is used where it tells
// nothing.
EM_JS(int, aisle_device_memory_mb, (), {
    return (typeof navigator !== 'undefined' && navigator.deviceMemory) ? navigator.deviceMemory * 1024 : 2048;
});
// Capped at 3, so a screen with ratio 4 is drawn at 3 and stretched by the page.
EM_JS(double, aisle_pixel_ratio, (), {
    return (typeof window !== 'undefined' && window.devicePixelRatio) ? Math.min(window.devicePixelRatio, 3) : 1;
});
}  // namespace

// Everything that lives from Init to Shutdown. The page's callbacks hold the address of `queue`,
// so this object must stay in place until they are removed.
struct Platform::Impl {
    PlatformConfig config;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GlFrame gl;
    std::vector<std::string> startupLog;
    std::unique_ptr<PlatformToastService> toastService;
    bool presentedOnce = false;

    PageQueue queue;
    bool mouseDown = false;
    // The button was pressed and released within one PumpEvents; the next call clears it together
    // with mouseDown.
    bool mouseUpPending = false;
    // The same one-frame delay for keys, one flag for each.
    bool keyUpPending[static_cast<int>(Key::Count)] = {};
    glm::vec2 mouse{0.0f};
    // One finger on the canvas. `page` is the browser's identifier, used to match events; `id` is
    // the small number the game sees. `isNew` holds during the PumpEvents that added it, and
    // `lifted` marks one that also ended there and is removed by the next.
    struct Finger {
        long page;
        int id;
        glm::vec2 pos;
        bool isNew = true;
        bool lifted = false;
    };
    std::vector<Finger> fingers;
    // The finger that last drove the pointer and where it was, so it can be released there when
    // another finger takes over.
    bool pointerFingerDown = false;
    long pointerFinger = 0;
    glm::vec2 pointerFingerPos{0.0f};
    std::vector<Touch> touches;
    std::deque<AppEvent> appEvents;
    bool hidden = false;
    int width = 0, height = 0;  // drawable pixels
    double cssW = 1.0, cssH = 1.0;

    // The canvas's drawing buffer follows its size on the page (times the pixel ratio); a fixed
    // size for the driver's pictures.
    void FitCanvas() {
        if (config.offscreen) {
            width = std::max(1, config.width);
            height = std::max(1, config.height);
            cssW = width;
            cssH = height;
        } else {
            double w = 0, h = 0;
            emscripten_get_element_css_size(kCanvas, &w, &h);
            cssW = std::max(1.0, w);
            cssH = std::max(1.0, h);
            const double ratio = aisle_pixel_ratio();
            width = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
            height = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
        }
        int cw = 0, ch = 0;
        emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
        // Set only on a change, because setting a canvas's size clears its drawing buffer even
        // when the size is the same.
        if (cw != width || ch != height) emscripten_set_canvas_element_size(kCanvas, width, height);
    }
    // Page positions are in CSS pixels, the game's in drawable ones: on a canvas 400 CSS pixels
    // wide with 800 drawable, x = 100 becomes 200.
    glm::vec2 ToPixels(glm::vec2 css) const {
        return glm::vec2(css.x * static_cast<float>(width) / static_cast<float>(cssW),
                         css.y * static_cast<float>(height) / static_cast<float>(cssH));
    }
};

namespace {

// Goes by the key's place on the keyboard, not the letter printed on it, so A and D stay side by
// side in other layouts. Key::Count means a key the game does not use.
Key KeyOf(const char* code) {
    const std::string c(code);
    if (c == "ArrowLeft") return Key::Left;
    if (c == "ArrowRight") return Key::Right;
    if (c == "KeyA") return Key::A;
    if (c == "KeyD") return Key::D;
    if (c == "Escape" || c == "BrowserBack") return Key::Escape;
    if (c == "Backspace") return Key::Backspace;
    if (c == "Enter" || c == "NumpadEnter") return Key::Return;
    return Key::Count;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& m = *static_cast<PageQueue*>(user);
    // Presses and releases count for the main button only; moves pass whatever their button field
    // says.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
    PageEvent ev = Ev(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PageEvent::MouseDown
                 : type == EMSCRIPTEN_EVENT_MOUSEUP ? PageEvent::MouseUp
                                                    : PageEvent::MouseMove);
    ev.pos = glm::vec2(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
    m.events.push_back(std::move(ev));
    return EM_TRUE;
}

// Queues one event for each finger that changed. The list also holds fingers that are merely still
// down, which are skipped. A cancelled touch arrives here too and is queued as TouchEnd, so no
// finger stays down after it.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& m = *static_cast<PageQueue*>(user);
    const PageEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PageEvent::TouchStart
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PageEvent::TouchMove
                                                                      : PageEvent::TouchEnd;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        PageEvent ev = Ev(kind);
        ev.id = t.identifier;
        ev.pos = glm::vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
        m.events.push_back(std::move(ev));
    }
    return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming the page
}

// One key press can queue two events: a game key and typed text. Auto-repeat is dropped for the
// game key but kept for the text, so holding a letter goes on typing.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto& m = *static_cast<PageQueue*>(user);
    const Key k = KeyOf(e->code);
    if (k != Key::Count && !e->repeat) {
        PageEvent ev = Ev(type == EMSCRIPTEN_EVENT_KEYDOWN ? PageEvent::KeyDown : PageEvent::KeyUp);
        ev.key = k;
        m.events.push_back(std::move(ev));
    }
    // Typed characters for a focused text field (one character keys only).
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->key[0] != '\0' && std::string(e->key).size() <= 4 && !e->ctrlKey &&
        !e->metaKey && (static_cast<unsigned char>(e->key[0]) >= 0x80 || e->key[1] == '\0')) {
        PageEvent ev = Ev(PageEvent::Text);
        ev.text = e->key;
        m.events.push_back(std::move(ev));
    }
    // Only the game's own keys are taken from the browser; the rest keep their usual effect on the
    // page.
    return k != Key::Count ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto& m = *static_cast<PageQueue*>(user);
    m.events.push_back(Ev(e->hidden ? PageEvent::Hidden : PageEvent::Shown));
    return EM_FALSE;
}

}  // namespace

Platform::Platform() = default;
Platform::~Platform() { Shutdown(); }

double Platform::NowSeconds() const { return PageSeconds(); }

// Builds things in the order they depend on each other: the canvas size, the context, the GL
// objects that need it current, and last the page's callbacks. A second Init first tears down the
// old state. On failure impl_ is empty again and `error` says why.
bool Platform::Init(const PlatformConfig& config, std::string& error) {
    Shutdown();
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.config = config;
    m.FitCanvas();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;  // the frame is drawn offscreen and copied to the page
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    m.context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (m.context <= 0) {
        error = "no WebGL2 context on the page's canvas";
        // Nothing but the Impl exists yet, so dropping it is enough; later failures go through
        // Shutdown to release the context as well.
        impl_.reset();
        return false;
    }
    emscripten_webgl_make_context_current(m.context);
    std::string fontLog;
    if (!m.gl.Init(config.assets, fontLog, error)) {
        Shutdown();
        return false;
    }
    if (!fontLog.empty()) m.startupLog.push_back(fontLog);
    m.toastService = std::make_unique<PlatformToastService>([this](std::string_view t) { ShowToast(t); });
    ShaderVariantCollection::SetWarmUpHook([this](const ShaderVariantCollection&) {
        // The hook only sets a flag for the renderer to act on later, and checks impl_ because it
        // captures the Platform and not the Impl.
        if (impl_) impl_->gl.warmUpPending = true;
    });
    if (!config.offscreen) {
        PageQueue* user = &m.queue;
        emscripten_set_mousedown_callback(kCanvas, user, EM_TRUE, OnMouse);
        // Up and moves on the whole page: a drag that leaves the canvas still ends.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnMouse);
        emscripten_set_touchstart_callback(kCanvas, user, EM_TRUE, OnTouch);
        emscripten_set_touchmove_callback(kCanvas, user, EM_TRUE, OnTouch);
        emscripten_set_touchend_callback(kCanvas, user, EM_TRUE, OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, user, EM_TRUE, OnTouch);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
        emscripten_set_visibilitychange_callback(user, EM_TRUE, OnVisibility);
        EmscriptenVisibilityChangeEvent v;
        // A page that starts hidden sends no change event, so one is queued by hand; otherwise the
        // game would believe it is in front.
        if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden) m.queue.events.push_back(Ev(PageEvent::Hidden));
    }
    return true;
}

// Undoes Init and may be called repeatedly or without an Init. The callbacks go before impl_ does,
// since they point into its queue.
void Platform::Shutdown() {
    if (!impl_) return;
    Impl& m = *impl_;
    ShaderVariantCollection::SetWarmUpHook(nullptr);
    if (!m.config.offscreen) {
        emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        // The short names used in Init are macros, which cannot be put in a list, so the functions
        // behind them are called directly.
        for (auto set : {emscripten_set_touchstart_callback_on_thread, emscripten_set_touchmove_callback_on_thread,
                         emscripten_set_touchend_callback_on_thread, emscripten_set_touchcancel_callback_on_thread})
            set(kCanvas, nullptr, EM_TRUE, nullptr, EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    }
    if (m.context > 0) {
        // GL objects are deleted in whichever context is current, so this one is made current
        // first and destroyed only afterwards.
        emscripten_webgl_make_context_current(m.context);
        m.gl.Shutdown();
        emscripten_webgl_destroy_context(m.context);
    } else {
        m.gl.text.Shutdown();
    }
    impl_.reset();
}

void Platform::ShowToast(std::string_view text) {
    if (!impl_) return;
    impl_->gl.toasts.push_back(UiRenderer::Toast{std::string(text), NowSeconds()});
    // At most 8 messages are kept: the ninth pushes out the oldest.
    if (impl_->gl.toasts.size() > 8) impl_->gl.toasts.erase(impl_->gl.toasts.begin());
}

eng::ToastService& Platform::toasts() {
    // Stands in before Init and after Shutdown, so callers get a valid reference at any time.
    static PlatformToastService none(nullptr);
    return impl_ && impl_->toastService ? static_cast<eng::ToastService&>(*impl_->toastService) : none;
}

// Hands out one event per call, oldest first; call it until it returns false. PumpEvents fills the
// queue.
bool Platform::PollAppEvent(AppEvent& event) {
    if (!impl_ || impl_->appEvents.empty()) return false;
    event = impl_->appEvents.front();
    impl_->appEvents.pop_front();
    return true;
}

// The page's loop is the browser's: nothing to wait in (a hidden tab gets no frames anyway).
void Platform::WaitForEvents(int) {}

Platform::DeviceFacts Platform::Facts() const {
    DeviceFacts f;
    f.memoryMb = aisle_device_memory_mb();
    f.model = "Browser";
    // Without an Init the screen size keeps its defaults, while memory and model are filled in
    // regardless.
    if (impl_) {
        f.screenW = impl_->width;
        f.screenH = impl_->height;
    }
    return f;
}

// Saved data lives in the page's store, mounted at /data by the page before the game starts.
std::string Platform::DataFolder() { return "/data"; }

// This and the two setters below use impl_ unchecked, so call them only between a successful Init
// and Shutdown.
const DrawStats& Platform::lastDrawStats() const { return impl_->gl.scene.stats(); }
void Platform::SetRecordDrawLabels(bool on) { impl_->gl.scene.SetRecordLabels(on); }
void Platform::SetMergeSmallMeshes(bool on) { impl_->gl.scene.SetMergeSmallMeshes(on); }
int Platform::targetBuilds() const { return impl_ ? impl_->gl.targetBuilds : 0; }
int Platform::targetSamples() const { return impl_ ? impl_->gl.samples : 0; }
int Platform::frameWidth() const { return impl_ ? impl_->gl.fbW : 0; }
int Platform::frameHeight() const { return impl_ ? impl_->gl.fbH : 0; }

// Turns what the page queued since the last call into the state Input holds for this frame.
// Releases held back last time are applied first, then the new events in order, and last the
// screen size, touches and pointer. Call it once a frame, since the delays count calls.
bool Platform::PumpEvents(eng::Input& input) {
    if (!impl_) return false;
    Impl& m = *impl_;
    m.FitCanvas();
    // As in the window: a click or tap that came down and up between two frames is shown
    // pressed for one frame, its release kept for the next.
    if (m.mouseUpPending) m.mouseDown = m.mouseUpPending = false;
    // Fingers that came and went last time have now been shown for a frame and are dropped. Those
    // left stop being new, so their next TouchEnd removes them at once.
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
    std::vector<PageEvent> events;
    // The queue is emptied in one step, and the loop works on its own list.
    events.swap(m.queue.events);
    for (const PageEvent& e : events) {
        const glm::vec2 p = m.ToPixels(e.pos);
        switch (e.kind) {
            case PageEvent::MouseDown:
                m.mouse = p;
                m.mouseDown = mousePressedNow = true;
                // Cancels a held-back release: down, up, down between two frames leaves the button
                // held.
                m.mouseUpPending = false;
                break;
            case PageEvent::MouseUp:
                m.mouse = p;
                // A press and release in the same call leave mouseDown true for this frame, and
                // the next call clears it. A release of an older press takes effect at once.
                if (mousePressedNow) m.mouseUpPending = true;
                else m.mouseDown = false;
                break;
            case PageEvent::MouseMove:
                m.mouse = p;
                break;
            case PageEvent::TouchStart:
            case PageEvent::TouchMove:
            case PageEvent::TouchEnd: {
                auto it = std::find_if(m.fingers.begin(), m.fingers.end(), [&](const Impl::Finger& f) { return f.page == e.id; });
                if (e.kind == PageEvent::TouchEnd) {
                    // A finger that landed in this same call is only marked, so the game sees it
                    // for one frame; an older one goes straight away.
                    if (it != m.fingers.end() && it->isNew) it->lifted = true;
                    else if (it != m.fingers.end()) m.fingers.erase(it);
                } else if (it != m.fingers.end()) {
                    it->pos = p;
                    // The browser may use an identifier again, so a start can match a finger
                    // already marked as lifted; it then carries on as the same finger.
                    it->lifted = false;
                } else if (e.kind == PageEvent::TouchStart) {
                    // Takes the lowest number not in use: with fingers 0 and 2 down, the new one
                    // becomes 1. A move for an unknown finger adds nothing.
                    int id = 0;
                    while (std::any_of(m.fingers.begin(), m.fingers.end(), [&](const Impl::Finger& f) { return f.id == id; })) ++id;
                    m.fingers.push_back(Impl::Finger{e.id, id, p, true, false});
                }
                break;
            }
            case PageEvent::KeyDown:
            case PageEvent::KeyUp: {
                const int i = static_cast<int>(e.key);
                if (e.kind == PageEvent::KeyDown) {
                    keyPressedNow[i] = true;
                    m.keyUpPending[i] = false;
                    input.SetKey(e.key, true);
                } else if (keyPressedNow[i]) {
                    // Pressed in this call, so the release waits for the next one and the game
                    // sees the key down for a frame.
                    m.keyUpPending[i] = true;
                } else {
                    input.SetKey(e.key, false);
                }
                break;
            }
            case PageEvent::Text:
                // Characters typed while no field wants text are dropped, not saved for later.
                if (input.textInputWanted()) input.AddTypedText(e.text);
                break;
            case PageEvent::Hidden:
            case PageEvent::Shown:
                // Only a real change is passed on, so two Hidden events in a row give a single
                // Background.
                if ((e.kind == PageEvent::Hidden) != m.hidden) {
                    m.hidden = e.kind == PageEvent::Hidden;
                    m.appEvents.push_back(m.hidden ? AppEvent::Background : AppEvent::Foreground);
                }
                break;
        }
    }
    input.SetScreenSize(m.width, m.height);
    m.touches.clear();
    for (const auto& f : m.fingers) m.touches.push_back(Touch{f.id, f.pos});
    input.SetTouches(m.touches);
    if (!m.fingers.empty()) {
        // When the first finger lifts while a second stays down, the pointer is released at its
        // old place before being pressed at the second's, so the jump is not reported as one drag.
        if (m.pointerFingerDown && m.pointerFinger != m.fingers.front().page) input.SetPointer(false, m.pointerFingerPos);
        input.SetPointer(true, m.fingers.front().pos);
        m.pointerFingerDown = true;
        m.pointerFinger = m.fingers.front().page;
        m.pointerFingerPos = m.fingers.front().pos;
    } else {
        m.pointerFingerDown = false;
        // The mouse drives the pointer only while no finger is down.
        input.SetPointer(m.mouseDown, m.mouse);
    }
    return true;
}

void Platform::Render(eng::World& world) { RenderFrame(world); }

void Platform::RenderFrame(eng::World& world) {
    if (!impl_) return;
    Impl& m = *impl_;
    // Messages from Init wait here until there is a World to log them to, and are given once.
    for (const auto& l : m.startupLog) world.LogWarning(l);
    m.startupLog.clear();
    // A hidden page draws nothing; offscreen pictures are made regardless.
    if (m.hidden && !m.config.offscreen) return;
    emscripten_webgl_make_context_current(m.context);
    const int calls = m.gl.Draw(world, m.width, m.height, m.config.samples, NowSeconds());
    // A negative count leaves before the first-frame report, the draw count and AfterFrame.
    if (calls < 0) return;
    // The browser shows the canvas when the callback returns: no swap of our own.
    if (!m.presentedOnce) {
        // Set even when the page gave no start time, so the first frame is considered only once
        // per Init.
        m.presentedOnce = true;
        const double start = aisle_page_start_ms();
        if (start >= 0.0) {
            // Asks GL to complete the frame's commands before the clock is read, so the time is
            // meant to include the drawing and not just its queuing.
            glFinish();
            aisle_first_frame(emscripten_get_now() - start);
        }
    }
    lastDrawCalls_ = calls;
    m.gl.AfterFrame(world);
}

bool Platform::ReadFrame(std::vector<unsigned char>& rgba, int& width, int& height) {
    // False before Init as well as when the renderer has no frame to give.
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
