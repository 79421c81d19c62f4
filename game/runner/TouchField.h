#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/ui/PointerHandler.h"

// The full-screen area that turns a finger drag into steering. Its state is static: there is one
// per gameplay scene and the runner and the level controller read it without a reference.
// On the desktop the arrow keys and A/D steer too, as a drag of keyDragSpeed screen widths a second.
class TouchField : public eng::Component, public eng::PointerHandler {
public:
    static bool pressed;         // a finger or the mouse button is down on the area
    static bool start;           // the run of this level has been started
    static glm::vec2 dragDelta;  // pixels moved since the previous frame; zero while not pressed
    static bool keySteering;     // a steering key is held

    bool deltaMode = true;
    eng::GameObject* hint = nullptr;
    float keyDragSpeed = 0.6f;

    int pointerId = 0;
    glm::vec2 lastPosition{0.0f};

    TouchField() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<TouchField>& t);

    // (drag x / screen width, drag y / screen height).
    static glm::vec2 NormalizedDrag();
    // A finger is down, or a steering key is held.
    static bool Pressed() { return pressed || keySteering; }
    // Clears the static state (a new world, tests).

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnPointerUp(const eng::PointerEventData& e) override;

private:
    glm::vec2 PointerPosition() const;
};
