#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The video badge of a magnet pickup: hidden while the player still has the free first magnet.
class MagnetAD : public eng::Component {
public:
    eng::GameObject* AdObj = nullptr;
    eng::GameObject* Model = nullptr;  // required: the magnet she takes (it goes when touched)

    static void Describe(eng::TypeBuilder<MagnetAD>& t);

    void OnEnable() override;
    // Bound to the success list of the magnet's rewarded-video button.
    void RewardOnSuccess();
};
