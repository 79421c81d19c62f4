#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

struct Rect {
    glm::vec2 min{0.0f};  // canvas units, origin bottom-left
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Placement of a UI element inside its parent's rectangle: anchors (fractions of the parent),
// a pivot, an anchored position and a size delta, as UI designers know them. Units are canvas
// units of the reference resolution; y grows upward.
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    static void Describe(TypeBuilder<RectTransform>& t);

    // Rectangle in canvas units (before the element's own transform scale).
    Rect ComputeRect() const;
    // The parent's rectangle, or the canvas's when this is directly under a canvas.
    Rect ParentRect() const;
    // Scale of this element relative to its canvas (product of local scales below the canvas).
    glm::vec2 ScaleToCanvas() const;
    // The rectangle as drawn: the element's rectangle scaled about its pivot by the local
    // scales, placed in canvas units.
    Rect ComputeDrawnRect() const;
};

}  // namespace eng
