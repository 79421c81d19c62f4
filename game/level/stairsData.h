#pragma once
#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/ui/Text.h"

// One step of the multiplier staircase.
struct stairsData {
    eng::GameObject* obj = nullptr;  // the step; it carries a renderer
    eng::Color _color = eng::Color::White();
    eng::Text* txt = nullptr;   // its "X 1.3" label
    float InitHeight = 0.0f;    // its world height when folding starts (run time)

    static void Describe(eng::TypeBuilder<stairsData>& t) {
        t.Field("obj", &stairsData::obj).Field("_color", &stairsData::_color).Field("txt", &stairsData::txt);
    }
};
