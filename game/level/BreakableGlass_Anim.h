#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// A pane of glass broken on cue by a staged scene instead of by the runner: each time it is
// switched on it makes a fresh set of pieces, and Breaked() shatters them.
class BreakableGlass_Anim : public eng::Component {
public:
    eng::Transform* BrakeAbleParent = nullptr;
    std::vector<eng::Transform*> BreakAbleParts;
    eng::GameObject* Prefeb = nullptr;  // an inactive object of the level used as the pieces template
    bool side = false;
    bool canWork = true;
    bool IsWall = false;
    float temp = 1.0f;

    static void Describe(eng::TypeBuilder<BreakableGlass_Anim>& t);

    void OnEnable() override { Reset(); }

    void Reset();
    void Breaked();
    void SwitchSide(bool action);
};
