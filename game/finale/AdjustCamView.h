#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

class CamStepBack;

// The other screen-shape rule for the run camera: writes its base offset from the aspect when
// it is created. A CamStepBack computes its own in its first frame, which then wins.
class AdjustCamView : public eng::Component {
public:
    CamStepBack* script = nullptr;

    static void Describe(eng::TypeBuilder<AdjustCamView>& t);

    void Awake() override { adjustHeight(); }
    void adjustHeight();
};
