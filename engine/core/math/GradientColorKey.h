#pragma once
#include "engine/core/math/Color.h"

namespace eng {

// A colour of a Gradient at a time in 0..1; its alpha is ignored (alpha has its own keys).
struct GradientColorKey {
    Color color = Color::White();
    float time = 0.0f;
};

}  // namespace eng
