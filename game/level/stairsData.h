#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/GameObject.h"

namespace eng {
class Text;
}

// One step of the multiplier staircase.
struct stairsData {
    eng::GameObject* obj = nullptr;  // the step; it carries a renderer
    eng::Color _color = eng::Color::White();
    eng::Text* txt = nullptr;  // its "X 1.3" label
    float InitHeight = 0.0f;   // its world height when folding starts (run time)

    static void Describe(eng::TypeBuilder<stairsData>& t);
};
