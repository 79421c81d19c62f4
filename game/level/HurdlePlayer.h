#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
class Collider;
class Rigidbody;
}  // namespace eng

// A bystander who steps out towards the ramp as the runner comes near and knocks her down if
// she is in the way. It walks off and is gone ten seconds after it set out.
class HurdlePlayer : public eng::Component {
public:
    eng::Animator* Anim = nullptr;
    eng::Rigidbody* rb = nullptr;
    int Score = -1;
    float MoveSpeed = 1.5f;
    bool CanMove = false;
    float EarlyMoveDistance = 7.0f;

    HurdlePlayer() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<HurdlePlayer>& t);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void StartMove();
    void HitWithPlayer();
};
