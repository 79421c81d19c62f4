#pragma once
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/GradientAlphaKey.h"
#include "engine/core/math/GradientColorKey.h"
#include "engine/core/math/GradientMode.h"

namespace eng {

// Colour as a function of a 0..1 parameter, with separate colour and alpha keys.
// A new gradient is plain opaque white.
class Gradient {
public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // Keys are sorted by time. An empty colour list reads as white, an empty alpha list as opaque.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    void SetMode(GradientMode mode) { mode_ = mode; }
    GradientMode Mode() const { return mode_; }
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

    // t is clamped to 0..1; before the first key the first key holds, after the last the last.
    Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace eng
