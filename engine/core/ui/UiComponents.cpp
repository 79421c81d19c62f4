// Field declarations and small behaviours of the UI element components.
#include <algorithm>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include "engine/core/object/World.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"

namespace eng {

// The quoted names are the keys content uses, and they may differ from the member names, as
// imageType does for Image::type. Renaming a key breaks content that still uses the old one.
void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

// Calls ComputeRect on the parent, which calls this again, so each query walks up to the canvas
// and nothing is cached. Without a parent, or with one that has neither a Canvas nor a
// RectTransform, the result is an empty rectangle at the origin, and anchors then have no effect.
Rect RectTransform::ParentRect() const {
    const GameObject* p = gameObject().parent();
    if (!p) return Rect{};
    // The canvas is tested first, so an object with both components gives its children the
    // screen-derived size and not its own RectTransform.
    if (const Canvas* c = p->GetComponent<Canvas>()) {
        const glm::vec2 size = c->CanvasSize(World::Current().input().screenSize());
        return Rect{glm::vec2(0.0f), size};
    }
    if (const RectTransform* pr = p->GetComponent<RectTransform>()) return pr->ComputeRect();
    return Rect{};
}

// Example on one axis: parent 0 to 1000, anchors 0 and 1, pivot 0.5, anchoredPosition 0, sizeDelta
// -40. The size is 1000 - 40 = 960, the pivot lands at 500, and the result runs from 20 to 980.
Rect RectTransform::ComputeRect() const {
    const Rect parent = ParentRect();
    const glm::vec2 ps = parent.size();
    const glm::vec2 aMin = parent.min + ps * anchorMin;
    const glm::vec2 aMax = parent.min + ps * anchorMax;
    // With equal anchors the span is zero and sizeDelta is the whole size; with spread anchors it
    // is added to the stretched size.
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 anchorRef = aMin + (aMax - aMin) * pivot;
    const glm::vec2 pivotPos = anchorRef + anchoredPosition;
    Rect r;
    r.min = pivotPos - size * pivot;
    r.max = r.min + size;
    return r;
}

// The walk stops at the canvas object, so the canvas's own scale is left out. Without a canvas
// above, it runs to the root.
glm::vec2 RectTransform::ScaleToCanvas() const {
    glm::vec2 s(1.0f);
    for (const GameObject* o = &gameObject(); o && !o->GetComponent<Canvas>(); o = o->parent())
        s *= glm::vec2(o->transform().localScale());
    return s;
}

Rect RectTransform::ComputeDrawnRect() const {
    // Scales compose about each ancestor's pivot; walking up applies them in turn.
    Rect r = ComputeRect();
    const GameObject* o = &gameObject();
    while (o && !o->GetComponent<Canvas>()) {
        const RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) break;
        // ComputeRect ignores scale, so each pivot point is in unscaled canvas units and the
        // scales must be applied from the inside out. Example: 0 to 100 scaled by 0.5 about 50
        // becomes 25 to 75; a parent scale of 2 about 0 then makes it 50 to 150.
        const Rect own = rt->ComputeRect();
        const glm::vec2 pivotPoint = own.min + own.size() * rt->pivot;
        const glm::vec2 s(o->transform().localScale());
        r.min = pivotPoint + (r.min - pivotPoint) * s;
        r.max = pivotPoint + (r.max - pivotPoint) * s;
        o = o->parent();
    }
    // A negative scale mirrors the rectangle and swaps its edges; Rect::Contains needs min below
    // max.
    if (r.min.x > r.max.x) std::swap(r.min.x, r.max.x);
    if (r.min.y > r.max.y) std::swap(r.min.y, r.max.y);
    return r;
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

// Example with the default reference and a blend of 0.5: a 2160 x 1920 screen gives w = 1 and h =
// 0, so the factor is 2^0.5, about 1.41. In log space, double width and half height cancel out to
// exactly 1.
float Canvas::ScaleFactor(const glm::ivec2& screen) const {
    // Blend of width and height ratios in log space, the usual screen-size scaler.
    const float w = std::log2(static_cast<float>(std::max(screen.x, 1)) / std::max(referenceResolution.x, 1.0f));
    // The lower bounds of 1 keep the ratio above zero, so the logarithm stays finite and
    // CanvasSize does not divide by zero.
    const float h = std::log2(static_cast<float>(std::max(screen.y, 1)) / std::max(referenceResolution.y, 1.0f));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(w + (h - w) * m);
}

// A 2160 x 3840 screen with the default reference has factor 2 and gives 1080 x 1920 units.
glm::vec2 Canvas::CanvasSize(const glm::ivec2& screen) const { return glm::vec2(screen) / ScaleFactor(screen); }

void Image::Describe(TypeBuilder<Image>& t) {
    // Adds color and raycastTarget, which are inherited from Graphic.
    DescribeGraphic(t);
    t.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in content
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Text::Describe(TypeBuilder<Text>& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("outline", &Text::outline);
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (interactable) pressed_ = true;
}
// Clears the flag even when interactable is false, so a button switched off during a press does
// not stay pressed.
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Button::OnPointerClick(const PointerEventData&) {
    // Tested again here because interactable or the active state may have changed since the
    // pointer went down.
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void EventTrigger::Describe(TypeBuilder<EventTrigger>& t) {
    t.Field("pointerDown", &EventTrigger::pointerDown)
        .Field("pointerUp", &EventTrigger::pointerUp)
        .Field("pointerClick", &EventTrigger::pointerClick);
}

}  // namespace eng
