#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "game/level/PickableType.h"

namespace eng {
class MeshRenderer;
}

// Something the runner collects or trips over by touching it: its type decides what happens,
// and its signed Score always goes to the level score.
class Pickable : public eng::Component {
public:
    static bool CanEdit;  // authoring switch; nothing reads it

    PickableType PickType = PickableType::diamond;
    int index = 0;
    float Score = 0.0f;
    bool ShowParticles = true;
    bool CanChangeTexture = true;

    static void Describe(eng::TypeBuilder<Pickable>& t);

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void SetMaterial();
    void toggleEdit() { CanEdit = !CanEdit; }

    // Whether touching leaves the pickup visible with only its collider switched off.
    static bool KeepsStanding(PickableType type);

private:
    void TouchedByRunner();
    std::vector<eng::MeshRenderer*> renderers_;  // scratch of SetMaterial
};
