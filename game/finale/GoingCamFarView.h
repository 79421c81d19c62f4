#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Opens a camera's far view distance smoothly from its first frame, in real time (a paused
// game still gets there).
class GoingCamFarView : public eng::Component {
public:
    float Duration = 2.0f;
    float TargetFar = 50.0f;

    static void Describe(eng::TypeBuilder<GoingCamFarView>& t);

    void Start() override { StartRoutine(LerpFarView()); }
    eng::Routine LerpFarView();
};
