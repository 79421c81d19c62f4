#pragma once

namespace eng {

// One key of a Curve. Tangents are slopes (value per unit of time); an infinite tangent
// makes the segment it touches hold the left key's value (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

}  // namespace eng
