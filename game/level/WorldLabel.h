#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class RectTransform;
class Text;
}  // namespace eng

// Pins a screen-space label to a point in the world, sized as if it stood there: a sign that
// grows as the camera nears it and hides when it is behind the camera or too small to read.
// The staircase's multiplier labels use it.
class WorldLabel : public eng::Component {
public:
    eng::Transform* Target = nullptr;
    glm::vec3 Offset{0.0f};              // from Target, world axes
    float Height = 0.4f;                 // world height of the label box, metres
    glm::vec2 BaseSize{240.0f, 100.0f};  // box size (canvas units) the font size below fits
    float BaseFont = 64.0f;
    float MinHeight = 26.0f;     // smaller than this (canvas units) it is hidden
    float MaxHeight = 0.0f;      // larger than this it is hidden too (0: no limit): right under the camera
    eng::Text* Label = nullptr;  // the text inside the box (scaled with it)

    WorldLabel() { Listen(kLateUpdate); }
    static void Describe(eng::TypeBuilder<WorldLabel>& t);

    void LateUpdate() override;

private:
    void Hide();
    eng::RectTransform* rect_ = nullptr;
};
