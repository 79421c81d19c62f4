#pragma once

namespace eng {

// An alpha of a Gradient at a time in 0..1.
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

}  // namespace eng
