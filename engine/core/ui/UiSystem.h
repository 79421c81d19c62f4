#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object/Object.h"

namespace eng {

class World;
class GameObject;
class Canvas;
class Button;
class RectTransform;

// Routes the pointer to UI elements: on a press, the topmost raycast target under the
// pointer (later siblings and higher canvases are on top) receives the down event through
// the nearest pointer handler at or above it; the release goes to the same handler, and a
// click follows when the pointer is still over it.
class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    void ProcessPointer();

    // The topmost raycast target at a screen point (pixels, origin top-left), or null.
    GameObject* Raycast(const glm::vec2& screenPoint) const;
    // Screen point to canvas units of a canvas (origin bottom-left).
    glm::vec2 ScreenToCanvas(const Canvas& canvas, const glm::vec2& screenPoint) const;

    // Press and release on a button, as a tap on it would (the headless driver's "tap").
    void Tap(Button& button);
    // The active, interactable button whose object has this name, or null.
    Button* FindButton(std::string_view name) const;

    GameObject* selected() const { return selected_.Get(); }
    GameObject* pressedObject() const { return pressed_.Get(); }

private:
    World& world_;
    Weak<GameObject> pressed_;
    Weak<GameObject> selected_;
    mutable std::vector<Canvas*> canvases_;
};

}  // namespace eng
