#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Shows `obj` some time after this object is shown (a close button that appears late, say).
class EnableLater : public eng::Component {
public:
    eng::GameObject* obj = nullptr;
    float time = 0.0f;

    static void Describe(eng::TypeBuilder<EnableLater>& t);
    void OnEnable() override;
    void delay();

private:
    eng::Routine ShowLater();
};
