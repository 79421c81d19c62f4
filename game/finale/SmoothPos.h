#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Makes its object trail another one's position and rotation smoothly.
class SmoothPos : public eng::Component {
public:
    eng::Transform* Target = nullptr;

    SmoothPos() { Listen(kLateUpdate); }
    static void Describe(eng::TypeBuilder<SmoothPos>& t);

    void LateUpdate() override;
};
