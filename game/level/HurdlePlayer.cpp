#include "game/level/HurdlePlayer.h"

#include "engine/core/content/TypeBuilder.h"

#include <glm/glm.hpp>

#include "engine/core/animation/Animator.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

void HurdlePlayer::Describe(eng::TypeBuilder<HurdlePlayer>& t) {
    t.Field("Score", &HurdlePlayer::Score)
        .Field("MoveSpeed", &HurdlePlayer::MoveSpeed)
        .Field("CanMove", &HurdlePlayer::CanMove)
        .Field("EarlyMoveDistance", &HurdlePlayer::EarlyMoveDistance)
        .Method("StartMove", &HurdlePlayer::StartMove)
        .Method("HitWithPlayer", &HurdlePlayer::HitWithPlayer);
}

void HurdlePlayer::Start() {
    // The look is a character template below this object, so the animator may sit lower down.
    Anim = gameObject().GetComponentInChildren<eng::Animator>(true);
    rb = gameObject().GetComponent<eng::Rigidbody>();
    CanMove = false;
    if (Anim) Anim->SetLayerWeight(1, 1.0f);
    // Setting out, it books its own removal, which watches it through a weak reference: the
    // token for that is made now, not in the frame it sets out (often one where she picks
    // something up).
    (void)gameObject().AliveToken();
}

void HurdlePlayer::Update() {
    if (!CanMove) {
        const GameManager* gm = GameManager::Get();
        const PlayerMovement* runner = gm ? gm->Player : nullptr;
        if (runner && glm::length(runner->transform().position() - transform().position()) < EarlyMoveDistance)
            StartMove();
    }
    if (CanMove && rb) rb->velocity = transform().forward() * MoveSpeed;
}

void HurdlePlayer::StartMove() {
    if (Anim) {
        Anim->SetLayerWeight(1, 1.0f);
        Anim->Play("Walking", 0);
        if (Anim->layerCount() > 1) Anim->Play("Walking", 1);
    }
    CanMove = true;
    world().Destroy(&gameObject(), 10.0f);
}

void HurdlePlayer::OnTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() == "Player") HitWithPlayer();
}

void HurdlePlayer::HitWithPlayer() {
    GameManager* gm = GameManager::Get();
    if (!gm) return;
    gm->Player->Hit();
    gm->Update_Score(static_cast<float>(Score));
    if (Anim) Anim->SetTrigger("Hit");
}
