/*
 * Rebuilds a shared drag, in pixels, every frame from the pointer and the steering keys. Pointer
 * events only mark the press and where it began; Update measures the movement, then adds the keys'
 * share. Readers take the static result raw or through NormalizedDrag.
 */
#include "game/runner/TouchField.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/Input.h"

AISLE_STATIC(TouchField::pressed, false);
AISLE_STATIC(TouchField::start, false);
AISLE_STATIC(TouchField::dragDelta, 0.0f);
AISLE_STATIC(TouchField::keySteering, false);

void TouchField::Describe(eng::TypeBuilder<TouchField>& t) {
    t.Field("deltaMode", &TouchField::deltaMode)
        .Field("hint", &TouchField::hint)
        .Field("keyDragSpeed", &TouchField::keyDragSpeed);
}

glm::vec2 TouchField::NormalizedDrag() {
    if (!eng::World::HasCurrent()) return glm::vec2(0.0f);
    const glm::ivec2 screen = eng::World::Current().input().screenSize();
    return glm::vec2(dragDelta.x / static_cast<float>(screen.x), dragDelta.y / static_cast<float>(screen.y));
}

void TouchField::OnEnable() {
    if (hint) hint->SetActive(true);
}

void TouchField::OnDisable() {
    // The statics outlive a disabled component, so a drag left in them would keep steering.
    pressed = false;
    keySteering = false;
    dragDelta = glm::vec2(0.0f);
}

void TouchField::OnPointerDown(const eng::PointerEventData& e) {
    pressed = true;
    pointerId = e.pointerId;
    // The first delta is measured from the press point, so an earlier drag causes no jump.
    lastPosition = e.position;
    if (hint) hint->SetActive(false);
}

void TouchField::OnPointerUp(const eng::PointerEventData&) {
    pressed = false;
    if (hint) hint->SetActive(true);
}

glm::vec2 TouchField::PointerPosition() const {
    const eng::Input& in = world().input();
    if (pointerId >= 0 && pointerId < in.touchCount()) return in.GetTouch(pointerId).position;
    return in.mousePosition();
}

void TouchField::Update() {
    if (pressed) {
        const glm::vec2 now = PointerPosition();
        dragDelta = now - lastPosition;
        // Without deltaMode the press point stays the origin, and the drag is the whole offset
        // from it.
        if (deltaMode) lastPosition = now;
    } else {
        dragDelta = glm::vec2(0.0f);
    }
    const eng::Input& in = world().input();
    // Opposite keys cancel to 0, which counts as not steering.
    const int dir = ((in.GetKey(eng::Key::Right) || in.GetKey(eng::Key::D)) ? 1 : 0) -
                    ((in.GetKey(eng::Key::Left) || in.GetKey(eng::Key::A)) ? 1 : 0);
    const bool wasKeySteering = keySteering;
    keySteering = dir != 0;
    // Keys stand in for a finger, so the hint goes while they steer, as it does for a drag.
    if (hint && keySteering != wasKeySteering && !pressed) hint->SetActive(!keySteering);
    // Adds to the drag set afresh above, so nothing piles up: 0.6 on a 540 pixel wide screen gives
    // 5.4 pixels in 1/60 s.
    if (keySteering)
        dragDelta.x +=
            static_cast<float>(dir) * keyDragSpeed * static_cast<float>(in.screenWidth()) * world().time().deltaTime();
}
