#pragma once
#include <glm/glm.hpp>

namespace eng {

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};  // screen pixels, origin top-left
};

// Implemented by UI components that react to the pointer (buttons, the touch field, ...).
// The UI system finds them on the object under the pointer or its nearest ancestor.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace eng
