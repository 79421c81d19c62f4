#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

class RewardedVideoButton;

// The pet pickup on the ramp: touching it offers the other pet for a rewarded video. Without the
// pet feature it hides itself whenever it is shown.
class PetsCol : public eng::Component {
public:
    std::vector<eng::GameObject*> Pets;  // the two previews
    RewardedVideoButton* _RewardVideoAdCaller_CB = nullptr;

    static void Describe(eng::TypeBuilder<PetsCol>& t);

    void OnEnable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    // The video was watched: the pets swap and the carrier (made now if she had no pet) shows the new one.
    void OnReward();
};
