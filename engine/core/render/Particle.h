#pragma once
#include <glm/glm.hpp>

#include "engine/core/math/Color.h"

namespace eng {

// One live billboard of a particle system. Position and velocity are in the system's
// simulation space (its local space, or the world).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;  // degrees, around the view axis
    float spin = 0.0f;      // degrees per second
    Color startColor = Color::White();
};

}  // namespace eng
