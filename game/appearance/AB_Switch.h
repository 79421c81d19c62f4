#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Shows one of two objects by the kind of level: `ForFitFatOnly` in a level won by weight,
// `ForWeddingOnly` in every other.
class AB_Switch : public eng::Component {
public:
    eng::GameObject* ForWeddingOnly = nullptr;
    eng::GameObject* ForFitFatOnly = nullptr;

    static void Describe(eng::TypeBuilder<AB_Switch>& t);
    void OnEnable() override { Apply(); }
    // Again once the scene is up: the level controller is created after the menu it sits in.
    void Start() override { Apply(); }

private:
    void Apply();
};
