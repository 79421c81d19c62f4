#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"
#include "engine/core/content/Event.h"
#include "engine/core/ui/PointerHandler.h"

namespace eng {

// A clickable UI element. A click (pointer down and up on it) runs onClick while the button
// is interactable. While pressed its graphic is tinted with pressedColor.
class Button final : public Component, public PointerHandler {
public:
    bool interactable = true;
    Event onClick;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};

    static void Describe(TypeBuilder<Button>& t);

    bool pressed() const { return pressed_; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

// Pointer-down / pointer-up lists bound in content (for pressed looks and the like).
class EventTrigger final : public Component, public PointerHandler {
public:
    Event pointerDown;
    Event pointerUp;
    Event pointerClick;

    static void Describe(TypeBuilder<EventTrigger>& t);
    void OnPointerDown(const PointerEventData&) override { pointerDown.Invoke(); }
    void OnPointerUp(const PointerEventData&) override { pointerUp.Invoke(); }
    void OnPointerClick(const PointerEventData&) override { pointerClick.Invoke(); }
};

}  // namespace eng
