#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"

namespace eng {

// The directional sun: it shines along its object's +z.
class Light final : public Component {
public:
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;

    static void Describe(TypeBuilder<Light>& t);
};

}  // namespace eng
