/*
 * Finds the UI object under a screen point and passes press, release and click to its handlers.
 * Raycast goes through the canvases front to back, HandlerObject climbs from the hit to the object
 * that should react, and ForHandlers calls that object's enabled handlers. ProcessPointer holds
 * the object weakly in pressed_ between press and release, so destroying it in between just ends
 * the gesture. It reads flags set by Input::BeginFrame, which therefore has to run earlier in the
 * frame. Tap sends the same three events straight to a button without a raycast.
 */
#include "engine/core/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/object/World.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Graphic.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/PointerHandler.h"
#include "engine/core/ui/RectTransform.h"

namespace eng {

glm::vec2 UiSystem::ScreenToCanvas(const Canvas& canvas, const glm::vec2& p) const {
    const glm::ivec2 screen = world_.input().screenSize();
    const float s = canvas.ScaleFactor(screen);
    // Screen y grows downward and canvas y upward, so y is flipped before scaling: on a 1080 x
    // 1920 screen with factor 1, (100, 200) becomes (100, 1720).
    return glm::vec2(p.x, static_cast<float>(screen.y) - p.y) / s;
}

namespace {
// Depth first, last drawn first: reverse child order. A plain recursive function, so that a
// raycast (every touch) builds nothing on the heap.
GameObject* HitInTree(GameObject& o, const GameObject& canvasObject, const glm::vec2& p) {
    if (!o.activeInHierarchy()) return nullptr;
    const auto& ch = o.children();
    // Children come before their parent because they are drawn over it. They are not clipped to
    // it, so a child lying outside its parent's rectangle can still be hit.
    for (size_t i = ch.size(); i-- > 0;)
        if (GameObject* h = HitInTree(*ch[i], canvasObject, p)) return h;
    // The canvas object itself is never a target, even if it carries a Graphic.
    if (&o == &canvasObject) return nullptr;
    const Graphic* g = o.GetComponent<Graphic>();
    // A null here rules out this object only; the caller goes on to the siblings and parents
    // behind it.
    if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) return nullptr;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return nullptr;
    return rt->ComputeDrawnRect().Contains(p) ? &o : nullptr;
}
}  // namespace

GameObject* UiSystem::Raycast(const glm::vec2& screenPoint) const {
    // The buffer is a member so that its capacity is reused between raycasts; its contents matter
    // only within one call.
    canvases_.clear();
    world_.FindObjectsOfType<Canvas>(canvases_);
    Canvas::SortBySortingOrder(canvases_, true);  // the front canvas is hit first
    for (const Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled()) continue;
        const glm::vec2 p = ScreenToCanvas(*canvas, screenPoint);
        if (GameObject* h = HitInTree(canvas->gameObject(), canvas->gameObject(), p)) return h;
    }
    return nullptr;
}

namespace {
// Lets a hit on a label inside a button reach the button. Objects whose handlers are all disabled
// are passed over, and the climb goes on.
GameObject* HandlerObject(GameObject* o) {
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) return o;
    return nullptr;
}

template <typename F>
void ForHandlers(GameObject& o, F&& f) {
    // Index and size are read afresh each turn, since a handler may add components and invalidate
    // an iterator.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) f(*h);
    }
}
}  // namespace

void UiSystem::ProcessPointer() {
    Input& in = world_.input();
    PointerEventData ev;
    // The release first: a pointer lifted and put down again within one frame ends its old
    // press before the new one begins.
    if (in.pointerReleased()) {
        ev.position = in.pointerReleasePosition();
        GameObject* target = pressed_.Get();
        // Cleared before the handlers run, so pressedObject() is already null inside them.
        pressed_ = nullptr;
        if (target) {
            ForHandlers(*target, [&](PointerHandler& h) { h.OnPointerUp(ev); });
            // An up handler may destroy the target, hence the liveness test first. Comparing
            // handler objects rather than raw hits lets a press on one child of a button and a
            // release on another still count as a click.
            if (target->IsAlive() && HandlerObject(Raycast(ev.position)) == target)
                ForHandlers(*target, [&](PointerHandler& h) { h.OnPointerClick(ev); });
        }
    }
    if (in.pointerPressed()) {
        ev.position = in.mousePosition();
        GameObject* target = HandlerObject(Raycast(ev.position));
        // A press on empty space stores null here, while selected_ keeps its earlier object.
        pressed_ = target;
        if (target) {
            selected_ = target;
            ForHandlers(*target, [&](PointerHandler& h) { h.OnPointerDown(ev); });
        }
    }
}

void UiSystem::Tap(Button& button) {
    GameObject& o = button.gameObject();
    Weak<GameObject> keep(&o);
    PointerEventData ev;
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
        // Centre of the button, for handlers that look at the position.
        const Canvas* canvas = o.GetComponentInParent<Canvas>();
        if (canvas) {
            // The reverse of ScreenToCanvas: with factor 2 on a screen 3840 high, a centre of
            // (540, 100) becomes (1080, 200) and, flipped, (1080, 3640).
            const glm::vec2 c = rt->ComputeDrawnRect().center() * canvas->ScaleFactor(world_.input().screenSize());
            ev.position = glm::vec2(c.x, static_cast<float>(world_.input().screenHeight()) - c.y);
        }
    }
    selected_ = &o;
    ForHandlers(o, [&](PointerHandler& h) { h.OnPointerDown(ev); });
    // A handler may destroy the button, so the weak handle is tested before each further event.
    if (keep) ForHandlers(o, [&](PointerHandler& h) { h.OnPointerUp(ev); });
    if (keep) ForHandlers(o, [&](PointerHandler& h) { h.OnPointerClick(ev); });
}

// With duplicate names, the first match that is enabled and interactable wins; the others do not
// stop the search.
Button* UiSystem::FindButton(std::string_view name) const {
    std::vector<Button*> all;
    world_.FindObjectsOfType<Button>(all);
    for (Button* b : all)
        if (b->gameObject().name() == name && b->isActiveAndEnabled() && b->interactable) return b;
    return nullptr;
}

}  // namespace eng
