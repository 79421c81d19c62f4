#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// An endless gentle pulse: the object's scale breathes down by `RangeEffect` and back, each way
// in `_Time` seconds.
class scaleEffect : public eng::Component {
public:
    float RangeEffect = 0.05f;
    float _Time = 0.5f;

    static void Describe(eng::TypeBuilder<scaleEffect>& t);
    void OnEnable() override;
};
