#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"

namespace eng {

// Scene-wide look, one per scene: ambient light, linear distance fog and the sky gradient
// behind everything (without it the camera's background colour fills the view).
class RenderSettings final : public Component {
public:
    Color ambientColor{0.62f, 0.60f, 0.68f, 1.0f};
    bool fog = true;
    Color fogColor{0.98f, 0.86f, 0.90f, 1.0f};
    float fogStartDistance = 25.0f;
    float fogEndDistance = 70.0f;
    bool sky = true;
    Color skyTopColor{0.55f, 0.75f, 0.98f, 1.0f};
    Color skyHorizonColor{1.0f, 0.86f, 0.92f, 1.0f};

    static void Describe(TypeBuilder<RenderSettings>& t);
};

}  // namespace eng
